#pragma once
// Pieces of the contour generator shared by its source files.
#include <cstdint>
#include <vector>

#include "model/scene.h"

namespace korvel::contour_detail {

struct Segment {
    EastNorth a, b;
};

struct LevelSegments {
    double elevation = 0.0;
    std::vector<Segment> segments;
    std::vector<EastNorth> vertices;
};

// Levels, intersection, splitting at level vertices and snapping, per level in
// the generator's order.
std::vector<LevelSegments> level_segments(const std::vector<TinTriangle>& triangles, double step);

// Chains of one level's segments by their 0.001 keys, forward then backward.
std::vector<Polyline> chain_segments(const std::vector<Segment>& segments);

// Projection of v onto a-b: the parameter clamped to [0, 1] and the distance.
inline void project_on_segment(const EastNorth& v, const EastNorth& a, const EastNorth& b, double& t, double& d2) {
    const double dx = b.east - a.east, dy = b.north - a.north;
    const double len2 = dx * dx + dy * dy;
    double px, py;
    if (len2 <= 1e-18) {
        t = 0.0;
        px = a.east, py = a.north;
    } else {
        t = ((v.east - a.east) * dx + (v.north - a.north) * dy) / len2;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        px = a.east + t * dx, py = a.north + t * dy;
    }
    d2 = (v.east - px) * (v.east - px) + (v.north - py) * (v.north - py);  // squared distance
}

inline bool strictly_inside(double t) { return t > 1e-6 && t < 0.999999; }

}  // namespace korvel::contour_detail

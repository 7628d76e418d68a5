#pragma once
// Small plane helpers shared by the symbol generators and pickers: the
// (east, north) positions of a point list and bounding boxes.
//
// Usage:
//   std::optional<std::vector<korvel::EastNorth>> ring = korvel::edge_positions(area.contour);
//   if (!ring) return;                      // a null point or a coordinate that is not finite
//   korvel::WorldBox box = korvel::bounding_box(*ring);
// East is x, north is y everywhere.
#include <optional>
#include <vector>

#include "model/scene.h"

namespace korvel {

// An axis-aligned box in world metres.
struct WorldBox {
    double min_e = 0.0, min_n = 0.0, max_e = 0.0, max_n = 0.0;
    bool intersects(const WorldBox& o) const {
        return min_e <= o.max_e && o.min_e <= max_e && min_n <= o.max_n && o.min_n <= max_n;
    }
    bool contains(double e, double n) const { return min_e <= e && e <= max_e && min_n <= n && n <= max_n; }
};

// The positions of the points in order; nothing when a reference is null or
// a coordinate is not finite (such a list makes no symbol geometry).
std::optional<std::vector<EastNorth>> edge_positions(const PointList& points);

// The box of the positions; an empty list gives the zero box.
WorldBox bounding_box(const std::vector<EastNorth>& positions);

// True when every coordinate is finite.
bool all_finite(const std::vector<EastNorth>& positions);

}  // namespace korvel

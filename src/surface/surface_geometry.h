#pragma once
// Plane geometry of boundaries: the automatic ring (convex hull), the inside
// test of a world point against a ring, and the distance math of picking a
// boundary on screen.
//
// Usage:
//   PointList ring = korvel::compute_convex_hull_points(scene.points);
//   bool in = korvel::point_in_contour(east, north, ring);
//   // many queries against one ring (the TIN build):
//   korvel::RingInsideTester tester(ring);  if (tester.contains(e, n)) ...
//   // picking: give a projector from a Point to widget pixels
//   auto idx = korvel::find_nearest_contour_index(scene.completed_contours, !scene.points.empty(),
//                                                 to_screen, click_x, click_y);
// East is x, north is y everywhere.
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "model/scene.h"

namespace korvel {

// Monotone-chain hull that keeps points lying on hull edges. The first point
// of each exact (east, north) position stands for it; the ring starts at the
// smallest east (smallest north among equals) and runs counter-clockwise.
// Empty when fewer than 3 distinct positions exist. Points with a coordinate
// that is not finite (and null references) take no part.
PointList compute_convex_hull_points(const PointList& points);

// The margin by which a ring is widened for the inside test, in metres.
inline constexpr double kContourInsideMargin = 1e-7;

// Even-odd inside test of the world point (x = east, y = north) against the
// closed ring; a point within the margin of the ring's outline counts as
// inside. A ring of fewer than 3 points contains nothing.
bool point_in_contour(double x, double y, const Boundary& boundary);
bool point_in_contour(double x, double y, const std::vector<EastNorth>& ring);

// The same test prepared once for many queries against one ring: edges are
// bucketed in horizontal bands, so a query looks only at the edges of its band.
// Gives exactly the answers of point_in_contour.
class RingInsideTester {
public:
    explicit RingInsideTester(std::vector<EastNorth> ring);
    explicit RingInsideTester(const Boundary& boundary);
    bool contains(double x, double y) const;

private:
    void prepare();
    std::vector<EastNorth> ring_;
    double min_x_ = 0, max_x_ = 0, min_y_ = 0, max_y_ = 0, band_height_ = 1;
    std::vector<std::vector<unsigned>> bands_;  // edge i runs from ring_[i] to ring_[i+1 mod n]
};

// Distance from p to the segment a-b, clamped to the segment's end points
// (the distance to a when a and b coincide).
double distance_to_segment(double px, double py, double ax, double ay, double bx, double by);

// Maps a point to widget pixels; absent when no view transform exists.
using ScreenProjector = std::function<std::optional<std::pair<double, double>>(const Point&)>;

// Boundary picking: the index in `boundaries` of the ring passing nearest to
// the widget position (x, y), measured in pixels over every ring segment, the
// closing one included (earlier boundary and segment win ties); absent when
// nothing lies within max(10, 1.5 x snap_distance) pixels, when there are no
// boundaries or no points, or when a ring cannot be projected.
std::optional<std::size_t> find_nearest_contour_index(const std::vector<Boundary>& boundaries, bool scene_has_points,
                                                      const ScreenProjector& to_screen, double x, double y,
                                                      double snap_distance = 15.0);

}  // namespace korvel

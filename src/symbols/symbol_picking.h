#pragma once
// Which map symbol lies under a widget position: the distance and inside
// math of the symbol pickers, in widget pixels of the canvas's view.
//
// Usage (the canvas builds one PickView per click):
//   korvel::PickView view{korvel::ViewTransform::of_points(scene.points, width(), height(), view_state),
//                         double(width()), double(height()), view_state};
//   std::optional<std::size_t> i = korvel::pick_cliff_symbol(scene.cliff_symbols, view, x, y);
//   std::optional<std::size_t> j = korvel::pick_area_symbol(korvel::AreaKind::Lawn, scene.lawn_areas, view, x, y);
//
// Distances to segments are clamped to the segment's ends; ties go to the
// symbol earlier in its list. Null points and coordinates that are not
// finite are passed over.
#include <cstddef>
#include <optional>
#include <vector>

#include "canvas/view_transform.h"
#include "model/scene.h"
#include "symbols/area_patterns.h"

namespace korvel {

// The canvas's view at the time of the click.
struct PickView {
    // The world/screen transform of the scene's points; absent when the
    // scene has no points.
    std::optional<ViewTransform> transform;
    // The widget size and view numbers, for the pickers that build a
    // transform from the symbols' own extent when the scene has no points.
    double width = 0.0, height = 0.0;
    ViewState view;
};

inline constexpr double kCliffPickPixels = 30.0;
inline constexpr double kRockPickPixels = 48.0;
inline constexpr double kSlopePickPixels = 64.0;
inline constexpr double kAreaEdgePickPixels = 8.0;

// Cliffs: the nearest upper or lower edge segment, stroke or circle within
// 30 pixels. Without scene points the transform spans the cliffs' edge
// points (none: absent).
std::optional<std::size_t> pick_cliff_symbol(const std::vector<LinearSymbol>& cliffs, const PickView& view, double x,
                                             double y);
// Rocks: a click inside the band (upper edge, then the lower edge reversed)
// picks that rock at once; otherwise the nearest edge segment or stroke
// within 48 pixels. Absent without scene points.
std::optional<std::size_t> pick_rock_symbol(const std::vector<LinearSymbol>& rocks, const PickView& view, double x,
                                            double y);
// Slopes (either list): as rocks, also measuring circles, within 64 pixels;
// without scene points the transform spans the list's edge points.
std::optional<std::size_t> pick_slope_symbol(const std::vector<LinearSymbol>& slopes, const PickView& view, double x,
                                             double y);

// Areas: the nearest outline edge (the closing one included) within 8
// pixels, else the first area whose outline contains the click. Forest,
// grass and bush outlines of 2 points take part in the edge pass, lawn and
// stone outlines need 3. Absent for an empty list or without scene points.
std::optional<std::size_t> pick_area_symbol(AreaKind kind, const std::vector<AreaSymbol>& areas, const PickView& view,
                                            double x, double y);

// The inside rule of the area patterns (area_patterns.h) on a ring of
// points; a ring with a null point or a coordinate that is not finite
// contains nothing.
bool point_in_polygon(double east, double north, const PointList& ring);

// Crossing test in pixels (the band test of rocks and slopes): for each
// ring edge (x1, y1)→(x2, y2) with y1 ≤ y < y2 or y2 ≤ y < y1, the click
// toggles when x < x1 + (y − y1)(x2 − x1)/(y2 − y1 + 1e-12).
bool point_in_screen_ring(double x, double y, const std::vector<std::pair<double, double>>& ring);

}  // namespace korvel

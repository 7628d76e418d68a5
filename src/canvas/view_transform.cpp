/*
 * Computes how surveyed points map onto the canvas and which ViewState follows from each view
 * change. Extent and widget size give a base scale, to which the view adds zoom and offsets. The
 * wheel step, the fit and the zoom window solve that mapping for the offset that puts a chosen
 * world position on a chosen pixel. The view passed in stays as it was, so a ViewTransform has to
 * be rebuilt after a change.
 */
#include "canvas/view_transform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace korvel {

// Empty entries are skipped, so a list holding nothing else gives no extent, just like an empty
// list.
std::optional<Extent> points_extent(const PointList& points) {
    bool any = false;
    Extent e;
    for (const auto& p : points) {
        if (!p) continue;
        // The first point seeds all four limits; starting from the zeros of a new Extent would
        // stretch the box to the origin.
        if (!any) {
            e = {p->north, p->north, p->east, p->east};
            any = true;
            continue;
        }
        e.min_n = std::min(e.min_n, p->north);
        e.max_n = std::max(e.max_n, p->north);
        e.min_e = std::min(e.min_e, p->east);
        e.max_e = std::max(e.max_e, p->east);
    }
    if (!any) return std::nullopt;
    return e;
}

ViewTransform::ViewTransform(const Extent& extent, double width, double height, const ViewState& view)
    : extent_(extent), width_(width), height_(height), view_(view) {
    north_range_ = extent.max_n - extent.min_n;
    east_range_ = extent.max_e - extent.min_e;
    // A single point, or points in line along one axis, would otherwise divide by zero below. One
    // point in an 800 × 600 widget gives min(700 / 100, 500 / 100) = 5 pixels per metre.
    if (north_range_ == 0.0) north_range_ = zero_range;
    if (east_range_ == 0.0) east_range_ = zero_range;
    base_scale_ = std::min((width - 2 * padding) / east_range_, (height - 2 * padding) / north_range_);
    scale_ = base_scale_ * view.zoom_factor;
}

std::optional<ViewTransform> ViewTransform::of_points(const PointList& points, double width, double height,
                                                      const ViewState& view) {
    auto extent = points_extent(points);
    if (!extent) return std::nullopt;
    return ViewTransform(*extent, width, height, view);
}

int truncate_to_pixel(double value) {
    // Converting NaN or a double outside the int range is undefined in C++, so those values are
    // dealt with before the cast.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);  // toward zero
}

ViewState wheel_zoom_step(const ViewTransform& current, int direction, double x, double y) {
    const auto [north, east] = current.to_world(x, y);
    const Extent& e = current.extent();
    const double base = current.base_scale();
    const double h = current.height();
    const double p = ViewTransform::padding;
    ViewState next = current.view();
    next.zoom_factor *= direction > 0 ? 1.1 : 0.9;
    next.zoom_factor = std::clamp(next.zoom_factor, kMinWheelZoom, kMaxWheelZoom);
    // Both lines are screen_x and screen_y solved for the offset at the new zoom, so the zoom has
    // to be clamped before them.
    next.offset_x = x - (p + (east - e.min_e) * base * next.zoom_factor);
    next.offset_y = h - y - (p + (north - e.min_n) * base * next.zoom_factor);
    return next;
}

ViewState zoom_about_centre(const ViewState& view, double width, double height, double factor) {
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    ViewState next = view;
    next.zoom_factor = view.zoom_factor * factor;
    // Covers a factor of 1 and also a zoom of 0, which the ratio below could not divide by.
    if (next.zoom_factor == view.zoom_factor) return view;
    const double ratio = next.zoom_factor / view.zoom_factor;
    next.offset_x = cx - (cx - view.offset_x) * ratio;
    next.offset_y = cy - (cy - view.offset_y) * ratio;
    return next;
}

ViewState fit_view(const std::optional<Extent>& extent, double width, double height) {
    ViewState v;
    if (!extent) return v;
    const ViewTransform t(*extent, width, height, v);
    const double ce = (extent->min_e + extent->max_e) / 2.0;
    const double cn = (extent->min_n + extent->max_n) / 2.0;
    const double p = ViewTransform::padding;
    // At zoom 1 the base scale is the whole scale. A single point in a widget 800 wide gets 400 −
    // 50 = 350.
    v.offset_x = width / 2.0 - (p + (ce - extent->min_e) * t.base_scale());
    v.offset_y = height - height / 2.0 - (p + (cn - extent->min_n) * t.base_scale());
    return v;
}

ScreenRect rect_from_corners(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
}

bool zoom_window_large_enough(const ScreenRect& rect) {
    return rect.w >= kMinZoomWindowSide && rect.h >= kMinZoomWindowSide;
}

ViewState zoom_to_rect(const std::optional<Extent>& extent, const ViewState& view, double width, double height,
                       const ScreenRect& rect) {
    const double x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    ViewState next = view;
    if (!extent) {
        const double f = std::min(width / (w * 1.1), height / (h * 1.1));
        next.zoom_factor = view.zoom_factor * f;
        next.offset_x = view.offset_x - ((x + w / 2.0) - width / 2.0) * f;
        next.offset_y = view.offset_y - ((y + h / 2.0) - height / 2.0) * f;
        return next;
    }
    const double p = ViewTransform::padding;
    const ViewTransform t(*extent, width, height, view);
    const double base = t.base_scale();
    const double s = base * view.zoom_factor;
    const double left = (x - view.offset_x - p) / s + extent->min_e;
    const double right = (x + w - view.offset_x - p) / s + extent->min_e;
    // Screen y runs down and north runs up, so the upper edge has the larger north.
    const double top = (height - y - view.offset_y - p) / s + extent->min_n;
    const double bottom = (height - (y + h) - view.offset_y - p) / s + extent->min_n;
    const double world_w = std::max(std::abs(right - left), 1.0);
    const double world_h = std::max(std::abs(top - bottom), 1.0);
    const double new_base = std::min((width - 2 * p) / world_w, (height - 2 * p) / world_h);
    // The zoom is relative to the extent's base scale: 7 pixels per metre wanted over a base of 2
    // gives 3.5.
    next.zoom_factor = new_base / base;
    const double ce = (left + right) / 2.0;
    const double cn = (bottom + top) / 2.0;
    const double s2 = base * next.zoom_factor;
    next.offset_x = width / 2.0 - p - (ce - extent->min_e) * s2;
    next.offset_y = height - height / 2.0 - p - (cn - extent->min_n) * s2;
    return next;
}

}  // namespace korvel

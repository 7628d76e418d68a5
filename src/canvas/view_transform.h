#pragma once
// The world/screen mapping of the canvas and the arithmetic of every view
// change (wheel step, zoom buttons, fit, zoom window). The mapping is anchored
// to the extent of the surveyed points with a 50-pixel margin; it does not
// exist while there are no points. Computing it is one pass over the points,
// so callers build one ViewTransform per paint pass or per operation and use
// it for every conversion in that pass.
#include <optional>
#include <utility>

#include "model/point.h"

namespace korvel {

// Smallest and largest north and east over all points.
struct Extent {
    double min_n = 0.0, max_n = 0.0, min_e = 0.0, max_e = 0.0;
};

// The extent of `points`, or nothing when the list is empty.
std::optional<Extent> points_extent(const PointList& points);

// The three numbers of the view that the user changes.
struct ViewState {
    double zoom_factor = 1.0;
    double offset_x = 0.0;  // pixels, positive to the right
    double offset_y = 0.0;  // pixels, positive upwards
    bool operator==(const ViewState& o) const {
        return zoom_factor == o.zoom_factor && offset_x == o.offset_x && offset_y == o.offset_y;
    }
};

// A screen rectangle: left x, top y, width, height (pixels).
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class ViewTransform {
public:
    static constexpr double padding = 50.0;      // margin P in pixels
    static constexpr double zero_range = 100.0;  // metres used for a range of 0

    ViewTransform(const Extent& extent, double width, double height, const ViewState& view);

    // Nothing when `points` is empty.
    static std::optional<ViewTransform> of_points(const PointList& points, double width, double height,
                                                  const ViewState& view);

    const Extent& extent() const { return extent_; }
    double width() const { return width_; }
    double height() const { return height_; }
    const ViewState& view() const { return view_; }
    double east_range() const { return east_range_; }
    double north_range() const { return north_range_; }
    // Pixels per metre at zoom 1, and with the current zoom.
    double base_scale() const { return base_scale_; }
    double scale() const { return scale_; }

    // World to screen in real precision.
    double screen_x(double east) const { return padding + (east - extent_.min_e) * scale_ + view_.offset_x; }
    double screen_y(double north) const {
        return height_ - (padding + (north - extent_.min_n) * scale_ + view_.offset_y);
    }
    // Screen to world.
    double world_east(double x) const { return extent_.min_e + (x - view_.offset_x - padding) / scale_; }
    double world_north(double y) const { return extent_.min_n + (height_ - (y + view_.offset_y) - padding) / scale_; }
    // (north, east) of a screen position.
    std::pair<double, double> to_world(double x, double y) const { return {world_north(y), world_east(x)}; }
    // (x, y) of a world (north, east) pair.
    std::pair<double, double> to_screen(double north, double east) const { return {screen_x(east), screen_y(north)}; }

private:
    Extent extent_;
    double width_, height_;
    ViewState view_;
    double east_range_ = 0.0, north_range_ = 0.0;
    double base_scale_ = 0.0, scale_ = 0.0;
};

// A screen coordinate truncated toward zero, kept inside the int range.
int truncate_to_pixel(double value);

// Zoom limits of the wheel step.
inline constexpr double kMinWheelZoom = 0.0001;
inline constexpr double kMaxWheelZoom = 10000.0;
inline constexpr double kZoomInFactor = 1.2;
inline constexpr double kZoomOutFactor = 0.8333333333333334;
// Smallest zoom-window side, in pixels.
inline constexpr int kMinZoomWindowSide = 10;

// One wheel step about the screen position (x, y): zoom × 1.1 (direction > 0)
// or × 0.9, limited to 0.0001 … 10000; the world position under (x, y) stays
// put. `current` is the transform before the step.
ViewState wheel_zoom_step(const ViewTransform& current, int direction, double x, double y);

// Zoom in or out by `factor` about the widget centre; needs no points. When
// the zoom does not change, the view comes back unchanged.
ViewState zoom_about_centre(const ViewState& view, double width, double height, double factor);

// Zoom 1 with the extent's centre in the middle of the widget; zoom 1 and no
// offsets without points.
ViewState fit_view(const std::optional<Extent>& extent, double width, double height);

// The normalised rectangle spanned by two corners, both inside: its width is
// the horizontal corner distance plus 1.
ScreenRect rect_from_corners(int x1, int y1, int x2, int y2);
// A zoom window smaller than 10 pixels along either side is cancelled.
bool zoom_window_large_enough(const ScreenRect& rect);

// The view that shows the screen rectangle `rect` of the current view. With
// points the rectangle's world span (at least 1 metre each way) fills the
// inset box and its world centre comes to the widget centre; without points
// the numbers still change by the rectangle's size factor.
ViewState zoom_to_rect(const std::optional<Extent>& extent, const ViewState& view, double width, double height,
                       const ScreenRect& rect);

}  // namespace korvel

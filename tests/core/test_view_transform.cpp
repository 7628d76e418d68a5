// The world/screen mapping and the arithmetic of the view changes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "canvas/view_transform.h"

using namespace korvel;

namespace {

// East 1000…1100 (100 m), north 2000…2050 (50 m): on 800 × 600 the base
// scale is min(700 / 100, 500 / 50) = 7 pixels per metre.
PointList plan() {
    // make_point takes north before east, so the second point is north 2050, east 1100. Points 1
    // and 2 set all four limits of the extent; point 3 lies inside and changes nothing.
    return {make_point("1", 2000, 1000, 10), make_point("2", 2050, 1100, 11), make_point("3", 2020, 1040, 12)};
}

// One world position and the pixel it must land on under a given view. The pairs run crosswise: x
// goes with east and y with north, though north is listed first.
struct PositionCase {
    const char* what;
    ViewState view;
    double north, east;
    double x, y;
};

}  // namespace

TEST(ViewTransform, NoPointsNoTransform) {
    // An empty list has no extent to scale by, so both functions return an empty optional that
    // callers must test before use.
    EXPECT_FALSE(ViewTransform::of_points({}, 800, 600, {}).has_value());
    EXPECT_FALSE(points_extent({}).has_value());
}

TEST(ViewTransform, PositionsBothWays) {
    // The rows follow x = 50 + (east - 1000) · scale + offset_x and y = 550 - (north - 2000) ·
    // scale - offset_y. For the last row the scale is 14: x = 50 + 140 - 5 = 185 and y = 550 - 140
    // + 15 = 425. Zoom stretches the distances from the south-west corner but not the 50 px
    // margin.
    const PositionCase cases[] = {
        {"south-west corner 50 px from left and bottom", {}, 2000, 1000, 50, 550},
        {"north-east corner on the limiting axis", {}, 2050, 1100, 750, 200},
        {"centre", {}, 2025, 1050, 400, 375},
        {"outside the extent", {}, 1990, 990, -20, 620},
        {"zoom 2", {2.0, 0, 0}, 2025, 1050, 750, 200},
        {"offsets move right and up", {1.0, 10, 20}, 2000, 1000, 60, 530},
        {"zoom and offsets", {2.0, -5, -15}, 2010, 1010, 185, 425},
    };
    const auto points = plan();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = ViewTransform::of_points(points, 800, 600, c.view);
        ASSERT_TRUE(t.has_value());
        EXPECT_DOUBLE_EQ(t->base_scale(), 7.0);
        EXPECT_DOUBLE_EQ(t->scale(), 7.0 * c.view.zoom_factor);
        const auto [x, y] = t->to_screen(c.north, c.east);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
        // The inverse starts from the expected pixel, not from the computed one, so an error in
        // to_screen cannot cancel out here.
        const auto [n, e] = t->to_world(c.x, c.y);
        EXPECT_NEAR(n, c.north, 1e-9);
        EXPECT_NEAR(e, c.east, 1e-9);
    }
}

// A range of zero would divide by zero in the base scale, so each flat axis counts as 100 m,
// independently of the other.
TEST(ViewTransform, ZeroRangesBecomeHundredMetres) {
    struct Case {
        const char* what;
        PointList points;
        double east_range, north_range, base;
    };
    // The base is again the smaller of 700 / east range and 500 / north range: min(7, 5) = 5,
    // min(2, 5) = 2 and min(7, 0.5) = 0.5.
    const Case cases[] = {
        {"single point", {make_point("a", 5, 5, 0)}, 100, 100, 5},
        {"one north", {make_point("a", 5, 0, 0), make_point("b", 5, 350, 0)}, 350, 100, 2},
        {"one east", {make_point("a", 0, 7, 0), make_point("b", 1000, 7, 0)}, 100, 1000, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = ViewTransform::of_points(c.points, 800, 600, {});
        ASSERT_TRUE(t.has_value());
        EXPECT_DOUBLE_EQ(t->east_range(), c.east_range);
        EXPECT_DOUBLE_EQ(t->north_range(), c.north_range);
        EXPECT_DOUBLE_EQ(t->base_scale(), c.base);
        EXPECT_TRUE(std::isfinite(t->screen_x(c.points[0]->east)));
        // The first point is on the south-west corner of the extent or on its edge.
        EXPECT_DOUBLE_EQ(t->screen_x(t->extent().min_e), 50.0);
        EXPECT_DOUBLE_EQ(t->screen_y(t->extent().min_n), 550.0);
    }
}

TEST(ViewTransform, ExtentCountsEveryPoint) {
    // Each point supplies one limit per axis: "a" the northern and western, "b" the southern and
    // eastern. The null entry between them must be skipped, neither dereferenced nor ending the
    // scan.
    const PointList points = {make_point("a", 3, -2, 0), nullptr, make_point("b", -4, 9, 0)};
    const auto e = points_extent(points);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->min_n, -4);
    EXPECT_EQ(e->max_n, 3);
    EXPECT_EQ(e->min_e, -2);
    EXPECT_EQ(e->max_e, 9);
}

TEST(ViewTransform, TruncationTowardZero) {
    // -0.5 tells truncation from floor, which would give -1. Converting a double outside the int
    // range, or NaN, is undefined in C++, so such values are pinned to the int limits and to 0.
    const std::pair<double, int> cases[] = {{1.9, 1},         {-1.9, -1},        {-0.5, 0},        {0.0, 0},
                                            {1e300, INT_MAX}, {-1e300, INT_MIN}, {std::nan(""), 0}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(truncate_to_pixel(value), expected) << value;
}

TEST(WheelZoom, KeepsTheWorldPositionUnderThePointer) {
    const auto points = plan();
    const ViewState start{1.0, 12, -7};
    const auto t = ViewTransform::of_points(points, 800, 600, start);
    // The world position under pixel (123, 456) before the step; the offsets of the new view have
    // to bring it back to that pixel.
    const auto [n0, e0] = t->to_world(123, 456);
    for (int direction : {+1, -1}) {
        const ViewState next = wheel_zoom_step(*t, direction, 123, 456);
        EXPECT_DOUBLE_EQ(next.zoom_factor, direction > 0 ? 1.1 : 0.9);
        // Reusing the same extent and widget size keeps the base scale, so only the view differs
        // between the two transforms.
        const ViewTransform after(t->extent(), 800, 600, next);
        const auto [n1, e1] = after.to_world(123, 456);
        EXPECT_NEAR(n1, n0, 1e-9);
        EXPECT_NEAR(e1, e0, 1e-9);
    }
}

TEST(WheelZoom, StepsAndLimits) {
    const auto points = plan();
    // Runs one wheel step from a given zoom with zero offsets and returns only the new zoom
    // factor.
    auto step = [&](double zoom, int direction) {
        const auto t = ViewTransform::of_points(points, 800, 600, {zoom, 0, 0});
        return wheel_zoom_step(*t, direction, 400, 300).zoom_factor;
    };
    // In then out is not the identity.
    EXPECT_DOUBLE_EQ(step(step(1.0, +1), -1), 0.99);
    EXPECT_DOUBLE_EQ(step(10000.0, +1), 10000.0);
    // 9500 · 1.1 = 10450 is cut to the upper limit; below, 0.00011 · 0.9 = 0.000099 is raised to
    // the lower one.
    EXPECT_DOUBLE_EQ(step(9500.0, +1), 10000.0);
    EXPECT_DOUBLE_EQ(step(0.0001, -1), 0.0001);
    EXPECT_DOUBLE_EQ(step(0.00011, -1), 0.0001);
    double zoom = 1.0;
    // The limit is reached after 97 steps, since 1.1^97 first exceeds 10000; the remaining steps
    // must leave the zoom there.
    for (int i = 0; i < 200; ++i) zoom = step(zoom, +1);
    EXPECT_DOUBLE_EQ(zoom, 10000.0);
}

TEST(ZoomButtons, StepAboutTheCentreWithoutLimits) {
    const ViewState in = zoom_about_centre({1.0, 0, 0}, 800, 600, kZoomInFactor);
    EXPECT_DOUBLE_EQ(in.zoom_factor, 1.2);
    // The offset is scaled about the widget's half size: 400 - (400 - 0) · 1.2 = -80, and likewise
    // -60 vertically.
    EXPECT_DOUBLE_EQ(in.offset_x, 400 - 400 * 1.2);
    EXPECT_DOUBLE_EQ(in.offset_y, 300 - 300 * 1.2);
    const ViewState out = zoom_about_centre({2.0, 10, -10}, 800, 600, kZoomOutFactor);
    EXPECT_DOUBLE_EQ(out.zoom_factor, 2.0 * 0.8333333333333334);
    // Beyond the wheel's limit.
    EXPECT_DOUBLE_EQ(zoom_about_centre({10000.0, 0, 0}, 800, 600, kZoomInFactor).zoom_factor, 12000.0);
    // A zoom of 0 cannot change: the view comes back as it was.
    const ViewState zero{0.0, 5, 6};
    EXPECT_EQ(zoom_about_centre(zero, 800, 600, kZoomInFactor), zero);
}

// The offsets are scaled about the bare widget centre, while positions also carry the unscaled 50
// px margin, so the centre drifts: x = 50 + 350 · 1.2 - 80 = 390.
TEST(ZoomButtons, CentreMovesByTheMarginOnly) {
    // The position at the widget centre moves 10 px left and 10 px down on a
    // zoom in by 1.2 (50 · (1 − ratio) and 50 · (ratio − 1)).
    const auto points = plan();
    const auto before = ViewTransform::of_points(points, 800, 600, {});
    const auto [n, e] = before->to_world(400, 300);
    const ViewTransform after(before->extent(), 800, 600, zoom_about_centre({}, 800, 600, kZoomInFactor));
    EXPECT_NEAR(after.screen_x(e), 390.0, 1e-9);
    EXPECT_NEAR(after.screen_y(n), 310.0, 1e-9);
}

TEST(FitView, CentresTheExtentAtZoomOne) {
    const auto points = plan();
    const auto extent = points_extent(points);
    // At zoom 1 without offsets the centre of the extent is at (400, 375), so the fit needs
    // offset_x = 0 and offset_y = 75, which moves it up.
    const ViewState v = fit_view(extent, 800, 600);
    EXPECT_DOUBLE_EQ(v.zoom_factor, 1.0);
    const ViewTransform t(*extent, 800, 600, v);
    EXPECT_NEAR(t.screen_x(1050), 400.0, 1e-9);
    EXPECT_NEAR(t.screen_y(2025), 300.0, 1e-9);
    EXPECT_EQ(fit_view(std::nullopt, 800, 600), ViewState{});
    // A single point lands in the middle.
    const auto one = points_extent({make_point("a", 7, 8, 0)});
    // The fit centres the true extent, not the 100 m substitute range: the point would sit at (50,
    // 650), and offsets of 450 and 300 bring it to (500, 350).
    const ViewTransform t1(*one, 1000, 700, fit_view(one, 1000, 700));
    EXPECT_NEAR(t1.screen_x(8), 500.0, 1e-9);
    EXPECT_NEAR(t1.screen_y(7), 350.0, 1e-9);
}

TEST(ZoomWindow, TenPixelRule) {
    struct Case {
        int x1, y1, x2, y2;
        ScreenRect rect;
        bool zooms;
    };
    // Both corner pixels belong to the rectangle, so a side is the difference plus one: 10 to 19
    // is 10 px, 10 to 18 only 9. One short side is enough to refuse the zoom.
    const Case cases[] = {
        {10, 10, 19, 19, {10, 10, 10, 10}, true},  // both sides exactly 10 (corners inside)
        {19, 19, 10, 10, {10, 10, 10, 10}, true},  // corners in any order
        {10, 10, 18, 40, {10, 10, 9, 31}, false},  // 9 wide
        {10, 40, 60, 32, {10, 32, 51, 9}, false},  // 9 high
        {5, 5, 5, 5, {5, 5, 1, 1}, false},         // a click without movement
    };
    for (const auto& c : cases) {
        const ScreenRect r = rect_from_corners(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.w, c.rect.w);
        EXPECT_EQ(r.h, c.rect.h);
        EXPECT_EQ(zoom_window_large_enough(r), c.zooms) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(ZoomWindow, RectangleOfTheExtentGivesTheFittedView) {
    const auto extent = points_extent(plan());
    // The extent's own rectangle at zoom 1: 700 × 350 pixels from (50, 200).
    const ViewState v = zoom_to_rect(extent, {}, 800, 600, {50, 200, 700, 350});
    const ViewState fit = fit_view(extent, 800, 600);
    EXPECT_NEAR(v.zoom_factor, fit.zoom_factor, 1e-12);
    EXPECT_NEAR(v.offset_x, fit.offset_x, 1e-9);
    EXPECT_NEAR(v.offset_y, fit.offset_y, 1e-9);
}

TEST(ZoomWindow, WorldCentreComesToTheWidgetCentre) {
    const auto extent = points_extent(plan());
    const ViewState start{1.5, 30, -40};
    const ViewTransform before(*extent, 800, 600, start);
    const ScreenRect r{100, 150, 200, 100};
    // The edges are taken at x and x + w, without the inclusive minus one, so the centre is that
    // of pixels 100 to 300 and 150 to 250.
    const double ce = (before.world_east(100) + before.world_east(300)) / 2;
    const double cn = (before.world_north(150) + before.world_north(250)) / 2;
    const ViewState v = zoom_to_rect(extent, start, 800, 600, r);
    const ViewTransform after(*extent, 800, 600, v);
    EXPECT_NEAR(after.screen_x(ce), 400.0, 1e-9);
    EXPECT_NEAR(after.screen_y(cn), 300.0, 1e-9);
    // 200 px wide at 1.5 × 7 px/m = 19.05 m wide, 9.52 m high: the width limits.
    EXPECT_NEAR(after.scale(), 700.0 / (200 / 10.5), 1e-9);
}

TEST(ZoomWindow, LessThanOneMetreCountsAsOneMetre) {
    const auto extent = points_extent(plan());
    // 20 px at 7 px/m is under 3 m; at zoom 100 it is 0.03 m.
    const ViewState v = zoom_to_rect(extent, {100.0, 0, 0}, 800, 600, {400, 300, 20, 20});
    // The 1 m minimum caps the result at 500 px/m, so this window lowers the zoom from 100 to
    // about 71.4.
    EXPECT_NEAR(v.zoom_factor, 500.0 / 7.0, 1e-9);  // min(700 / 1, 500 / 1) px/m
}

TEST(ZoomWindow, WithoutPointsTheNumbersStillChange) {
    const ViewState v = zoom_to_rect(std::nullopt, {2.0, 10, 20}, 800, 600, {100, 100, 200, 100});
    // With no extent, the factor comes from pixels alone, the rectangle enlarged by a tenth:
    // min(800 / 220, 600 / 110) = 3.636. The offsets then move by the distance of its centre (200,
    // 150) from the widget centre, times that factor.
    const double f = std::min(800 / (200 * 1.1), 600 / (100 * 1.1));
    EXPECT_DOUBLE_EQ(v.zoom_factor, 2.0 * f);
    EXPECT_DOUBLE_EQ(v.offset_x, 10 - ((100 + 100) - 400) * f);
    EXPECT_DOUBLE_EQ(v.offset_y, 20 - ((100 + 50) - 300) * f);
}

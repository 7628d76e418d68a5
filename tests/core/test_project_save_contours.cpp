// The contours a save computes when the TIN has none: interval and index
// step from the project texts with their fall-backs, and the index rule.
#include <gtest/gtest.h>

#include "model/save_contours.h"
#include "surface/elevation_contours.h"

namespace {

using namespace korvel;

// Text that is no number falls back, and so do "nan" and "inf", although they can be read as
// doubles. The fall-back step is not one constant: it is 5 beside the interval 0.5 and 10 beside
// 2. A negative step is a number and is kept as it is; the index rule then marks nothing.
TEST(ProjectSaveContours, IntervalAndStepFallBacks) {
    struct Case {
        const char* interval_text;
        const char* step_text;
        double interval, step;
    } cases[] = {{"0.25", "1", 0.25, 1.0},
                 {"abc", "x", 0.5, 5.0},
                 {"2", "", 2.0, 10.0},
                 {"nan", "inf", 0.5, 5.0},
                 {"1e-3", "-1", 0.001, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval_text);
        ProjectState p;
        p.contour_height = c.interval_text;
        p.thick_contour_step = c.step_text;
        ContourSettings s;
        ASSERT_TRUE(read_contour_settings(p, ContourRegeneration::WithFallbacks, s));
        EXPECT_DOUBLE_EQ(s.interval, c.interval);
        EXPECT_DOUBLE_EQ(s.index_step, c.step);
    }
}

// An elevation is an index contour when it is a whole multiple of the step within a small
// tolerance. In doubles 1.2 / 0.4 comes out just below 3, so an exact test would miss it. A zero
// or negative step gives false, even for elevation 0.
TEST(ProjectSaveContours, IndexRule) {
    struct Case {
        double elevation, step;
        bool thick;
    } cases[] = {{10.0, 5.0, true},      {12.5, 5.0, false}, {-5.0, 5.0, true},   {-2.5, 5.0, false},
                 {4.9999999, 5.0, true}, {0.0, 0.0, false},  {10.0, -5.0, false}, {1.2, 0.4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevation);
        EXPECT_EQ(index_contour_rule(c.elevation, c.step), c.thick);
    }
}

// One triangle with heights from 0 to 10, so contours at an interval of 2 cross it.
Scene tin_scene() {
    Scene s;
    auto a = make_point("A", 0, 0, 0), b = make_point("B", 0, 10, 10), c = make_point("C", 10, 0, 5);
    s.points = {a, b, c};
    s.tin_triangles = {{a, b, c}};
    return s;
}

// The return value tells whether contours were computed. With step 4, contours at 4 and 8 are
// thick and those at 2 and 6 are not.
TEST(ProjectSaveContours, ComputedOnlyForATinWithoutContours) {
    ProjectState p;
    p.contour_height = "2";
    p.thick_contour_step = "4";
    Scene s = tin_scene();
    ASSERT_TRUE(ensure_contours_for_save(s, p));
    ASSERT_FALSE(s.elevation_contours.empty());
    for (const auto& c : s.elevation_contours) EXPECT_EQ(c.thick, index_contour_rule(c.elevation, 4.0));
    const size_t n = s.elevation_contours.size();
    EXPECT_FALSE(ensure_contours_for_save(s, p));  // already there: left alone
    EXPECT_EQ(s.elevation_contours.size(), n);
    Scene empty;
    EXPECT_FALSE(ensure_contours_for_save(empty, p));
}

// The third argument replaces the contour generator. Its exception passes through, and the scene
// is left without contours.
TEST(ProjectSaveContours, GeneratorErrorsReachTheCaller) {
    Scene s = tin_scene();
    EXPECT_THROW(ensure_contours_for_save(
                     s, ProjectState{},
                     [](const auto&, double) -> std::vector<ElevationContour> { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    EXPECT_TRUE(s.elevation_contours.empty());
}

}  // namespace

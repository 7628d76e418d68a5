// Contour labels: their texts, where they sit on their lines (upright,
// spaced by 15 cm of paper, none on short or ordinary lines, none over
// another label or a point's labels), the gaps cut under them, and the cache
// that places them again only when the plan changed.
#include <gtest/gtest.h>

#include <cmath>

#include "contour_label_scene.h"
#include "surface/contour_label_boxes.h"
#include "surface/contour_label_cache.h"
#include "surface/contour_labels.h"

using namespace korvel;

namespace {

ElevationContour index_line(double elevation, Polyline line) { return {elevation, {std::move(line)}, true}; }

double length(const Polyline& l) {
    double s = 0;
    for (std::size_t i = 1; i < l.size(); ++i) s += std::hypot(l[i].east - l[i - 1].east, l[i].north - l[i - 1].north);
    return s;
}

labels::Box box_of(const ContourLabels& all, const ContourLabel& l) {
    const double r = l.angle * M_PI / 180;
    return {l.east, l.north, std::cos(r), std::sin(r), all.gap_half_length(l), all.gap_half_height()};
}

}  // namespace

TEST(ContourLabels, TextsTakeTheDecimalsTheIndexHeightsNeed) {
    struct Case {
        double interval, step;
        std::vector<double> heights;
        std::vector<std::string> texts;
    } cases[] = {
        {1.0, 5.0, {120, 125}, {"120", "125"}},
        {0.5, 5.0, {120, 125}, {"120", "125"}},          // whole index steps: no decimals
        {0.5, 2.5, {122.5, 125}, {"122.5", "125.0"}},    // halves
        {0.25, 1.25, {121.25, 122.5}, {"121.25", "122.50"}},
        {0.5, 2.5, {-2.5, 0.0}, {"-2.5", "0.0"}},
        {2.0, 0.5, {120.5}, {"120"}},                    // never more than the interval has
    };
    for (const Case& c : cases) {
        std::vector<ElevationContour> records;
        for (double h : c.heights) records.push_back({h, {}, true});
        records.push_back({c.heights[0] + 0.123, {}, false});  // ordinary: no say
        const int d = contour_label_decimals(records, c.interval);
        for (std::size_t i = 0; i < c.heights.size(); ++i)
            EXPECT_EQ(contour_label_text(c.heights[i], d), c.texts[i]) << c.interval << " " << c.step;
    }
    EXPECT_EQ(contour_label_text(-0.0001, 2), "0.00");
}

TEST(ContourLabels, UprightAlongTheLineEveryFifteenCentimetresOfPaper) {
    // 1:500: labels every 75 m, h = 0.8 m.
    struct Case {
        double direction;  // degrees of the line from its first vertex
        double angle;      // of its labels
    } cases[] = {{0, 0}, {30, 30}, {90, 90}, {135, -45}, {180, 0}, {-90, 90}, {-60, -60}, {-150, 30}};
    for (const Case& c : cases) {
        const double r = c.direction * M_PI / 180, len = 600;
        Scene s;
        s.elevation_contours = {index_line(125, {{0, 0}, {len * std::cos(r), len * std::sin(r)}})};
        const ContourLabels got = place_contour_labels(s, {500, 0.5, 2.5});
        EXPECT_DOUBLE_EQ(got.text_height, 0.8);
        ASSERT_EQ(got.labels.size(), 8u) << c.direction;  // 600 m / 75 m
        for (const ContourLabel& l : got.labels) {
            EXPECT_NEAR(l.angle, c.angle, 1e-9) << c.direction;
            EXPECT_GT(l.angle, -90.0);
            EXPECT_LE(l.angle, 90.0);
            // On the line.
            EXPECT_NEAR(-l.east * std::sin(r) + l.north * std::cos(r), 0.0, 1e-9);
            EXPECT_EQ(l.text, "125");  // the only index height is whole
        }
        for (std::size_t i = 1; i < got.labels.size(); ++i)
            EXPECT_NEAR(std::hypot(got.labels[i].east - got.labels[i - 1].east,
                                   got.labels[i].north - got.labels[i - 1].north),
                        75.0, 1e-6);
    }
}

TEST(ContourLabels, ShortAndOrdinaryLinesGetNoneLongOnesAtLeastOne) {
    Scene s;
    const double w = estimated_text_width("125", 0.8);  // the text of a whole index height
    s.elevation_contours = {index_line(125, {{0, 0}, {3 * w - 0.01, 0}}),
                            index_line(130, {{0, 10}, {3 * w + 0.6, 10}}),
                            {127.5, {{{0, 20}, {500, 20}}}, false}};
    const ContourLabels got = place_contour_labels(s, {500, 1.0, 5.0});
    ASSERT_EQ(got.labels.size(), 1u);
    EXPECT_EQ(got.labels[0].contour, 1u);
    EXPECT_EQ(got.labels[0].text, "130");
    EXPECT_NEAR(got.labels[0].east, (3 * w + 0.6) / 2, 0.5 * w);
}

TEST(ContourLabels, NoLabelCoversAnotherLabelOrAPointOrItsLabels) {
    // Two index lines 0.5 m apart, whose labels would collide, and a point
    // whose name sits where the second label of the first line goes (300 m
    // in four slots: their middles at 37.5, 112.5, 187.5 and 262.5 m).
    Scene s;
    s.elevation_contours = {index_line(125, {{0, 0}, {300, 0}}), index_line(127.5, {{0, 0.5}, {300, 0.5}})};
    auto at = [](const ContourLabels& got, std::size_t contour, double east) {
        for (const ContourLabel& l : got.labels)
            if (l.contour == contour && std::fabs(l.east - east) < 1e-6) return true;
        return false;
    };
    EXPECT_TRUE(at(place_contour_labels(s, {500, 0.5, 2.5}), 0, 112.5));
    const double h = 0.8;
    s.points = {make_point("LONGNAME", -1.2, 112.5 - h - 2, 124)};  // its name from north -0.56 to 0.48
    const ContourLabels got = place_contour_labels(s, {500, 0.5, 2.5});
    EXPECT_FALSE(at(got, 0, 112.5));
    std::size_t second = 0;
    for (std::size_t i = 0; i < got.labels.size(); ++i) {
        second += got.labels[i].contour == 1;
        for (std::size_t j = i + 1; j < got.labels.size(); ++j)
            EXPECT_FALSE(labels::overlap(box_of(got, got.labels[i]), box_of(got, got.labels[j]))) << i << " " << j;
    }
    EXPECT_GT(second, 0u);  // between the first line's labels
    const double wn = estimated_text_width("LONGNAME", h);
    const labels::Box name{112.5 - 2 + wn / 2, -1.2 + h + 0.45 * h, 1, 0, wn / 2, 0.65 * h};
    const labels::Box point{112.5 - h - 2, -1.2, 1, 0, h / 2, h / 2};
    for (const ContourLabel& l : got.labels) {
        EXPECT_FALSE(labels::overlap(box_of(got, l), name)) << l.east;
        EXPECT_FALSE(labels::overlap(box_of(got, l), point)) << l.east;
    }
}

TEST(ContourLabels, TheLineIsCutUnderItsLabelsOnly) {
    const korvel::ProjectState p = label_test::hill_project();
    const Scene s = label_test::hill_scene(p);
    const ContourLabels got = place_contour_labels(s, contour_label_settings(p));
    ASSERT_GT(got.labels.size(), 5u);
    const GappedContours cut = cut_contours_under_labels(s.elevation_contours, got);
    for (std::size_t k = 0; k < s.elevation_contours.size(); ++k) {
        std::size_t n = 0;
        for (const ContourLabel& l : got.labels) n += l.contour == k;
        EXPECT_EQ(static_cast<bool>(cut.gapped[k]), n > 0) << k;
        if (!n) continue;
        EXPECT_TRUE(s.elevation_contours[k].thick);
        double before = 0, after = 0, gaps = 0;
        for (const Polyline& l : s.elevation_contours[k].polylines) before += length(l);
        for (const Polyline& l : cut.lines[k]) after += length(l);
        for (const ContourLabel& l : got.labels)
            if (l.contour == k) gaps += 2 * got.gap_half_length(l);
        // The line runs nearly straight through each gap.
        EXPECT_NEAR(before - after, gaps, 0.05 * gaps) << k;
        // No piece enters a label's box.
        for (const Polyline& piece : cut.lines[k])
            for (const EastNorth& v : piece)
                for (const ContourLabel& l : got.labels) {
                    const double r = l.angle * M_PI / 180;
                    const double u = (v.east - l.east) * std::cos(r) + (v.north - l.north) * std::sin(r);
                    const double w = -(v.east - l.east) * std::sin(r) + (v.north - l.north) * std::cos(r);
                    EXPECT_FALSE(std::fabs(u) < got.gap_half_length(l) - 1e-6 &&
                                 std::fabs(w) < got.gap_half_height() - 1e-6);
                }
    }
}

TEST(ContourLabels, TheCachePlacesAgainOnlyWhenThePlanChanged) {
    const korvel::ProjectState p = label_test::hill_project();
    Scene s = label_test::hill_scene(p);
    ContourLabelCache cache;
    const ContourLabelSettings settings = contour_label_settings(p);
    const std::size_t n = cache.get(s, settings).labels.labels.size();
    cache.get(s, settings);
    EXPECT_EQ(cache.placements(), 1);
    s.points[0]->name = "renamed";  // a point's label moved
    cache.get(s, settings);
    EXPECT_EQ(cache.placements(), 2);
    s.elevation_contours.pop_back();
    cache.get(s, settings);
    EXPECT_EQ(cache.placements(), 3);
    cache.get(s, contour_label_settings(label_test::hill_project("1000")));
    EXPECT_EQ(cache.placements(), 4);
    EXPECT_GT(n, 0u);
}

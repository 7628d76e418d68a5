// Boundary points are attached to the first loaded point within 0.001 m in
// north and east, also where many points share one position, where
// coordinates are too large for a millimetre to be told apart, and at the
// two zeros; checked against a plain scan of the point list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/io/number_format.h"
#include "model/project_file_reader.h"

namespace {

using NE = std::pair<double, double>;

struct MatchCase {
    const char* name;
    std::vector<NE> points;
    std::vector<NE> ring;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

std::string project_text(const MatchCase& c) {
    std::string text = R"({"graphics": {"points": [)";
    for (size_t i = 0; i < c.points.size(); ++i)
        text += (i ? "," : "") + std::string(R"({"name": "p)") + std::to_string(i) + R"(", "north": )" +
                korvel::format_real(c.points[i].first) + R"(, "east": )" + korvel::format_real(c.points[i].second) +
                "}";
    text += R"(], "contours": [{"points": [)";
    for (size_t i = 0; i < c.ring.size(); ++i)
        text += (i ? "," : "") + std::string(R"({"name": "b", "north": )") + korvel::format_real(c.ring[i].first) +
                R"(, "east": )" + korvel::format_real(c.ring[i].second) + "}";
    return text + "]}]}}";
}

class BoundaryMatching : public ::testing::TestWithParam<MatchCase> {};

std::vector<NE> repeated(NE at, size_t n) { return std::vector<NE>(n, at); }

std::vector<NE> concat(std::vector<NE> a, const std::vector<NE>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Each case as it stands and with far points added after its own, so that
// its few boundary points are matched in one pass over the points.
TEST_P(BoundaryMatching, AttachesToTheFirstPointWithinAMillimetre) {
    for (bool padded : {false, true}) {
        MatchCase c = GetParam();
        if (padded) c.points = concat(c.points, repeated({5e5, -5e5}, 64 * c.ring.size() + 64));
        korvel::ProjectFileData d;
        auto r = korvel::read_project_text(project_text(c), "/f", d);
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(d.scene.completed_contours.size(), 1u);
        const korvel::Boundary& ring = d.scene.completed_contours[0];
        ASSERT_EQ(ring.size(), c.ring.size());
        for (size_t q = 0; q < c.ring.size(); ++q) {
            korvel::PointRef expected;
            for (size_t i = 0; i < c.points.size() && !expected; ++i)
                if (std::fabs(c.points[i].first - c.ring[q].first) < 0.001 &&
                    std::fabs(c.points[i].second - c.ring[q].second) < 0.001)
                    expected = d.scene.points[i];
            if (expected) {
                EXPECT_EQ(ring[q], expected) << "ring point " << q << " took " << ring[q]->name << ", padded " << padded;
            } else {
                EXPECT_EQ(std::find(d.scene.points.begin(), d.scene.points.end(), ring[q]), d.scene.points.end())
                    << q << ", padded " << padded;
                EXPECT_EQ(ring[q]->north, c.ring[q].first);
                EXPECT_EQ(ring[q]->east, c.ring[q].second);
            }
        }
    }
}

std::vector<NE> around(NE at, double step, size_t n) {
    std::vector<NE> out;
    for (size_t i = 0; i < n; ++i) out.push_back({at.first + step * static_cast<double>(i % 5), at.second + step * static_cast<double>(i / 5)});
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoundaryMatching,
    ::testing::Values(
        MatchCase{"all_at_one_position", repeated({0.0, 0.0}, 2000), repeated({0.0, 0.0}, 2000)},
        // Later coincident points never win over the first one, but a point
        // before them a little aside does.
        MatchCase{"earlier_point_aside",
                  concat({{0.0009, -0.0009}}, repeated({0.0, 0.0}, 500)),
                  {{0.0, 0.0}, {0.00095, 0.0}, {-0.0005, 0.0}, {0.0019, -0.0019}}},
        MatchCase{
            "groups_across_cells",
            concat(concat(repeated({0.0019, 0.0}, 300), repeated({0.0021, 0.0}, 300)), repeated({0.0011, 0.0001}, 300)),
            {{0.002, 0.0}, {0.0012, 0.0}, {0.0030, 0.0}, {0.0005, 0.0}, {0.004, 0.0}}},
        MatchCase{"two_zeros", {{-0.0, 0.0}, {0.0, -0.0}}, {{0.0, 0.0}, {-0.0, -0.0}}},
        MatchCase{"huge_coordinates",
                  {{1e300, 5.0}, {1e300, 5.0005}, {-1e16, -1e16}, {1e15, 1.0}, {999999999999999.9, 1.0}},
                  {{1e300, 5.0004},
                   {1e300, 5.0012},
                   {-1e16, -1e16},
                   {-1e16, -1e16 + 2},
                   {1e15, 1.0},
                   {999999999999999.9, 1.0009},
                   {1.0000000000000001e15, 1.0}}},
        MatchCase{"none_close", {{10.0, 10.0}, {10.0, 10.0}}, {{10.001, 10.0}, {9.999, 10.0}, {10.0, 10.0015}}},
        // Many points at one position and boundary points just too far from
        // it, the last one close: every point meets every boundary point.
        MatchCase{"crowded_cell_nothing_close", concat(repeated({10.0, 10.0}, 3000), {{10.0011, 10.0}}),
                  concat(around({10.001, 10.001}, 0.0001, 24), {{10.0015, 10.0}})}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

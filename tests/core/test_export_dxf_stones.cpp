// The stone pattern of the drawing: the cut of the tile triangles by the
// outline (GEOS, Clipper, the Sutherland-Hodgman fallback), and the SOLIDs
// and hatches of the pieces.
#include <cmath>
#include <cstdio>

#include "export/dxf_patterns.h"
#include "export/dxf_writer.h"
#include "export/stone_clip.h"
#include "test_export_support.h"

using namespace export_test;
using korvel::dxf::Ring;
using korvel::dxf::XY;

namespace {

// The modulo closes the ring from the last corner to the first, so a ring comes without a repeated
// first point. The absolute value makes both orientations count alike.
double area(const Ring& r) {
    double a = 0;
    for (size_t i = 0; i < r.size(); ++i) a += r[i].x * r[(i + 1) % r.size()].y - r[(i + 1) % r.size()].x * r[i].y;
    return std::fabs(a) / 2;
}

double total_area(const std::vector<Ring>& pieces) {
    double a = 0;
    for (const Ring& r : pieces) a += area(r);
    return a;
}

// An L: the square 0..10 without its north-east quarter.
const Ring kEll = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
// The half of the square under the diagonal, area 50. Above y = 5 and right of x = 5 it covers the
// triangle (5, 5), (10, 5), (10, 10), which is notch and must go.
const korvel::dxf::Triangle kAcrossTheNotch = {{0, 0}, {10, 0}, {10, 10}};

}  // namespace

TEST(ExportDxfStones, AConcaveOutlineCutsExactlyWithGeosAndWithClipper) {
    korvel::dxf::StoneClipper clipper(kEll);
    ASSERT_TRUE(clipper.has_geos_outline());
    std::vector<Ring> geos;
    clipper.clip(kAcrossTheNotch, geos);
    ASSERT_EQ(geos.size(), 1u);
    EXPECT_DOUBLE_EQ(total_area(geos), 37.5);  // 50 less the 12.5 of the notch
    for (const XY& p : geos[0]) EXPECT_FALSE(p.x > 5 + 1e-9 && p.y > 5 + 1e-9) << p.x << " " << p.y;

    std::vector<Ring> clipped;
    ASSERT_TRUE(korvel::dxf::clip_with_clipper(kAcrossTheNotch, kEll, clipped));
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_NEAR(total_area(clipped), 37.5, 1e-9);
}

TEST(ExportDxfStones, ATriangleCutInTwoGivesTwoPieces) {
    // A U open to the north; a wide flat triangle across both arms.
    const Ring u = {{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}};
    // The base at y = 5 lies above the U's floor at y = 3, so nothing joins the two arms. The apex
    // at x = 4.5 stands over the gap, and by symmetry each arm gets 45/11, together about 8.18.
    const korvel::dxf::Triangle t = {{-1, 5}, {10, 5}, {4.5, 8}};
    korvel::dxf::StoneClipper clipper(u);
    std::vector<Ring> geos, clipped;
    clipper.clip(t, geos);
    ASSERT_TRUE(korvel::dxf::clip_with_clipper(t, u, clipped));
    EXPECT_EQ(geos.size(), 2u);
    EXPECT_EQ(clipped.size(), 2u);
    EXPECT_NEAR(total_area(geos), total_area(clipped), 1e-6);
}

TEST(ExportDxfStones, TheFallbackCutsAConvexOutlineInEitherOrientation) {
    const Ring square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // Sutherland-Hodgman keeps one side of each edge, so a reversed outline would throw away the
    // inside if its orientation were not taken into account.
    const Ring clockwise(square.rbegin(), square.rend());
    // The hypotenuse x + y = 8 meets the square only at its corner (4, 4), which leaves a 2 by 2
    // piece. The corner count is merely printed, as a repeated corner adds no area.
    const korvel::dxf::Triangle t = {{2, 2}, {6, 2}, {2, 6}};
    for (const Ring* outline : {&square, &clockwise}) {
        Ring cut = korvel::dxf::clip_sutherland_hodgman(t, *outline);
        // The square's quarter north-east of (2, 2): the hypotenuse passes outside it.
        EXPECT_DOUBLE_EQ(area(cut), 4.0) << cut.size();
    }
    // Wholly outside: nothing.
    const korvel::dxf::Triangle away = {{10, 10}, {11, 10}, {10, 11}};
    EXPECT_TRUE(korvel::dxf::clip_sutherland_hodgman(away, square).empty());
}

TEST(ExportDxfStones, CoordinatesTooLargeForClipperFallBackToTheEdgeCut) {
    // Near 1e13 doubles are 1/512 apart, so the offsets 1, 2 and 4 are exact. The triangle lies
    // wholly inside, and the edge cut has to return its three corners. False from Clipper means a
    // refusal, not an empty cut.
    const Ring far = {{1e13, 1e13}, {1e13 + 4, 1e13}, {1e13 + 4, 1e13 + 4}, {1e13, 1e13 + 4}};
    const korvel::dxf::Triangle t = {{1e13 + 1, 1e13 + 1}, {1e13 + 2, 1e13 + 1}, {1e13 + 1, 1e13 + 2}};
    std::vector<Ring> clipped;
    EXPECT_FALSE(korvel::dxf::clip_with_clipper(t, far, clipped));
    EXPECT_EQ(korvel::dxf::clip_sutherland_hodgman(t, far).size(), 3u);
}

TEST(ExportDxfStones, PiecesAreRoundedToSixDecimalsAndCloseCornersMerged) {
    EXPECT_EQ(korvel::dxf::round6(1.23456749), 1.234567);
    EXPECT_EQ(korvel::dxf::round6(2.0000005), 2.000001);  // 2.0000005 lies just above the half
    EXPECT_EQ(korvel::dxf::round6(-0.0000001), 0.0);
    // (1e-10, 0) falls together with (0, 0) and (1, 5e-10) with (1, 0), which leaves three corners
    // of five.
    Ring r = korvel::dxf::merge_close_points({{0, 0}, {1e-10, 0}, {1, 0}, {1, 1e-10 * 5}, {1, 1}});
    EXPECT_EQ(r.size(), 3u);
}

TEST(ExportDxfStones, OnePieceMoreThan1200StartsASecondHatch) {
    std::vector<Ring> pieces;
    // Even numbers are triangles and odd ones squares, so 0 to 1200 gives 601 and 600. Integer
    // division makes rows of 40, and pieces half a unit wide do not touch in their unit cells.
    for (int i = 0; i < 1201; ++i) {
        const double x = i % 40, y = i / 40;
        pieces.push_back(i % 2 ? Ring{{x, y}, {x + 0.5, y}, {x + 0.5, y + 0.5}, {x, y + 0.5}}
                               : Ring{{x, y}, {x + 0.5, y}, {x, y + 0.5}});
    }
    TempDir dir;
    const fs::path path = dir / "pieces.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    {
        korvel::TextSink text(f);
        korvel::dxf::Sink sink(&text);
        korvel::dxf::write_stone_pieces(sink, pieces);
        text.flush();
    }
    std::fclose(f);
    const std::string out = slurp(path);
    std::vector<std::string> types, path_counts;
    std::istringstream in(out);
    std::string code, value;
    // DXF text is pairs of lines, a group code and its value. Reading both at once keeps a value
    // of 0 from passing for a code; 91 is a hatch's number of boundary paths.
    while (std::getline(in, code) && std::getline(in, value)) {
        if (code == "0") types.push_back(value);
        if (code == "91") path_counts.push_back(value);
    }
    ASSERT_EQ(path_counts, (std::vector<std::string>{"1200", "1"}));
    // 601 triangles of one SOLID and 600 squares of two, and the hatches after the
    // SOLIDs of their first piece.
    ASSERT_EQ(types.size(), 601u + 1200u + 2u);
    EXPECT_EQ(types[1], "HATCH");
    size_t second = 0;
    for (size_t i = 2; i < types.size(); ++i)
        if (types[i] == "HATCH") second = i;
    EXPECT_EQ(second, types.size() - 1);  // the 1201st piece is a triangle: one SOLID, then its hatch
}

TEST(ExportDxfStones, TheDrawingsStonesLieInsideAConcaveOutline) {
    TempDir dir;
    Scene s;
    PointList ring;
    // make_point takes north before east, hence y first. Times 3 the L spans 30 m and its notch
    // begins at 15.
    for (const XY& p : kEll) ring.push_back(make_point("s", p.y * 3, p.x * 3, 0.0));
    s.stone_areas = {{ring}};
    ExportOptions o;
    o.survey_scale = "200";  // tiles 3 m wide
    ASSERT_EQ(write_dxf(s, o, dir / "stones.dxf"), "");
    std::istringstream in(slurp(dir / "stones.dxf"));
    std::string code, value, type;
    size_t solids = 0, hatches = 0;
    std::string first_paths;
    double x = 0;
    while (std::getline(in, code) && std::getline(in, value)) {
        const int c = std::stoi(code);
        if (c == 0) {
            type = value;
            solids += type == "SOLID";
            hatches += type == "HATCH";
        }
        if (type == "HATCH" && c == 91 && first_paths.empty()) first_paths = value;
        if (type != "SOLID") continue;
        // A corner's x comes before its y, so x is kept until a code from 20 to 23 arrives and the
        // two are checked as one point.
        if (c >= 10 && c <= 13) x = std::stod(value);
        if (c >= 20 && c <= 23) {
            const double y = std::stod(value);
            EXPECT_TRUE(x >= -1e-6 && y >= -1e-6 && x <= 30 + 1e-6 && y <= 30 + 1e-6 &&
                        !(x > 15 + 1e-6 && y > 15 + 1e-6))
                << x << " " << y;
        }
    }
    EXPECT_GT(solids, 1200u);
    EXPECT_EQ(hatches, 2u);  // about 1700 pieces
    EXPECT_EQ(first_paths, "1200");
}

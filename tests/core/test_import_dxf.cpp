// The DXF point reader on drawings written by ezdxf: model-space POINTs
// only, in order, z = 0 left out, blocks and paper space ignored, and no
// points at all from binary, cut or malformed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "model/dxf_points.h"
#include "model/load_points_command.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "import";

korvel::PointList read(const char* file, std::string* diagnostics = nullptr) {
    std::ostringstream out;
    auto pts = korvel::parse_points_from_dxf((kData / file).string(), out);
    if (diagnostics) *diagnostics = out.str();
    return pts;
}

TEST(ImportDxf, ModelSpacePointsOfEveryVersion) {
    for (const char* file : {"survey_r12.dxf", "survey_r2000.dxf", "survey_r2010.dxf", "survey_r2018.dxf"}) {
        SCOPED_TRACE(file);
        std::string diag;
        auto pts = read(file, &diag);
        EXPECT_EQ(diag, "");
        // The block's two points, the paper-space point and the z = 0 point are left out.
        ASSERT_EQ(pts.size(), 3u);
        EXPECT_EQ(pts[0]->name, "1");
        EXPECT_DOUBLE_EQ(pts[0]->north, 200.25);
        EXPECT_DOUBLE_EQ(pts[0]->east, 100.5);
        EXPECT_DOUBLE_EQ(pts[0]->height, 10.0);
        EXPECT_EQ(pts[0]->annotation, "");
        EXPECT_EQ(pts[1]->name, "2");  // the counter counts accepted points only
        EXPECT_DOUBLE_EQ(pts[1]->north, 202.5);
        EXPECT_DOUBLE_EQ(pts[1]->east, 102.125);
        EXPECT_DOUBLE_EQ(pts[1]->height, -3.75);
        EXPECT_EQ(pts[2]->name, "3");
        EXPECT_DOUBLE_EQ(pts[2]->north, 5e6 + 0.002);
        EXPECT_DOUBLE_EQ(pts[2]->east, 1e6 + 0.001);
    }
}

TEST(ImportDxf, AllPointsAtZeroGiveNothingWithoutError) {
    std::string diag;
    EXPECT_TRUE(read("flat_points.dxf", &diag).empty());
    EXPECT_EQ(diag, "");
}

TEST(ImportDxf, FailuresGiveNoPointsAndOneLine) {
    for (const char* file : {"truncated.dxf", "binary.dxf", "no_such.dxf", "points_utf8.txt"}) {
        SCOPED_TRACE(file);
        std::string diag;
        EXPECT_TRUE(read(file, &diag).empty());
        EXPECT_EQ(diag.rfind("Error parsing DXF file: ", 0), 0u) << diag;
        EXPECT_EQ(diag.back(), '\n');
    }
}

TEST(ImportDxf, HandWrittenCases) {
    struct Case {
        const char* text;
        size_t points;  // SIZE_MAX: an error
    } cases[] = {
        {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n1.0\n20\n2.0\n30\n3.0\n0\nENDSEC\n0\nEOF\n", 1},
        // CR LF, indented group codes.
        {"  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n 10\r\n1\r\n 20\r\n2\r\n 30\r\n3\r\n  0\r\nENDSEC\r\n  "
         "0\r\nEOF\r\n",
         1},
        // A point without z lies at z = 0.
        {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n", 0},
        // Paper space.
        {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n67\n1\n10\n1\n20\n2\n30\n3\n0\nENDSEC\n0\nEOF\n", 0},
        // A malformed coordinate fails the whole file, also after good points.
        {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n30\n3\n0\nPOINT\n10\nabc\n20\n2\n30\n3\n0\nENDSEC\n0\nEOF\n",
         SIZE_MAX},
        {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\nnan\n20\n2\n30\n3\n0\nENDSEC\n0\nEOF\n", SIZE_MAX},
        {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n30\n3\n0\nENDSEC\n", SIZE_MAX},  // no EOF
        {"0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n30", SIZE_MAX},                  // cut
        {"xx\nSECTION\n", SIZE_MAX},
        {"", SIZE_MAX},
        {"0\nEOF\n", SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.points == SIZE_MAX) {
            EXPECT_THROW(korvel::read_dxf_points(c.text), korvel::DxfError);
        } else {
            EXPECT_EQ(korvel::read_dxf_points(c.text).size(), c.points);
        }
    }
}

TEST(LoadPoints, ExecuteUndoRedoKeepTheSameObjectsOnce) {
    korvel::PointList points{korvel::make_point("old", 0, 0, 0)};
    korvel::PointList loaded{korvel::make_point("1", 1, 1, 1), korvel::make_point("2", 2, 2, 2)};
    int repaints = 0;
    korvel::LoadPointsCommand cmd(points, loaded, [&] { ++repaints; });
    EXPECT_EQ(cmd.name(), "Загрузить 2 точек");
    cmd.execute();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1], loaded[0]);
    EXPECT_EQ(points[2], loaded[1]);
    cmd.undo();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->name, "old");
    cmd.execute();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2], loaded[1]);
    EXPECT_EQ(repaints, 3);
}

TEST(LoadPoints, UndoAfterALoadIntoAnEmptyListEmptiesIt) {
    korvel::PointList points;
    korvel::LoadPointsCommand cmd(points, {korvel::make_point("1", 1, 1, 1)});
    cmd.execute();
    cmd.undo();
    EXPECT_TRUE(points.empty());
}

}  // namespace

// The PDF page: A4 with its title, the page map of the extent, the labels
// in every script read back by poppler, and qpdf's structural check.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>

#include "export/pdf_writer.h"
#include "test_export_support.h"

using namespace export_test;

namespace {

fs::path pdf_of(const Scene& s, TempDir& dir, ExportOptions o = {}) {
    const fs::path path = dir / "plan.pdf";
    EXPECT_EQ(write_pdf(s, o, path), "");
    return path;
}

// The words poppler finds on the page with the left end of each.
std::vector<std::pair<std::string, double>> words(const fs::path& pdf) {
    ToolRun r = run_tool("/usr/bin/pdftotext -bbox " + quoted(pdf) + " -");
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<std::pair<std::string, double>> out;
    std::regex word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), word); it != std::sregex_iterator(); ++it)
        out.emplace_back((*it)[2], std::stod((*it)[1]));
    return out;
}

void expect_qpdf_accepts(const fs::path& pdf) {
    if (!have_program("/usr/bin/qpdf")) {
        std::printf("[ SKIPPED qpdf check ] /usr/bin/qpdf is missing (Debian package qpdf)\n");
        return;
    }
    ToolRun r = run_tool("/usr/bin/qpdf --check " + quoted(pdf));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("No syntax or stream encoding errors"), std::string::npos) << r.out;
}

}  // namespace

TEST(ExportPdf, ThePageMapFitsTheExtentInsideTheMargins) {
    Scene s;
    EXPECT_DOUBLE_EQ(pdf_page_map(s).scale, std::min(523.2756 / 100, 769.8898 / 100));  // 0..100 m
    s.points = {make_point("only", 5000.0, 3000.0, 1.0)};
    const PdfPageMap one = pdf_page_map(s);
    EXPECT_DOUBLE_EQ(one.scale, 523.2756);  // both spans 1 m
    EXPECT_DOUBLE_EQ(one.x(3000.0), 36.0);
    EXPECT_DOUBLE_EQ(one.y(5000.0), 36.0);
    auto a = make_point("a", 0, 0, 0), b = make_point("b", 200, 100, 0);
    s.points = {a};
    s.completed_contours = {{a, b, make_point("c", 0, 50, 0)}};  // boundaries widen the extent
    const PdfPageMap m = pdf_page_map(s);
    EXPECT_DOUBLE_EQ(m.scale, 769.8898 / 200);
    EXPECT_DOUBLE_EQ(m.y(200.0), 36.0 + 769.8898);
}

TEST(ExportPdf, AnEmptySceneIsOneBlankA4PageWithItsTitle) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdfinfo", "poppler-utils");
    TempDir dir;
    const fs::path pdf = pdf_of(Scene{}, dir);
    ToolRun info = run_tool("/usr/bin/pdfinfo " + quoted(pdf));
    ASSERT_EQ(info.status, 0) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Title:\\s+Korvel Export\n"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages:\\s+1\n"))) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Page size:\\s+595\\.27\\d* x 841\\.8\\d* pts \\(A4\\)")))
        << info.out;
    EXPECT_TRUE(words(pdf).empty());
    expect_qpdf_accepts(pdf);
}

TEST(ExportPdf, LabelsInEveryScriptComeBackFromThePage) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdftotext", "poppler-utils");
    TempDir dir;
    Scene s = plan_scene();
    // Points far to the south-west and north-east, so that every label falls on the page.
    s.points.push_back(make_point("", 400.0, 500.0, 0.0));
    s.points.push_back(make_point("", -100.0, 0.0, 0.0));
    ExportOptions o;
    o.view.show_point_heights = true;
    o.view.show_point_descriptions = true;
    const fs::path pdf = pdf_of(s, dir, o);
    std::set<std::string> found;
    for (auto& [w, x] : words(pdf)) found.insert(w);
    for (const char* label : {"P1", "Угол-2", "测点3", "P4", "SL_1_0_1", "10.00", "15.25", "забор", "井"})
        EXPECT_TRUE(found.count(label)) << label;
    // Every face is embedded.
    ToolRun fonts = run_tool("/usr/bin/pdffonts " + quoted(pdf));
    ASSERT_EQ(fonts.status, 0) << fonts.out;
    std::istringstream in(fonts.out);
    std::string line;
    int faces = 0;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        ++faces;
        EXPECT_TRUE(std::regex_search(line, std::regex("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")))
            << line;
    }
    EXPECT_GE(faces, 2);  // a Latin face and one with the Chinese glyphs
    expect_qpdf_accepts(pdf);
}

TEST(ExportPdf, TheTogglesChooseTheLabels) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdftotext", "poppler-utils");
    TempDir dir;
    Scene s;
    s.points = {make_point("N1", 0, 0, 123.456, "опора")};
    ExportOptions o;
    o.view.show_point_names = false;
    o.view.show_point_heights = true;
    std::vector<std::string> got;
    for (auto& [w, x] : words(pdf_of(s, dir, o))) got.push_back(w);
    EXPECT_EQ(got, (std::vector<std::string>{"123.46"}));
    o.view.show_points = false;
    o.view.show_point_names = true;
    EXPECT_TRUE(words(pdf_of(s, dir, o)).empty());
}

TEST(ExportPdf, ASinglePointSitsAtTheMarginCornerAndItsLabelOffsetFollowsTheScale) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdftotext", "poppler-utils");
    struct Case {
        const char* scale;
        double offset;  // d = 1.5 t, t = 4 S/1000 mm in points
    };
    for (const Case& c : {Case{"1000", 17.00790}, Case{"500", 8.50395}, Case{"100", 1.70079}}) {
        SCOPED_TRACE(c.scale);
        TempDir dir;
        Scene s;
        s.points = {make_point("A1", 10.0, 20.0, 0.0)};
        ExportOptions o;
        o.survey_scale = c.scale;
        auto w = words(pdf_of(s, dir, o));
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(w[0].first, "A1");
        EXPECT_NEAR(w[0].second, 36.0 + c.offset, 0.3);
    }
}

TEST(ExportPdf, ThePlanOfEveryLayerIsAValidPdf) {
    KORVEL_NEED_PROGRAM("/usr/bin/qpdf", "qpdf");
    TempDir dir;
    Scene s = plan_scene();
    // Objects outside the extent are drawn where they fall.
    s.grid_nodes.push_back({-5000.0, -5000.0});
    ExportOptions o;
    o.survey_scale = "500";
    expect_qpdf_accepts(pdf_of(s, dir, o));
}

TEST(ExportPdf, GeneratedPointsFollowTheStructuralLineToggleAndAreDrawnOnce) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdftotext", "poppler-utils");
    TempDir dir;
    Scene s;
    auto a = make_point("A", 0, 0, 0), b = make_point("B", 0, 100, 0), g = make_point("G1", 0, 50, 0);
    s.points = {a, b, g};
    StructuralLine sl;
    sl.base = {a, b};
    sl.generated = {g, make_point("G2", 0, 75, 0)};  // G2 is not in the point list
    s.structural_lines = {sl};
    auto names = [&](bool lines_on) {
        ExportOptions o;
        o.view.show_structure_lines = lines_on;
        std::vector<std::string> got;
        for (auto& [w, x] : words(pdf_of(s, dir, o))) got.push_back(w);
        std::sort(got.begin(), got.end());
        return got;
    };
    EXPECT_EQ(names(true), (std::vector<std::string>{"A", "B", "G1", "G2"}));
    EXPECT_EQ(names(false), (std::vector<std::string>{"A", "B"}));
}

// A scale of 1e200 blows the symbols up to sizes far beyond any page; the
// writer cuts them at its window instead of handing cairo positions it
// would tessellate for minutes, and the page stays a valid document.
TEST(ExportPdf, SymbolsOfAnAbsurdScaleAreCutOffFarBeyondThePage) {
    KORVEL_NEED_PROGRAM("/usr/bin/qpdf", "qpdf");
    TempDir dir;
    Scene s;
    for (double n : {0.0, 10.0})
        for (double e : {0.0, 10.0}) s.points.push_back(make_point("p", n, e, 1.0));
    auto ring = [](double e, double n) {
        return AreaSymbol{{make_point("", n, e, 0), make_point("", n + 4, e, 0), make_point("", n + 4, e + 4, 0)}};
    };
    s.bush_areas = {ring(1, 1)};
    s.lawn_areas = {ring(5, 1)};
    s.stone_areas = {ring(1, 5)};
    LinearSymbol fort;
    fort.upper = {s.points[0], s.points[1]};
    fort.lower = {s.points[2], s.points[3]};
    fort.circles = {{5.0, 5.0, 1e300}};
    s.slope_fortified_symbols = {fort};
    s.grid_nodes = {{5.0, 5.0}};
    ExportOptions o;
    o.survey_scale = "1e200";
    expect_qpdf_accepts(pdf_of(s, dir, o));
    // Larger still, the glyphs' page positions overflow: a message, no file.
    o.survey_scale = "1e308";
    const fs::path other = dir / "other.pdf";
    EXPECT_NE(write_pdf(s, o, other), "");
    EXPECT_FALSE(fs::exists(other));
}

// A line whose far end lies a thousand kilometres off the page is cut at the
// window, not dropped: its part across the page is still drawn.
TEST(ExportPdf, ALineFromFarOffThePageIsStillDrawnAcrossIt) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdftoppm", "poppler-utils");
    TempDir dir;
    Scene s;
    s.points = {make_point("a", 0, 0, 0), make_point("b", 100, 100, 0)};
    StructuralLine l;
    l.base = {make_point("", 50, 50, 0), make_point("", 50, 1e6, 0)};  // due east, far beyond the page
    s.structural_lines = {l};
    ExportOptions o;
    o.view.show_points = false;
    const fs::path pdf = pdf_of(s, dir, o);
    const fs::path stem = dir / "page";
    ASSERT_EQ(run_tool("/usr/bin/pdftoppm -r 72 -gray -singlefile " + quoted(pdf) + " " + quoted(stem)).status, 0);
    std::ifstream in(stem.string() + ".pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    ASSERT_EQ(magic, "P5");
    std::vector<unsigned char> px(static_cast<size_t>(w) * h);
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    // One pixel a point: north 50 is the row at 842 - (36 + 50 * 5.232756).
    const int row = static_cast<int>(std::lround(841.89 - (36.0 + 50.0 * 5.232756)));
    auto darkest = [&](int y, int x0, int x1) {
        int v = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int x = x0; x < x1; ++x) v = std::min<int>(v, px[static_cast<size_t>(y + dy) * w + x]);
        return v;
    };
    EXPECT_LT(darkest(row, 500, 590), 200);       // the line runs on to the page's right edge
    EXPECT_EQ(darkest(row - 40, 500, 590), 255);  // blank above it
}

// The plan sheets read back by poppler and qpdf: the paper's page size, one
// page per sheet, the grid coordinates outside the frame 10 cm of paper
// apart (the plan at exactly 1:S), the title block in the three languages,
// and the refusals that write nothing.
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "contour_label_scene.h"
#include "export/plan_sheet_writer.h"
#include "test_export_support.h"

using namespace export_test;

namespace {

// One word of the page text with its box in points, y growing downwards. Pages count from 1, while
// the layout's windows count from 0.
struct Word {
    std::string text;
    double x0, y0, x1, y1;
    int page;
};

// Every word poppler finds, with its box (points from the top-left).
std::vector<Word> words(const fs::path& pdf) {
    ToolRun r = run_tool("/usr/bin/pdftotext -bbox " + quoted(pdf) + " -");
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<Word> out;
    int page = 0;
    // The pattern matches either the start of a page or a word. Matches come in document order, so
    // counting the page tags on the way tells which page each word belongs to.
    std::regex token("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), token); it != std::sregex_iterator(); ++it) {
        if ((*it)[0] == "<page ") {
            ++page;
            continue;
        }
        out.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), page});
    }
    return out;
}

// Carries over the project settings named here; the language and the view switches keep their
// defaults until a test sets them.
ExportOptions options_of(const ProjectState& p) {
    ExportOptions o;
    o.survey_scale = p.survey_scale;
    o.contour_height = p.contour_height;
    o.thick_contour_step = p.thick_contour_step;
    o.project_name = p.project_name;
    return o;
}

// The test for emptiness is needed because all_of is true for an empty range. Signs and decimal
// points are refused: "5000" passes, "-5" and "0.5" do not.
bool digits(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), ::isdigit); }

// Points per millimetre, about 2.8346, as an inch is 72 points and 25.4 mm. The 100 mm between
// grid lines are thus 283.46 points.
constexpr double kMm = 72.0 / 25.4;

}  // namespace

TEST(ExportPlanSheet, ThePageIsThePaperInEitherOrientation) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdfinfo", "poppler-utils");
    const ProjectState p = label_test::hill_project();
    const Scene s = label_test::hill_scene(p, 11);
    for (Paper paper : kPapers)
        for (bool landscape : {false, true}) {
            double w, h;
            paper_size(paper, w, h);
            // The expected size is turned here by hand, separately from the writer, which gets
            // only the landscape flag. Upright A4, 210 x 297 mm, is about 595.28 x 841.89 points.
            if (landscape) std::swap(w, h);
            TempDir dir;
            PlanSheetOptions sheets{paper, landscape, 500.0, "2026-12-21"};
            ASSERT_EQ(write_plan_sheets(s, options_of(p), sheets, dir / "plan.pdf"), "");
            ToolRun info = run_tool("/usr/bin/pdfinfo " + quoted(dir / "plan.pdf"));
            // The match holds iterators into info.out, so that string has to live as long as m is
            // read. The second search overwrites m, and m[1] then is the page count.
            std::smatch m;
            ASSERT_TRUE(std::regex_search(info.out, m, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) << info.out;
            EXPECT_NEAR(std::stod(m[1]), w * kMm, 0.01) << paper_name(paper) << landscape;
            EXPECT_NEAR(std::stod(m[2]), h * kMm, 0.01) << paper_name(paper) << landscape;
            ASSERT_TRUE(std::regex_search(info.out, m, std::regex("Pages: +([0-9]+)")));
            // The layout is computed anew from the same scene and sheet options, so the writer and
            // the layout must agree on the number of sheets.
            const auto layout = plan_sheet_layout(s, sheets, Language::English);
            EXPECT_EQ(std::stoi(m[1]), layout->count());
        }
}

TEST(ExportPlanSheet, GridCoordinatesLieTenCentimetresApartOutsideTheFrame) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdftotext", "poppler-utils");
    const ProjectState p = label_test::hill_project();
    const Scene s = label_test::hill_scene(p, 41, 10.0);  // 400 m square
    for (double scale : {500.0, 1000.0, 2000.0}) {
        TempDir dir;
        const PlanSheetOptions sheets{Paper::A3, true, scale, "2026-12-21"};
        ASSERT_EQ(write_plan_sheets(s, options_of(p), sheets, dir / "plan.pdf"), "");
        const auto layout = *plan_sheet_layout(s, sheets, Language::Russian);
        std::map<int, std::vector<Word>> top, left;  // per page: eastings above, northings left of the frame
        for (const Word& w : words(dir / "plan.pdf")) {
            if (!digits(w.text)) continue;
            // Grid coordinates are told from other numbers by place alone: a word counts as an
            // easting when it ends within the top 10 mm, and as a northing when it ends within the
            // left 20 mm.
            if (w.y1 < 10 * kMm) top[w.page].push_back(w);
            if (w.x1 < 20 * kMm) left[w.page].push_back(w);
        }
        // Every page must have at least one easting above its frame; a page without one would be
        // absent from the map and escape the loop below.
        ASSERT_EQ(top.size(), static_cast<std::size_t>(layout.count())) << scale;
        for (auto& [page, list] : top) {
            // Page numbers found by poppler start at 1 and window indices at 0.
            const auto win = layout.window(page - 1);
            std::sort(list.begin(), list.end(), [](const Word& a, const Word& b) { return a.x0 < b.x0; });
            for (std::size_t i = 0; i < list.size(); ++i) {
                const double e = std::stod(list[i].text);
                // At 1:S, 100 mm of paper are 0.1 * S metres on the ground, so labels fall on
                // multiples of 50 m at 1:500 and of 200 m at 1:2000.
                EXPECT_NEAR(std::fmod(e, 0.1 * scale), 0.0, 1e-9);
                // The label is centred on its grid line: 1 m on the ground is
                // 1000 / S mm on the paper.
                const double x = (list[i].x0 + list[i].x1) / 2;
                EXPECT_NEAR(x, 20 * kMm + (e - win.west) * 1000 / scale * kMm, 0.5) << scale;
                if (i == 0) continue;
                EXPECT_DOUBLE_EQ(e - std::stod(list[i - 1].text), 0.1 * scale);
                EXPECT_NEAR(x - (list[i - 1].x0 + list[i - 1].x1) / 2, 283.46, 0.2835) << scale;  // 0.1 %
            }
        }
        for (auto& [page, list] : left) {
            // Sorted from the top of the page down, the northings have to fall, which is why the
            // difference is taken as the previous one minus the current one.
            std::sort(list.begin(), list.end(), [](const Word& a, const Word& b) { return a.y0 < b.y0; });
            for (std::size_t i = 1; i < list.size(); ++i) {
                EXPECT_DOUBLE_EQ(std::stod(list[i - 1].text) - std::stod(list[i].text), 0.1 * scale);  // north first
                EXPECT_NEAR(list[i].y0 - list[i - 1].y0, 283.46, 0.2835);
            }
        }
    }
}

TEST(ExportPlanSheet, TheTitleBlockInEachLanguage) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdftotext", "poppler-utils");
    ProjectState p = label_test::hill_project();
    // The name mixes Cyrillic and Chinese, so every sheet needs glyphs of both scripts whatever
    // the language of its title block.
    p.project_name = "Участок 测区 7";
    const Scene s = label_test::hill_scene(p, 21);
    struct Case {
        Language lang;
        std::vector<std::string> texts;
    } cases[] = {
        {Language::Russian, {"Участок 测区 7", "Масштаб 1:500", "Сечение рельефа 0.5 м", "Дата: 21.12.2026", "Лист 1 из "}},
        {Language::English, {"Участок 测区 7", "Scale 1:500", "Contour interval 0.5 m", "Date: 21.12.2026", "Sheet 1 of "}},
        {Language::Chinese, {"Участок 测区 7", "比例 1:500", "等高距 0.5 米", "日期：21.12.2026", "第 1 張，共 "}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ExportOptions o = options_of(p);
        o.language = c.lang;
        // The date is passed as text and is expected unchanged in all three languages, with no
        // reordering of day and month.
        ASSERT_EQ(write_plan_sheets(s, o, {Paper::A4, false, 500.0, "21.12.2026"}, dir / "plan.pdf"), "");
        // Only the first page is read, since the expected texts name sheet 1. They stop before the
        // total, so the test does not depend on how many sheets the scene takes.
        ToolRun text = run_tool("/usr/bin/pdftotext -layout -f 1 -l 1 " + quoted(dir / "plan.pdf") + " -");
        for (const std::string& t : c.texts) EXPECT_NE(text.out.find(t), std::string::npos) << t << "\n" << text.out;
        if (have_program("/usr/bin/qpdf")) {
            ToolRun check = run_tool("/usr/bin/qpdf --check " + quoted(dir / "plan.pdf"));
            EXPECT_EQ(check.status, 0) << check.out;
        }
    }
}

TEST(ExportPlanSheet, SheetsTileTheExtentFromTheNorthWest) {
    const ProjectState p = label_test::hill_project();
    const Scene s = label_test::hill_scene(p, 41, 10.0);  // east 5000..5400, north 7000..7400
    // Only the layout is computed here and no PDF is written, so the test needs no outside
    // program.
    const auto l = *plan_sheet_layout(s, {Paper::A4, false, 500.0, ""}, Language::English);
    // 180 × 247 mm of plan: 90 × 123.5 m at 1:500.
    EXPECT_DOUBLE_EQ(l.ground_width(), 90.0);
    EXPECT_DOUBLE_EQ(l.ground_height(), 123.5);
    // The 400 m square needs 400 / 90 = 4.4, so 5 columns, and 400 / 123.5 = 3.2, so 4 rows.
    EXPECT_EQ(l.columns, 5);
    EXPECT_EQ(l.rows, 4);
    // Windows are numbered row by row from the north-west: index 5 opens the second row, and index
    // 19 is the south-east sheet.
    const auto first = l.window(0), second = l.window(1), below = l.window(l.columns), last = l.window(l.count() - 1);
    EXPECT_LE(first.west, 5000.0);
    EXPECT_GE(first.north, 7400.0);
    // Exact equality of the shared edge means that neighbouring sheets neither overlap nor leave a
    // gap.
    EXPECT_DOUBLE_EQ(second.west, first.east);  // east of the first
    EXPECT_DOUBLE_EQ(below.north, first.south);  // south of the first
    EXPECT_GE(last.east, 5400.0);
    EXPECT_LE(last.south, 7000.0);
    // Five columns cover 450 m, 50 m more than the extent, and centring leaves about 25 m of that
    // on either side.
    EXPECT_NEAR((first.west + last.east) / 2, 5200.0, 1.0);  // centred
}

TEST(ExportPlanSheet, ABadScaleOrTooManySheetsWriteNothing) {
    const ProjectState p = label_test::hill_project();
    const Scene s = label_test::hill_scene(p, 11);
    TempDir dir;
    // A file already at the target shows more than a missing one would: after each refusal its old
    // content must still be there, so the writer may not empty the target before it has checked
    // the scale.
    spit(dir / "plan.pdf", "older");
    for (double scale : {0.0, -5.0, 0.5, std::nan(""), 2e7, 1.0}) {  // 1:1 needs thousands of A4 sheets
        EXPECT_NE(write_plan_sheets(s, options_of(p), {Paper::A4, false, scale, ""}, dir / "plan.pdf"), "") << scale;
        EXPECT_EQ(slurp(dir / "plan.pdf"), "older");
    }
    EXPECT_FALSE(plan_scale_from_text("0").has_value());
    EXPECT_FALSE(plan_scale_from_text("1:500").has_value());
    // Blanks around the number are accepted. An unread text would become 0 through value_or and
    // fail the comparison.
    EXPECT_EQ(plan_scale_from_text(" 500 ").value_or(0), 500.0);
    EXPECT_EQ(paper_by_name("a3"), Paper::A3);
    EXPECT_FALSE(paper_by_name("A5").has_value());
    EXPECT_FALSE(paper_by_name("Letter").has_value());
}

TEST(ExportPlanSheet, EveryPointIsNamedOnceOnTheSheetItLiesOn) {
    KORVEL_NEED_PROGRAM("/usr/bin/pdftotext", "poppler-utils");
    const ProjectState p = label_test::hill_project();
    const Scene s = label_test::hill_scene(p, 21, 10.0);  // 441 points 10 m apart: 4 A4 sheets at 1:1000
    TempDir dir;
    const PlanSheetOptions sheets{Paper::A4, false, 1000.0, "2026-12-21"};
    ExportOptions o = options_of(p);
    o.view.show_tin_surface = false;
    o.view.show_contour_labels = false;  // poppler breaks turned words into pieces of digits
    ASSERT_EQ(write_plan_sheets(s, o, sheets, dir / "plan.pdf"), "");
    const auto layout = *plan_sheet_layout(s, sheets, Language::Russian);
    // With a single sheet no point could be named twice, so the test would prove nothing about the
    // seams between sheets.
    ASSERT_GT(layout.count(), 1);
    std::map<std::string, int> named;
    for (const Word& w : words(dir / "plan.pdf")) {
        // Inside the plan's window of the page: not a grid coordinate.
        const bool inside = w.x0 > 20 * kMm && w.x1 < (layout.page_width - 10) * kMm && w.y0 > 10 * kMm &&
                            w.y1 < (10 + layout.map_height()) * kMm;
        // Counts add up over all pages, so a point drawn on two neighbouring sheets gives 2.
        if (inside && digits(w.text)) ++named[w.text];
    }
    // The points are expected to be named "1" up to their number. Looking up a name that was not
    // found inserts a 0, so a lost point fails as surely as a repeated one.
    for (std::size_t i = 1; i <= s.points.size(); ++i) EXPECT_EQ(named[std::to_string(i)], 1) << i;
}

// korvel-batch end to end: import, boundary, tin and info on the shipped
// sample, the editor's messages for refusals, and files left untouched by a
// failing command.
#include <memory>
#include <regex>

#include "batch_process.h"
#include "model/load_points_command.h"
#include "model/point_import.h"
#include "model/project_file_writer.h"
#include "surface/surface_actions.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(KORVEL_SAMPLES_DIR) + "/survey_points.txt";

// Gives each test its own directory, named after the test and the process id, so tests running in
// parallel processes do not touch each other's files. SetUp clears the directory first because an
// earlier process with the same id may have left one behind.
struct BatchPipeline : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("korvel-batch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // run_batch takes the arguments as one string, so paths go in single quotes to stay whole when
    // they hold spaces. Nothing is escaped: a path must not contain a single quote itself.
    std::string q(const fs::path& p) const { return "'" + p.string() + "'"; }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next run_batch reads it. Binary mode keeps the bytes as given.
    void write(const fs::path& p, const std::string& text) const { std::ofstream(p, std::ios::binary) << text; }
};

// The date lines are the only part of a project file that depends on the clock.
std::string without_dates(const std::string& text) {
    // The pattern expects exactly one space after the colon, as the project writer puts it. $1
    // keeps the key: "created_date": "2026-01-01 00:00:00" becomes "created_date": "". If the
    // writer's spacing changed, the dates would stay in and the file comparison would fail.
    static const std::regex dates("\"(created|modified)_date\": \"[^\"]*\"");
    return std::regex_replace(text, dates, "\"$1_date\": \"\"");
}

// Returns what follows "key: " on the first line that starts with it. The match is tied to the
// line start, so "contour_lines" does not pick up "index_contour_lines: 5". An absent key gives
// "<missing>", which differs from a key with an empty value.
std::string info_value(const std::string& info, const std::string& key) {
    std::istringstream in(info);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
    return "<missing>";
}

}  // namespace

// The three commands must run in this order, since each one reads and rewrites the same project
// file: the hull needs the points and the TIN needs the boundary.
TEST_F(BatchPipeline, SampleToTinAndContours) {
    fs::path project = dir / "demo.json";
    auto imp = run_batch("import " + q(kSample) + " -o " + q(project) + " --scale 500 --interval 1");
    ASSERT_EQ(imp.status, 0) << imp.err;
    EXPECT_EQ(imp.out, "Успешно загружено 400 точек\n");
    auto hull = run_batch("boundary " + q(project) + " --hull --lang en");
    ASSERT_EQ(hull.status, 0) << hull.err;
    EXPECT_NE(hull.out.find("Boundary built using "), std::string::npos) << hull.out;
    auto tin = run_batch("tin " + q(project));
    ASSERT_EQ(tin.status, 0) << tin.err;
    // regex_match has to cover the whole output, so an extra line would fail the test. The
    // triangle count is left open here and compared with the file at the end.
    EXPECT_TRUE(std::regex_match(tin.out, std::regex("TIN-поверхность построена\\. Треугольников: [0-9]+\\. "
                                                     "Построено 1 независимых областей\\.\n")))
        << tin.out;

    auto info = run_batch("info " + q(project));
    ASSERT_EQ(info.status, 0) << info.err;
    // The order of these 22 keys is part of what is tested: the loop takes one output line per key
    // and compares the text before the colon. It also backs the EXPECT_NE checks below, which
    // "<missing>" would satisfy too.
    const char* keys[] = {
        "name",       "folder",     "survey_scale",    "contour_height",   "thick_contour_step",  "points",
        "boundaries", "triangles",  "contour_records", "contour_lines",    "index_contour_lines", "structural_lines",
        "cliffs",     "rocks",      "slopes",          "fortified_slopes", "forest_areas",        "grass_areas",
        "bush_areas", "lawn_areas", "stone_areas",     "grid_nodes"};
    std::istringstream lines(info.out);
    for (const char* key : keys) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << key;
        EXPECT_EQ(line.substr(0, line.find(':')), key);
    }
    // No --name was given to import, so the name comes from the file name demo.json.
    EXPECT_EQ(info_value(info.out, "name"), "demo");
    EXPECT_EQ(info_value(info.out, "folder"), dir.string());
    EXPECT_EQ(info_value(info.out, "survey_scale"), "500");
    EXPECT_EQ(info_value(info.out, "contour_height"), "1");
    EXPECT_EQ(info_value(info.out, "points"), "400");
    EXPECT_EQ(info_value(info.out, "boundaries"), "1");
    EXPECT_NE(info_value(info.out, "triangles"), "0");
    EXPECT_NE(info_value(info.out, "contour_lines"), "0");
    EXPECT_NE(info_value(info.out, "grid_nodes"), "0");
    // The status text counts the triangles the file holds.
    EXPECT_NE(tin.out.find("Треугольников: " + info_value(info.out, "triangles") + "."), std::string::npos);
}

// The tool writes what the editor would have saved after the same steps: the
// same core calls, run here directly, give the same file.
TEST_F(BatchPipeline, SameFileAsTheEditorsCoreCalls) {
    fs::path by_tool = dir / "survey.json";
    // No --scale or --interval is given here, and the project state below sets neither, so both
    // files rest on the defaults and a differing default would show up in the comparison.
    ASSERT_EQ(run_batch("import " + q(kSample) + " -o " + q(by_tool)).status, 0);
    ASSERT_EQ(run_batch("boundary " + q(by_tool) + " --hull").status, 0);
    ASSERT_EQ(run_batch("tin " + q(by_tool)).status, 0);

    korvel::Scene scene;
    korvel::ProjectState project;
    project.project_name = "survey";
    // This is the tool's directory, although by_core is saved under dir / core, so that a stored
    // folder reads the same in both files.
    project.project_folder = dir.string();
    korvel::CommandHistory history;
    auto text = korvel::read_point_text_file(kSample);
    ASSERT_TRUE(text);
    // Each plan is made from the scene as it stands, so a command has to be executed before the
    // next plan is asked for: points, then hull, then TIN.
    history.execute_command(
        std::make_unique<korvel::LoadPointsCommand>(scene.points, korvel::parse_points_from_text(*text)));
    auto hull = korvel::plan_auto_boundary(scene, project);
    ASSERT_EQ(hull.outcome, korvel::AutoBoundaryPlan::Outcome::Ready);
    // The command is moved out of the plan, so it can be executed once; the outcome must be
    // checked as Ready before that.
    ASSERT_TRUE(history.execute_command(std::move(hull.command)));
    auto tin = korvel::plan_build_tin(scene, project);
    ASSERT_EQ(tin.outcome, korvel::BuildTinPlan::Outcome::Ready);
    ASSERT_TRUE(history.execute_command(std::move(tin.command)));
    fs::path by_core = dir / "core" / "survey.json";
    fs::create_directories(by_core.parent_path());
    // The fixed timestamp differs from the clock the tool used, which is why both texts go through
    // without_dates before they are compared.
    korvel::ProjectFileHeader header{project, {}, {}, "2026-01-01 00:00:00"};
    ASSERT_EQ(korvel::save_project_file(by_core, scene, header), "");

    EXPECT_EQ(without_dates(slurp(by_tool)), without_dates(slurp(by_core)));
}

TEST_F(BatchPipeline, RefusalsPrintTheEditorsTextsAndWriteNothing) {
    fs::path project = dir / "p.json";
    ASSERT_EQ(run_batch("import " + q(kSample) + " -o " + q(project)).status, 0);
    // The project holds 400 points and no boundary, so the boundary is what tin lacks. The
    // snapshot shows whether a refused run rewrote the file.
    const std::string before = slurp(project);
    struct Case {
        std::string args, expected;
    };
    // The same refusal is asked for in three languages; the case without --lang expects the
    // Russian text.
    const Case cases[] = {
        {"tin " + q(project), "Сначала создайте контур поверхности"},
        {"tin " + q(project) + " --lang en", "Create a boundary first"},
        {"tin " + q(project) + " --lang zh", "請先創建邊界"},
    };
    for (const Case& c : cases) {
        auto r = run_batch(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(slurp(project), before) << c.args;
    }

    fs::path two = dir / "two.txt";
    // Two points are one short of the minimum of three, for the hull as well as for the TIN.
    write(two, "A 100 200 1\nB 110 210 2\n");
    fs::path small = dir / "small.json";
    ASSERT_EQ(run_batch("import " + q(two) + " -o " + q(small)).status, 0);
    auto r = run_batch("boundary " + q(small) + " --hull --lang en");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Not enough points to build boundary (min 3)"), std::string::npos) << r.err;
    // This project has no boundary either, yet the message about the number of points is expected:
    // that check has to come before the one for the boundary.
    r = run_batch("tin " + q(small));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Недостаточно точек для построения TIN (минимум 3)"), std::string::npos) << r.err;
}

TEST_F(BatchPipeline, OutputOptionLeavesTheInputUntouched) {
    fs::path project = dir / "in.json", out = dir / "out.json";
    ASSERT_EQ(run_batch("import " + q(kSample) + " -o " + q(project)).status, 0);
    const std::string before = slurp(project);
    ASSERT_EQ(run_batch("boundary " + q(project) + " --hull -o " + q(out)).status, 0);
    // With -o the result goes to the second file only, so the input stays the same byte for byte,
    // and info counts one boundary in the output and none in the input.
    EXPECT_EQ(slurp(project), before);
    EXPECT_EQ(info_value(run_batch("info " + q(out)).out, "boundaries"), "1");
    EXPECT_EQ(info_value(run_batch("info " + q(project)).out, "boundaries"), "0");
}

TEST_F(BatchPipeline, BadInputsFailCleanly) {
    fs::path garbage = dir / "garbage.json";
    // The length of 5 is needed because the text begins with a zero byte; without it the string
    // would end there and the file would be empty.
    write(garbage, std::string("\x00\x01\xff{{", 5));
    auto r = run_batch("tin " + q(garbage));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Не удалось загрузить проект:"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(garbage), std::string("\x00\x01\xff{{", 5));

    r = run_batch("info " + q(dir / "missing.json"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no such file"), std::string::npos);

    fs::path empty = dir / "empty.txt";
    // This file can be read but yields no points. Import must refuse it before it creates the
    // output, which the last check of this group confirms.
    write(empty, "# nothing here\n\n");
    r = run_batch("import " + q(empty) + " -o " + q(dir / "e.json"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Не удалось загрузить точки из файла"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "e.json"));

    // A number with a thousands comma is refused as a whole; reading just the leading 1 would set
    // a wrong scale without a word.
    r = run_batch("import " + q(kSample) + " -o " + q(dir / "x.json") + " --scale 1,000");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Масштаб съемки должен быть числом"), std::string::npos) << r.err;

    r = run_batch("import " + q(kSample) + " -o " + q(dir / "x.json") + " --name ../escape");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Не удалось сохранить проект:"), std::string::npos) << r.err;
    // From dir, the name ../escape leads to the parent folder, so that is where a stray file would
    // appear.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.json"));
}

TEST_F(BatchPipeline, DxfDrawingsAreReadByTheirExtension) {
    const fs::path data = fs::path(KORVEL_TEST_DATA_DIR) / "import";
    // The extension is in capitals to show that its letter case does not matter when the reader is
    // chosen.
    fs::path upper = dir / "SURVEY.DXF";
    fs::copy_file(data / "survey_r2010.dxf", upper);
    auto r = run_batch("import " + q(upper) + " -o " + q(dir / "d.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Успешно загружено 3 точек из DXF файла\n");
    EXPECT_EQ(info_value(run_batch("info " + q(dir / "d.json")).out, "points"), "3");

    // All three drawings end in the same message, whatever is wrong inside them, and none may
    // leave a project file behind.
    for (const char* bad : {"flat_points.dxf", "truncated.dxf", "binary.dxf"}) {
        r = run_batch("import " + q(data / bad) + " -o " + q(dir / "bad.json"));
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find("Не удалось загрузить точки из DXF файла или файл не содержит точек с координатой Z"),
                  std::string::npos)
            << bad << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "bad.json")) << bad;
    }
    // The same drawing under a text name is read as text: no point lines in it.
    fs::path as_text = dir / "survey.txt";
    fs::copy_file(data / "survey_r2010.dxf", as_text);
    r = run_batch("import " + q(as_text) + " -o " + q(dir / "t.json"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Не удалось загрузить точки из файла"), std::string::npos) << r.err;
}

TEST_F(BatchPipeline, CollinearPointsFailTheBuildWithTheEditorsError) {
    fs::path line = dir / "line.txt", project = dir / "line.json";
    // North equals east at every point, so all four lie on one line and no triangle has any area.
    // The boundary step accepts them, so the refusal has to come from the TIN build itself.
    write(line, "A 0 0 1\nB 1 1 2\nC 2 2 3\nD 3 3 4\n");
    ASSERT_EQ(run_batch("import " + q(line) + " -o " + q(project)).status, 0);
    ASSERT_EQ(run_batch("boundary " + q(project) + " --hull").status, 0);  // the degenerate ring is made
    const std::string before = slurp(project);
    auto r = run_batch("tin " + q(project) + " --lang en");
    EXPECT_EQ(r.status, 1);
    // With a start of 0, rfind can match only at the very beginning, so this is a prefix test; the
    // detail after the colon is left open.
    EXPECT_EQ(r.err.rfind("Не удалось построить TIN: ", 0), 0u) << r.err;  // Russian in every language
    EXPECT_EQ(slurp(project), before);
}

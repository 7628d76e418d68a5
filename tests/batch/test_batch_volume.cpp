// korvel-batch volume: the figures of the editor's dialog as key: value
// lines, and the editor's messages for a missing TIN, a bad level and a
// boundary that does not exist.
#include "batch_process.h"
#include "app/project_document.h"
#include "surface/volume_plan.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(KORVEL_SAMPLES_DIR) + "/survey_points.txt";

// Stops after the boundary and leaves the TIN unbuilt, so that a test can first check the refusal
// without a TIN. Tests that need the surface run tin themselves.
struct BatchVolume : ::testing::Test {
    fs::path dir;
    fs::path project;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("korvel-batch-volume-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        project = dir / "site.json";
        ASSERT_EQ(run_batch("import " + q(kSample) + " -o " + q(project)).status, 0);
        ASSERT_EQ(run_batch("boundary " + q(project) + " --hull").status, 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string q(const fs::path& p) const { return "'" + p.string() + "'"; }
};

TEST_F(BatchVolume, PrintsTheFiguresOfTheWholeTinAndOfABoundary) {
    ASSERT_EQ(run_batch("tin " + q(project)).status, 0);
    korvel::ProjectDocument doc;
    ASSERT_TRUE(korvel::open_project_document(project, doc).ok());
    // The level lies halfway between the lowest TIN height and 200: a lowest height of 120 gives
    // 160. The dereference needs a TIN that is not empty, hence the build and the load asserted
    // above.
    const double level = 0.5 * (*korvel::lowest_tin_height(doc.scene.tin_triangles) + 200.0);

    for (const char* boundary : {"", " --boundary 1"}) {
        SCOPED_TRACE(boundary);
        auto r = run_batch("volume " + q(project) + " --level " + std::to_string(level) + boundary);
        ASSERT_EQ(r.status, 0) << r.err;
        // The level goes in as the same std::to_string text the command line got, so both sides
        // parse identical digits, rounded to six decimals. An empty boundary string starts with
        // the terminating zero and selects the whole TIN; otherwise boundary 1 is taken.
        const auto plan = korvel::plan_volume(doc.scene, std::to_string(level),
                                              *boundary ? std::optional<std::size_t>(1) : std::nullopt);
        ASSERT_TRUE(plan.ready);
        EXPECT_EQ(r.out, korvel::volume_report_lines(plan.figures));
        // The comparison above would also hold for two empty reports, so the first key and a later
        // one are checked by name.
        EXPECT_EQ(r.out.rfind("cut: ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("\narea_fill: "), std::string::npos);
    }
}

TEST_F(BatchVolume, RefusalsExitWithTheEditorsMessages) {
    struct Case {
        const char* what;
        std::string args;
        int status;
        std::string err_has;
    };
    const std::string p = q(project);
    // Before the TIN is built.
    auto no_tin = run_batch("volume " + p + " --level 10 --lang en");
    EXPECT_EQ(no_tin.status, 1);
    EXPECT_EQ(no_tin.err, "No TIN surface has been built. Build the TIN first.\n");
    ASSERT_EQ(run_batch("tin " + p).status, 0);

    // Status 2 stands for a command line that is wrong in itself, status 1 for a request the
    // project or its data cannot meet. So --boundary 0 gives 2, while --boundary 2 is a valid
    // number and gives 1 because the project has one boundary.
    const Case cases[] = {
        {"a level that is no number", "volume " + p + " --level abc --lang en", 1, "The level must be a number in metres."},
        {"a level that is not finite", "volume " + p + " --level inf", 1, "Уровень должен быть числом в метрах."},
        {"a boundary that does not exist", "volume " + p + " --level 1 --boundary 2 --lang en", 1,
         "There is no boundary number 2: the project has 1."},
        {"no level", "volume " + p, 2, "volume needs --level Z"},
        {"boundary zero", "volume " + p + " --level 1 --boundary 0", 2, "--boundary takes a boundary number"},
        {"boundary not a number", "volume " + p + " --level 1 --boundary x", 2, "--boundary takes a boundary number"},
        {"no project", "volume " + q(dir / "none.json") + " --level 1", 1, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = run_batch(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
        // A refusal may print nothing on standard output, so a script reading the figures never
        // gets a partial report.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace

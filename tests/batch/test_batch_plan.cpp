// korvel-batch plan: the sheets of the sample survey as the core writes
// them, the paper, orientation and scale arguments, and the refusals (exit
// 2 for a wrong paper or scale) that leave the target as it was.
#include <unistd.h>

#include <regex>

#include "batch_process.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(KORVEL_SAMPLES_DIR) + "/survey_points.txt";

// Every test starts from the sample with its boundary and TIN already built at 1:500. A failed
// ASSERT in SetUp keeps the test body from running, so the bodies can rely on the project file.
struct BatchPlan : ::testing::Test {
    fs::path dir, project;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("korvel-batch-plan-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        project = dir / "site.json";
        ASSERT_EQ(run_batch("import " + q(kSample) + " -o " + q(project) + " --scale 500").status, 0);
        ASSERT_EQ(run_batch("boundary " + q(project) + " --hull").status, 0);
        ASSERT_EQ(run_batch("tin " + q(project)).status, 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string q(const fs::path& p) { return "'" + p.string() + "'"; }
    // pdfinfo's "Pages" and "Page size" lines.
    static std::string info(const fs::path& pdf) {
        // The report is written beside the PDF and reduced to two kinds of line, with runs of
        // spaces after a colon cut to one: "Pages:           6" becomes "Pages: 6". If pdfinfo
        // fails, the result has no such lines and the searches in the test fail.
        const fs::path out = pdf.string() + ".info";
        std::system(("/usr/bin/pdfinfo " + q(pdf) + " >" + q(out) + " 2>&1").c_str());
        std::string all = slurp(out), kept;
        std::istringstream lines(all);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Pages:", 0) == 0 || line.rfind("Page size:", 0) == 0)
                kept += std::regex_replace(line, std::regex(": +"), ": ") + "\n";
        return kept;
    }
};

}  // namespace

TEST_F(BatchPlan, WritesTheSheetsOfThePaperAndScaleAsked) {
    struct Case {
        // Sizes are in points of 1/72 inch: A4 is 210 mm wide, and 210 / 25.4 * 72 = 595.276.
        // Landscape swaps the two numbers, and "a0" shows that the paper name may be in lower
        // case.
        std::string args, pages, size;
    } cases[] = {
        {"", "6", "595.276 x 841.89 pts (A4)"},                   // the survey scale 1:500, A4 portrait
        {" --landscape", "6", "841.89 x 595.276 pts (A4)"},
        {" --paper A3 --scale 1000", "1", "841.89 x 1190.55 pts (A3)"},
        {" --paper a0 --landscape --scale 250", "1", "3370.39 x 2383.94 pts (A0)"},
    };
    if (::access("/usr/bin/pdfinfo", X_OK) != 0) GTEST_SKIP() << "pdfinfo is missing (poppler-utils)";
    for (const Case& c : cases) {
        // Every case writes to the same path, so a run also has to replace the PDF of the case
        // before it.
        const fs::path pdf = dir / "plan.pdf";
        auto r = run_batch("plan " + q(project) + " --pdf " + q(pdf) + c.args + " --lang en");
        ASSERT_EQ(r.status, 0) << c.args << r.err;
        EXPECT_EQ(r.out, "File saved successfully:\n" + pdf.string() + "\n");
        const std::string got = info(pdf);
        // The closing line break matters: without it "Pages: 1" would also match a plan of 12
        // pages.
        EXPECT_NE(got.find("Pages: " + c.pages + "\n"), std::string::npos) << c.args << "\n" << got;
        EXPECT_NE(got.find(c.size), std::string::npos) << c.args << "\n" << got;
    }
}

TEST_F(BatchPlan, AWrongPaperOrScaleIsRefusedAndWritesNothing) {
    const fs::path pdf = dir / "plan.pdf";
    {
        // The old content is a marker: a run that truncated or replaced the target before refusing
        // would change it.
        std::ofstream(pdf) << "older";
    }
    struct Case {
        std::string args, message;
    } cases[] = {
        {" --paper A5", "--paper takes A4, A3, A2, A1 or A0, not 'A5'"},
        {" --paper Letter", "not 'Letter'"},
        {" --scale 0", "--scale takes a number from 1 to 10000000, not '0'"},
        {" --scale 1:500", "not '1:500'"},
        {" --scale -500", "not '-500'"},
        {" --scale 1", "more than 500 sheets"},  // 1:1 on A4
        {" --paper", "option '--paper' needs a value"},
    };
    for (const Case& c : cases) {
        // The case arguments come last because " --paper" has to end the command line; followed by
        // --lang, it would not be the option with nothing after it.
        auto r = run_batch("plan " + q(project) + " --pdf " + q(pdf) + " --lang en" + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(slurp(pdf), "older") << c.args;
    }
    auto r = run_batch("plan " + q(project));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("plan needs --pdf FILE"), std::string::npos) << r.err;
    // A folder as the target: the editor's refusal, exit 1.
    r = run_batch("plan " + q(project) + " --pdf " + q(dir) + " --lang en");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
    // The refused runs may not leave an entry with ".korvel" in its name beside the target. Only
    // the entry's own name is searched, not its path.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".korvel"), std::string::npos) << e.path();
}

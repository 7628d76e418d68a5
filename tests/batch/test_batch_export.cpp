// korvel-batch export: the four files through the editor's writers, the
// same bytes as the core calls give, arguments, and failures that leave
// every target as it was.
#include "app/project_document.h"
#include "batch_process.h"
#include "export/dxf_writer.h"
#include "export/geojson_writer.h"
#include "export/obj_writer.h"
#include "export/pdf_writer.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(KORVEL_SAMPLES_DIR) + "/survey_points.txt";

// Every test starts from a finished project in a folder of its own: points imported at scale 500,
// a hull boundary, then the triangulation. The boundary and tin steps change site.json in place,
// so the import must come first. The ASSERTs in SetUp keep a test body from running on a half-made
// project.
struct BatchExport : ::testing::Test {
    fs::path dir, project;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("korvel-batch-export-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        // A run that was killed never reached TearDown, and its process id can come round again,
        // so old contents are cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        project = dir / "site.json";
        ASSERT_EQ(run_batch("import " + q(kSample) + " -o " + q(project) + " --scale 500").status, 0);
        ASSERT_EQ(run_batch("boundary " + q(project) + " --hull").status, 0);
        ASSERT_EQ(run_batch("tin " + q(project)).status, 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Quotes a path for the shell that run_batch goes through; the path itself must hold no single
    // quote.
    static std::string q(const fs::path& p) { return "'" + p.string() + "'"; }
};

}  // namespace

TEST_F(BatchExport, WritesEveryRequestedFileAsTheEditorsWritersDo) {
    auto r = run_batch("export " + q(project) + " --dxf " + q(dir / "a.dxf") + " --pdf " + q(dir / "a.pdf") +
                       " --geojson " + q(dir / "a.geojson") + " --obj " + q(dir / "a.obj") + " --lang en");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "File saved successfully:\n" + (dir / "a.dxf").string() + "\nFile saved successfully:\n" +
                         (dir / "a.pdf").string() + "\nFile saved successfully:\n" + (dir / "a.geojson").string() +
                         "\nFile saved successfully:\n" + (dir / "a.obj").string() + "\n");
    // The same bytes as the core writers give for the project read back.
    korvel::ProjectDocument doc;
    // The comparison starts from the project file, as the tool does, so both sides see the same
    // stored numbers.
    ASSERT_TRUE(korvel::open_project_document(project, doc).ok());
    korvel::ExportOptions o;
    // Scale, name and view come from the project too; with the defaults of ExportOptions the
    // writers could give other bytes than the tool.
    o.survey_scale = doc.project.survey_scale;
    o.project_name = doc.project.project_name;
    o.view = doc.view;
    ASSERT_EQ(korvel::write_dxf(doc.scene, o, dir / "b.dxf"), "");
    ASSERT_EQ(korvel::write_geojson(doc.scene, o, dir / "b.geojson"), "");
    ASSERT_EQ(korvel::write_obj(doc.scene, o, dir / "b.obj"), "");
    EXPECT_EQ(slurp(dir / "a.dxf"), slurp(dir / "b.dxf"));
    EXPECT_EQ(slurp(dir / "a.geojson"), slurp(dir / "b.geojson"));
    EXPECT_EQ(slurp(dir / "a.obj"), slurp(dir / "b.obj"));
    // The PDF is checked by its signature alone: rfind from position 0 can match only at the very
    // start, so the rest of the file is not searched.
    EXPECT_EQ(slurp(dir / "a.pdf").rfind("%PDF-", 0), 0u);
    // A line starting with "f " is a face in OBJ, so the triangles made by the tin step have
    // reached the file.
    EXPECT_TRUE(slurp(dir / "a.obj").find("\nf ") != std::string::npos);
    // No hidden file is left behind.
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(BatchExport, AnyOneOutputAlone) {
    // No --lang here, so the message expected below is the Russian one.
    auto r = run_batch("export " + q(project) + " --obj " + q(dir / "only.obj"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Файл успешно сохранён:\n" + (dir / "only.obj").string() + "\n");
    EXPECT_TRUE(fs::exists(dir / "only.obj"));
    EXPECT_FALSE(fs::exists(dir / "only.dxf"));
}

TEST_F(BatchExport, WrongArgumentsExitWithTwo) {
    // In turn: no output asked for, no project, two outputs with one path, an option without its
    // value, and an option that export does not take.
    for (const std::string args : {"export " + q(project), std::string("export --dxf x.dxf"),
                                   "export " + q(project) + " --dxf same.x --pdf same.x",
                                   "export " + q(project) + " --dxf", "export " + q(project) + " -o out.json"}) {
        auto r = run_batch(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
    }
    auto help = run_batch("export --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: korvel-batch export PROJECT.json"), std::string::npos);
    EXPECT_NE(run_batch("--help").out.find("export PROJECT.json"), std::string::npos);
}

TEST_F(BatchExport, AFailingOutputLeavesEveryTargetAsItWas) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tool runs.
    std::ofstream(dir / "old.dxf") << "older drawing";
    fs::create_directories(dir / "a folder.pdf");
    struct Case {
        std::string args, message;
    };
    // In both cases the DXF target is writable and comes first, and only the PDF fails. A tool
    // that finished one file before trying the next would already have replaced old.dxf.
    const Case cases[] = {
        {"--dxf " + q(dir / "old.dxf") + " --pdf " + q(dir / "missing" / "x.pdf"),
         "Failed to save PDF:\nthe folder '" + (dir / "missing").string() + "' does not exist\n"},
        {"--dxf " + q(dir / "old.dxf") + " --pdf " + q(dir / "a folder.pdf"),
         "Failed to save PDF:\n" + (dir / "a folder.pdf").string() + ": is a folder\n"},
    };
    for (const Case& c : cases) {
        auto r = run_batch("export " + q(project) + " " + c.args + " --lang en");
        // A failure with files gives 1, where wrong arguments give 2.
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.message);
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(slurp(dir / "old.dxf"), "older drawing");
        for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
    // An unreadable project must not leave an empty output behind either.
    auto missing = run_batch("export " + q(dir / "nothing.json") + " --obj " + q(dir / "x.obj"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(fs::exists(dir / "x.obj"));
}

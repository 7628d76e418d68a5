// korvel-batch and the files it is given: the project folder is the folder
// written to, an output that is the same file as an input (or another
// output) is refused before anything is written, a project is not replaced
// by an import without --force, a loop of links is told in the interface
// language, and a point name of megabytes is not copied by the writers.
#include <cstdio>
#include <regex>

#include "batch_process.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(KORVEL_SAMPLES_DIR) + "/survey_points.txt";

struct BatchFileSafety : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("korvel-batch-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string q(const fs::path& p) { return "'" + p.string() + "'"; }
    static std::string folder_in(const fs::path& project) {
        std::smatch m;
        const std::string text = slurp(project);
        static const std::regex folder("\"folder\": \"([^\"]*)\"");
        return std::regex_search(text, m, folder) ? m[1].str() : "<none>";
    }
    static std::string name_in(const fs::path& project) {
        std::smatch m;
        const std::string text = slurp(project);
        static const std::regex name("\"name\": \"([^\"]*)\"");
        return std::regex_search(text, m, name) ? m[1].str() : "<none>";
    }
};

}  // namespace

// A project moved or written elsewhere belongs to the folder it is written
// to, so that the editor's Save writes it there and nowhere else.
TEST_F(BatchFileSafety, TheProjectFolderIsTheFolderWrittenTo) {
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    ASSERT_EQ(run_batch("import " + q(kSample) + " -o " + q(dir / "a" / "site.json")).status, 0);
    EXPECT_EQ(folder_in(dir / "a" / "site.json"), (dir / "a").string());
    // Moved by hand, then changed in place: the folder follows the file.
    fs::rename(dir / "a" / "site.json", dir / "b" / "site.json");
    ASSERT_EQ(run_batch("boundary " + q(dir / "b" / "site.json") + " --hull").status, 0);
    EXPECT_EQ(folder_in(dir / "b" / "site.json"), (dir / "b").string());
    // Written elsewhere with -o: the folder of OUT, the name as stored.
    fs::create_directories(dir / "c");
    ASSERT_EQ(run_batch("tin " + q(dir / "b" / "site.json") + " -o " + q(dir / "c" / "other.json")).status, 0);
    EXPECT_EQ(folder_in(dir / "c" / "other.json"), (dir / "c").string());
    EXPECT_EQ(name_in(dir / "c" / "other.json"), "site");
    ASSERT_EQ(run_batch("boundary " + q(dir / "c" / "other.json") + " --hull -o " + q(dir / "a" / "x.json")).status, 0);
    EXPECT_EQ(folder_in(dir / "a" / "x.json"), (dir / "a").string());
    // import -o: the folder and the name of OUT (a relative path included).
    const auto r = run_batch("import " + q(kSample) + " -o " + q(dir / "c" / "." / "Участок 5.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder_in(dir / "c" / "Участок 5.json"), (dir / "c").string());
    EXPECT_EQ(name_in(dir / "c" / "Участок 5.json"), "Участок 5");
}

TEST_F(BatchFileSafety, AnOutputThatIsAnInputIsRefusedAndNothingIsWritten) {
    const fs::path project = dir / "p.json", points = dir / "pts.txt";
    fs::copy_file(kSample, points);
    ASSERT_EQ(run_batch("import " + q(points) + " -o " + q(project)).status, 0);
    fs::create_hard_link(project, dir / "hard.json");
    fs::create_symlink(project, dir / "soft.dxf");
    std::ofstream(dir / "out.dxf") << "older drawing";
    fs::create_symlink(dir / "out.dxf", dir / "to-out.pdf");
    const std::string project_before = slurp(project), points_before = slurp(points);
    struct Case {
        std::string args, message;
    };
    const std::string ps = project.string();
    const Case cases[] = {
        {"export " + q(project) + " --dxf " + q(project), "'" + ps + "' is the same file as the input '" + ps + "'"},
        {"export " + q(project) + " --obj " + q(dir / "." / "p.json"), "is the same file as the input"},
        {"export " + q(project) + " --pdf " + q(dir / "hard.json"), "is the same file as the input"},
        {"export " + q(project) + " --dxf " + q(dir / "soft.dxf"), "is the same file as the input"},
        {"export " + q(project) + " --dxf " + q(dir / "out.dxf") + " --pdf " + q(dir / "to-out.pdf"),
         "'" + (dir / "to-out.pdf").string() + "' and '" + (dir / "out.dxf").string() + "' are the same file"},
        {"plan " + q(project) + " --pdf " + q(dir / "hard.json"), "is the same file as the input"},
        {"import " + q(points) + " -o " + q(points),
         "'" + points.string() + "' is the same file as the input '" + points.string() + "'"},
        {"import " + q(points) + " -o " + q(points) + " --force", "is the same file as the input"},
    };
    for (const Case& c : cases) {
        const auto r = run_batch(c.args + " --lang en");
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_EQ(slurp(project), project_before) << c.args;
        EXPECT_EQ(slurp(points), points_before) << c.args;
        EXPECT_EQ(slurp(dir / "out.dxf"), "older drawing") << c.args;
    }
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    // In the other languages.
    auto ru = run_batch("export " + q(project) + " --dxf " + q(project));
    EXPECT_NE(ru.err.find("это тот же файл, что и входной"), std::string::npos) << ru.err;
    auto zh = run_batch("export " + q(project) + " --dxf " + q(project) + " --lang zh");
    EXPECT_NE(zh.err.find("是同一個檔案"), std::string::npos) << zh.err;
    // The in-place default of boundary and tin stays what it is.
    EXPECT_EQ(run_batch("boundary " + q(project) + " --hull -o " + q(project)).status, 0);
}

TEST_F(BatchFileSafety, ImportReplacesAnExistingFileOnlyWithForce) {
    const fs::path project = dir / "p.json";
    std::ofstream(project) << "someone's notes";
    auto r = run_batch("import " + q(kSample) + " -o " + q(project) + " --lang en");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "korvel-batch: '" + project.string() + "' already exists; add --force to replace it\n");
    EXPECT_EQ(slurp(project), "someone's notes");
    r = run_batch("import " + q(kSample) + " -o " + q(project));
    EXPECT_NE(r.err.find("уже существует; чтобы заменить его, добавьте --force"), std::string::npos) << r.err;
    r = run_batch("import " + q(kSample) + " -o " + q(project) + " --force");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(slurp(project).find("\"points\""), std::string::npos);
    EXPECT_NE(run_batch("import --help").out.find("--force"), std::string::npos);
}

TEST_F(BatchFileSafety, ALoopOfLinksIsToldInTheInterfaceLanguage) {
    const fs::path project = dir / "p.json", loop = dir / "loop.json";
    ASSERT_EQ(run_batch("import " + q(kSample) + " -o " + q(project)).status, 0);
    fs::create_symlink(dir / "loop2.json", loop);
    fs::create_symlink(loop, dir / "loop2.json");
    struct Case {
        std::string args, message;
        int status;
    };
    const Case cases[] = {
        {"info " + q(loop), loop.string() + ": символические ссылки на пути образуют петлю", 1},
        {"tin " + q(loop) + " --lang en", loop.string() + ": Too many levels of symbolic links", 1},
        {"export " + q(project) + " --dxf " + q(loop), loop.string() + ": символические ссылки на пути образуют петлю",
         1},
        {"export " + q(project) + " --dxf " + q(loop) + " --lang zh", loop.string() + ": 路徑上的符號連結形成迴圈", 1},
        {"volume " + q(loop) + " --level 1", loop.string() + ": символические ссылки на пути образуют петлю", 1},
    };
    for (const Case& c : cases) {
        const auto r = run_batch(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.err.find("filesystem error"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_symlink(loop));
    }
}

namespace {

// The peak resident memory of one korvel-batch run, in kilobytes. Measured
// by a small process of its own that starts the run: Linux hands a process's
// peak on to what it executes, so the test's own size must not count.
long peak_kb(const std::string& args) {
    const std::string cmd =
        "/usr/bin/python3 -c 'import resource, subprocess, sys; "
        "r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL); "
        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss if r.returncode == 0 else -1)' '" +
        std::string(KORVEL_BATCH_EXE) + "' " + args;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    long kb = -1;
    if (std::fscanf(p, "%ld", &kb) != 1) kb = -1;
    ::pclose(p);
    return kb;
}

// A project of three points whose first name is `name_bytes` long.
void write_named_project(const fs::path& path, size_t name_bytes) {
    std::string name;
    name.reserve(name_bytes);
    while (name.size() + 2 <= name_bytes) name += "Н";
    std::ofstream out(path, std::ios::binary);
    out << R"({"project_info": {"name": "n"}, "graphics": {"points": [{"name": ")" << name
        << R"(", "north": 0.0, "east": 0.0, "height": 1.0, "annotation": "a"}, )"
        << R"({"name": "b", "north": 0.0, "east": 10.0, "height": 2.0}, )"
        << R"({"name": "c", "north": 10.0, "east": 0.0, "height": 3.0}]}})";
}

}  // namespace

// The writers stream such text: each holds at most a small part of it
// besides what reading the project takes.
TEST_F(BatchFileSafety, AHugePointNameIsNotCopiedByTheWriters) {
    const size_t huge = 20u << 20;
    write_named_project(dir / "small.json", 16);
    write_named_project(dir / "huge.json", huge);
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    const long read_small = peak_kb("info " + q(dir / "small.json"));
    const long read_huge = peak_kb("info " + q(dir / "huge.json"));
    ASSERT_GT(read_small, 0);
    ASSERT_GT(read_huge, 0);
    for (const char* format : {"--dxf", "--pdf", "--geojson", "--obj"}) {
        SCOPED_TRACE(format);
        const std::string out = std::string(" ") + format + " " + q(dir / "out");
        const long small = peak_kb("export " + q(dir / "small.json") + out);
        const long big = peak_kb("export " + q(dir / "huge.json") + out);
        ASSERT_GT(small, 0);
        ASSERT_GT(big, 0);
        // What the export adds for the long name beyond reading it; one copy
        // of the name would be 20 MB.
        const long extra_kb = (big - small) - (read_huge - read_small);
        EXPECT_LT(extra_kb, 8 * 1024) << "export peak " << big << " KB, reading alone " << read_huge << " KB, "
                                      << small << " and " << read_small << " KB with a short name";
    }
}

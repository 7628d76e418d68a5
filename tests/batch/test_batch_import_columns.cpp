// korvel-batch import --columns: files of any column order into a project,
// bad rows on standard error with their line numbers, the exit status, and
// the arguments that go with --columns.
#include "batch_process.h"
#include "model/io/column_import.h"
#include "app/project_document.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder; unlike a fixture with a ready project, the tests write their
// own input with write and read the imported project back with points_of.
struct BatchColumns : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("korvel-batch-columns-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string q(const fs::path& p) const { return "'" + p.string() + "'"; }
    // Binary mode keeps CR LF and the Windows-1251 bytes exactly as given. The temporary stream
    // closes before the path is returned, so the file is complete when the tool opens it.
    fs::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    // A failed EXPECT does not stop the test, and the list may then be short, so callers ASSERT
    // its size before they index it.
    korvel::PointList points_of(const fs::path& project) const {
        korvel::ProjectDocument doc;
        EXPECT_TRUE(korvel::open_project_document(project.string(), doc).ok());
        return doc.scene.points;
    }
};

// A Russian office export: header, semicolons, decimal commas, Windows-1251
// descriptions ("забор", "опора"), CR LF, and two bad rows.
const std::string kPenzd =
    "Name;E;N;H;Code\r\n"
    "P1;6789000,5;5432100,25;101,5;\xE7\xE0\xE1\xEE\xF0\r\n"
    "P2;6789001;5432101;102\r\n"
    "P3;x;5432102;103;\r\n"
    "\r\n"
    "P4;6789003;5432103\r\n"
    "P5;6789004;5432104;NaN;\xEE\xEF\xEE\xF0\xE0\r\n"
    "P6;6789005;5432105;105,25;\xEE\xEF\xEE\xF0\xE0\r\n";

}  // namespace

TEST_F(BatchColumns, GoodRowsGoInBadRowsAreListedWithTheirLines) {
    const fs::path file = write("field.csv", kPenzd), project = dir / "p.json";
    // The semicolon is quoted because the shell would otherwise end the command there.
    auto r = run_batch("import " + q(file) + " -o " + q(project) +
                       " --columns PENZD --separator ';' --decimal-comma --skip 1 --encoding cp1251 --lang en");
    // Bad rows alone do not fail the import: the status stays 0 as long as some rows are good.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Успешно загружено 3 точек\n");
    // Lines are counted in the whole file, the skipped header and the blank line included: the
    // header is 1, P1 is 2, P3 is 4, the blank line is 5, P4 is 6 and P5 is 7. The blank line
    // itself is not a bad row. P2 lacks only its description and is accepted, while P4 lacks its
    // height and is not.
    EXPECT_EQ(r.err,
              "line 4: not a number in column 2 (east): 'x'\n"
              "line 6: missing column 4 (height)\n"
              "line 7: not a finite number in column 4 (height): 'NaN'\n"
              "Bad rows: 3\n");
    const korvel::PointList pts = points_of(project);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0]->name, "P1");
    // PENZD puts east before north, so the third field, 5432100,25, is the north.
    EXPECT_DOUBLE_EQ(pts[0]->north, 5432100.25);
    EXPECT_DOUBLE_EQ(pts[0]->east, 6789000.5);
    EXPECT_DOUBLE_EQ(pts[0]->height, 101.5);
    EXPECT_EQ(pts[0]->annotation, "забор");
    EXPECT_EQ(pts[1]->annotation, "");
    // P3, P4 and P5 were dropped, so P6 follows P2 directly.
    EXPECT_EQ(pts[2]->name, "P6");
    EXPECT_EQ(pts[2]->annotation, "опора");

    // The separator and the encoding found by themselves give the same project.
    const fs::path found = dir / "found.json";
    // The order is given in small letters here, and the decimal comma and the header count must
    // still be told. Without --lang the row messages are Russian.
    auto a = run_batch("import " + q(file) + " -o " + q(found) + " --columns penzd --decimal-comma --skip 1");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.err.find("строка 4: не число в столбце 2 (восток): «x»\n"), std::string::npos) << a.err;
    const korvel::PointList again = points_of(found);
    ASSERT_EQ(again.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(again[i]->name, pts[i]->name);
        // Exact equality is right here, since both runs read the same digits from the same file.
        EXPECT_EQ(again[i]->north, pts[i]->north);
        EXPECT_EQ(again[i]->annotation, pts[i]->annotation);
    }
}

TEST_F(BatchColumns, UnnamedRowsAreNumberedAndNoGoodRowFails) {
    // NEZ has no name column, so the points are named by count from 1: the third row, 102 202 12,
    // becomes "3" with east 202.
    const fs::path nez = write("nez.txt", "100\t200\t10\n101\t201\t11\n102\t202\t12\n"), project = dir / "n.json";
    auto r = run_batch("import " + q(nez) + " -o " + q(project) + " --columns NEZ --separator tab");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const korvel::PointList pts = points_of(project);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0]->name, "1");
    EXPECT_EQ(pts[2]->name, "3");
    EXPECT_DOUBLE_EQ(pts[2]->east, 202);

    // The first row ends after east. The second has all four fields, but inf reads as a number
    // that is not finite, which gets its own message.
    const fs::path bad = write("bad.txt", "A 1 2\nB inf 1 2\n"), none = dir / "none.json";
    auto f = run_batch("import " + q(bad) + " -o " + q(none) + " --columns PNEZ --separator blank --lang en");
    // With no good row left the import fails with 1, after listing the rows, and creates no
    // project.
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.err,
              "line 1: missing column 4 (height)\n"
              "line 2: not a finite number in column 2 (north): 'inf'\n"
              "Bad rows: 2\n"
              "Не удалось загрузить точки из файла\n");
    EXPECT_FALSE(fs::exists(none));

    auto missing = run_batch("import " + q(dir / "nope.csv") + " -o " + q(none) + " --columns PNEZ");
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(BatchColumns, WithoutColumnsTheTextImportIsUnchanged) {
    // The text import reads a comma as a separator, so the decimal-comma
    // file gives other points without --columns.
    const fs::path file = write("plain.txt", "P1 100,5 200,5 10,2\n"), project = dir / "t.json";
    auto r = run_batch("import " + q(file) + " -o " + q(project));
    ASSERT_EQ(r.status, 0) << r.err;
    const korvel::PointList pts = points_of(project);
    ASSERT_EQ(pts.size(), 1u);
    // The comma splits 100,5 into two fields, so north is 100 and not 100.5.
    EXPECT_EQ(pts[0]->north, 100.0);
    EXPECT_EQ(pts[0]->annotation, "5");
}

TEST_F(BatchColumns, ArgumentsThatGoWithColumns) {
    const fs::path file = write("f.txt", "1 2 3 4\n");
    // The input is a good PNEZ row, so a refusal below comes from the arguments and not from the
    // data.
    const std::string head = "import " + q(file) + " -o " + q(dir / "x.json") + " ";
    const char* wrong[] = {
        "--columns PNE",                     // no height
        "--columns PNXZ",                    // not a letter of the order
        "--columns PNEZ --separator pipe",   // unknown separator
        "--columns PNEZ --skip -1",          // negative header count
        "--columns PNEZ --skip 2x",          // not a number
        "--columns PNEZ --encoding koi8-r",  // unknown encoding
        "--separator ';'",                   // without --columns
        "--decimal-comma",                   // without --columns
        "--columns PNEZ --encoding",         // option without value
    };
    for (const char* args : wrong) {
        auto r = run_batch(head + args);
        EXPECT_EQ(r.status, 2) << args;
        // This must come before the next check: on an empty string find gives npos, and size() - 1
        // wraps round to the same value, so silence would pass as one line.
        ASSERT_FALSE(r.err.empty()) << args;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
    }
    // A DXF file has no columns to order, so the pair is refused as a wrong argument and no
    // project is made.
    auto dxf = run_batch("import " + q(write("d.dxf", "0\nEOF\n")) + " -o " + q(dir / "d.json") + " --columns PNEZ");
    EXPECT_EQ(dxf.status, 2);
    EXPECT_FALSE(fs::exists(dir / "d.json"));
    auto help = run_batch("import --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--columns ORDER"), std::string::npos) << help.out;
    // These only have to be accepted as arguments. Split at commas or tabs, "1 2 3 4" is a single
    // field and no row is good, so a status of 1 is allowed and only 2 is ruled out.
    for (const char* ok : {"--columns PNEZ --separator ,", "--columns PNEZ --separator tab",
                           "--columns PNEZ --encoding UTF-8", "--columns PNEZ --skip 0"}) {
        auto r = run_batch(head + ok + " --force");  // each run replaces the project of the one before
        EXPECT_NE(r.status, 2) << ok << ": " << r.err;
    }
}

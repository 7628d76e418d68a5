// The autosave document: exact text, the time stamp form, and names that
// must not reach outside the autosave folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/autosave_file.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as stored, since the result is compared with the exact text. A file
// that cannot be opened gives an empty string.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder named after the running test, so it can be made only inside a test, and two objects
// alive in the same test would share one path.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("korvel_autosave_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run may have left, which would upset the counts of entries.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error code a failed removal is ignored; an exception leaving the destructor
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Counts files and folders at every depth below p, without p itself.
    size_t count_entries(const fs::path& p) const {
        size_t n = 0;
        for (auto it = fs::recursive_directory_iterator(p); it != fs::recursive_directory_iterator(); ++it) ++n;
        return n;
    }
};

// Keeps the pointer and not a copy of the list, so the list must outlive the content, and points
// added later are part of the next autosave.
korvel::AutosaveContent sample(const korvel::PointList* points) {
    korvel::AutosaveContent c;
    c.name = "Участок 1";
    c.folder = "/data/Проекты";
    c.survey_scale = "500";
    c.contour_height = "0.25";
    c.thick_contour_step = "1";
    c.points = points;
    c.settings = {"AutoSave", 10, 15, "中國人"};
    c.created = "2025-09-07T14:03:05.123456";
    return c;
}

}  // namespace

TEST(AutosaveFile, ExactTextOfASmallProject) {
    korvel::PointList points{korvel::make_point("1", 100.0, 200.5, 10.25, "угол"),
                             korvel::make_point("A\"2", -0.1, 1e-05, 0.0)};
    // The two points cover the cases of the format: a quote in a name is escaped, Cyrillic and
    // Chinese text stays as it is, whole numbers keep ".0", small ones use an exponent, and an
    // empty annotation is still written. There is no line break after the last brace.
    const std::string expected =
        "{\n"
        "    \"name\": \"Участок 1\",\n"
        "    \"folder\": \"/data/Проекты\",\n"
        "    \"survey_scale\": \"500\",\n"
        "    \"contour_height\": \"0.25\",\n"
        "    \"thick_contour_step\": \"1\",\n"
        "    \"points\": [\n"
        "        {\n"
        "            \"name\": \"1\",\n"
        "            \"north\": 100.0,\n"
        "            \"east\": 200.5,\n"
        "            \"height\": 10.25,\n"
        "            \"annotation\": \"угол\"\n"
        "        },\n"
        "        {\n"
        "            \"name\": \"A\\\"2\",\n"
        "            \"north\": -0.1,\n"
        "            \"east\": 1e-05,\n"
        "            \"height\": 0.0,\n"
        "            \"annotation\": \"\"\n"
        "        }\n"
        "    ],\n"
        "    \"settings\": {\n"
        "        \"autosave_path\": \"AutoSave\",\n"
        "        \"autosave_interval\": 10,\n"
        "        \"cursor_size\": 15,\n"
        "        \"language\": \"中國人\"\n"
        "    },\n"
        "    \"created\": \"2025-09-07T14:03:05.123456\",\n"
        "    \"autosave\": true\n"
        "}";
    EXPECT_EQ(korvel::autosave_to_json(sample(&points)), expected);
}

TEST(AutosaveFile, SameTextAsTheJsonLibraryWithoutPoints) {
    korvel::PointList none;
    auto c = sample(&none);
    // The ordered kind keeps members in the order they are added; the plain json type sorts them
    // by name, and the texts would differ.
    nlohmann::ordered_json doc;
    doc["name"] = c.name;
    doc["folder"] = c.folder;
    doc["survey_scale"] = c.survey_scale;
    doc["contour_height"] = c.contour_height;
    doc["thick_contour_step"] = c.thick_contour_step;
    doc["points"] = nlohmann::ordered_json::array();
    doc["settings"]["autosave_path"] = c.settings.autosave_path;
    doc["settings"]["autosave_interval"] = c.settings.autosave_interval;
    doc["settings"]["cursor_size"] = c.settings.cursor_size;
    doc["settings"]["language"] = c.settings.language;
    doc["created"] = c.created;
    doc["autosave"] = true;
    EXPECT_EQ(korvel::autosave_to_json(c), doc.dump(4));
    // No list at all must give the same empty array as an empty list.
    c.points = nullptr;
    EXPECT_EQ(korvel::autosave_to_json(c), doc.dump(4));
}

TEST(AutosaveFile, ControlCharactersAreEscapedAndTheTextParses) {
    korvel::PointList points{korvel::make_point("tab\there", 1.5, 2.0, 3.0, "line\nbreak\\")};
    auto text = korvel::autosave_to_json(sample(&points));
    // A raw tab or line break inside a string is not valid JSON, so the parse would throw if one
    // were left unescaped.
    auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["points"][0]["name"], "tab\there");
    EXPECT_EQ(doc["points"][0]["annotation"], "line\nbreak\\");
    EXPECT_EQ(doc["points"][0]["north"].get<double>(), 1.5);
}

TEST(AutosaveFile, WritesNameDotJsDollarCreatingTheFolder) {
    TempDir dir;
    korvel::PointList points{korvel::make_point("1", 1.0, 2.0, 3.0)};
    auto c = sample(&points);
    // Neither of the two folder levels exists yet, so the write has to create both.
    const fs::path folder = dir.path / "deep" / "AutoSave";
    ASSERT_EQ(korvel::write_autosave(folder, c), "");
    const fs::path file = folder / "Участок 1.js$";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(read_all(file), korvel::autosave_to_json(c));
    // A second autosave overwrites the first and leaves no temporary file.
    points.push_back(korvel::make_point("2", 4.0, 5.0, 6.0));
    ASSERT_EQ(korvel::write_autosave(folder, c), "");
    EXPECT_EQ(read_all(file), korvel::autosave_to_json(c));
    // One entry means that the project file is there and nothing else.
    EXPECT_EQ(dir.count_entries(folder), 1u);
}

TEST(AutosaveFile, NamesThatLeaveTheFolderAreRefusedAndWriteNothing) {
    for (const char* name : {"../escape", "..", ".", "a/b", "sub/../../x", "a\\b", "/abs/path", "..\\up"}) {
        // A new folder for each name, removed at the end of the pass, so a file written for one
        // name cannot disturb the count for the next.
        TempDir dir;
        // Two levels down, so that a name such as "../escape" would land in inner, where the count
        // of entries sees it.
        const fs::path folder = dir.path / "inner" / "AutoSave";
        fs::create_directories(folder);
        auto c = sample(nullptr);
        c.name = name;
        std::string error = korvel::write_autosave(folder, c);
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(dir.count_entries(dir.path), 2u) << name;  // only inner and AutoSave
        EXPECT_FALSE(korvel::file_name_problem(name).empty()) << name;
    }
    // The length is given because a string built from the literal alone would end at the NUL and
    // be just "a".
    std::string with_nul("a\0b", 3);
    EXPECT_FALSE(korvel::file_name_problem(with_nul).empty());
}

// Dots are refused only when the whole name is "." or ".."; inside a longer name, at its start or
// as three dots they are fine.
TEST(AutosaveFile, OrdinaryNamesAreAccepted) {
    for (const char* name : {"New project", "新項目", "a..b", "...", ".hidden", "x.json", "Участок №5 (2025)"})
        EXPECT_EQ(korvel::file_name_problem(name), "") << name;
}

TEST(AutosaveFile, AFileInTheWayOfTheFolderIsAFailure) {
    TempDir dir;
    {
        // The inner block closes the stream, so the file is complete before the autosave meets it.
        std::ofstream out(dir.path / "AutoSave");
        out << "x";
    }
    EXPECT_FALSE(korvel::write_autosave(dir.path / "AutoSave", sample(nullptr)).empty());
    // Here the file stands in place of a parent folder, so creating the folder below it has to
    // fail too.
    EXPECT_FALSE(korvel::write_autosave(dir.path / "AutoSave" / "below", sample(nullptr)).empty());
}

TEST(AutosaveFile, TimeStampHasMicrosecondsUnlessZero) {
    using namespace std::chrono;
    // The stamp is in local time, so the text depends on the time zone of the machine. The pattern
    // checks just its form, and the other two stamps are compared with this one.
    const auto whole = system_clock::time_point(seconds(1700000000));
    const std::string a = korvel::iso_local_timestamp(whole);
    EXPECT_TRUE(std::regex_match(a, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << a;
    const std::string b = korvel::iso_local_timestamp(whole + microseconds(42));
    // The fraction is padded to six digits: 42 microseconds give ".000042", not ".42".
    EXPECT_EQ(b, a + ".000042");
    const std::string c = korvel::iso_local_timestamp(whole + microseconds(999999));
    EXPECT_EQ(c, a + ".999999");
}

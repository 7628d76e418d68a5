// The settings file: its exact text, reading present values only, and values
// of the wrong kind that keep their defaults while the others are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/settings_file.h"

using korvel::AppSettings;

namespace {

// Binary mode keeps line endings untranslated, so the result can be compared byte for byte with
// the generated text. A file that cannot be opened gives an empty string.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Owns a folder for the length of one test: created empty by the constructor, deleted with its
// contents by the destructor. It has to be constructed inside a running test, since the folder
// name includes the current test's name.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("korvel_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name; a leftover
        // would upset the test that counts the folder's entries.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

TEST(SettingsFile, WritesTheFixedShapeWithFourSpacesAndNonAsciiAsIs) {
    AppSettings s;
    s.dark_theme = true;
    s.autosave_path = "C:/Проекты/AutoSave";
    s.autosave_interval = 60;
    s.cursor_size = 25;
    s.language = "中國人";
    const std::string expected =
        "{\n"
        "    \"application\": {\n"
        "        \"dark_theme\": true\n"
        "    },\n"
        "    \"global_settings\": {\n"
        "        \"autosave_path\": \"C:/Проекты/AutoSave\",\n"
        "        \"autosave_interval\": 60,\n"
        "        \"cursor_size\": 25,\n"
        "        \"language\": \"中國人\"\n"
        "    }\n"
        "}";
    EXPECT_EQ(korvel::settings_to_json(s), expected);
}

// Pins the literal values that other tests rely on when they expect a refused or absent key to
// leave 15, 10 or "Русский" behind.
TEST(SettingsFile, DefaultsAreTheDocumentedOnes) {
    AppSettings s;
    EXPECT_FALSE(s.dark_theme);
    EXPECT_EQ(s.autosave_path, "AutoSave");
    EXPECT_EQ(s.autosave_interval, 10);
    EXPECT_EQ(s.cursor_size, 15);
    EXPECT_EQ(s.language, "Русский");
}

// An absent section is not an error: it yields neither a warning nor a change to its values.
TEST(SettingsFile, OnlyApplicationGivesTheThemeAndDefaultsForTheRest) {
    AppSettings s;
    auto report = korvel::read_settings_json(R"({"application": {"dark_theme": true}})", s);
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_TRUE(s.dark_theme);
    AppSettings defaults;
    EXPECT_EQ(s.autosave_path, defaults.autosave_path);
    EXPECT_EQ(s.autosave_interval, defaults.autosave_interval);
    EXPECT_EQ(s.cursor_size, defaults.cursor_size);
    EXPECT_EQ(s.language, defaults.language);
}

TEST(SettingsFile, RoundTripThroughTheFile) {
    TempDir dir;
    AppSettings s;
    s.dark_theme = true;
    // The quotation marks must be escaped on writing and unescaped on reading, or the file would
    // no longer parse.
    s.autosave_path = "/tmp/Автосохранение \"x\"";
    s.autosave_interval = 7;
    s.cursor_size = 10000;
    s.language = "English";
    const auto path = dir.path / korvel::kSettingsFileName;
    // An empty string means the save succeeded; otherwise the string holds the error text.
    ASSERT_EQ(korvel::save_settings_file(path, s), "");
    AppSettings back;
    auto report = korvel::load_settings_file(path, back);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(back.dark_theme, s.dark_theme);
    EXPECT_EQ(back.autosave_path, s.autosave_path);
    EXPECT_EQ(back.autosave_interval, s.autosave_interval);
    EXPECT_EQ(back.cursor_size, s.cursor_size);
    EXPECT_EQ(back.language, s.language);
    EXPECT_EQ(read_all(path), korvel::settings_to_json(s));
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    // Any helper file that saving left beside the settings would raise this count to 2.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path)) ++entries;
    EXPECT_EQ(entries, 1);
}

// The old content, 5000 bytes, is longer than the new settings text, so writing over it without
// truncation would leave a tail of x characters that the comparison catches.
TEST(SettingsFile, SaveReplacesTheOldFileWhole) {
    TempDir dir;
    const auto path = dir.path / korvel::kSettingsFileName;
    {
        // The enclosing block closes the stream, and so flushes it, before the save touches the
        // same path.
        std::ofstream out(path);
        out << std::string(5000, 'x');
    }
    AppSettings s;
    ASSERT_EQ(korvel::save_settings_file(path, s), "");
    EXPECT_EQ(read_all(path), korvel::settings_to_json(s));
}

// Saving does not create missing parent folders; it returns a nonempty error text.
TEST(SettingsFile, SaveIntoAMissingFolderFailsWithAText) {
    TempDir dir;
    std::string error = korvel::save_settings_file(dir.path / "no" / "such" / "folder" / "s.json", AppSettings{});
    EXPECT_FALSE(error.empty());
}

// One complete settings document in which a single key holds an unusable value.
struct WrongKindCase {
    const char* text;
    const char* bad_key;  // the key that keeps its default
};
// GoogleTest finds this overload by the argument's type and uses it to print the parameter, so a
// case is labelled by its key.
void PrintTo(const WrongKindCase& c, std::ostream* os) { *os << c.bad_key; }

class SettingsWrongKind : public ::testing::TestWithParam<WrongKindCase> {};

// Every case holds usable values for all keys but one; that one keeps its
// default, the others are read.
TEST_P(SettingsWrongKind, KeepsTheDefaultForThatKeyOnly) {
    const WrongKindCase& c = GetParam();
    AppSettings s;
    auto report = korvel::read_settings_json(c.text, s);
    ASSERT_TRUE(report.ok) << report.error;
    ASSERT_EQ(report.warnings.size(), 1u);
    // The warning has to mention the key, so that a user can tell which value was refused.
    EXPECT_NE(report.warnings[0].find(c.bad_key), std::string::npos) << report.warnings[0];
    const std::string bad = c.bad_key;
    AppSettings d;
    // The usable values true, "D", 20, 30 and "English" all differ from the defaults. A key
    // skipped by mistake would therefore show its default here and fail.
    EXPECT_EQ(s.dark_theme, bad == "dark_theme" ? d.dark_theme : true);
    EXPECT_EQ(s.autosave_path, bad == "autosave_path" ? d.autosave_path : "D");
    EXPECT_EQ(s.autosave_interval, bad == "autosave_interval" ? d.autosave_interval : 20);
    EXPECT_EQ(s.cursor_size, bad == "cursor_size" ? d.cursor_size : 30);
    EXPECT_EQ(s.language, bad == "language" ? d.language : "English");
}

// The arguments must be string literals, because adjacent literals are joined into one document.
// KV_THEME("1") gives {"application": {"dark_theme": 1}, with the outer object still open, and
// KV_REST supplies the second section and closes it.
#define KV_THEME(v) "{\"application\": {\"dark_theme\": " v "}, "
#define KV_REST(path, interval, cursor, lang)                                                                          \
    "\"global_settings\": {\"autosave_path\": " path ", \"autosave_interval\": " interval ", \"cursor_size\": " cursor \
    ", \"language\": " lang "}}"

// No conversion between kinds is made: 1 is not a boolean and "20" is not a number. Intervals must
// also be whole, positive and within range, so 2.5, 0, -3 and 99999999999 are refused. For
// cursor_size, 1e9 is whole but too large, while the round trip above accepts 10000.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsWrongKind,
    ::testing::Values(
        WrongKindCase{KV_THEME("\"yes\"") KV_REST("\"D\"", "20", "30", "\"English\""), "dark_theme"},
        WrongKindCase{KV_THEME("1") KV_REST("\"D\"", "20", "30", "\"English\""), "dark_theme"},
        WrongKindCase{KV_THEME("true") KV_REST("5", "20", "30", "\"English\""), "autosave_path"},
        WrongKindCase{KV_THEME("true") KV_REST("null", "20", "30", "\"English\""), "autosave_path"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "\"ten\"", "30", "\"English\""), "autosave_interval"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "\"20\"", "30", "\"English\""), "autosave_interval"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "2.5", "30", "\"English\""), "autosave_interval"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "0", "30", "\"English\""), "autosave_interval"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "-3", "30", "\"English\""), "autosave_interval"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "99999999999", "30", "\"English\""), "autosave_interval"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "true", "30", "\"English\""), "autosave_interval"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "[20]", "30", "\"English\""), "autosave_interval"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "20", "\"big\"", "\"English\""), "cursor_size"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "20", "0", "\"English\""), "cursor_size"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "20", "1e9", "\"English\""), "cursor_size"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "20", "30", "{\"a\": 1}"), "language"},
        WrongKindCase{KV_THEME("true") KV_REST("\"D\"", "20", "30", "false"), "language"}));

// What counts is the value, not the notation: 20.0 reads as 20 and 1e2 as 100, without a warning.
TEST(SettingsFile, IntegralRealsAreWholeNumbers) {
    AppSettings s;
    auto report =
        korvel::read_settings_json(R"({"global_settings": {"autosave_interval": 20.0, "cursor_size": 1e2}})", s);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(s.autosave_interval, 20);
    EXPECT_EQ(s.cursor_size, 100);
}

// A section that is not an object costs one warning as a whole, not one for each key it should
// hold.
TEST(SettingsFile, SectionOfTheWrongKindKeepsItsDefaultsAndReadsTheOther) {
    AppSettings s;
    auto report =
        korvel::read_settings_json(R"({"application": "dark", "global_settings": {"language": "English"}})", s);
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.warnings.size(), 1u);
    EXPECT_FALSE(s.dark_theme);
    EXPECT_EQ(s.language, "English");

    // The same check with the roles swapped: now global_settings is unusable and the theme must
    // survive.
    AppSettings t;
    report = korvel::read_settings_json(R"({"application": {"dark_theme": true}, "global_settings": [1, 2]})", t);
    EXPECT_EQ(report.warnings.size(), 1u);
    EXPECT_TRUE(t.dark_theme);
    EXPECT_EQ(t.autosave_interval, 10);
}

// The inputs include truncated text, a misspelt literal and stray bytes, but also valid JSON whose
// top level is an array or a string. Those fail too, because the document itself must be an
// object.
TEST(SettingsFile, MalformedTextFailsAndChangesNothing) {
    for (const char* text : {"", "{", "not json", "[1, 2, 3]", "\"text\"", "{\"application\": {\"dark_theme\": tru}}",
                             "\xff\xfe\x00\x01"}) {
        AppSettings s;
        // 77 is neither the default nor present in the input, so a failed read that reset the
        // settings to their defaults would be noticed as well.
        s.cursor_size = 77;
        auto report = korvel::read_settings_json(text, s);
        EXPECT_FALSE(report.ok) << text;
        EXPECT_FALSE(report.error.empty());
        EXPECT_EQ(s.cursor_size, 77);
        EXPECT_FALSE(s.dark_theme);
    }
}

// Covers an unknown key both at the top level and inside a known section; neither gives a warning.
TEST(SettingsFile, UnknownKeysAreIgnored) {
    AppSettings s;
    auto report =
        korvel::read_settings_json(R"({"extra": 1, "global_settings": {"language": "Deutsch", "font": "Arial"}})", s);
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(s.language, "Deutsch");  // kept as written; the interface interprets it
}

TEST(SettingsFile, MissingFileFailsToLoad) {
    TempDir dir;
    AppSettings s;
    auto report = korvel::load_settings_file(dir.path / "absent.json", s);
    EXPECT_FALSE(report.ok);
}

// The column-import options in the settings file: a section written only
// once there are options, read back whole, files without it as before, and
// unusable values that keep the import's defaults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/settings_file.h"

using korvel::AppSettings;
using korvel::ColumnImportOptions;

namespace {

// Serves both as input and as expected output, so its four-space indentation, key order and
// missing final newline all matter. Its values equal the defaults of a fresh AppSettings.
const char* const kWithoutSection =
    "{\n"
    "    \"application\": {\n"
    "        \"dark_theme\": false\n"
    "    },\n"
    "    \"global_settings\": {\n"
    "        \"autosave_path\": \"AutoSave\",\n"
    "        \"autosave_interval\": 10,\n"
    "        \"cursor_size\": 15,\n"
    "        \"language\": \"Русский\"\n"
    "    }\n"
    "}";

}  // namespace

TEST(SettingsColumnImport, AFileWithoutTheSectionReadsAndWritesAsBefore) {
    AppSettings s;
    auto report = korvel::read_settings_json(kWithoutSection, s);
    ASSERT_TRUE(report.ok);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_FALSE(s.column_import);
    // The unset column_import is what keeps the section out of the text; an empty optional must
    // not be written as an empty object.
    EXPECT_EQ(korvel::settings_to_json(s), kWithoutSection);  // byte for byte
}

// Gives each option except the columns a value other than the one an omitted key yields, so an
// option lost in writing or reading shows up in the comparison of the two objects.
TEST(SettingsColumnImport, TheSectionFollowsTheOthersAndReadsBack) {
    AppSettings s;
    ColumnImportOptions o;
    o.columns = "PENZD";
    o.separator = korvel::FieldSeparator::Semicolon;
    o.decimal_comma = true;
    o.skip_lines = 2;
    o.encoding = korvel::ImportEncoding::Windows1251;
    s.column_import = o;
    const std::string text = korvel::settings_to_json(s);
    // Starts at the closing brace of global_settings, so the comparison also covers the comma that
    // now has to follow it.
    const std::string tail =
        "    },\n"
        "    \"column_import\": {\n"
        "        \"columns\": \"PENZD\",\n"
        "        \"separator\": \"semicolon\",\n"
        "        \"decimal_comma\": true,\n"
        "        \"skip_lines\": 2,\n"
        "        \"encoding\": \"cp1251\"\n"
        "    }\n"
        "}";
    // Without this guard a shorter text would make the unsigned subtraction below wrap around, and
    // substr would throw instead of reporting a mismatch.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    AppSettings back;
    auto report = korvel::read_settings_json(text, back);
    ASSERT_TRUE(report.ok);
    EXPECT_TRUE(report.warnings.empty());
    // Must stop the test when the optional is empty, because the next line dereferences it.
    ASSERT_TRUE(back.column_import);
    EXPECT_EQ(*back.column_import, o);
    EXPECT_EQ(korvel::settings_to_json(back), text);
}

// Wraps each section text in a whole document, reads it into fresh settings, and compares the
// options and the number of warnings. One warning is expected per refused value, and a refused
// value does not stop its neighbours from being read.
TEST(SettingsColumnImport, UnusableValuesKeepTheDefaultsAndAreReported) {
    struct Case {
        const char* section;
        ColumnImportOptions want;
        size_t warnings;
    };
    ColumnImportOptions defaults;
    ColumnImportOptions nez = defaults;
    nez.columns = "NEZ";
    ColumnImportOptions tab_skip = defaults;
    tab_skip.separator = korvel::FieldSeparator::Tab;
    tab_skip.skip_lines = 3;
    // The third row refuses an incomplete column list, an unknown separator name and a number
    // given as encoding, hence 3 warnings. Lower-case "nez" is accepted and stored as "NEZ", and
    // 3.0 counts as the whole number 3.
    const Case cases[] = {
        {"{}", defaults, 0},
        {"{\"columns\": \"nez\"}", nez, 0},
        {"{\"columns\": \"PNE\", \"separator\": \"pipe\", \"encoding\": 1251}", defaults, 3},
        {"{\"separator\": \"tab\", \"skip_lines\": 3, \"decimal_comma\": \"yes\"}", tab_skip, 1},
        {"{\"skip_lines\": -1, \"columns\": [[[[[\"PNEZ\"]]]]]}", defaults, 2},
        {"{\"skip_lines\": 3.0, \"separator\": \"tab\"}", tab_skip, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        AppSettings s;
        const std::string text =
            std::string("{\"global_settings\": {\"cursor_size\": 20}, \"column_import\": ") + c.section + "}";
        auto report = korvel::read_settings_json(text, s);
        ASSERT_TRUE(report.ok);
        EXPECT_EQ(report.warnings.size(), c.warnings);
        // The options exist whenever the section is an object, even for "{}" or when its values
        // are all refused.
        ASSERT_TRUE(s.column_import);
        EXPECT_EQ(*s.column_import, c.want);
        EXPECT_EQ(s.cursor_size, 20);  // the other sections are read as before
    }
    // A section that is not an object is reported and leaves no options.
    AppSettings s;
    auto report = korvel::read_settings_json("{\"column_import\": \"PNEZ\"}", s);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0], "column_import: expected an object, found \"PNEZ\"");
    EXPECT_FALSE(s.column_import);
}

// The later section replaces the earlier one instead of merging with it: skip_lines is back at 0,
// not the 4 given first.
TEST(SettingsColumnImport, ARepeatedSectionReplacesTheEarlierOne) {
    AppSettings s;
    auto report = korvel::read_settings_json(
        "{\"column_import\": {\"columns\": \"ENZ\", \"skip_lines\": 4}, \"column_import\": {\"columns\": \"PENZ\"}}",
        s);
    ASSERT_TRUE(report.ok);
    ASSERT_TRUE(s.column_import);
    EXPECT_EQ(s.column_import->columns, "PENZ");
    EXPECT_EQ(s.column_import->skip_lines, 0);
}

// Python's json module reads the file with the section and writes the same
// text back (4-space indentation, the members in their order, non-ASCII as is).
TEST(SettingsColumnImport, PythonReadsAndWritesTheSameText) {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    AppSettings s;
    s.autosave_path = "C:/Проекты";
    s.column_import = ColumnImportOptions{};
    s.column_import->columns = "P-NEZ-D";
    s.column_import->decimal_comma = true;
    s.column_import->encoding = korvel::ImportEncoding::Utf8;
    // The process id keeps test processes running at the same time from sharing a file.
    const fs::path file =
        fs::temp_directory_path() / ("korvel_settings_import_" + std::to_string(::getpid()) + ".json");
    ASSERT_EQ(korvel::save_settings_file(file, s), "");
    // Python exits with 0 only if its own dump equals the file's text, the sections come in the
    // expected order and the options have the expected values. A mismatch exits with 3, and an
    // exception also gives a nonzero status.
    const std::string cmd =
        "/usr/bin/python3 -c \"import json,sys; t=open(sys.argv[1],encoding='utf-8').read(); d=json.loads(t); "
        "c=d['column_import']; ok=json.dumps(d,indent=4,ensure_ascii=False)==t and list(d)==['application',"
        "'global_settings','column_import'] and c=={'columns':'P-NEZ-D','separator':'auto','decimal_comma':True,"
        "'skip_lines':0,'encoding':'utf-8'}; sys.exit(0 if ok else 3)\" " +
        file.string();
    const int status = std::system(cmd.c_str());
    fs::remove(file);
    EXPECT_EQ(status, 0);
}

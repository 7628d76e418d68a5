// The column-import options in the settings file: a section written only
// once there are options, read back whole, files without it as before, and
// unusable values that keep the import's defaults.
#include <gtest/gtest.h>

#include "app/settings_file.h"

using korvel::AppSettings;
using korvel::ColumnImportOptions;

namespace {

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
    EXPECT_EQ(korvel::settings_to_json(s), kWithoutSection);  // byte for byte
}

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
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    AppSettings back;
    auto report = korvel::read_settings_json(text, back);
    ASSERT_TRUE(report.ok);
    EXPECT_TRUE(report.warnings.empty());
    ASSERT_TRUE(back.column_import);
    EXPECT_EQ(*back.column_import, o);
    EXPECT_EQ(korvel::settings_to_json(back), text);
}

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

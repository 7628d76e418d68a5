// Settings files with values nested to any depth: a wrong value is described
// by a bounded text and the rest of the file is still read, whatever its
// depth, without exhausting the stack.
#include <gtest/gtest.h>

#include <string>

#include "app/settings_file.h"

using korvel::AppSettings;

namespace {

// Deep enough that a parser, printer or destructor using one stack frame per level would be likely
// to overflow an ordinary stack.
constexpr size_t kDeep = 200000;

// Valid JSON with an empty innermost array: depth 3 gives [[[]]]. The text is twice as long as the
// depth.
std::string nested_arrays(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// Depth 2 gives {"a":{"a":1}}. The innermost value is 1, and one closing brace is added for each
// level opened.
std::string nested_objects(size_t depth) {
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += "{\"a\":";
    s += "1";
    s += std::string(depth, '}');
    return s;
}

// Compares with a freshly built object rather than literals, so it stays valid if a default
// changes.
void expect_defaults(const AppSettings& s) {
    const AppSettings d;
    EXPECT_EQ(s.dark_theme, d.dark_theme);
    EXPECT_EQ(s.autosave_path, d.autosave_path);
    EXPECT_EQ(s.autosave_interval, d.autosave_interval);
    EXPECT_EQ(s.cursor_size, d.cursor_size);
    EXPECT_EQ(s.language, d.language);
}

}  // namespace

TEST(SettingsNesting, DeepApplicationValueGivesTheDefaults) {
    AppSettings s;
    auto report = korvel::read_settings_json("{\"application\": " + nested_arrays(kDeep) + "}", s);
    ASSERT_TRUE(report.ok) << report.error;
    ASSERT_EQ(report.warnings.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test that does
    // not search the rest of the text.
    EXPECT_EQ(report.warnings[0].rfind("application: expected an object, found [[[[", 0), 0u) << report.warnings[0];
    // The refused value is 400000 bytes long, so the bound shows that the warning holds only a
    // short excerpt.
    EXPECT_LT(report.warnings[0].size(), 120u);
    expect_defaults(s);
}

// Names the key that receives the deep value and whether that value is built of objects or of
// arrays.
struct DeepKeyCase {
    const char* key;
    bool objects;
};
void PrintTo(const DeepKeyCase& c, std::ostream* os) { *os << c.key << (c.objects ? " objects" : " arrays"); }

class SettingsDeepKey : public ::testing::TestWithParam<DeepKeyCase> {};

// The deep value takes the place of one key; every other key is read.
TEST_P(SettingsDeepKey, KeepsThatDefaultAndReadsTheOthers) {
    const DeepKeyCase& c = GetParam();
    const std::string deep = c.objects ? nested_objects(kDeep) : nested_arrays(kDeep);
    // Compares the key's text, not its pointer, and returns the deep value for the key under test
    // or the usable literal for the others.
    auto value = [&](const char* key, const char* usable) { return std::string(key) == c.key ? deep : usable; };
    const std::string text = "{\"application\": {\"dark_theme\": " + value("dark_theme", "true") +
                             "}, \"global_settings\": {\"autosave_path\": " + value("autosave_path", "\"D\"") +
                             ", \"autosave_interval\": " + value("autosave_interval", "20") +
                             ", \"cursor_size\": " + value("cursor_size", "30") +
                             ", \"language\": " + value("language", "\"English\"") + "}}";
    AppSettings s;
    auto report = korvel::read_settings_json(text, s);
    ASSERT_TRUE(report.ok) << report.error;
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find(c.key), std::string::npos) << report.warnings[0];
    // The bound is wider than for a whole section because the warning also has to name the key.
    EXPECT_LT(report.warnings[0].size(), 160u);
    const std::string bad = c.key;
    const AppSettings d;
    EXPECT_EQ(s.dark_theme, bad == "dark_theme" ? d.dark_theme : true);
    EXPECT_EQ(s.autosave_path, bad == "autosave_path" ? d.autosave_path : "D");
    EXPECT_EQ(s.autosave_interval, bad == "autosave_interval" ? d.autosave_interval : 20);
    EXPECT_EQ(s.cursor_size, bad == "cursor_size" ? d.cursor_size : 30);
    EXPECT_EQ(s.language, bad == "language" ? d.language : "English");
}

// Arrays and objects alternate over the five keys, so both kinds of nesting occur, and both are
// tried on string and integer settings.
INSTANTIATE_TEST_SUITE_P(Table, SettingsDeepKey,
                         ::testing::Values(DeepKeyCase{"dark_theme", false}, DeepKeyCase{"autosave_path", true},
                                           DeepKeyCase{"autosave_interval", false}, DeepKeyCase{"cursor_size", true},
                                           DeepKeyCase{"language", false}));

// The unusable section comes first, so the reader has to get past all of its levels before it
// reaches the theme.
TEST(SettingsNesting, DeepGlobalSettingsKeepsTheThemeRead) {
    AppSettings s;
    auto report = korvel::read_settings_json(
        "{\"global_settings\": [" + nested_objects(kDeep) + "], \"application\": {\"dark_theme\": true}}", s);
    ASSERT_TRUE(report.ok) << report.error;
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0].rfind("global_settings: expected an object, found [{\"a\":{\"a\":", 0), 0u)
        << report.warnings[0];
    EXPECT_TRUE(s.dark_theme);
}

// Places a deep value under an unknown key at both levels, each ahead of something still to be
// read. Reaching cursor_size 44 shows that skipping ends at the matching bracket.
TEST(SettingsNesting, DeepUnknownKeysAreSkippedSilently) {
    AppSettings s;
    auto report = korvel::read_settings_json("{\"extra\": " + nested_arrays(kDeep) +
                                                 ", \"global_settings\": {\"more\": " + nested_objects(kDeep) +
                                                 ", \"cursor_size\": 44}}",
                                             s);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(s.cursor_size, 44);
}

TEST(SettingsNesting, DeepDocumentThatIsNotAnObjectOrNotClosedFails) {
    // The first text is well-formed but its top level is an array; the other two are never closed,
    // one of them inside a known section. All must fail and leave the settings untouched.
    for (const std::string& text :
         {nested_arrays(kDeep), std::string(kDeep, '['), "{\"application\": " + std::string(kDeep, '[')}) {
        AppSettings s;
        auto report = korvel::read_settings_json(text, s);
        EXPECT_FALSE(report.ok);
        EXPECT_FALSE(report.error.empty());
        expect_defaults(s);
    }
}

// Pairs a value as written in the file with the form in which the warning shows it.
struct ShownCase {
    const char* value;
    const char* shown;  // as the warning ends
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.value; }

class SettingsShownValue : public ::testing::TestWithParam<ShownCase> {};

// A wrong value appears in its compact JSON form, cut after 37 bytes at a
// character boundary.
TEST_P(SettingsShownValue, AsCompactText) {
    AppSettings s;
    auto report = korvel::read_settings_json(
        std::string("{\"global_settings\": {\"cursor_size\": ") + GetParam().value + "}}", s);
    ASSERT_EQ(report.warnings.size(), 1u);
    const std::string& w = report.warnings[0];
    // Only the end of the warning is compared, so the wording before "found" is free to change.
    const std::string tail = std::string("found ") + GetParam().shown;
    ASSERT_GE(w.size(), tail.size());
    EXPECT_EQ(w.substr(w.size() - tail.size()), tail);
}

// Spaces outside strings disappear, and 1e9 is shown as a real, 1000000000.0. In the long digit
// string the opening quote and 36 digits fill the 37 bytes. In the Cyrillic one, [" and 17
// two-byte letters make 36 bytes; an 18th letter would reach 38, so the cut falls before it.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsShownValue,
    ::testing::Values(ShownCase{"[20]", "[20]"},
                      ShownCase{"{ \"a\" : 1 , \"b\": [true, null] }", "{\"a\":1,\"b\":[true,null]}"},
                      ShownCase{"[[1, 2], [3, [4]], {}]", "[[1,2],[3,[4]],{}]"}, ShownCase{"\"big\"", "\"big\""},
                      ShownCase{"2.5", "2.5"}, ShownCase{"1e9", "1000000000.0"}, ShownCase{"-3", "-3"},
                      ShownCase{"\"0123456789012345678901234567890123456789\"",
                                "\"012345678901234567890123456789012345..."},
                      ShownCase{"[\"абвгдежзийклмнопрстуфхцчшщ\"]", "[\"абвгдежзийклмнопр..."}));

// Only the last occurrence is judged. The earlier "x" for cursor_size gives no warning because 33
// follows it, while the earlier "English" is lost because the later 5 is refused, leaving the
// default and the single warning.
TEST(SettingsNesting, RepeatedKeysTakeTheLastOccurrence) {
    AppSettings s;
    auto report = korvel::read_settings_json(
        R"({"global_settings": {"cursor_size": "x", "cursor_size": 33, "language": "English", "language": 5},
            "application": {"dark_theme": true}, "application": {}})",
        s);
    ASSERT_TRUE(report.ok) << report.error;
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("global_settings.language"), std::string::npos);
    EXPECT_EQ(s.cursor_size, 33);
    EXPECT_EQ(s.language, "Русский");
    EXPECT_FALSE(s.dark_theme);  // the second, empty section replaced the first
}

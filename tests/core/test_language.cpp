/*
 * Checks how a free-form language setting becomes one of three languages, and how that choice
 * selects texts and command names. pick_text takes the raw setting, while localize_command_name
 * takes a Language already resolved. Unknown settings fall back to Russian.
 */
#include <gtest/gtest.h>

#include "model/language.h"

using korvel::Language;

// The padded upper-case Russian row needs both trimming and Cyrillic lower-casing to match.
TEST(Language, SettingSelectsLanguage) {
    struct Case {
        const char* setting;
        Language expected;
    };
    const Case cases[] = {
        {"", Language::Russian},          {"Русский", Language::Russian},    {"  РУССКИЙ ", Language::Russian},
        {"Russian", Language::Russian},   {"russian", Language::Russian},    {"English", Language::English},
        {"english", Language::English},   {"Английский", Language::English}, {"中文", Language::Chinese},
        {"Китайский", Language::Chinese}, {"Deutsch", Language::Russian},    {"ENG", Language::English},
    };
    for (const auto& c : cases) EXPECT_EQ(korvel::language_of(c.setting), c.expected) << c.setting;
}

TEST(Language, PickText) {
    EXPECT_EQ(korvel::pick_text("English", "Да", "Yes", "是"), "Yes");
    EXPECT_EQ(korvel::pick_text("中文", "Да", "Yes", "是"), "是");
    EXPECT_EQ(korvel::pick_text("x", "Да", "Yes", "是"), "Да");
}

// Known names come back in lower case even for Russian, while an unknown name is returned
// unchanged, capital included.
TEST(Language, LocalizeCommandName) {
    EXPECT_EQ(korvel::localize_command_name("Масштабирование", Language::English), "zoom");
    EXPECT_EQ(korvel::localize_command_name("Создать откос укреплённый", Language::Chinese), "創建加固坡面");
    EXPECT_EQ(korvel::localize_command_name("Создать откос укрепленный", Language::Russian),
              "создать откос укрепленный");
    EXPECT_EQ(korvel::localize_command_name("Удалить 3 выбранных точек", Language::English),
              "Удалить 3 выбранных точек");
    EXPECT_EQ(korvel::localize_command_name("", Language::English), "");
}

// Ё (U+0401) lies outside the А to Я block, so a fixed offset for that block would miss it.
TEST(Language, Utf8LowerHandlesCyrillic) { EXPECT_EQ(korvel::utf8_lower("АБВ Ёж XyZ 中"), "абв ёж xyz 中"); }

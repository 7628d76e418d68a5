/*
 * Works out the interface language from a free-form setting and gives command names in that
 * language. language_of trims and lower-cases the setting with utf8_lower, then looks for telltale
 * fragments. localize_command_name takes the resulting Language and looks the Russian command name
 * up in a fixed table. None of the functions keeps changing state between calls.
 */
#include "model/language.h"

#include <array>

namespace korvel {

std::string utf8_lower(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            continue;
        }
        // These two lead bytes cover U+0400 to U+047F. The input must be valid UTF-8, since the
        // second byte is masked without being checked.
        if ((c == 0xD0 || c == 0xD1) && i + 1 < s.size()) {
            unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            if (cp >= 0x410 && cp <= 0x42F)
                cp += 0x20;  // А..Я -> а..я
            else if (cp >= 0x400 && cp <= 0x40F)
                cp += 0x50;  // Ѐ..Џ (Ё) -> ѐ..џ
            // The lead byte can change with the case, so both bytes are rebuilt: U+0420 is D0 A0,
            // its lower case U+0440 is D1 80. The length stays the same.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            ++i;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

Language language_of(std::string_view setting) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!setting.empty() && blank(setting.front())) setting.remove_prefix(1);
    while (!setting.empty() && blank(setting.back())) setting.remove_suffix(1);
    std::string t = setting.empty() ? std::string("Русский") : std::string(setting);
    std::string l = utf8_lower(t);
    auto has = [](const std::string& hay, const char* needle) { return hay.find(needle) != std::string::npos; };
    // Tests run in order and the first hit wins, so a setting naming both Russian and English
    // gives Russian. Unrecognised settings end at the same default.
    if (has(l, "рус") || t == "Russian") return Language::Russian;
    if (has(l, "eng") || has(l, "англ")) return Language::English;
    if (has(l, "китай") || has(t, "中")) return Language::Chinese;
    return Language::Russian;
}

// Matches the whole name byte for byte, including case and spacing, so a key must be spelled
// exactly as callers pass it.
std::string localize_command_name(std::string_view name, Language lang) {
    struct Row {
        const char* key;
        Text3 text;
    };
    // The count must equal the number of rows. A larger one would add rows with a null key, which
    // the comparison below cannot take. Names with ё also have a row spelled with е, as the two
    // differ in bytes.
    static constexpr std::array<Row, 20> table = {{
        {"Масштабирование", {"масштабировать", "zoom", "縮放"}},
        {"Панорамирование", {"панорамировать", "pan", "平移"}},
        {"Увеличить вид", {"увеличить", "zoom in", "放大"}},
        {"Уменьшить вид", {"уменьшить", "zoom out", "縮小"}},
        {"Показать в рамке", {"показать в рамке", "zoom window", "框選縮放"}},
        {"Показать всё", {"показать всё", "fit view", "適配視圖"}},
        {"Построить/Перестроить TIN-поверхность",
         {"построить/перестроить TIN-поверхность", "build/rebuild TIN surface", "構建/重建 TIN 表面"}},
        {"Создать контур поверхности", {"создать контур поверхности", "create surface contour", "創建表面等高線"}},
        {"Удалить условный знак", {"удалить условный знак", "delete symbol", "刪除符號"}},
        {"Изменить ребро", {"изменить ребро", "edit edge", "修改邊"}},
        {"Создать обрыв", {"создать обрыв", "create cliff", "創建懸崖"}},
        {"Удалить обрыв", {"удалить обрыв", "delete cliff", "刪除懸崖"}},
        {"Создать скалу", {"создать скалу", "create rock", "創建岩石"}},
        {"Удалить скалу", {"удалить скалу", "delete rock", "刪除岩石"}},
        {"Создать откос", {"создать откос", "create slope", "創建坡面"}},
        {"Удалить откос", {"удалить откос", "delete slope", "刪除坡面"}},
        {"Создать откос укреплённый", {"создать откос укреплённый", "create fortified slope", "創建加固坡面"}},
        {"Создать откос укрепленный", {"создать откос укрепленный", "create fortified slope", "創建加固坡面"}},
        {"Удалить откос укреплённый", {"удалить откос укреплённый", "delete fortified slope", "刪除加固坡面"}},
        {"Удалить откос укрепленный", {"удалить откос укрепленный", "delete fortified slope", "刪除加固坡面"}},
    }};
    for (const Row& row : table)
        if (name == row.key) return row.text.in(lang);
    return std::string(name);
}

}  // namespace korvel

#pragma once
// Choice of an interface text by the language setting, shared by the editor
// and the batch tool. Texts are UTF-8.
#include <string>
#include <string_view>
#include <utility>

namespace korvel {

enum class Language { Russian, English, Chinese };

// The language the setting names: surrounding blanks removed ("Русский" when
// empty); Russian when its lower case contains "рус" or it is "Russian";
// English when it contains "eng" or "англ"; Chinese when it contains "китай"
// or the text contains "中"; Russian otherwise.
Language language_of(std::string_view setting);

// A text in the three interface languages, as tables spell it: literals
// only, so that a table of them is constexpr. A null `ru` marks an empty
// row where a table allows one (a menu separator).
struct Text3 {
    const char* ru = nullptr;
    const char* en = nullptr;
    const char* zh = nullptr;
    constexpr const char* in(Language lang) const {
        return lang == Language::English ? en : (lang == Language::Chinese ? zh : ru);
    }
};

// A text in the three interface languages with its values filled in (a
// message that names a point, a file, a count).
struct Tr3 {
    std::string ru, en, zh;
    Tr3() = default;
    Tr3(std::string ru_text, std::string en_text, std::string zh_text)
        : ru(std::move(ru_text)), en(std::move(en_text)), zh(std::move(zh_text)) {}
    Tr3(const Text3& t) : ru(t.ru), en(t.en), zh(t.zh) {}  // NOLINT: a table text is a message as it stands
    const std::string& in(Language lang) const {
        return lang == Language::English ? en : (lang == Language::Chinese ? zh : ru);
    }
};

inline const std::string& pick_text(std::string_view setting, const std::string& ru, const std::string& en,
                                    const std::string& zh) {
    Language l = language_of(setting);
    return l == Language::English ? en : (l == Language::Chinese ? zh : ru);
}

// Lower case of ASCII and Cyrillic letters in UTF-8 text; other characters unchanged.
std::string utf8_lower(std::string_view text);

// Display name of a command for status and menu texts; a name not in the
// table comes back unchanged.
std::string localize_command_name(std::string_view name, Language lang);

}  // namespace korvel

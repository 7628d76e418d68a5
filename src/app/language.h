#pragma once
// Choice of an interface text by the language setting, shared by the editor
// and the batch tool. Texts are UTF-8.
#include <string>
#include <string_view>

namespace korvel {

enum class Language { Russian, English, Chinese };

// The language the setting names: surrounding blanks removed ("Русский" when
// empty); Russian when its lower case contains "рус" or it is "Russian";
// English when it contains "eng" or "англ"; Chinese when it contains "китай"
// or the text contains "中"; Russian otherwise.
Language language_of(std::string_view setting);

// A text in the three interface languages.
struct Tr3 {
    std::string ru, en, zh;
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

#pragma once
// Qt's own texts (standard buttons, file dialogs, the line edits' context
// menus) in the interface language, from the translations installed with
// Qt. Without those files Qt speaks English and nothing else changes.
#include <QString>

#include "model/language.h"

namespace korvel_shell {

// Qt's translations folder.
QString qt_translations_folder();

// The file of Qt's own translations for `language` in `folder`; empty for
// English and when there is no such file.
QString qt_translation_file(korvel::Language language, const QString& folder = qt_translations_folder());

// Puts Qt's own texts into `language` with the files of `folder`, replacing
// those of the language before; true when they are translated (always for
// English). Without a file Qt's texts are English.
bool use_qt_translations(korvel::Language language, const QString& folder = qt_translations_folder());

}  // namespace korvel_shell

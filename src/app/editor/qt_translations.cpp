/*
 * Finds Qt's translation file for an interface language and keeps one translator for it installed
 * in the application. The translator lives in a single static state together with the language and
 * folder last asked for, so a repeated request does not load the file again. A change removes the
 * old translator first, then looks up and loads the new file; English needs none and counts as
 * success.
 */
#include "app/editor/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>
#include <optional>

#include "model/file_errors.h"

namespace korvel_shell {

namespace {

struct Installed {
    QTranslator translator;
    bool loaded = false;
    std::optional<korvel::Language> language;
    QString folder;
};

Installed& installed() {
    // installTranslator keeps only a pointer, so the translator has to outlive its installation.
    static Installed state;
    return state;
}

}  // namespace

QString qt_translations_folder() { return QLibraryInfo::location(QLibraryInfo::TranslationsPath); }

QString qt_translation_file(korvel::Language language, const QString& folder_path) {
    QStringList names;
    switch (language) {
        case korvel::Language::Russian:
            names << QStringLiteral("qtbase_ru.qm");
            break;
        case korvel::Language::Chinese:
            // The interface writes traditional characters.
            names << QStringLiteral("qtbase_zh_TW.qm") << QStringLiteral("qtbase_zh_CN.qm");
            break;
        case korvel::Language::English:
            return {};
    }
    // The first name that exists as a regular file wins, so qtbase_zh_CN.qm serves only when
    // qtbase_zh_TW.qm is absent.
    const QDir folder(folder_path);
    for (const QString& name : names)
        if (QFileInfo(folder.filePath(name)).isFile()) return folder.filePath(name);
    return {};
}

bool use_qt_translations(korvel::Language language, const QString& folder) {
    korvel::set_message_language(language);  // the core's file messages speak it too
    Installed& state = installed();
    if (state.language == language && state.folder == folder)
        return state.loaded || language == korvel::Language::English;
    if (state.loaded) {
        QCoreApplication::removeTranslator(&state.translator);
        state.loaded = false;
    }
    // Recorded before the lookup, so a missing file is remembered too.
    state.language = language;
    state.folder = folder;
    const QString file = qt_translation_file(language, folder);
    if (file.isEmpty()) return language == korvel::Language::English;
    state.loaded = state.translator.load(file) && QCoreApplication::installTranslator(&state.translator);
    return state.loaded;
}

}  // namespace korvel_shell

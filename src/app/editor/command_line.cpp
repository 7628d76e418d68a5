/*
 * Handles the arguments in separate steps of a start: answer_without_window looks for help or
 * version requests, read_start_request checks the rest and yields a project file or an error, and
 * open_when_shown defers the opening to the event loop. Both readers skip the program name and
 * treat "--" as the end of the options. Messages take their language from the environment, so they
 * need no window or settings.
 */
#include "app/editor/command_line.h"

#include <QFileInfo>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>
#include <QtGlobal>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"

namespace korvel_shell {

namespace {

// Command-line texts follow the locale of the environment (LC_ALL,
// LC_MESSAGES, LANG): Russian, Chinese, English otherwise.
korvel::Language locale_language() {
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(name);
        // The first non-empty variable decides even when it names none of the languages below:
        // LC_ALL=C with LANG=ru_RU.UTF-8 gives English.
        if (!locale.isEmpty()) break;
    }
    if (locale.startsWith(QLatin1String("ru"))) return korvel::Language::Russian;
    if (locale.startsWith(QLatin1String("zh"))) return korvel::Language::Chinese;
    return korvel::Language::English;
}

QString pick(const korvel::Text3& text) { return in_language(locale_language(), text); }

QString help_text() {
    return pick(
        {"Использование: korvel [ФАЙЛ.json]\n"
         "Korvel — редактор топографических планов.\n\n"
         "  ФАЙЛ.json       открыть этот проект, как Файл → Открыть, когда появится окно\n"
         "  -h, --help      показать эту справку и выйти\n"
         "  -v, --version   показать версию и выйти\n\n"
         "Параметры Qt (-platform, -style, ...) передаются Qt.\n",
         "Usage: korvel [FILE.json]\n"
         "Korvel, an editor for topographic survey plans.\n\n"
         "  FILE.json       open this project as File → Open does, once the window is shown\n"
         "  -h, --help      show this help and exit\n"
         "  -v, --version   print the version and exit\n\n"
         "Qt's own options (-platform, -style, ...) go to Qt.\n",
         "用法：korvel [文件.json]\n"
         "Korvel——地形測量圖編輯器。\n\n"
         "  文件.json       窗口顯示後打開此項目，與「文件 → 打開」相同\n"
         "  -h, --help      顯示此幫助並退出\n"
         "  -v, --version   顯示版本並退出\n\n"
         "Qt 自身的選項（-platform、-style 等）交給 Qt。\n"});
}

}  // namespace

QString program_version() { return QStringLiteral(KORVEL_VERSION); }

std::optional<QString> answer_without_window(const QStringList& args) {
    // The first match wins, and other arguments are passed over without complaint, so "--foo
    // --help" still prints the help.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) break;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) return help_text();
        if (a == QLatin1String("--version") || a == QLatin1String("-v"))
            return QStringLiteral("korvel ") + program_version() + QLatin1Char('\n');
    }
    return std::nullopt;
}

StartRequest read_start_request(const QStringList& args) {
    StartRequest request;
    QStringList files;
    bool options_end = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!options_end && a == QLatin1String("--")) {
            // Only the first "--" is dropped. After it everything is a file name, so "--
            // -plan.json" opens "-plan.json", and a second "--" would count as a file too.
            options_end = true;
        } else if (!options_end && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            // A lone "-" fails the length test above and is taken as a file name. Reading stops at
            // the first unknown option, which is the one reported.
            request.error =
                pick({"korvel: неизвестный параметр «%1» (см. --help)", "korvel: unknown option '%1' (try --help)",
                      "korvel：未知選項「%1」（請參閱 --help）"})
                    .arg(a);
            return request;
        } else {
            files << a;
        }
    }
    // Counted after the loop, so an unknown option is reported in preference to a surplus file.
    if (files.size() > 1) {
        request.error = pick({"korvel: можно открыть только один файл проекта (см. --help)",
                              "korvel: only one project file can be opened (try --help)",
                              "korvel：只能打開一個項目文件（請參閱 --help）"});
        return request;
    }
    // Made absolute now, so that a later change of working directory cannot point it elsewhere.
    // Whether the file exists is not checked here; without a file the path stays empty.
    if (!files.isEmpty()) request.project_file = QFileInfo(files.front()).absoluteFilePath();
    return request;
}

void open_when_shown(MainWindow& window, QSplashScreen* splash, const QString& path) {
    // Becomes null if the splash screen is destroyed before the timer fires, where a plain pointer
    // would dangle.
    QPointer<QSplashScreen> guarded(splash);
    // With the window as context object, the call is dropped if the window is destroyed first,
    // which keeps the captured reference valid whenever the body runs.
    QTimer::singleShot(0, &window, [&window, guarded, path] {
        if (guarded) guarded->finish(&window);
        window.open_project_file(path);
    });
}

}  // namespace korvel_shell

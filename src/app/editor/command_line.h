#pragma once
// The program's own command line: `korvel [FILE.json]`, `--help`, `--version`.
// Qt takes its own options (-platform, -style, ...) first.
#include <QString>
#include <QStringList>
#include <optional>

class MainWindow;
class QSplashScreen;

namespace korvel_shell {

// The version of the program, as the build gives it.
QString program_version();

// The answer to --help / -h or --version / -v among `args` (argv, the
// program's name first; nothing after "--" counts): the text to print on
// the standard output before exiting with status 0. Nothing for a normal
// start. It needs no application object, so no display is opened.
std::optional<QString> answer_without_window(const QStringList& args);

// What a normal start takes from the arguments Qt left over (program name
// first): the project file to open, made absolute against the current
// folder, or an error line for the standard error (exit status 2).
struct StartRequest {
    QString project_file;
    QString error;
};
StartRequest read_start_request(const QStringList& args);

// Opens `path` in `window` as File → Open does, at the first turn of the
// event loop once the window is up. The splash screen, when given, is
// finished first, so that the progress and message boxes of the opening are
// not hidden behind it.
void open_when_shown(MainWindow& window, QSplashScreen* splash, const QString& path);

}  // namespace korvel_shell

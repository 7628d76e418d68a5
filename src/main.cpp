// Korvel: start-up sequence.
#include <QApplication>
#include <QSplashScreen>
#include <QTimer>
#include <cstdio>

#include "app/editor/command_line.h"
#include "app/editor/main_window.h"
#include "app/editor/startup.h"

namespace {

QStringList arguments_of(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version answer before Qt looks for a display.
    if (const auto answer = korvel_shell::answer_without_window(arguments_of(argc, argv))) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    // Qt has taken its own options out; a relative file name is read against
    // the folder the program was started in, before the working directory
    // changes.
    const korvel_shell::StartRequest request = korvel_shell::read_start_request(QCoreApplication::arguments());
    if (!request.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", request.error.toLocal8Bit().constData());
        return 2;
    }
    korvel_shell::enter_data_directory();
    auto splash = korvel_shell::show_splash();
    MainWindow window;
    window.showMaximized();
    splash->raise();  // stays above the main window until it is finished
    QTimer::singleShot(3000, &window, [&] {
        splash->finish(&window);
        window.showMaximized();
    });
    if (!request.project_file.isEmpty()) korvel_shell::open_when_shown(window, splash.get(), request.project_file);
    return app.exec();
}

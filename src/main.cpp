// Korvel: start-up sequence.
#include <QApplication>
#include <QSplashScreen>
#include <QTimer>

#include "app/editor/main_window.h"
#include "app/editor/startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvel_shell::enter_data_directory();
    auto splash = korvel_shell::show_splash();
    MainWindow window;
    window.showMaximized();
    splash->raise();  // stays above the main window until it is finished
    QTimer::singleShot(3000, &window, [&] {
        splash->finish(&window);
        window.showMaximized();
    });
    return app.exec();
}

#include "app/editor/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>

namespace korvel_shell {

QString choose_data_directory(const QString& bundle_dir, const QString& exe_dir) {
    if (bundle_dir.isEmpty()) return exe_dir;
    for (const QString& candidate : {bundle_dir, exe_dir})
        if (!candidate.isEmpty() && QFileInfo::exists(QDir(candidate).filePath(QStringLiteral("icons"))))
            return candidate;
    return {};
}

void enter_data_directory() {
    try {
        // An AppImage names its mounted folder in APPDIR; the data files sit
        // beside the binary inside it.
        QString bundle = qEnvironmentVariable("APPDIR");
        if (!bundle.isEmpty()) bundle = QDir(bundle).filePath(QStringLiteral("usr/bin"));
        const QString folder = choose_data_directory(bundle, QCoreApplication::applicationDirPath());
        if (!folder.isEmpty()) QDir::setCurrent(folder);
    } catch (...) {
    }
}

std::unique_ptr<QSplashScreen> show_splash() {
    QRect screen(0, 0, 1024, 768);
    if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
    const int w_screen = screen.width(), h_screen = screen.height();
    QPixmap banner(QStringLiteral("banner.png"));
    if (!banner.isNull()) banner = banner.scaledToWidth(w_screen / 2, Qt::SmoothTransformation);
    auto splash = std::make_unique<QSplashScreen>(banner, Qt::WindowStaysOnTopHint);
    splash->move((w_screen - banner.width()) / 2, (h_screen - banner.height()) / 2);
    splash->show();
    QCoreApplication::processEvents();
    return splash;
}

}  // namespace korvel_shell

#include "app/editor/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>

#include "app/editor/data_folders.h"

namespace korvel_shell {

QString choose_data_directory(const QString& bundle_dir, const QString& exe_dir) {
    if (bundle_dir.isEmpty()) return exe_dir;
    for (const QString& candidate : {bundle_dir, exe_dir})
        if (!candidate.isEmpty() && QFileInfo::exists(QDir(candidate).filePath(QStringLiteral("icons"))))
            return candidate;
    return {};
}

StartFolders choose_start_folders(const QString& exe_dir, const QString& current_dir, const QString& user_dir) {
    // An installed copy keeps its data in share/korvel beside bin/; an
    // AppImage without that layout names its mounted folder in APPDIR, the
    // data files then sitting beside the binary inside it.
    QString bundle = QDir::cleanPath(QDir(exe_dir).filePath(QStringLiteral("../share/korvel")));
    if (!QFileInfo(bundle).isDir()) {
        bundle = qEnvironmentVariable("APPDIR");
        if (!bundle.isEmpty()) bundle = QDir(bundle).filePath(QStringLiteral("usr/bin"));
    }
    StartFolders folders;
    folders.data = choose_data_directory(bundle, exe_dir);
    if (folders.data.isEmpty()) folders.data = current_dir;  // the working directory stays
    folders.working = choose_working_directory(folders.data, user_dir);
    return folders;
}

void apply_start_folders(const StartFolders& folders) {
    set_data_directory(QDir(folders.data).absolutePath());
    // The user's folder is made on first use; when that fails the program
    // stays in its data folder, whose writes then fail quietly.
    const bool own = folders.working == folders.data || QDir().mkpath(folders.working);
    QDir::setCurrent(own ? folders.working : folders.data);
}

void enter_data_directory() {
    try {
        apply_start_folders(
            choose_start_folders(QCoreApplication::applicationDirPath(), QDir::currentPath(), user_data_directory()));
    } catch (...) {
    }
}

std::unique_ptr<QSplashScreen> show_splash() {
    QRect screen(0, 0, 1024, 768);
    if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
    const int w_screen = screen.width(), h_screen = screen.height();
    QPixmap banner(korvel_shell::data_file(QStringLiteral("banner.png")));
    if (!banner.isNull()) banner = banner.scaledToWidth(w_screen / 2, Qt::SmoothTransformation);
    auto splash = std::make_unique<QSplashScreen>(banner, Qt::WindowStaysOnTopHint);
    splash->move((w_screen - banner.width()) / 2, (h_screen - banner.height()) / 2);
    splash->show();
    QCoreApplication::processEvents();
    return splash;
}

}  // namespace korvel_shell

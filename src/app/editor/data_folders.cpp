#include "app/editor/data_folders.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace korvel_shell {

namespace {
QString g_data_directory;
}

QString data_directory() { return g_data_directory; }

void set_data_directory(const QString& folder) { g_data_directory = folder; }

QString data_file(const QString& relative) {
    return g_data_directory.isEmpty() ? relative : QDir(g_data_directory).filePath(relative);
}

QString themed_icon_file(bool dark, const QString& name) {
    const QString themed = data_file((dark ? QStringLiteral("icons_dark/") : QStringLiteral("icons/")) + name);
    return QFileInfo::exists(themed) ? themed : data_file(QStringLiteral("icons/") + name);
}

QString user_data_directory() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(base).filePath(QStringLiteral("korvel"));
}

QString choose_working_directory(const QString& data_dir, const QString& user_dir) {
    // access() asks the kernel with the real user's rights, so a read-only
    // mount counts as not writable too.
    const QByteArray native = QFile::encodeName(data_dir);
    if (data_dir.isEmpty() || ::access(native.constData(), W_OK | X_OK) == 0) return data_dir;
    return user_dir;
}

}  // namespace korvel_shell

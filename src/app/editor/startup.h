#pragma once
// Start-up helpers: the data folder, the working directory, and the splash
// screen.
#include <QString>
#include <memory>

class QSplashScreen;

namespace korvel_shell {

// The data folder. From a bundle that unpacks its
// data into a folder of its own (bundle_dir non-empty), the first of
// bundle_dir and exe_dir that holds an entry named "icons"; empty when
// neither does (the working directory then stays). Otherwise exe_dir.
QString choose_data_directory(const QString& bundle_dir, const QString& exe_dir);

// The data folder and the working directory of a run of the executable in
// exe_dir started in current_dir. The data folder follows the rule above
// with ../share/korvel beside the executable as the bundle folder when that
// folder exists (an installed copy), and is current_dir when the rule gives
// none. The working directory is the data folder when the user may write
// into it, and user_dir otherwise.
struct StartFolders {
    QString data;
    QString working;
};
StartFolders choose_start_folders(const QString& exe_dir, const QString& current_dir, const QString& user_dir);

// Reads the data files from folders.data from now on and makes
// folders.working the working directory, creating it when it is not the data
// folder (the data folder stays the working directory when that fails).
void apply_start_folders(const StartFolders& folders);

// apply_start_folders for this run of the program; failures are ignored.
void enter_data_directory();

// The splash screen for banner.png, scaled to half the screen width and
// centred on the primary screen (an empty one when the image is missing).
std::unique_ptr<QSplashScreen> show_splash();

}  // namespace korvel_shell

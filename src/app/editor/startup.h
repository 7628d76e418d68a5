#pragma once
// Start-up helpers: the data folder that becomes the working directory, and
// the splash screen.
#include <QString>
#include <memory>

class QSplashScreen;

namespace korvel_shell {

// The folder to make the working directory. From a bundle that unpacks its
// data into a folder of its own (bundle_dir non-empty), the first of
// bundle_dir and exe_dir that holds an entry named "icons"; empty when
// neither does (the working directory then stays). Otherwise exe_dir.
QString choose_data_directory(const QString& bundle_dir, const QString& exe_dir);

// Makes the program's data folder the working directory; failures are ignored.
void enter_data_directory();

// The splash screen for banner.png, scaled to half the screen width and
// centred on the primary screen (an empty one when the image is missing).
std::unique_ptr<QSplashScreen> show_splash();

}  // namespace korvel_shell

#pragma once
// The two folders of a run: the data folder the read-only files come from
// (icons/, icons_dark/, banner.png) and the working directory the program
// writes into (settings file, AutoSave/, Project/, trace logs). They are the
// same folder for a portable copy; for an installed copy whose data folder
// the user may not write, the working directory is the user's own folder.
#include <QString>

namespace korvel_shell {

// The data folder set at start-up; empty until then, and the data files are
// then looked up relative to the working directory.
QString data_directory();
void set_data_directory(const QString& folder);

// `relative` (e.g. "banner.png", "icons/logo.svg") inside the data folder.
QString data_file(const QString& relative);

// The icon file `name` (with its extension) of the theme's icon folder,
// icons_dark/ for the dark theme and icons/ otherwise, falling back to icons/
// when the themed file does not exist.
QString themed_icon_file(bool dark, const QString& name);

// The user's folder for the files the program writes: $XDG_DATA_HOME/korvel
// when XDG_DATA_HOME holds an absolute path, else ~/.local/share/korvel.
QString user_data_directory();

// The working directory for the data folder `data_dir`: the data folder
// itself when the user may write into it, else `user_dir`.
QString choose_working_directory(const QString& data_dir, const QString& user_dir);

}  // namespace korvel_shell

// Settings of the main window: the settings file, the settings dialog and
// the autosave timer.
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/autosave_file.h"
#include "app/editor/main_window.h"
#include "app/editor/qt_translations.h"
#include "app/settings_file.h"
#include "canvas/editor/drawing_widget.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/dialogs/settings_dialog_qt5.h"

namespace {

// std::endl flushes, so a message is out at once even if the program ends soon after.
void print_line(const std::string& line) { std::cout << line << std::endl; }

}  // namespace

// Starts from the defaults, lets the file override them and then copies the result into the
// window's members. The copying restyles no widget and starts no timer; that is left to
// apply_theme() and setup_autosave_timer().
void MainWindow::load_settings() {
    project.reset_properties();
    project.project_dirty = false;
    korvel::AppSettings settings;  // the defaults
    // With an error_code, exists() reports a failure as false instead of throwing. A missing or
    // unreachable file therefore leaves the defaults in force without a message.
    std::error_code ec;
    if (std::filesystem::exists(korvel::kSettingsFileName, ec)) {
        korvel::SettingsReadReport report;
        try {
            report = korvel::load_settings_file(korvel::kSettingsFileName, settings);
        } catch (const std::exception& e) {
            // An exception leaves the report unassigned, so it is filled in here and takes the
            // same printing path as an ordinary failure. Loading still goes on to the copying
            // below.
            report.ok = false;
            report.error = e.what();
        }
        if (!report.ok) print_line("Error loading settings: " + report.error);
        // A value of the wrong kind keeps its default; the others are read.
        for (const auto& warning : report.warnings) print_line("Error loading settings: " + warning);
    }
    is_dark_theme = settings.dark_theme;
    autosave_path = QString::fromStdString(settings.autosave_path);
    // The interval is kept as read, even if out of range; setup_autosave_timer() limits it when
    // the timer starts.
    autosave_interval = settings.autosave_interval;
    cross_cursor_size = settings.cursor_size;
    language = QString::fromStdString(settings.language);
    column_import_options = settings.column_import;
}

// Writes a complete record built from the members, so a caller must update its member before
// calling: toggle_theme() flips is_dark_theme first for this reason. A failure is only printed,
// and the caller does not learn of it.
void MainWindow::save_settings() {
    korvel::AppSettings settings;
    settings.dark_theme = is_dark_theme;
    settings.autosave_path = autosave_path.toStdString();
    settings.autosave_interval = autosave_interval;
    settings.cursor_size = cross_cursor_size;
    settings.language = language.toStdString();
    settings.column_import = column_import_options;
    std::string error;
    try {
        error = korvel::save_settings_file(korvel::kSettingsFileName, settings);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) print_line("Error saving settings: " + error);
}

// Cancelling returns before any member changes. After acceptance the members are set first, since
// the translations, the timer, the file and the rebuilt toolbar all read them.
void MainWindow::open_settings() {
    SettingsDialog dialog(this);
    dialog.set_settings({autosave_path, autosave_interval, cross_cursor_size, language});
    if (dialog.exec() != QDialog::Accepted) return;

    const SettingsRecord chosen = dialog.get_settings();
    // A setting the dialog returns without a value keeps its current one.
    cross_cursor_size = chosen.cursor_size.value_or(cross_cursor_size);
    if (drawing_widget) drawing_widget->update_cursor_size(cross_cursor_size);
    autosave_path = chosen.autosave_path.value_or(autosave_path);
    autosave_interval = chosen.autosave_interval.value_or(autosave_interval);
    language = chosen.language.value_or(language);
    korvel_shell::use_qt_translations(current_language());  // the box below speaks it already
    setup_autosave_timer(autosave_interval);
    save_settings();
    korvel::dialogs::show_message(this, QMessageBox::Information, _tr("Настройки", "Settings", "設置"),
                                  _tr("Настройки сохранены", "Settings saved", "設置已保存"));
    // A language chosen here retranslates the menus, the toolbar and the
    // slogan; it does not mark the project modified.
    _refresh_menu_translations();
    // The toolbar texts are looked up only while it is being built, so a new language needs a full
    // rebuild.
    init_toolbar();
    _refresh_slogan();
}

// The timer is made once, owned by the window and reused on later calls, so perform_autosave() is
// connected a single time.
void MainWindow::setup_autosave_timer(int interval_minutes) {
    if (!autosave_timer) {
        autosave_timer = new QTimer(this);
        connect(autosave_timer, &QTimer::timeout, this, &MainWindow::perform_autosave);
    }
    // A timer interval is an int of milliseconds; an interval below a minute
    // (a hand-edited file) would autosave without pause.
    const int minutes = std::clamp(interval_minutes, korvel::kMinAutosaveInterval, korvel::kMaxAutosaveInterval);
    autosave_timer->stop();
    autosave_timer->setSingleShot(false);
    // The period counts from this call: 5 minutes become 5 * 60 * 1000 = 300000 ms. A 32-bit int
    // would overflow above 35791 minutes, which the upper limit has to stay below.
    autosave_timer->start(minutes * 60 * 1000);
}

// Runs on each timer tick. A project with no name or with the reserved name is skipped silently;
// otherwise a snapshot of the project, its points and the settings goes to write_autosave().
void MainWindow::perform_autosave() {
    const std::string& name = project.project_name;
    if (name.empty() || name == korvel::kReservedProjectName) return;
    std::string error;
    try {
        korvel::AutosaveContent content;
        content.name = name;
        content.folder = project.project_folder;
        content.survey_scale = project.survey_scale;
        content.contour_height = project.contour_height;
        content.thick_contour_step = project.thick_contour_step;
        // This is a pointer to the live points, not a copy, so it must stay valid until
        // write_autosave() returns.
        content.points = &scene.points;
        content.settings = {autosave_path.toStdString(), autosave_interval, cross_cursor_size, language.toStdString()};
        content.created = korvel::iso_local_timestamp(std::chrono::system_clock::now());
        error = korvel::write_autosave(std::filesystem::path(autosave_path.toStdString()), content);
    } catch (const std::exception& e) {
        // Qt does not support exceptions leaving a slot, so they end here as a printed message.
        error = e.what();
    }
    if (!error.empty()) print_line("Autosave failed: " + error);
}

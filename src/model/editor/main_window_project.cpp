// Project life cycle: New, Open, Save, Save As, Close.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <filesystem>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "app/editor/progress_runner.h"
#include "canvas/editor/drawing_widget.h"
#include "model/editor/view_toggles.h"
#include "model/file_errors.h"
#include "app/project_document.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "model/save_contours.h"
#include "surface/elevation_contours.h"

namespace {

// The whole window title once a project is closed, and the part before " - " and the project name
// after Save As.
const char* const kBaseTitle = "Korvel - Surface creator v.2.0";

// The model keeps its texts as UTF-8 std::string and the window as QString; utf8() and qs() are
// the two directions. Passing the size lets qs() keep a text with an embedded zero whole.
std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The steps that may take seconds on a large survey, as the progress dialog
// names them.
QString reading_step(const MainWindow& w, const QString& file) {
    return w._tr("Чтение %1", "Reading %1", "正在讀取 %1").arg(file);
}
QString writing_step(const MainWindow& w, const std::filesystem::path& file) {
    return w._tr("Запись %1", "Writing %1", "正在寫入 %1").arg(qs(file.filename().string()));
}

// The contour lines a save computes for a TIN that has none, by the
// surface engine's contour generation, off the GUI thread; the save puts
// them into the scene once they are done.
korvel::ContourGenerator contours_from_tin(MainWindow& w) {
    // The returned generator keeps a reference to the window and must not outlive it. The
    // triangles and the interval are only borrowed for the call, which is enough because
    // run_with_progress returns the finished contours before the generator returns.
    return [&w](const std::vector<korvel::TinTriangle>& triangles, double interval) {
        return run_with_progress(&w, w._tr("Построение горизонталей", "Generating the contours", "正在生成等高線"),
                                 [&] { return korvel::generate_elevation_contours(triangles, interval); });
    };
}

// Writes the document off the GUI thread; the scene is only read, and
// nothing changes it while the call runs.
std::string write_project(MainWindow& w, const std::filesystem::path& target, const korvel::ProjectFileHeader& h) {
    // Gives the error text, empty when the file was written; the callers test it with empty().
    return run_with_progress(&w, writing_step(w, target),
                             [&] { return korvel::save_project_file(target, w.scene, h); });
}

void save_error_box(MainWindow& w, const QString& error) {
    show_box(w, QMessageBox::Critical, w._tr("Ошибка сохранения", "Save error", "保存錯誤"),
             w._tr("Не удалось сохранить проект:\n%1", "Failed to save project:\n%1", "無法保存項目：\n%1").arg(error));
}

// The nine stored View toggles and the project-file fields they go to.
struct StoredToggle {
    // Pointers to members, so that one row names both a window action and its field without being
    // tied to a particular window or settings object.
    QAction* MainWindow::*action;
    bool korvel::ViewSettings::*flag;
};
// Both view_toggles() and set_view_toggles() walk this table, so a row added here is stored by a
// save and restored by an open alike. Each row must pair an action with its own field, or the
// toggles would be mixed up in the file.
const StoredToggle kStoredToggles[] = {
    {&MainWindow::action_points, &korvel::ViewSettings::show_points},
    {&MainWindow::action_point_name, &korvel::ViewSettings::show_point_names},
    {&MainWindow::action_point_height, &korvel::ViewSettings::show_point_heights},
    {&MainWindow::action_point_desc, &korvel::ViewSettings::show_point_descriptions},
    {&MainWindow::action_structure_lines, &korvel::ViewSettings::show_structure_lines},
    {&MainWindow::action_surface_contours, &korvel::ViewSettings::show_surface_contours},
    {&MainWindow::action_tin_surface, &korvel::ViewSettings::show_tin_surface},
    {&MainWindow::action_contours, &korvel::ViewSettings::show_contours},
    {&MainWindow::action_symbols, &korvel::ViewSettings::show_symbols},
    {&MainWindow::action_contour_labels, &korvel::ViewSettings::show_contour_labels},
};

// The View toggles as they stand (the defaults for toggles not built yet).
korvel::ViewSettings view_toggles(const MainWindow& w) {
    // Starts with the default values; a null action is skipped and so leaves its field at the
    // default.
    korvel::ViewSettings v;
    for (const StoredToggle& t : kStoredToggles)
        if (QAction* a = w.*t.action) v.*t.flag = a->isChecked();
    return v;
}

// The reverse of view_toggles(): skips actions that do not exist and those already in the wanted
// state.
void set_view_toggles(MainWindow& w, const korvel::ViewSettings& v) {
    for (const StoredToggle& t : kStoredToggles) {
        QAction* a = w.*t.action;
        if (a && a->isChecked() != v.*t.flag) a->setChecked(v.*t.flag);  // a change arms the View menu's re-opening
    }
}

// Steps 3 and 4 of a save: the contours when the TIN has none, then the
// header of the document. Throws when either fails.
korvel::ProjectFileHeader prepare_document(MainWindow& w) {
    // Must come before the contours and the write, as the texts of their errors are made in the
    // language set at that moment. The write runs on another thread, which reads the same setting.
    korvel::set_message_language(w.current_language());  // for the reasons a write fails
    korvel::ensure_contours_for_save(w.scene, w.project, contours_from_tin(w));
    korvel::ProjectFileHeader h;
    h.project = w.project;
    h.view = view_toggles(w);
    // Filled by position: autosave path, autosave interval, cursor size, language. A change in the
    // order of the fields of the settings type has to be followed here.
    h.settings = {utf8(w.autosave_path), w.autosave_interval, w.cross_cursor_size, utf8(w.language)};
    h.timestamp = korvel::project_timestamp_now();
    return h;
}

// Shows w.project as it stands, so it has to be called after the properties have been reset or
// read, not before. Inputs that are not built yet are skipped.
void put_properties_in_toolbar(MainWindow& w) {
    if (w.scale_input) w.scale_input->setText(qs(w.project.survey_scale));
    if (w.height_input) w.height_input->setText(qs(w.project.contour_height));
    if (w.step_input) w.step_input->setText(qs(w.project.thick_contour_step));
}

void refresh_canvas(MainWindow& w) {
    if (w.drawing_widget) w.drawing_widget->refresh_view();
}

// Empties the scene and the history and shows the state of no project.
void reset_scene_and_labels(MainWindow& w) {
    // The modes are stopped while the objects they may be working on still exist. The history goes
    // together with the scene, because its commands were made for that scene: a point load, for
    // example, is built on w.scene.points.
    if (w.drawing_widget) w.drawing_widget->stop_all_modes();
    w.scene.clear();
    w.history.clear();
    if (w.project_label) w.project_label->setText(w._tr("Название проекта", "Project name", "項目名稱"));
    w.update_statusbar_coords(0.0, 0.0);
}

// `Saved` means the file has been written. save_project() turns it into true and both other values
// into false.
enum class SaveOutcome { Saved, NotSaved, Unreported };

// Save. With `unreported`, an error of the document or of the writing is
// not shown but handed back (Close asks what to do with it).
SaveOutcome run_save(MainWindow& w, QString* unreported) {
    // Only a window with neither points nor a project is turned away. Points without a project go
    // on to the properties dialog below, so that they can be given a name and a folder.
    if (w.scene.points.empty() && !w.project.is_open()) {
        show_box(w, QMessageBox::Information, w._tr("Сохранение", "Save", "保存"),
                 w._tr("Ни один проект еще не открыт.\nСначала создайте новый проект или откройте существующий.",
                       "No project is open yet.\nCreate a new project or open an existing one first.",
                       "尚未打開任何項目。\n請先創建新項目或打開現有項目。"));
        return SaveOutcome::NotSaved;
    }
    // project_properties() returns nothing, so is_open() is asked a second time to learn whether
    // the user completed the dialog.
    if (!w.project.is_open()) {
        w.project_properties();
        if (!w.project.is_open()) return SaveOutcome::NotSaved;
    }
    korvel::ProjectFileHeader header;
    try {
        // Runs before the name check and the overwrite question. Contours computed here go into
        // the scene and stay there even if the save ends at one of those steps.
        header = prepare_document(w);
    } catch (const std::exception& e) {
        if (unreported)
            *unreported = QString::fromUtf8(e.what());
        else
            save_error_box(w, QString::fromUtf8(e.what()));
        return SaveOutcome::Unreported;
    }
    // A name that would put the file outside its folder is refused.
    const std::string problem = korvel::project_file_name_problem(w.project.project_name);
    // An empty text means that the name can be used. The check comes before the path is built from
    // the folder and the name.
    if (!problem.empty()) {
        if (unreported) {
            *unreported = qs(problem);
            return SaveOutcome::Unreported;
        }
        save_error_box(w, qs(problem));
        return SaveOutcome::NotSaved;
    }
    const std::filesystem::path target = korvel::project_file_path(w.project.project_folder, w.project.project_name);
    std::error_code ec;
    // The overload with an error code does not throw: if the check itself fails it gives false, no
    // question is asked, and the write that follows reports its own error.
    if (std::filesystem::exists(target, ec)) {
        QMessageBox box(QMessageBox::Question, w._tr("Файл существует", "File exists", "文件已存在"),
                        w._tr("Файл '%1' уже существует.\nПерезаписать?", "File '%1' already exists.\nOverwrite?",
                              "文件 '%1' 已存在。\n是否覆蓋？")
                            .arg(qs(target.filename().string())),
                        QMessageBox::Yes | QMessageBox::No, &w);
        box.setDefaultButton(QMessageBox::No);
        // Tests for Yes rather than for No, so that any other way of leaving the box also keeps
        // the existing file. With No as the default button, pressing Enter does not overwrite
        // either.
        if (w.run_message_box(box) != QMessageBox::Yes) return SaveOutcome::NotSaved;
    }
    const std::string error = write_project(w, target, header);
    if (!error.empty()) {
        // With `unreported` the text goes to the caller, which puts it into a question of its own;
        // showing it here too would give the user two boxes for one error.
        if (unreported) {
            *unreported = qs(error);
            return SaveOutcome::Unreported;
        }
        save_error_box(w, qs(error));
        return SaveOutcome::NotSaved;
    }
    // Cleared only after the write has succeeded, so a failed or declined save leaves the project
    // marked as changed.
    w.project.project_dirty = false;
    show_box(w, QMessageBox::Information, w._tr("Сохранение завершено", "Save completed", "保存完成"),
             w._tr("Проект успешно сохранен:\n%1", "Project saved successfully:\n%1", "項目已成功保存：\n%1")
                 .arg(qs(target.string())));
    return SaveOutcome::Saved;
}

// Each setting is optional, and one the file does not have keeps the window's present value. The
// cursor, the timer and the texts are then refreshed from the window's fields in any case, so the
// assignments have to come first: update_ui_language() and _lang_code() must see the new language.
void apply_settings(MainWindow& w, const korvel::ProjectSettingsPatch& s) {
    if (s.autosave_path) w.autosave_path = qs(*s.autosave_path);
    if (s.autosave_interval) w.autosave_interval = *s.autosave_interval;
    if (s.cursor_size) w.cross_cursor_size = *s.cursor_size;
    if (s.language) w.language = qs(*s.language);
    if (w.drawing_widget) w.drawing_widget->update_cursor_size(w.cross_cursor_size);
    w.setup_autosave_timer(w.autosave_interval);
    w.update_ui_language();
    if (w.lang_code_label) w.lang_code_label->setText(w._lang_code());
}

}  // namespace

// Gives other sources, through view_toggles.h, the same reading of the toggles that a save stores;
// the helper itself is local to this file.
korvel::ViewSettings current_view_toggles(const MainWindow& w) { return view_toggles(w); }

QString MainWindow::choose_file(bool save, const QString& title, const QString& start, const QString& filter) {
    // When set, the hook replaces the native dialog and receives the same arguments. Callers take
    // an empty path as cancelled, whichever of the two it came from.
    if (file_dialog_hook) return file_dialog_hook(save, title, start, filter);
    return save ? QFileDialog::getSaveFileName(this, title, start, filter)
                : QFileDialog::getOpenFileName(this, title, start, filter);
}

// close_project() returns nothing, so a project that is still open afterwards is the sign that the
// user refused. The defaults are put into `project` before the toolbar and the title are
// refreshed, since these show its values.
void MainWindow::new_project() {
    if (project.is_open()) {
        close_project();
        if (project.is_open()) return;  // the close was refused: nothing may be lost
    }
    project.reset_properties();  // no folder, scale 1000, interval 0.5, index step 5
    project.project_name = utf8(_tr("Новый проект", "New project", "新項目"));
    put_properties_in_toolbar(*this);
    reset_scene_and_labels(*this);
    update_window_title();
    refresh_canvas(*this);
    update_menu_state();
    // Comes after the reset, so the dialog starts from the new name and the default properties.
    project_properties();
    if (drawing_widget) drawing_widget->fit_to_content();  // no view of the previous plan stays
}

// The current project is closed before the file is chosen; cancelling the choice therefore leaves
// the window without a project.
void MainWindow::open_project() {
    if (project.is_open()) {
        close_project();
        if (project.is_open()) return;  // the close was refused: nothing may be lost
    }
    const QString path = choose_file(false, _tr("Открыть проект", "Open project", "打開項目"), get_initial_directory(),
                                     _tr("JSON файлы (*.json);;Все файлы (*.*)", "JSON files (*.json);;All files (*.*)",
                                         "JSON 文件 (*.json);;所有文件 (*.*)"));
    if (path.isEmpty()) return;
    open_project_file(path);
}

// Does not ask about unsaved changes itself: open_project() closes the current project first, and
// any other caller has to see to that as well. The file is read into `data`, then applied to the
// scene, and only then are the toolbar, toggles and settings brought in line.
void MainWindow::open_project_file(const QString& path) {
    // Read into data of its own off the GUI thread; the scene takes it over
    // once the reading is done.
    korvel::ProjectFileData data;
    const std::filesystem::path file(utf8(QFileInfo(path).absoluteFilePath()));
    korvel::set_message_language(current_language());  // for the reasons a read fails
    korvel::ProjectReadResult result = run_with_progress(this, reading_step(*this, QFileInfo(path).fileName()),
                                                         [&] { return korvel::read_project_file(file, data); });
    // Printed whatever the result, as a reading that failed halfway may have left warnings too.
    for (const std::string& warning : data.warnings) std::printf("%s\n", warning.c_str());
    std::fflush(stdout);

    // A file that is not JSON leaves the scene and the project untouched. With any other status, a
    // failed one included, the parts that could be read are taken over.
    if (result.status != korvel::ProjectReadResult::Status::NotJson) {
        // Copied out, like the toggles and the settings below, because `data` is moved into the
        // scene and may not be read afterwards. The flags tell which parts the file really had, so
        // that missing ones do not overwrite the toolbar or the toggles.
        const bool info = data.info_read, view = data.view_read, started = data.started;
        // Before the scene is replaced, so that no drawing mode goes on with objects of the old
        // one.
        if (drawing_widget) drawing_widget->stop_all_modes();
        const korvel::ViewSettings toggles = data.view;
        const std::optional<korvel::ProjectSettingsPatch> settings = data.settings;
        korvel::apply_project_file_data(std::move(data), scene, project);
        // Saved where it was opened, also when copied or moved since.
        if (started) project.project_folder = korvel::opened_project_folder(file);
        if (info) put_properties_in_toolbar(*this);
        if (view) set_view_toggles(*this, toggles);
        if (settings) apply_settings(*this, *settings);
    }
    // Reached with partly applied data or, for a file that is not JSON, with the scene as it was.
    // Returning here skips the title, the label and the clearing of the changed flag.
    if (!result.ok()) {
        if (drawing_widget) drawing_widget->fit_to_content();  // what was read, whole
        show_box(*this, QMessageBox::Critical, _tr("Ошибка загрузки", "Load error", "加載錯誤"),
                 _tr("Не удалось загрузить проект:\n%1", "Failed to load project:\n%1", "無法加載項目：\n%1")
                     .arg(qs(result.error)));
        return;
    }

    if (project_label) project_label->setText(qs(project.project_name));
    if (!scene.points.empty()) update_statusbar_coords(scene.points.front()->north, scene.points.front()->east);
    update_window_title();
    refresh_canvas(*this);
    if (drawing_widget) drawing_widget->fit_to_content();  // without points: the view of an empty plan
    update_menu_state();
    // Comes after the scene, toolbar, toggles and settings have been filled, so that whatever
    // those steps did to the flag, a freshly opened project counts as unchanged.
    project.project_dirty = false;
    show_box(
        *this, QMessageBox::Information, _tr("Загрузка завершена", "Load complete", "加載完成"),
        _tr("Проект успешно загружен:\n%1\nТочек: %2\nКонтуров: %3",
            "Project loaded successfully:\n%1\nPoints: %2\nContours: %3", "項目已成功加載：\n%1\n點數：%2\n等高線：%3")
            .arg(QFileInfo(path).fileName())
            .arg(scene.points.size())
            .arg(scene.completed_contours.size()));
}

// The null pointer makes run_save() show its errors itself.
bool MainWindow::save_project() { return run_save(*this, nullptr) == SaveOutcome::Saved; }

// Writes to exactly the path that was chosen, without the overwrite question of run_save(); the
// native save dialog asks that itself by default.
void MainWindow::save_project_as() {
    const QString start = QDir(get_initial_directory()).filePath(qs(project.project_name) + QStringLiteral(".json"));
    const QString path = choose_file(true, _tr("Сохранить проект как", "Save project as", "項目另存為"), start,
                                     _tr("JSON файлы (*.json);;Все файлы (*.*)", "JSON files (*.json);;All files (*.*)",
                                         "JSON 文件 (*.json);;所有文件 (*.*)"));
    if (path.isEmpty()) return;
    const QFileInfo chosen(path);
    // Kept for the way back: the new name and folder have to be in `project` before
    // prepare_document() copies it into the header, which is before it is known whether the write
    // succeeds.
    const std::string old_name = project.project_name, old_folder = project.project_folder;
    project.project_folder = utf8(chosen.absolutePath());
    // Drops only the last suffix: "site.v2.json" gives the project name "site.v2".
    project.project_name = utf8(chosen.completeBaseName());
    std::string error;
    try {
        korvel::ProjectFileHeader header = prepare_document(*this);
        error = write_project(*this, std::filesystem::path(utf8(path)), header);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) {
        // Without this, the next plain Save would go to the place that has just failed.
        project.project_name = old_name;
        project.project_folder = old_folder;
        save_error_box(*this, qs(error));
        return;
    }
    project.project_dirty = false;
    show_box(*this, QMessageBox::Information, _tr("Сохранение завершено", "Save completed", "保存完成"),
             _tr("Проект успешно сохранен как:\n%1", "Project saved as:\n%1", "項目已另存為：\n%1").arg(path));
    setWindowTitle(QString::fromUtf8(kBaseTitle) + QStringLiteral(" - ") + qs(project.project_name));
}

// An early return leaves the project open, and that is how new_project() and open_project() notice
// a refusal. A project without changes goes straight to the reset.
void MainWindow::close_project() {
    if (project.project_dirty) {
        QString error;
        if (run_save(*this, &error) == SaveOutcome::Unreported) {
            QMessageBox box(QMessageBox::Question, _tr("Ошибка сохранения", "Save error", "保存錯誤"),
                            _tr("Не удалось сохранить проект:\n%1\n\nЗакрыть проект без сохранения?",
                                "Failed to save project:\n%1\n\nClose project without saving?",
                                "無法保存項目：\n%1\n\n是否在不保存的情況下關閉？")
                                .arg(error),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setDefaultButton(QMessageBox::No);
            // Only an explicit Yes closes without the save; the default button is No.
            if (run_message_box(box) != QMessageBox::Yes) return;
        }
    }
    reset_scene_and_labels(*this);
    // Has to come before the toolbar is filled, which shows the properties as they are at that
    // moment.
    project.reset_properties();
    put_properties_in_toolbar(*this);
    setWindowTitle(QString::fromUtf8(kBaseTitle));
    refresh_canvas(*this);
    update_menu_state();
    save_settings();
}

// Points menu, "Import with column order": a text file of any column layout
// read through the column-import dialog and appended like the text import.
#include <QFileInfo>
#include <QMessageBox>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "app/editor/progress_runner.h"
#include "gui/dialogs/column_import_dialog.h"
#include "model/editor/point_load.h"
#include "model/point_import.h"

namespace {

// Two lines for the report: the problem, then the indented row. A row of up to 60 characters is
// shown whole; one of 61 becomes its first 57 plus three dots, so 60 again.
QString line_text(const korvel::ColumnRow& row, korvel::Language lang) {
    QString text = QString::fromStdString(row.text);
    if (text.size() > 60) text = text.left(57) + "...";
    return QString::fromStdString(korvel::row_problem_line(row).in(lang)) + "\n    " + text;
}

}  // namespace

// The bytes are read behind the progress dialog, but the dialog does the parsing, since the result
// depends on the column layout the user picks there. Cancelling the file choice or the dialog
// leaves the plan and the stored options alone.
void MainWindow::menu_points_import_columns() {
    if (!check_project_exists()) return;
    const QString path =
        choose_file(false, _tr("Выберите файл с точками", "Select points file", "選擇點文件"), get_initial_directory(),
                    _tr("Файлы точек (*.txt *.csv *.tsv *.dat);;Все файлы (*.*)",
                        "Point files (*.txt *.csv *.tsv *.dat);;All files (*.*)",
                        "點文件 (*.txt *.csv *.tsv *.dat);;所有文件 (*.*)"));
    if (path.isEmpty()) return;
    const std::string file = path.toUtf8().toStdString();
    std::string error;
    auto bytes = run_with_progress(
        this, _tr("Чтение точек из %1", "Reading points from %1", "正在從 %1 讀取點").arg(QFileInfo(path).fileName()),
        [&] { return korvel::read_file_bytes(file, &error); });
    if (!bytes) {
        show_box(*this, QMessageBox::Critical, _tr("Ошибка", "Error", "錯誤"),
                 _tr("Не удалось прочитать файл:\n%1", "Could not read the file:\n%1", "無法讀取文件：\n%1")
                     .arg(QString::fromStdString(error)));
        return;
    }

    // The bytes are moved into the dialog and must not be used here afterwards. It starts from the
    // options accepted last time, or from the defaults if there are none yet.
    ColumnImportDialog dialog(this, current_language(), is_dark_theme, std::move(*bytes), QFileInfo(path).fileName(),
                              scene.points, column_import_options.value_or(korvel::ColumnImportOptions{}));
    if (run_dialog(dialog) != QDialog::Accepted) return;
    // Kept as soon as the dialog is accepted, even if the reading then turns out to have no good
    // row, so the next import starts from this layout.
    column_import_options = dialog.options();
    save_settings();

    // The dialog's own reading: the rows it previewed, named after the plan.
    const korvel::ColumnImportResult& read = dialog.reading();
    if (read.points.empty()) {
        show_box(*this, QMessageBox::Warning, _tr("Предупреждение", "Warning", "警告"),
                 _tr("В файле нет ни одной верной строки", "The file has no good row", "文件中沒有正確的行"));
        return;
    }
    const double north = read.points.front()->north, east = read.points.front()->east;
    // `read` is a const reference into the dialog, so the points are passed as a copy of the list
    // and the counts and bad rows stay usable for the report below.
    if (!execute_point_load(*this, read.points)) return;

    QString text =
        _tr("Загружено точек: %1\nСтрок с ошибками: %2", "Points loaded: %1\nBad rows: %2", "已導入點：%1\n錯誤行：%2")
            .arg(read.good_rows)
            .arg(read.bad_rows);
    if (read.bad_rows) {
        text += "\n\n" + _tr("Первые строки с ошибками:", "First bad rows:", "前幾個錯誤行：");
        // Goes by the stored rows, not by bad_rows: the total above and the number of rows listed
        // are separate figures.
        for (size_t i = 0; i < read.bad.size(); ++i) text += "\n" + line_text(read.bad[i], current_language());
    }
    show_box(*this, QMessageBox::Information, _tr("Импорт завершён", "Import finished", "導入完成"), text);
    update_statusbar_coords(north, east);
    update_menu_state();
    set_last_command(_tr("Импорт с выбором столбцов", "Import with column order", "按列順序導入"),
                     [this] { menu_points_import_columns(); });
}

// File menu: "Save DXF" and "Save PDF" (whose dialog also offers GeoJSON and
// OBJ). The handlers choose the path and report; the core writers do the work.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "app/editor/progress_runner.h"
#include "export/dxf_writer.h"
#include "export/geojson_writer.h"
#include "export/obj_writer.h"
#include "export/pdf_writer.h"
#include "model/editor/view_toggles.h"
#include "model/file_errors.h"

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

korvel::ExportOptions export_options(const MainWindow& w) {
    korvel::ExportOptions o = korvel::export_options_of(w.project, current_view_toggles(w), w.current_language());
    o.show_grid = !w.action_grid || w.action_grid->isChecked();
    korvel::set_message_language(o.language);  // for the reasons a write fails
    // The contour labels the canvas shows, placed once for it and the DXF.
    o.contour_labels = &w.contour_label_cache.get(w.scene, korvel::contour_label_settings(w.project)).labels;
    return o;
}

// The formats of the export dialog, in the order of its filter.
enum class Format { Pdf, GeoJson, Obj };
struct FormatInfo {
    Format format;
    const char* filter;
    const char* extension;  // lower case, with the dot
    const char* name;       // in the failure text
    std::string (*write)(const korvel::Scene&, const korvel::ExportOptions&, const std::filesystem::path&);
};
const FormatInfo kFormats[] = {
    {Format::Pdf, "PDF (*.pdf)", ".pdf", "PDF", korvel::write_pdf},
    {Format::GeoJson, "GeoJSON (*.geojson)", ".geojson", "GeoJSON", korvel::write_geojson},
    {Format::Obj, "OBJ (*.obj)", ".obj", "OBJ", korvel::write_obj},
};

// The format a chosen path names by its extension, else the one of the
// filter chosen in the dialog (PDF when none); its extension is appended
// when the path lacks it.
const FormatInfo& format_of(QString& path, const QString& selected_filter) {
    for (const FormatInfo& f : kFormats)
        if (path.endsWith(QString::fromLatin1(f.extension), Qt::CaseInsensitive)) return f;
    const FormatInfo* chosen = &kFormats[0];
    for (const FormatInfo& f : kFormats)
        if (selected_filter == QString::fromLatin1(f.filter)) chosen = &f;
    path += QString::fromLatin1(chosen->extension);
    return *chosen;
}

// The writer on a worker thread, with the progress dialog when it lasts; the
// scene is only read, and nothing edits it while the modal dialog runs.
std::string write_with_progress(MainWindow& w, const QString& path,
                                std::string (*write)(const korvel::Scene&, const korvel::ExportOptions&,
                                                     const std::filesystem::path&)) {
    const korvel::ExportOptions options = export_options(w);
    const std::filesystem::path target(utf8(path));
    const QString step = w._tr("Запись %1", "Writing %1", "正在寫入 %1").arg(QFileInfo(path).fileName());
    try {
        return run_with_progress(&w, step, [&] { return write(w.scene, options, target); });
    } catch (const std::exception& e) {
        return e.what();
    }
}

void report(MainWindow& w, const QString& path, const std::string& error, const char* format_name) {
    const QString title = w._tr("Экспорт", "Export", "導出");
    if (error.empty()) {
        show_box(w, QMessageBox::Information, title,
                 w._tr("Файл успешно сохранён:\n%1", "File saved successfully:\n%1", "文件已成功保存：\n%1").arg(path));
        return;
    }
    const QString name = QString::fromLatin1(format_name);
    show_box(w, QMessageBox::Critical, title,
             w._tr("Не удалось сохранить %1:\n%2", "Failed to save %1:\n%2", "無法保存 %1：\n%2").arg(name, qs(error)));
}

}  // namespace

void MainWindow::menu_file_save_dxf() {
    if (!check_project_exists()) return;
    const QString start = QDir(get_initial_directory()).filePath(qs(project.project_name) + QStringLiteral(".dxf"));
    QString path =
        choose_file(true, _tr("Сохранить DXF", "Save DXF", "保存 DXF"), start, QStringLiteral("DXF (*.dxf)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive)) path += QStringLiteral(".dxf");
    const std::string error = write_with_progress(*this, path, korvel::write_dxf);
    report(*this, path, error, "DXF");
}

void MainWindow::menu_file_export() {
    if (!check_project_exists()) return;
    show_box(*this, QMessageBox::Information, _tr("Информация", "Information", "信息"),
             _tr("Сохранение объектов в PDF соответствует видимым объектам на экране!",
                 "Saving to PDF reflects objects visible on the screen!", "保存到 PDF 与屏幕上可见对象一致！"));
    const QString title = _tr("Сохранить PDF", "Save PDF", "保存 PDF");
    const QString start = QDir(get_initial_directory()).filePath(qs(project.project_name) + QStringLiteral(".pdf"));
    QStringList filters;
    for (const FormatInfo& f : kFormats) filters << QString::fromLatin1(f.filter);
    QString selected = filters.front();
    QString path = file_dialog_hook ? file_dialog_hook(true, title, start, filters.join(QStringLiteral(";;")))
                                    : QFileDialog::getSaveFileName(this, title, start,
                                                                   filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty()) return;
    const FormatInfo& format = format_of(path, selected);
    const std::string error = write_with_progress(*this, path, format.write);
    report(*this, path, error, format.name);
}

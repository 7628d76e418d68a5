// File menu: "Print plan to scale…": the dialog, then the file, then the
// core writer of the plan sheets.
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "app/editor/main_window.h"
#include "app/editor/progress_runner.h"
#include "export/plan_sheet_writer.h"
#include "gui/dialogs/plan_sheet_dialog.h"
#include "model/editor/view_toggles.h"

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }
// The length is passed along, so the text is not cut at a zero byte.
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

// Each step can end the command without a message: no project, the dialog not accepted, no
// options, no path. Nothing is written before all of them have passed.
void MainWindow::menu_file_print_plan() {
    if (!check_project_exists()) return;
    // Read once, so that the layout check in the dialog and the written sheets use the same
    // language.
    const korvel::Language lang = current_language();
    PlanSheetDialog dialog(
        this, [this](const char* ru, const char* en, const char* zh) { return _tr(ru, en, zh); },
        [this, lang](const korvel::PlanSheetOptions& o, QString* why) {
            // The dialog may ask for a layout without wanting the reason, so why can be null; an
            // empty problem clears an earlier text.
            std::string problem;
            auto l = korvel::plan_sheet_layout(scene, o, lang, &problem);
            if (why) *why = qs(problem);
            return l;
        },
        qs(project.survey_scale));
    if (run_dialog(dialog) != QDialog::Accepted) return;
    const std::optional<korvel::PlanSheetOptions> sheets = dialog.options();
    if (!sheets) return;

    const QString title = _tr("Печать плана в масштабе", "Print plan to scale", "按比例打印平面圖");
    const QString start = QDir(get_initial_directory()).filePath(qs(project.project_name) + QStringLiteral(".pdf"));
    QString path = choose_file(true, title, start, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    // "plan" becomes "plan.pdf", while "plan.PDF" stays as typed.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");

    korvel::ExportOptions o = korvel::export_options_of(project, current_view_toggles(*this), lang);
    // The labels the canvas shows, placed once for both.
    o.contour_labels = &contour_label_cache.get(scene, korvel::contour_label_settings(project)).labels;
    const std::filesystem::path target(utf8(path));
    std::string error;
    try {
        const QString step = _tr("Запись %1", "Writing %1", "正在寫入 %1").arg(QFileInfo(path).fileName());
        // The lambda borrows o, sheets and target from this function, which is sound because the
        // call hands back the writer's result before they go out of scope.
        error = run_with_progress(this, step, [&] { return korvel::write_plan_sheets(scene, o, *sheets, target); });
    } catch (const std::exception& e) {
        // An exception ends up in the same text as a returned error, so one box below reports
        // both.
        error = e.what();
    }
    const QString box_title = _tr("Экспорт", "Export", "導出");
    // An empty text means that the file was written.
    if (error.empty()) {
        QMessageBox box(
            QMessageBox::Information, box_title,
            _tr("Файл успешно сохранён:\n%1", "File saved successfully:\n%1", "文件已成功保存：\n%1").arg(path),
            QMessageBox::Ok, this);
        run_message_box(box);
        return;
    }
    QMessageBox box(
        QMessageBox::Critical, box_title,
        _tr("Не удалось сохранить PDF:\n%1", "Failed to save PDF:\n%1", "無法保存 PDF：\n%1").arg(qs(error)),
        QMessageBox::Ok, this);
    run_message_box(box);
}

// korvel-batch plan: the plan printed to scale on sheets, as the editor's
// "Print plan to scale…" writes it.
#include <filesystem>
#include <ostream>
#include <system_error>

#include "batch/batch_commands.h"
#include "batch/batch_progress.h"
#include "batch/batch_project.h"
#include "export/plan_sheet_writer.h"

namespace fs = std::filesystem;

namespace korvel::batch {

int run_plan(const Request& r, std::ostream& out, std::ostream& err) {
    if (const int status = check_input(r.input, err); status != 0) return status;
    Progress progress(err, is_large_file(r.input));
    progress.step("reading " + r.input);
    BatchProject p;
    if (!load_batch_project(r.input, p, r.lang, err)) return 1;
    progress.set_large(progress_is_large(p.scene()));

    const ExportOptions options = export_options_of(p.project(), p.doc.view, r.lang);

    PlanSheetOptions sheets;
    if (r.paper) sheets.paper = *paper_by_name(*r.paper);  // checked with the arguments
    sheets.landscape = r.landscape;
    // The survey scale unless another is asked for (1000 when it is not usable).
    sheets.scale = plan_scale_from_text(r.scale ? *r.scale : p.project().survey_scale).value_or(1000.0);

    // A scale at which the plan would need too many sheets is refused as a
    // wrong argument.
    std::string problem;
    if (!plan_sheet_layout(p.scene(), sheets, r.lang, &problem)) {
        err << "korvel-batch: " << problem << "\n";
        return 2;
    }

    const fs::path target = *r.pdf;
    auto failed = [&](const std::string& why) {
        err << Tr3{"Не удалось сохранить PDF:\n", "Failed to save PDF:\n", "無法保存 PDF：\n"}.in(r.lang) << why
            << "\n";
        return 1;
    };
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return failed(target.string() + ": " + Tr3{"это папка", "is a folder", "是文件夾"}.in(r.lang));
    progress.step("writing the plan sheets " + target.string());
    const std::string error = write_plan_sheets(p.scene(), options, sheets, target);
    if (!error.empty()) return failed(error);
    progress.done();
    out << Tr3{"Файл успешно сохранён:\n", "File saved successfully:\n", "文件已成功保存：\n"}.in(r.lang)
        << target.string() << "\n";
    return 0;
}

}  // namespace korvel::batch

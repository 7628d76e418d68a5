// korvel-batch export: the editor's four writers on a project file. Every
// requested file is first written beside its target under a hidden name;
// only when all of them are written are they put in place together (see
// FileSetReplace), so a failing export leaves every target as it was.
#include <filesystem>
#include <ostream>
#include <system_error>

#include "batch/batch_commands.h"
#include "batch/batch_progress.h"
#include "batch/batch_project.h"
#include "export/dxf_writer.h"
#include "export/geojson_writer.h"
#include "export/obj_writer.h"
#include "export/pdf_writer.h"
#include "model/file_replace.h"

namespace fs = std::filesystem;

namespace korvel::batch {

namespace {

struct Output {
    const std::optional<std::string> Request::*target;
    const char* name;  // in the messages
    std::string (*write)(const Scene&, const ExportOptions&, const fs::path&);
};
const Output kOutputs[] = {
    {&Request::dxf, "DXF", write_dxf},
    {&Request::pdf, "PDF", write_pdf},
    {&Request::geojson, "GeoJSON", write_geojson},
    {&Request::obj, "OBJ", write_obj},
};

void failed(std::ostream& err, const char* what, const std::string& reason, Language lang) {
    err << Tr3{"Не удалось сохранить ", "Failed to save ", "無法保存 "}.in(lang) << what
        << Tr3{":\n", ":\n", "：\n"}.in(lang) << reason << "\n";
}

}  // namespace

int run_export(const Request& r, std::ostream& out, std::ostream& err) {
    if (const int status = check_input(r.input, err); status != 0) return status;
    Progress progress(err, is_large_file(r.input));
    progress.step("reading " + r.input);
    BatchProject p;
    if (!load_batch_project(r.input, p, r.lang, err)) return 1;
    progress.set_large(progress_is_large(p.scene()));

    const ExportOptions options = export_options_of(p.project(), p.doc.view, r.lang);

    std::vector<fs::path> targets;
    FileSetReplace files;  // the writers below only stage their files
    for (const Output& o : kOutputs) {
        if (!(r.*o.target)) continue;
        const fs::path target = *(r.*o.target);
        std::error_code ec;
        if (fs::is_directory(target, ec)) {
            failed(err, o.name, target.string() + ": " + Tr3{"это папка", "is a folder", "是文件夾"}.in(r.lang),
                   r.lang);
            return 1;
        }
        progress.step(std::string("writing the ") + o.name + " file " + target.string());
        const std::string written = o.write(p.scene(), options, target);
        if (!written.empty()) {
            failed(err, o.name, written, r.lang);
            return 1;
        }
        targets.push_back(target);
    }
    if (const std::string error = files.commit(); !error.empty()) {
        err << "korvel-batch: " << error << "\n";
        return 1;
    }
    progress.done();
    for (const fs::path& target : targets)
        out << Tr3{"Файл успешно сохранён:\n", "File saved successfully:\n", "文件已成功保存：\n"}.in(r.lang)
            << target.string() << "\n";
    return 0;
}

}  // namespace korvel::batch

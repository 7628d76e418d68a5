// korvel-batch export: the editor's four writers on a project file. Every
// requested file is first written beside its target under a hidden name;
// only when all of them are written are they renamed over their targets, so
// a failing export leaves every target as it was.
#include <unistd.h>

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

fs::path staging_path(const fs::path& target) {
    std::string name = ".";
    name += target.filename().string();
    name += ".korvel-batch-";
    name += std::to_string(::getpid());
    return target.parent_path() / name;
}

// `text` with every `from` replaced by `to`.
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    size_t start = 0;
    for (size_t at; !from.empty() && (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    out.append(text, start, std::string::npos);
    return out;
}

}  // namespace

int run_export(const Request& r, std::ostream& out, std::ostream& err) {
    if (!fs::exists(r.input)) return missing_file(r.input, err);
    Progress progress(err, is_large_file(r.input));
    progress.step("reading " + r.input);
    BatchProject p;
    if (!load_batch_project(r.input, p, r.lang, err)) return 1;
    progress.set_large(progress_is_large(p.scene()));

    ExportOptions options;
    options.survey_scale = p.project().survey_scale;
    options.contour_height = p.project().contour_height;
    options.thick_contour_step = p.project().thick_contour_step;
    options.project_name = p.project().project_name;
    options.view = p.doc.view;
    options.language = r.lang;

    std::vector<std::pair<fs::path, fs::path>> staged;  // (hidden file, target)
    auto discard = [&] {
        std::error_code ec;
        for (auto& [hidden, target] : staged) fs::remove(hidden, ec);
    };
    for (const Output& o : kOutputs) {
        if (!(r.*o.target)) continue;
        const fs::path target = *(r.*o.target);
        std::error_code ec;
        if (fs::is_directory(target, ec)) {
            discard();
            err << Tr3{"Не удалось сохранить ", "Failed to save ", "無法保存 "}.in(r.lang) << o.name
                << Tr3{":\n", ":\n", "：\n"}.in(r.lang) << target.string() << ": "
                << Tr3{"это папка", "is a folder", "是文件夾"}.in(r.lang) << "\n";
            return 1;
        }
        progress.step(std::string("writing the ") + o.name + " file " + target.string());
        const fs::path hidden = staging_path(target);
        const std::string written = o.write(p.scene(), options, hidden);
        if (!written.empty()) {
            discard();
            // The reason names the file the user gave, not the hidden one.
            const std::string error = replaced(written, hidden.string(), target.string());
            err << Tr3{"Не удалось сохранить ", "Failed to save ", "無法保存 "}.in(r.lang) << o.name
                << Tr3{":\n", ":\n", "：\n"}.in(r.lang) << error << "\n";
            return 1;
        }
        staged.emplace_back(hidden, target);
    }
    for (auto& [hidden, target] : staged) {
        std::error_code ec;
        fs::rename(hidden, target, ec);
        if (ec) {
            discard();
            err << "korvel-batch: " << target.string() << ": " << ec.message() << "\n";
            return 1;
        }
    }
    progress.done();
    for (auto& [hidden, target] : staged)
        out << Tr3{"Файл успешно сохранён:\n", "File saved successfully:\n", "文件已成功保存：\n"}.in(r.lang)
            << target.string() << "\n";
    return 0;
}

}  // namespace korvel::batch

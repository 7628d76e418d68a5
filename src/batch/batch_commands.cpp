/*
 * Carries out the import, boundary, tin and info commands and returns their exit status. An input
 * passes check_input before it is read; changes then run as commands through the history of a
 * BatchProject, and the success text goes to `out` only after the save. Boundary and tin share
 * run_project_step, which fixes the order of reading, planning, executing and writing, and hand it
 * their own plan. Refusals go to `err` and return early, before the project is written.
 */
#include "batch/batch_commands.h"

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/project_document.h"
#include "batch/batch_progress.h"
#include "batch/batch_project.h"
#include "model/file_errors.h"
#include "model/load_points_command.h"
#include "model/point.h"
#include "surface/surface_actions.h"

namespace fs = std::filesystem;

namespace korvel::batch {

// Inputs this large make the steps worth announcing on standard error.
constexpr std::uintmax_t kLargeFileBytes = 8u << 20;

bool is_large_file(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // On an error file_size returns the largest uintmax_t, which would pass the comparison, so
    // `ec` is tested first. A file of exactly 8388608 bytes (8 << 20) counts as large.
    return !ec && size >= kLargeFileBytes;
}

int missing_file(const std::string& path, std::ostream& err) {
    err << "korvel-batch: no such file: " << path << "\n";
    return 1;
}

int check_input(const std::string& path, std::ostream& err) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A missing file also sets `ec`, to ENOENT; it is let through to get the plainer message
    // below. Since status follows links, a link to nothing counts as missing too.
    if (ec && ec.value() != ENOENT) {
        err << "korvel-batch: " << file_error_text(path, ec.value()) << "\n";
        return 1;
    }
    return fs::exists(st) ? 0 : missing_file(path, err);
}

namespace {

// The same file: one inode (also through links), or one canonical path for
// files that do not exist yet.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // This cannot match an output still to be created; the canonical names decide then, and
    // `./x.pdf` and `x.pdf` come out equal.
    if (fs::equivalent(a, b, ec) && !ec) return true;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
    if (ec) return false;
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && ca == cb;
}

}  // namespace

int check_outputs(const Request& r, std::ostream& err) {
    std::vector<std::string> outputs;
    // Outputs of boundary and tin are not collected: writing over the input is what those commands
    // do without -o.
    if (r.command == "import" && r.output) outputs.push_back(*r.output);
    if (r.command == "export")
        for (const auto* t : {&r.dxf, &r.pdf, &r.geojson, &r.obj})
            if (*t) outputs.push_back(**t);
    if (r.command == "plan" && r.pdf) outputs.push_back(*r.pdf);
    const Language lang = r.lang;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const std::string& o = outputs[i];
        if (same_file(o, r.input)) {
            err << "korvel-batch: "
                << Tr3{"«" + o + "» — это тот же файл, что и входной «" + r.input + "»; ничего не записано",
                       "'" + o + "' is the same file as the input '" + r.input + "'; nothing written",
                       "「" + o + "」與輸入檔「" + r.input + "」是同一個檔案；未寫入任何內容"}
                       .in(lang)
                << "\n";
            return 2;
        }
        for (size_t j = 0; j < i; ++j)
            if (same_file(o, outputs[j])) {
                err << "korvel-batch: "
                    << Tr3{"«" + o + "» и «" + outputs[j] + "» — один и тот же файл; ничего не записано",
                           "'" + o + "' and '" + outputs[j] + "' are the same file; nothing written",
                           "「" + o + "」與「" + outputs[j] + "」是同一個檔案；未寫入任何內容"}
                           .in(lang)
                    << "\n";
                return 2;
            }
    }
    // Comes after the comparison with the input, so --force cannot make an import replace its own
    // input.
    if (r.command == "import" && r.output && !r.force) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // existing.
        if (fs::exists(fs::symlink_status(*r.output, ec))) {
            err << "korvel-batch: "
                << Tr3{"«" + *r.output + "» уже существует; чтобы заменить его, добавьте --force",
                       "'" + *r.output + "' already exists; add --force to replace it",
                       "「" + *r.output + "」已存在；如要取代請加上 --force"}
                       .in(lang)
                << "\n";
            return 2;
        }
    }
    return 0;
}

namespace {

bool has_dxf_extension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    // Folds only A to Z, by the ASCII distance of 32 ('D' 68 becomes 'd' 100), so the result does
    // not depend on the locale.
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".dxf";
}

int report(std::ostream& stream, const UserMessage& message, Language lang, int status) {
    stream << message.text.in(lang) << "\n";
    return status;
}

// The checks of the project properties dialog on the texts given on the
// command line; the texts are stored trimmed, as the dialog stores them.
bool take_property(const std::optional<std::string>& given, std::string& field, const Tr3& not_a_number, Language lang,
                   std::ostream& err) {
    if (!given) return true;
    if (!parse_real(*given, /*finite_only=*/true)) {
        err << not_a_number.in(lang) << "\n";
        return false;
    }
    // Only the surrounding whitespace goes; the number stays as typed, so `1.50` does not become
    // `1.5`.
    std::string t = *given;
    t.erase(0, t.find_first_not_of(" \t\r\n"));
    t.erase(t.find_last_not_of(" \t\r\n") + 1);
    field = t;
    return true;
}

}  // namespace

// Builds a new project around the points of a text or DXF file. `r.output` must be set, as it is
// dereferenced without a test. Name and properties are settled before the points are read, so a
// bad option ends the run before a long read.
int run_import(const Request& r, std::ostream& out, std::ostream& err) {
    if (const int status = check_input(r.input, err); status != 0) return status;
    Progress progress(err, is_large_file(r.input));

    ProjectState project;
    // Made absolute so that a bare file name still has a parent folder for create_directories
    // below. The stem serves as the default name: `site.json` gives `site`.
    fs::path target = fs::absolute(*r.output);
    project.project_name = r.name ? *r.name : target.stem().string();
    project.project_folder = opened_project_folder(target);
    const Language lang = r.lang;
    {
        std::string trimmed = project.project_name;
        // For a name of whitespace only, find_first_not_of gives npos and everything is erased; in
        // the next line npos + 1 wraps to 0, a valid position in the empty string.
        trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
        trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
        if (trimmed.empty()) {
            err << Tr3{"Введите имя проекта", "Enter project name", "請輸入項目名稱"}.in(lang) << "\n";
            return 1;
        }
        project.project_name = trimmed;
    }
    // The chain stops at the first text that is not a number, so a run reports one bad property at
    // a time.
    if (!take_property(r.scale, project.survey_scale,
                       {"Масштаб съемки должен быть числом", "Survey scale must be a number", "測量比例必須是數字"},
                       lang, err) ||
        !take_property(r.interval, project.contour_height,
                       {"Высота сечения должна быть числом", "Contour interval must be a number", "等高距必須是數字"},
                       lang, err) ||
        !take_property(r.index_step, project.thick_contour_step,
                       {"Шаг утолщенных горизонталей должен быть числом", "Index contour step must be a number",
                        "加粗等高線步距必須是數字"},
                       lang, err))
        return 1;

    PointList points;
    const bool dxf = has_dxf_extension(r.input);
    progress.step("reading points from " + r.input);
    if (dxf && r.columns) {
        err << "korvel-batch: --columns reads text files, not DXF drawings\n";
        return 2;
    }
    std::string error = r.columns ? import_point_columns(r, points, err) : import_points_file(r.input, points, err);
    // For a DXF the error text is not printed; whether any points arrived decides, and the message
    // below names both causes.
    if (!dxf && !error.empty()) {
        err << "Не удалось прочитать файл:\n" << error << "\n";
        return 1;
    }
    if (points.empty()) {
        err << (dxf ? "Не удалось загрузить точки из DXF файла или файл не содержит точек с координатой Z"
                    : "Не удалось загрузить точки из файла")
            << "\n";
        return 1;
    }

    // The editor appends the points to an empty scene as one command.
    BatchProject p;
    p.doc.project = project;
    const size_t count = points.size();
    p.history.execute_command(std::make_unique<LoadPointsCommand>(p.scene().points, std::move(points)));
    // From here the point count decides, not the file size. The reading step is still open and the
    // next step() closes it under the new setting: a 9 MiB file with 150000 points announces its
    // reading, but reports the time only if it exceeded a second.
    progress.set_large(progress_is_large(p.scene()));

    progress.step("writing " + target.string());
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (!save_batch_project(p, target, lang, err)) return 1;
    progress.done();
    out << (dxf ? "Успешно загружено " + std::to_string(count) + " точек из DXF файла"
                : "Успешно загружено " + std::to_string(count) + " точек")
        << "\n";
    return 0;
}

namespace {

// What one editing step of an existing project reports back.
struct StepOutcome {
    bool ready = false;
    UserMessage refusal;  // when not ready
    CommandPtr command;   // when ready
    std::string success;  // printed once the file is written
    // Called when the command fails to execute; a ready plan has to set it, as the null default is
    // not tested.
    UserMessage (*error_message)(const std::string&) = nullptr;
};

// Reads the project, plans the step with the editor's own decision, runs
// its command through the history and writes the project back (in place
// without -o). Nothing is written when any of it fails.
template <class Plan>
int run_project_step(const Request& r, const std::string& what, Plan plan, std::ostream& out, std::ostream& err) {
    if (const int status = check_input(r.input, err); status != 0) return status;
    Progress progress(err, is_large_file(r.input));
    progress.step("reading " + r.input);
    BatchProject p;
    if (!load_batch_project(r.input, p, r.lang, err)) return 1;
    // Written elsewhere, the project belongs to the folder it is written to.
    if (r.output) p.project().project_folder = opened_project_folder(*r.output);

    progress.step(what);
    StepOutcome step = plan(p);
    if (!step.ready) return report(err, step.refusal, r.lang, 1);
    // The trace hook of BatchProject fills last_error while the command runs, so it is read only
    // after the call.
    if (!p.history.execute_command(std::move(step.command)))
        return report(err, step.error_message(p.last_error), r.lang, 1);

    progress.step("writing the project");
    if (!save_batch_project(p, r.output ? fs::path(*r.output) : fs::path(r.input), r.lang, err)) return 1;
    progress.done();
    out << step.success << "\n";
    return 0;
}

}  // namespace

int run_boundary(const Request& r, std::ostream& out, std::ostream& err) {
    return run_project_step(
        r, "computing the convex hull",
        [&](BatchProject& p) {
            AutoBoundaryPlan plan = plan_auto_boundary(p.scene(), p.project());
            StepOutcome s;
            // Any outcome but Ready becomes a refusal with exit status 1.
            s.ready = plan.outcome == AutoBoundaryPlan::Outcome::Ready;
            s.refusal = plan.message;
            s.command = std::move(plan.command);
            s.success = plan.message.text.in(r.lang);  // "Done", with the number of ring points
            s.error_message = auto_boundary_error_message;
            return s;
        },
        out, err);
}

int run_tin(const Request& r, std::ostream& out, std::ostream& err) {
    return run_project_step(
        r, "building the TIN, contours and grid",
        [&](BatchProject& p) {
            BuildTinPlan plan = plan_build_tin(p.scene(), p.project());
            StepOutcome s;
            s.ready = plan.outcome == BuildTinPlan::Outcome::Ready;
            s.refusal = plan.message;
            s.command = std::move(plan.command);
            // Unlike the boundary plan, this one keeps its success text apart from the message,
            // which serves only the refusal here.
            s.success = plan.done_status.in(r.lang);
            s.error_message = build_tin_error_message;
            return s;
        },
        out, err);
}

// Changes and saves nothing, so it stays outside run_project_step and has no progress lines.
int run_info(const Request& r, std::ostream& out, std::ostream& err) {
    if (const int status = check_input(r.input, err); status != 0) return status;
    BatchProject p;
    if (!load_batch_project(r.input, p, r.lang, err)) return 1;
    out << project_info_text(p.scene(), p.project());
    return 0;
}

}  // namespace korvel::batch

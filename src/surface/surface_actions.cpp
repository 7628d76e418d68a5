/*
 * Decides what the automatic boundary entry and the TIN entry do, and returns each decision as a
 * plan. Each planner checks its preconditions in order and stops at the first that fails, leaving
 * the command empty and a message to show. When all pass, the boundary planner computes a hull
 * ring and the TIN planner runs the whole build, and the plan then carries a command for the
 * caller to execute along with the success texts. The message helpers are public so that a caller
 * can report a failing command in the same words.
 */
#include "surface/surface_actions.h"

#include "surface/surface_geometry.h"
#include "surface/tin_build.h"

namespace korvel {

namespace {

// Puts one text into all three language slots, so whichever language is picked shows the same
// words.
Tr3 russian_only(const std::string& ru) { return {ru, ru, ru}; }

// The search resumes after the inserted text, so a value that contains the placeholder is not
// expanded again: filling "{}" with "a{}b" ends after one replacement. The pattern must not be
// empty, because an empty one matches at every position and the loop would not end.
std::string replace_all(std::string s, const std::string& what, const std::string& with) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

}  // namespace

// The placeholder is matched as literal text, so "{}" and "{n}" are unrelated patterns and one
// call fills just one of them.
Tr3 fill_placeholder(const Tr3& text, const std::string& placeholder, const std::string& value) {
    return {replace_all(text.ru, placeholder, value), replace_all(text.en, placeholder, value),
            replace_all(text.zh, placeholder, value)};
}

UserMessage project_not_open_message() {
    return {MessageKind::Warning,
            {"Проект не открыт", "Project not open", "未打開項目"},
            {"Сначала нужно создать новый проект или открыть существующий.\n\nИспользуйте команды:\n• Файл → "
             "Новый\n• Файл → Открыть",
             "You need to create a new project or open an existing one first.\n\nUse commands:\n• File → New\n• "
             "File → Open",
             "請先創建新項目或打開現有項目。\n\n使用命令：\n• 文件 → 新建\n• 文件 → 打開"}};
}

UserMessage auto_boundary_error_message(const std::string& what) {
    return {MessageKind::Critical,
            {"Ошибка", "Error", "錯誤"},
            fill_placeholder({"Ошибка построения контура: {}", "Boundary build error: {}", "構建邊界錯誤：{}"}, "{}",
                             what)};
}

AutoBoundaryPlan plan_auto_boundary(Scene& scene, const ProjectState& project, std::function<void()> repaint) {
    AutoBoundaryPlan plan;
    if (!project.is_open()) {
        plan.outcome = AutoBoundaryPlan::Outcome::ProjectNotOpen;
        plan.message = project_not_open_message();
        return plan;
    }
    // Counts list entries, not distinct positions. Five entries at two positions pass here and end
    // as HullFailed, because the hull then comes back empty.
    if (scene.points.size() < 3) {
        plan.outcome = AutoBoundaryPlan::Outcome::NotEnoughPoints;
        plan.message = {MessageKind::Warning,
                        {"Нет данных", "No data", "沒有數據"},
                        {"Недостаточно точек для построения контура (минимум 3)",
                         "Not enough points to build boundary (min 3)", "點數不足以構建邊界（最少 3 個）"}};
        return plan;
    }
    // Covers both the hull and the creation of the command, so a failure in either becomes an
    // Error plan instead of reaching the caller.
    try {
        plan.ring = compute_convex_hull_points(scene.points);
        if (plan.ring.size() < 3) {
            plan.outcome = AutoBoundaryPlan::Outcome::HullFailed;
            plan.message = {MessageKind::Warning,
                            {"Не удалось", "Failed", "失敗"},
                            {"Не удалось определить внешний контур по точкам",
                             "Failed to determine outer boundary from points", "無法根據點確定外邊界"}};
            return plan;
        }
        // The ring is passed without a move because the message below still needs its size.
        plan.command = std::make_unique<CreateContourCommand>(scene, plan.ring, std::move(repaint));
    } catch (const std::exception& e) {
        // Drops a ring that may already be filled, so an Error plan holds nothing but its outcome
        // and message.
        plan = {};
        plan.outcome = AutoBoundaryPlan::Outcome::Error;
        plan.message = auto_boundary_error_message(e.what());
        return plan;
    }
    plan.outcome = AutoBoundaryPlan::Outcome::Ready;
    plan.message = {MessageKind::Information,
                    {"Готово", "Done", "完成"},
                    fill_placeholder({"Построен контур по {n} крайним точкам",
                                      "Boundary built using {n} extreme points", "已使用 {n} 個極值點構建邊界"},
                                     "{n}", std::to_string(plan.ring.size()))};
    plan.last_command_label = {"Создать контур поверхности автоматически", "Create boundary automatically",
                               "自動創建邊界"};
    return plan;
}

Tr3 build_tin_start_status() {
    return {"Построение TIN-поверхности...", "Building TIN surface...", "正在構建 TIN 表面..."};
}

UserMessage build_tin_error_message(const std::string& what) {
    return {MessageKind::Critical, russian_only("Ошибка"), russian_only("Не удалось построить TIN: " + what)};
}

// The triangulation itself happens in this call, before any command is executed, so a start status
// has to be shown before calling it.
BuildTinPlan plan_build_tin(Scene& scene, ProjectState& project, std::function<void()> repaint) {
    BuildTinPlan plan;
    if (!project.is_open()) {
        plan.outcome = BuildTinPlan::Outcome::ProjectNotOpen;
        plan.message = project_not_open_message();
        return plan;
    }
    if (scene.points.size() < 3) {
        plan.outcome = BuildTinPlan::Outcome::NotEnoughPoints;
        plan.message = {MessageKind::Warning,
                        {"Нет данных", "No data", "沒有數據"},
                        {"Недостаточно точек для построения TIN (минимум 3)", "Not enough points to build TIN (min 3)",
                         "點數不足以構建 TIN（最少 3 個）"}};
        return plan;
    }
    // Only an empty list is refused. A contour of fewer than 3 points gets past this check and
    // contributes no triangles to the build.
    if (scene.completed_contours.empty()) {
        plan.outcome = BuildTinPlan::Outcome::NoBoundary;
        plan.message = {MessageKind::Warning,
                        {"Нет контура", "No boundary", "沒有邊界"},
                        {"Сначала создайте контур поверхности", "Create a boundary first", "請先創建邊界"}};
        return plan;
    }
    // Standard exceptions inside the build come back as an error text in the result, which is why
    // this planner has no try block.
    TinBuildResult built = build_tin_surface(scene.points, scene.completed_contours, scene.locked_edges);
    // Copied before the status is examined, so the Failed and NoTriangles plans also report the
    // count the build returned.
    plan.area_count = built.area_count;
    if (built.status == TinBuildResult::Status::Failed) {
        plan.outcome = BuildTinPlan::Outcome::Failed;
        plan.message = build_tin_error_message(built.error);
        return plan;
    }
    if (built.status == TinBuildResult::Status::NoTriangles) {
        plan.outcome = BuildTinPlan::Outcome::NoTriangles;
        plan.message = {MessageKind::Warning, russian_only("Нет данных"),
                        russian_only("Не найдено треугольников внутри контуров")};
        return plan;
    }
    plan.outcome = BuildTinPlan::Outcome::Ready;
    // Must be read before the next statement moves the triangles out; the status text below uses
    // this saved count.
    plan.triangle_count = built.triangles.size();
    plan.command = std::make_unique<BuildTINCommand>(scene, project, std::move(built.triangles), std::move(repaint));
    plan.done_status = russian_only("TIN-поверхность построена. Треугольников: " + std::to_string(plan.triangle_count) +
                                    ". Построено " + std::to_string(plan.area_count) + " независимых областей.");
    plan.last_command_label = {"Построить/Перестроить TIN-поверхность", "Build/Rebuild TIN surface",
                               "構建/重建 TIN 表面"};
    return plan;
}

}  // namespace korvel

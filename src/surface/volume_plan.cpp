/*
 * Decides whether a volume can be computed from a typed level and an optional boundary number, and
 * yields either the figures or a warning in three languages. plan_volume tests the TIN, then the
 * level text, then the boundary number; the first test to fail sets the message and returns with
 * ready still false. Only after these tests does it hand the triangles to tin_volume, so figures
 * and level stay at zero in a refused plan.
 */
#include "surface/volume_plan.h"

namespace korvel {

namespace {

// Replaces the first occurrence of each placeholder and leaves a text without them unchanged. With
// 5 and 3, "number {n}: the project has {count}" becomes "number 5: the project has 3".
std::string with_numbers(std::string text, std::size_t number, std::size_t count) {
    for (auto [key, value] : {std::pair<const char*, std::size_t>{"{n}", number}, {"{count}", count}}) {
        const std::size_t at = text.find(key);
        if (at != std::string::npos) text.replace(at, std::string(key).size(), std::to_string(value));
    }
    return text;
}

}  // namespace

UserMessage volume_no_tin_message() {
    return {MessageKind::Warning,
            {"Нет поверхности", "No surface", "沒有表面"},
            {"TIN-поверхность не построена. Сначала постройте TIN.",
             "No TIN surface has been built. Build the TIN first.", "尚未構建 TIN 表面。請先構建 TIN。"}};
}

UserMessage volume_bad_level_message() {
    return {MessageKind::Warning,
            {"Неверный уровень", "Invalid level", "無效標高"},
            {"Уровень должен быть числом в метрах.", "The level must be a number in metres.",
             "標高必須是以米為單位的數字。"}};
}

UserMessage volume_bad_boundary_message(std::size_t number, std::size_t count) {
    Tr3 text{"Нет контура с номером {n}: в проекте контуров {count}.",
             "There is no boundary number {n}: the project has {count}.", "沒有編號為 {n} 的邊界：項目中有 {count} 個邊界。"};
    text.ru = with_numbers(text.ru, number, count);
    text.en = with_numbers(text.en, number, count);
    text.zh = with_numbers(text.zh, number, count);
    return {MessageKind::Warning, {"Неверный контур", "Invalid boundary", "無效邊界"}, text};
}

VolumePlan plan_volume(const Scene& scene, const std::string& level_text, std::optional<std::size_t> boundary_number) {
    VolumePlan plan;
    if (scene.tin_triangles.empty()) {
        plan.message = volume_no_tin_message();
        return plan;
    }
    const std::optional<double> level = parse_level_text(level_text);
    if (!level) {
        plan.message = volume_bad_level_message();
        return plan;
    }
    // Stays null when no number is given, which makes tin_volume count the whole TIN.
    const Boundary* region = nullptr;
    if (boundary_number) {
        const std::size_t count = scene.completed_contours.size();
        // Zero must be refused here because the number is unsigned and the subtraction below would
        // wrap. With three contours 1 to 3 pass; with none, no number does.
        if (*boundary_number < 1 || *boundary_number > count) {
            plan.message = volume_bad_boundary_message(*boundary_number, count);
            return plan;
        }
        region = &scene.completed_contours[*boundary_number - 1];
    }
    plan.ready = true;
    plan.level = *level;
    plan.figures = tin_volume(scene.tin_triangles, *level, region);
    return plan;
}

}  // namespace korvel

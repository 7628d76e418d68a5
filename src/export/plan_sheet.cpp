/*
 * Works out how many sheets hold the plan at a fixed scale and which ground each one shows.
 * plan_sheet_layout turns paper, orientation and scale into the ground covered by one map area,
 * divides the scene's extent by it to get columns and rows, and places the block of sheets around
 * the extent. PlanSheetLayout::window then derives a sheet's edges from the stored north-west
 * corner and the column count.
 */
#include "export/plan_sheet.h"

#include <algorithm>
#include <cmath>

#include "export/pdf_writer.h"

namespace korvel {

std::optional<Paper> paper_by_name(std::string_view name) {
    if (name.size() != 2 || (name[0] != 'A' && name[0] != 'a')) return std::nullopt;
    // Only the digit is compared, so this relies on each name being one letter and one digit.
    for (Paper p : kPapers)
        if (paper_name(p)[1] == name[1]) return p;
    return std::nullopt;
}

const char* paper_name(Paper paper) {
    switch (paper) {
        case Paper::A4: return "A4";
        case Paper::A3: return "A3";
        case Paper::A2: return "A2";
        case Paper::A1: return "A1";
        case Paper::A0: return "A0";
    }
    return "A4";
}

void paper_size(Paper paper, double& width, double& height) {
    switch (paper) {
        case Paper::A4: width = 210, height = 297; return;
        case Paper::A3: width = 297, height = 420; return;
        case Paper::A2: width = 420, height = 594; return;
        case Paper::A1: width = 594, height = 841; return;
        case Paper::A0: width = 841, height = 1189; return;
    }
    // A value outside the enum is treated as A4, as in paper_name.
    width = 210, height = 297;
}

std::optional<double> plan_scale_from_text(std::string_view text) {
    std::optional<double> v = parse_real(text, true);
    // The negated comparisons also turn away NaN.
    if (!v || !(*v >= 1.0) || !(*v <= 1e7)) return std::nullopt;
    return v;
}

PlanSheetLayout::Window PlanSheetLayout::window(int n) const {
    // With 3 columns, sheet 4 is row 1, column 1. n is not checked and should lie between 0 and
    // count() - 1.
    const int row = n / columns, column = n % columns;
    Window w;
    w.row = row, w.column = column;
    w.west = west + column * ground_width();
    w.east = w.west + ground_width();
    w.north = north - row * ground_height();
    w.south = w.north - ground_height();
    return w;
}

std::optional<PlanSheetLayout> plan_sheet_layout(const Scene& scene, const PlanSheetOptions& options, Language lang,
                                                 std::string* problem) {
    auto fail = [&](const Tr3& why) -> std::optional<PlanSheetLayout> {
        if (problem) *problem = why.in(lang);
        return std::nullopt;
    };
    PlanSheetLayout l;
    if (!(options.scale >= 1.0) || !(options.scale <= 1e7))
        return fail({"Масштаб должен быть числом от 1 до 10000000", "The scale must be a number from 1 to 10000000",
                     "比例必須是 1 到 10000000 之間的數字"});
    l.scale = options.scale;
    paper_size(options.paper, l.page_width, l.page_height);
    // Must come before ground_width() and ground_height() are used, as both derive from the page
    // size.
    if (options.landscape) std::swap(l.page_width, l.page_height);

    // The extent the one-page export fits to its page.
    const PdfPageMap m = pdf_page_map(scene);
    // The map carries only the lower limits, so the upper ones are gathered again below, from the
    // same points and boundaries.
    const double minx = m.minx, miny = m.miny;
    double maxx = minx, maxy = miny;
    bool any = false;
    auto add = [&](const PointRef& p) {
        if (!p) return;
        maxx = std::max(maxx, p->east), maxy = std::max(maxy, p->north);
        any = true;
    };
    for (const PointRef& p : scene.points) add(p);
    for (const Boundary& b : scene.completed_contours)
        for (const PointRef& p : b) add(p);
    // The same 100 m square that pdf_page_map assumes for an empty scene.
    if (!any) maxx = minx + 100.0, maxy = miny + 100.0;

    const double gw = l.ground_width(), gh = l.ground_height();
    const double across = (maxx - minx) / gw, down = (maxy - miny) / gh;
    // Each ratio is tested alone first, which stops NaN and huge values before the casts to int
    // below.
    if (!(across < kMaxPlanSheets) || !(down < kMaxPlanSheets) ||
        std::max(1.0, std::ceil(across - 1e-9)) * std::max(1.0, std::ceil(down - 1e-9)) > kMaxPlanSheets)
        return fail({"План в этом масштабе занимает больше " + std::to_string(kMaxPlanSheets) +
                         " листов: выберите более мелкий масштаб или больший формат",
                     "At this scale the plan needs more than " + std::to_string(kMaxPlanSheets) +
                         " sheets: choose a smaller scale or a larger paper",
                     "按此比例平面圖需要超過 " + std::to_string(kMaxPlanSheets) + " 張：請選擇更小的比例或更大的紙張"});
    // The slack absorbs rounding: a ratio of 2.0000000001 still gives 2 columns, not 3. An extent
    // of no width gets one.
    l.columns = static_cast<int>(std::max(1.0, std::ceil(across - 1e-9)));
    l.rows = static_cast<int>(std::max(1.0, std::ceil(down - 1e-9)));
    // Centred on the extent; on whole metres where that still holds it all.
    const double west = (minx + maxx) / 2 - l.columns * gw / 2, north = (miny + maxy) / 2 + l.rows * gh / 2;
    // For 180 m sheets and eastings 10.5 to 110.5, west is -29.5 and becomes -30. For 10.5 to
    // 190.5 it stays 10.5, since a sheet starting at 10 would end at 190 and cut the plan.
    l.west = std::floor(west) + l.columns * gw >= maxx ? std::floor(west) : west;
    l.north = std::ceil(north) - l.rows * gh <= miny ? std::ceil(north) : north;
    return l;
}

}  // namespace korvel

#pragma once
// What each plan sheet holds besides the plan: the frame, the grid crosses
// and their coordinates, the scale bar, the north arrow, the title block.
#include <cairo.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/language.h"
#include "export/plan_sheet.h"

namespace korvel::pdf {

class LabelWriter;

struct SheetTexts {
    std::string project_name;
    std::string interval;  // the contour interval as written, metres
    std::string date;
    Language language = Language::Russian;
};

// Millimetres on the paper in cairo's units (points).
inline constexpr double kPointsPerMm = 72.0 / 25.4;

// Label writers of one size each, made when first asked for and kept for
// every page.
class Fonts {
public:
    explicit Fonts(cairo_t* cr) : cr_(cr) {}
    ~Fonts();
    LabelWriter& at(double size);

private:
    cairo_t* cr_;
    std::vector<std::pair<double, std::unique_ptr<LabelWriter>>> writers_;
};

// The furniture of sheet n on the current page.
void draw_sheet_furniture(cairo_t* cr, Fonts& fonts, const PlanSheetLayout& layout, int n, const SheetTexts& texts);

}  // namespace korvel::pdf

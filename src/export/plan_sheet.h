#pragma once
// The plan printed to scale on sheets of paper: the paper sizes, and how
// many sheets of which ground window the plan needs. Every sheet has an
// inner frame 20 mm from the left edge and 10 mm from the others; inside
// it, the plan's window above a strip that holds the scale bar, the north
// arrow and the title block, so that the title block hides nothing. The
// sheets tile the extent of the points and boundaries, centred on it, row by
// row from the north-west.
//
//   korvel::PlanSheetOptions o;  // A4 portrait at 1:1000
//   o.paper = *korvel::paper_by_name("A3");
//   o.scale = 500;
//   std::string why;
//   auto layout = korvel::plan_sheet_layout(scene, o, Language::English, &why);
//   layout->count();      // sheets
//   layout->window(0);    // the ground the first (north-west) sheet shows
#include <optional>
#include <string>
#include <string_view>

#include "model/language.h"
#include "model/scene.h"

namespace korvel {

enum class Paper { A4, A3, A2, A1, A0 };
inline constexpr Paper kPapers[] = {Paper::A4, Paper::A3, Paper::A2, Paper::A1, Paper::A0};
// "A4" ... "A0", upper or lower case.
std::optional<Paper> paper_by_name(std::string_view name);
const char* paper_name(Paper paper);
// Width and height in portrait, millimetres.
void paper_size(Paper paper, double& width, double& height);

struct PlanSheetOptions {
    Paper paper = Paper::A4;
    bool landscape = false;
    double scale = 1000.0;  // S of 1:S
    std::string date;       // the title block's date; empty: today
};

// A scale denominator typed as text: a finite number from 1 to 10 000 000.
std::optional<double> plan_scale_from_text(std::string_view text);

// At most this many sheets are printed.
inline constexpr int kMaxPlanSheets = 500;

// Sizes on the paper in millimetres, from the page's top-left corner.
struct PlanSheetLayout {
    static constexpr double kFrameLeft = 20.0, kFrameOther = 10.0;
    static constexpr double kStripHeight = 30.0;        // scale bar, arrow, title block
    static constexpr double kTitleBlockWidth = 100.0;

    double page_width = 210.0, page_height = 297.0;
    double scale = 1000.0;
    int columns = 1, rows = 1;
    double west = 0.0, north = 0.0;  // the ground at the first sheet's north-west map corner

    double frame_right() const { return page_width - kFrameOther; }
    double frame_bottom() const { return page_height - kFrameOther; }
    double map_left() const { return kFrameLeft; }
    double map_top() const { return kFrameOther; }
    double map_width() const { return page_width - kFrameLeft - kFrameOther; }
    double map_height() const { return page_height - 2 * kFrameOther - kStripHeight; }
    double metres_per_mm() const { return scale / 1000.0; }
    double ground_width() const { return map_width() * metres_per_mm(); }
    double ground_height() const { return map_height() * metres_per_mm(); }
    int count() const { return columns * rows; }

    struct Window {
        double west, south, east, north;
        int row, column;
    };
    // Sheet n, from 0, row by row from the north-west.
    Window window(int n) const;
};

// The sheets the plan needs; empty with the reason (in `lang`) when the
// scale is not usable or the plan needs more than kMaxPlanSheets sheets.
std::optional<PlanSheetLayout> plan_sheet_layout(const Scene& scene, const PlanSheetOptions& options, Language lang,
                                                 std::string* problem = nullptr);

}  // namespace korvel

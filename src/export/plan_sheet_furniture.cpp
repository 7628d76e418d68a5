/*
 * Draws what surrounds the plan on a printed sheet: frame, grid crosses with coordinates, scale
 * bar, north arrow and title block. draw_sheet_furniture sets up the cairo state, calls one helper
 * for each part and restores the state at the end. The helpers reckon in millimetres from the
 * page's top-left corner, y downwards, and convert to points only when they call cairo or a
 * LabelWriter. Text goes through Fonts, which keeps one writer for each size.
 */
#include "export/plan_sheet_furniture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "export/pdf_labels.h"

namespace korvel::pdf {

namespace {

constexpr double P = kPointsPerMm;
constexpr double kCapHeight = 0.72;  // of the Latin face, in ems

double pt(double mm) { return mm * P; }

void line(cairo_t* cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, pt(x1), pt(y1));
    cairo_line_to(cr, pt(x2), pt(y2));
}

void rect(cairo_t* cr, double x, double y, double w, double h) { cairo_rectangle(cr, pt(x), pt(y), pt(w), pt(h)); }

std::string whole_metres(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
    // A value such as -0.3 rounds to negative zero, which would print as "-0".
    return std::string(buf) == "-0" ? "0" : buf;
}

std::string shortest(double v) {
    char buf[64];
    // Ten significant digits drop trailing zeros and still show a scale of 10000000 without an
    // exponent.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The text in `size` points, with its base line at y mm, its left end at x
// mm (align 0), its middle (0.5) or its right end (1).
void text(Fonts& fonts, double size, double x, double y, const std::string& s, double align = 0.0) {
    LabelWriter& w = fonts.at(size);
    w.draw(pt(x) - align * w.advance(s), pt(y), s);
}

// The largest size up to `size` at which the text fits in `width` mm.
double fitted(Fonts& fonts, double size, const std::string& s, double width) {
    const double w = fonts.at(size).advance(s);
    if (w <= pt(width) || w <= 0) return size;
    // Shrinks in proportion and rounds down to a tenth, so that rounding cannot make the text too
    // wide again: 6 points, 33 wide, in room for 20 gives 3.6. Below 2 points it stops shrinking,
    // so a very long text can still overrun.
    return std::max(2.0, std::floor(size * pt(width) / w * 10) / 10);
}

void grid(cairo_t* cr, Fonts& fonts, const PlanSheetLayout& l, const PlanSheetLayout::Window& win) {
    const double g = 0.1 * l.scale;  // ground metres between the grid lines (10 cm of paper)
    const double per_mm = l.metres_per_mm();
    auto x_of = [&](double east) { return l.map_left() + (east - win.west) / per_mm; };
    // Northings grow upwards but y grows downwards, hence the distance from the window's north
    // edge.
    auto y_of = [&](double north) { return l.map_top() + (win.north - north) / per_mm; };
    // Indices of the grid lines inside the window, counted from coordinate 0 so that neighbouring
    // sheets share the same lines. With g = 100 and eastings 130 to 310 they are 2 and 3. The
    // slack keeps a line that lies on the frame itself.
    const long e0 = static_cast<long>(std::ceil(win.west / g - 1e-9)), e1 = static_cast<long>(std::floor(win.east / g + 1e-9));
    const long n0 = static_cast<long>(std::ceil(win.south / g - 1e-9)), n1 = static_cast<long>(std::floor(win.north / g + 1e-9));

    // Crosses of 10 mm at the nodes, cut by the plan's window.
    cairo_save(cr);
    rect(cr, l.map_left(), l.map_top(), l.map_width(), l.map_height());
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, pt(0.2));
    for (long i = e0; i <= e1; ++i)
        for (long j = n0; j <= n1; ++j) {
            const double x = x_of(i * g), y = y_of(j * g);
            line(cr, x - 5, y, x + 5, y);
            line(cr, x, y - 5, x, y + 5);
        }
    cairo_stroke(cr);
    // Lifts the clip before the coordinates are written, since they lie outside the window.
    cairo_restore(cr);

    // The grid lines' coordinates outside the frame: eastings above and
    // below, northings left and right.
    const double size = 6.0, cap = size * kCapHeight / P;
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (long i = e0; i <= e1; ++i) {
        const double x = x_of(i * g);
        const std::string t = whole_metres(i * g);
        text(fonts, size, x, l.map_top() - 1.5, t, 0.5);
        // y is the base line, so the lower labels go down by the height of a capital to clear the
        // frame; the upper ones need only the gap.
        text(fonts, size, x, l.frame_bottom() + 1.5 + cap, t, 0.5);
    }
    for (long j = n0; j <= n1; ++j) {
        // Half a capital's height lower, so that the figures are centred on their grid line.
        const double y = y_of(j * g) + cap / 2;
        const std::string t = whole_metres(j * g);
        // 2.5 mm is the 1.5 mm gap to the frame plus 1 mm kept free at the page's edge. The right
        // margin is half the left one, so the same northing may be set smaller there.
        text(fonts, fitted(fonts, size, t, PlanSheetLayout::kFrameLeft - 2.5), l.map_left() - 1.5, y, t, 1.0);
        text(fonts, fitted(fonts, size, t, PlanSheetLayout::kFrameOther - 2.5), l.frame_right() + 1.5, y, t, 0.0);
    }
}

void scale_bar(cairo_t* cr, Fonts& fonts, const PlanSheetLayout& l, Language lang) {
    // Five centimetres in five parts of S/100 metres each.
    const double x0 = l.map_left() + 25.0, y = l.map_top() + l.map_height() + 17.0, part = 10.0, tall = 1.5;
    cairo_set_line_width(cr, pt(0.2));
    for (int i = 0; i < 5; ++i) {
        rect(cr, x0 + i * part, y - tall, part, tall);
        // Parts 0, 2 and 4 are filled; keeping the path lets the stroke outline all five alike.
        if (i % 2 == 0) cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    // A part is 10 mm of paper, so at 1:500 the marks read 0, 5, 10, 15, 20 and 25, and at 1:250
    // they go up by 2.5.
    for (int i = 0; i <= 5; ++i) text(fonts, 6.0, x0 + i * part, y - tall - 1.2, shortest(i * l.scale / 100.0), 0.5);
    text(fonts, 6.0, x0 + 5 * part + 3.0, y, Tr3{"м", "m", "米"}.in(lang));
    char buf[64];
    std::snprintf(buf, sizeof buf, "1:%s", shortest(l.scale).c_str());
    text(fonts, 7.0, x0 + 2.5 * part, y + 5.0, buf, 0.5);
}

void north_arrow(cairo_t* cr, Fonts& fonts, const PlanSheetLayout& l, Language lang) {
    const double x = l.map_left() + 10.0, top = l.map_top() + l.map_height() + 9.0, bottom = l.frame_bottom() - 4.0;
    cairo_set_line_width(cr, pt(0.3));
    // The shaft ends 2 mm inside the head, whose base is at top + 6, so no gap shows between them.
    line(cr, x, bottom, x, top + 4.0);
    cairo_stroke(cr);
    cairo_move_to(cr, pt(x), pt(top));
    cairo_line_to(cr, pt(x - 2.0), pt(top + 6.0));
    cairo_line_to(cr, pt(x + 2.0), pt(top + 6.0));
    cairo_close_path(cr);
    cairo_fill(cr);
    text(fonts, 8.0, x, top - 1.2, Tr3{"С", "N", "北"}.in(lang), 0.5);
}

void title_block(cairo_t* cr, Fonts& fonts, const PlanSheetLayout& l, int n, const SheetTexts& t) {
    const double w = PlanSheetLayout::kTitleBlockWidth, x0 = l.frame_right() - w;
    // Splits the 30 mm strip into rows of 12, 9 and 9 mm. The block's right and bottom sides are
    // left to the sheet's frame.
    const double y0 = l.map_top() + l.map_height(), y1 = y0 + 12.0, y2 = y1 + 9.0, y3 = l.frame_bottom();
    const double mid = x0 + w / 2;
    cairo_set_line_width(cr, pt(0.3));
    line(cr, x0, y0, x0, y3);
    line(cr, x0, y1, x0 + w, y1);
    line(cr, x0, y2, x0 + w, y2);
    line(cr, mid, y1, mid, y3);
    cairo_stroke(cr);
    const Language lang = t.language;
    text(fonts, fitted(fonts, 10.0, t.project_name, w - 4.0), x0 + 2.0, y1 - 4.0, t.project_name);
    // Each cell is half the block wide, less 2 mm on either side; long text is set smaller to fit.
    auto cell = [&](double x, double y, const std::string& s) { text(fonts, fitted(fonts, 7.0, s, w / 2 - 4.0), x + 2.0, y, s); };
    cell(x0, y2 - 3.2, Tr3{"Масштаб 1:", "Scale 1:", "比例 1:"}.in(lang) + shortest(l.scale));
    cell(mid, y2 - 3.2,
         Tr3{"Сечение рельефа " + t.interval + " м", "Contour interval " + t.interval + " m", "等高距 " + t.interval + " 米"}.in(lang));
    cell(x0, y3 - 3.2, Tr3{"Дата: ", "Date: ", "日期："}.in(lang) + t.date);
    // Sheets count from 0 in the code and from 1 on paper.
    const std::string a = std::to_string(n + 1), b = std::to_string(l.count());
    cell(mid, y3 - 3.2, Tr3{"Лист " + a + " из " + b, "Sheet " + a + " of " + b, "第 " + a + " 張，共 " + b + " 張"}.in(lang));
}

}  // namespace

LabelWriter& Fonts::at(double size) {
    // Sizes are compared exactly, which works because they are fixed constants or come from
    // fitted() in tenths; those steps also limit how many writers pile up.
    for (auto& [s, w] : writers_)
        if (s == size) return *w;
    // The writer sits behind a unique_ptr, so a reference handed out earlier stays valid when the
    // list grows.
    writers_.emplace_back(size, std::make_unique<LabelWriter>(cr_, size));
    return *writers_.back().second;
}

Fonts::~Fonts() = default;

void draw_sheet_furniture(cairo_t* cr, Fonts& fonts, const PlanSheetLayout& l, int n, const SheetTexts& texts) {
    cairo_save(cr);
    // Clears any dash pattern left over from drawing the plan, which would otherwise break up the
    // frame and the grid.
    cairo_set_dash(cr, nullptr, 0, 0.0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The frame, and the line between the plan and the strip below it.
    cairo_set_line_width(cr, pt(0.4));
    rect(cr, PlanSheetLayout::kFrameLeft, PlanSheetLayout::kFrameOther, l.frame_right() - PlanSheetLayout::kFrameLeft,
         l.frame_bottom() - PlanSheetLayout::kFrameOther);
    line(cr, l.map_left(), l.map_top() + l.map_height(), l.frame_right(), l.map_top() + l.map_height());
    cairo_stroke(cr);
    grid(cr, fonts, l, l.window(n));
    scale_bar(cr, fonts, l, texts.language);
    north_arrow(cr, fonts, l, texts.language);
    title_block(cr, fonts, l, n, texts);
    cairo_restore(cr);
}

}  // namespace korvel::pdf

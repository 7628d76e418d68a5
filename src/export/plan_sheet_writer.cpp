#include "export/plan_sheet_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <future>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "export/export_support.h"
#include "export/pdf_document.h"
#include "export/pdf_labels.h"
#include "export/pdf_page.h"
#include "export/plan_sheet_furniture.h"
#include "export/plan_sheet_share.h"
#include "model/file_replace.h"
#include "surface/contour_labels.h"
#include "surface/elevation_contours.h"
#include "symbols/symbol_scale.h"

namespace korvel {

namespace {

constexpr double kMm = pdf::kPointsPerMm;
constexpr double kCapHeight = 0.72;  // of the Latin face, in ems
constexpr pdf::Rgb kContourBrown{0.59, 0.29, 0.0};

std::string today(Language lang) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, lang == Language::Russian ? "%d.%m.%Y" : "%Y-%m-%d", &local);
    return buf;
}

std::string interval_text(const std::string& typed) {
    std::optional<double> v = parse_real(typed, true);
    if (!v) return typed;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", *v);
    return buf;
}

// What every page draws of the plan, prepared once and sorted to the sheets
// it falls on, so that a page walks only its own share.
struct SheetPlan {
    const Scene& scene;
    const ExportOptions& options;
    const ContourLabels& labels;
    double k = 1.0;  // symbol scale factor
    sheets::SheetShare share;
    std::vector<std::vector<Polyline>> smoothed;  // per contour record, as the DXF drawing has them
    GappedContours gapped;                        // the same with the labels' gaps
};

void contours(pdf::Page& page, const std::vector<sheets::Run>& runs) {
    page.colour(kContourBrown);
    std::vector<EastNorth> part;
    for (bool thick : {false, true}) {
        page.width(thick ? 0.25 * kMm : 0.1 * kMm);
        for (const sheets::Run& r : runs) {
            if (r.thick != thick) continue;
            part.assign(r.line->begin() + r.first, r.line->begin() + r.last + 1);
            page.polyline(
                part,
                [](const EastNorth& v) {
                    return std::pair{v.east, v.north};
                },
                false);
        }
        page.stroke();
    }
}

// The labels whose middle lies on the sheet's window (x0, y0)-(x1, y1), in
// page positions.
void contour_labels(pdf::Page& page, pdf::LabelWriter& writer, const ContourLabels& labels, double cap,
                    const std::array<double, 4>& window) {
    cairo_t* cr = page.cr();
    page.colour(kContourBrown);
    for (const ContourLabel& l : labels.labels) {
        const double x = page.x(l.east), y = page.y(l.north);
        if (!(x >= window[0] && x <= window[2] && y >= window[1] && y <= window[3])) continue;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, -l.angle * M_PI / 180.0);
        writer.draw(-writer.advance(l.text) / 2, cap / 2, l.text);
        cairo_restore(cr);
    }
}

struct SheetWriters {
    pdf::LabelWriter& contour_text;
    pdf::LabelWriter& point_text;
    std::array<double, 4> window;  // of the plan on the page, in page positions
};

// How far past the window a stroke of the TIN or of a contour can reach
// from the segment it belongs to: half the widest pen (the thick contour,
// 0.25 mm) times the miter limit of 10, with a point to spare. A segment
// farther out leaves no mark within the window, nor does the join or end
// at a vertex out there.
constexpr double kStrokeReach = 0.25 * kMm / 2 * 10 + 1.0;

void cull_near(pdf::Page& page, const std::array<double, 4>& window, double margin) {
    page.cull_to(window[0] - margin, window[1] - margin, window[2] + margin, window[3] + margin);
}

void draw_plan(pdf::Page& page, const SheetPlan& plan, int sheet, SheetWriters& writers) {
    const ViewSettings& view = plan.options.view;
    const Scene& s = plan.scene;
    page.width(0.5);
    if (view.show_surface_contours) pdf::boundary_layer(page, s);
    // The TIN and the contours, by far the most of a page, are cut close to
    // the window; the rest keeps the margin of a centimetre.
    cull_near(page, writers.window, kStrokeReach);
    if (view.show_tin_surface) {
        page.width(0.25);
        page.colour({0.5, 0.5, 0.5});
        for (std::size_t i = 0; i < plan.share.tin_paths[sheet].size(); ++i) {
            page.polyline(
                plan.share.tin_paths[sheet][i],
                [](const Point* p) {
                    return std::pair{p->east, p->north};
                },
                false);
            if (i % 512 == 511) page.stroke();  // keeps cairo's path small
        }
        page.stroke();
        page.width(0.5);
    }
    if (view.show_contours) {
        contours(page, plan.share.runs[sheet]);
        if (view.show_contour_labels)
            contour_labels(page, writers.contour_text, plan.labels, plan.labels.text_height * page.map().scale,
                           writers.window);
        page.width(0.5);
    }
    cull_near(page, writers.window, 10 * kMm);
    if (view.show_structure_lines) pdf::structural_line_layer(page, s);
    // Point labels as the DXF drawing places them: h high, h to the right,
    // the name h above the point, the height h and the description 3h below.
    if (view.show_points) {
        const double h = plan.labels.text_height * page.map().scale;
        pdf::draw_points(page, plan.share.points[sheet], view,
                         {h / kCapHeight, h, -h, h, h, h, 3 * h, 0.5 * kMm, true, writers.window}, &writers.point_text);
    }
    if (view.show_symbols) {
        pdf::linear_symbols(page, s);
        pdf::area_symbols(page, s, plan.k);
    }
}

}  // namespace

std::string write_plan_sheets(const Scene& scene, const ExportOptions& options, const PlanSheetOptions& sheets,
                              const std::filesystem::path& path) {
    std::string problem = non_finite_problem(
        scene, page_parts(options.view, /*grid: the sheets draw their own crosses*/ false), options.language);
    if (!problem.empty()) return problem;
    const std::optional<PlanSheetLayout> layout = plan_sheet_layout(scene, sheets, options.language, &problem);
    if (!layout) return problem;

    // The labels as placed for the survey scale; on a sheet of another
    // scale they keep their ground size. Placing them and sharing out the
    // TIN, the two longest steps, run beside each other and beside the
    // smoothing of the contours; the contours' runs wait for the labels'
    // gaps. Every step gives what it gives alone.
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    ContourLabels placed;
    const ContourLabels* labels = options.contour_labels;
    std::future<ContourLabels> placing;
    if (!labels)
        placing = std::async(std::launch::async,
                             [&] { return place_contour_labels(scene, contour_label_settings(options)); });
    sheets::SheetShare share;
    std::future<void> tin = std::async(
        std::launch::async, [&] { sheets::share_tin(share, scene, options.view, *layout, cores > 2 ? cores - 2 : 1); });
    std::vector<std::vector<Polyline>> smoothed;
    smoothed.reserve(scene.elevation_contours.size());
    for (const ElevationContour& c : scene.elevation_contours) {
        std::vector<Polyline> lines;
        lines.reserve(c.polylines.size());
        for (const Polyline& line : c.polylines)
            // A twentieth of a millimetre on the paper is finer than the pen.
            lines.push_back(sheets::simplified(_chaikin_smooth(line, 1), 0.05 * layout->metres_per_mm()));
        smoothed.push_back(std::move(lines));
    }
    sheets::share_points(share, scene, options.view, *layout);
    if (!labels) {
        placed = placing.get();
        labels = &placed;
    }
    tin.get();
    SheetPlan plan{scene, options, *labels, symbol_scale_factor(options.survey_scale), {}, std::move(smoothed), {}};
    plan.gapped = cut_contours_under_labels(plan.smoothed, *labels);
    sheets::share_runs(share, scene, options.view, *layout, plan.smoothed, plan.gapped);
    plan.share = std::move(share);

    pdf::SheetTexts texts;
    texts.project_name = options.project_name;
    texts.interval = interval_text(options.contour_height);
    texts.date = sheets.date.empty() ? today(options.language) : sheets.date;
    texts.language = options.language;

    const double width = layout->page_width * kMm, height = layout->page_height * kMm;
    const double per_metre = 1000.0 / layout->scale * kMm;  // points on the paper per metre on the ground
    return replace_file(path, [&](std::FILE* f) {
        pdf::write_pdf_document(f, path, width, height, options.project_name, [&](cairo_t* cr) {
            {
                pdf::Fonts fonts(cr);
                pdf::LabelWriter contour_text(cr, plan.labels.text_height * per_metre / kCapHeight);
                pdf::LabelWriter point_text(cr, plan.labels.text_height * per_metre / kCapHeight);
                SheetWriters writers{contour_text, point_text, {}};
                const double map_x = layout->map_left() * kMm, map_top = layout->map_top() * kMm;
                const double map_w = layout->map_width() * kMm, map_h = layout->map_height() * kMm;
                writers.window = {map_x, map_top, map_x + map_w, map_top + map_h};
                for (int n = 0; n < layout->count(); ++n) {
                    const PlanSheetLayout::Window win = layout->window(n);
                    pdf::PageGeometry g;
                    g.x0 = map_x, g.y0 = height - (map_top + map_h);
                    g.minx = win.west, g.miny = win.south, g.scale = per_metre, g.height = height;
                    pdf::Page page(cr, g);
                    // What lies more than a centimetre off the window is not drawn.
                    cull_near(page, writers.window, 10 * kMm);
                    cairo_save(cr);
                    cairo_rectangle(cr, map_x, map_top, map_w, map_h);
                    cairo_clip(cr);
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    draw_plan(page, plan, n, writers);
                    cairo_restore(cr);
                    pdf::draw_sheet_furniture(cr, fonts, *layout, n, texts);
                    cairo_show_page(cr);
                    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) break;
                }
            }
        });
    });
}

}  // namespace korvel

#include "export/plan_sheet_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <unordered_map>

#include "export/export_support.h"
#include "export/pdf_labels.h"
#include "export/pdf_page.h"
#include "export/plan_sheet_furniture.h"
#include "model/file_replace.h"
#include "surface/contour_labels.h"
#include "surface/elevation_contours.h"
#include "symbols/symbol_scale.h"

namespace korvel {

namespace {

constexpr double kMm = pdf::kPointsPerMm;
constexpr double kCapHeight = 0.72;  // of the Latin face, in ems
constexpr pdf::Rgb kContourBrown{0.59, 0.29, 0.0};

struct StreamTarget {
    std::FILE* file;
    int error = 0;
};

cairo_status_t write_chunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* target = static_cast<StreamTarget*>(closure);
    if (std::fwrite(data, 1, length, target->file) != length) {
        target->error = errno ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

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

// The sheets a box of the ground meets, each sheet's window widened by
// `margin` metres.
struct SheetGrid {
    const PlanSheetLayout& l;
    double margin;
    template <class F>
    void each(double x0, double y0, double x1, double y1, F f) const {
        const double gw = l.ground_width(), gh = l.ground_height();
        auto cell = [](double v, int n) { return static_cast<int>(std::clamp(std::floor(v), -1.0, double(n))); };
        const int c0 = std::max(0, cell((x0 - margin - l.west) / gw, l.columns));
        const int c1 = std::min(l.columns - 1, cell((x1 + margin - l.west) / gw, l.columns));
        const int r0 = std::max(0, cell((l.north - (y1 + margin)) / gh, l.rows));
        const int r1 = std::min(l.rows - 1, cell((l.north - (y0 - margin)) / gh, l.rows));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) f(r * l.columns + c);
    }
};

// The line with the vertices left out that lie within `tolerance` of the
// line through their neighbours kept (Douglas-Peucker): on the paper, a
// twentieth of a millimetre is finer than the pen.
Polyline simplified(const Polyline& line, double tolerance) {
    if (line.size() < 3) return line;
    std::vector<char> keep(line.size(), 0);
    keep.front() = keep.back() = 1;
    std::vector<std::pair<std::size_t, std::size_t>> todo{{0, line.size() - 1}};
    while (!todo.empty()) {
        const auto [a, b] = todo.back();
        todo.pop_back();
        const double dx = line[b].east - line[a].east, dy = line[b].north - line[a].north;
        const double len = std::hypot(dx, dy);
        double worst = -1;
        std::size_t at = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            const double ex = line[i].east - line[a].east, ey = line[i].north - line[a].north;
            const double d = len > 0 ? std::fabs(ex * dy - ey * dx) / len : std::hypot(ex, ey);
            if (d > worst) worst = d, at = i;
        }
        if (worst > tolerance) {
            keep[at] = 1;
            todo.emplace_back(a, at);
            todo.emplace_back(at, b);
        }
    }
    Polyline out;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (keep[i]) out.push_back(line[i]);
    return out;
}

// A run of consecutive segments of a contour line: vertices first..last.
struct Run {
    const Polyline* line;
    std::uint32_t first, last;
    bool thick;
};

// What every page draws of the plan, prepared once and sorted to the sheets
// it falls on, so that a page walks only its own share.
struct SheetPlan {
    const Scene& scene;
    const ExportOptions& options;
    const ContourLabels& labels;
    double k = 1.0;  // symbol scale factor
    std::vector<std::vector<std::vector<const Point*>>> tin_paths;  // per sheet: the TIN's edges, each once, chained
    std::vector<std::vector<const Point*>> points;                          // per sheet
    std::vector<std::vector<Run>> runs;                                     // per sheet: contour lines
    std::vector<std::vector<Polyline>> smoothed;  // per contour record, as the DXF drawing has them
    GappedContours gapped;                        // the same with the labels' gaps
};

// Edges joined end to end into paths, so that a shared end is written once:
// from each end with edges left, walk on while the current end has one.
std::vector<std::vector<const Point*>> chain_edges(const std::vector<std::pair<const Point*, const Point*>>& edges) {
    std::unordered_map<const Point*, std::vector<std::uint32_t>> at;
    at.reserve(edges.size());
    for (std::uint32_t i = 0; i < edges.size(); ++i) {
        at[edges[i].first].push_back(i);
        at[edges[i].second].push_back(i);
    }
    std::vector<char> used(edges.size(), 0);
    std::vector<std::vector<const Point*>> paths;
    for (std::uint32_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        used[start] = 1;
        std::vector<const Point*> path{edges[start].first, edges[start].second};
        for (;;) {
            std::vector<std::uint32_t>& next = at[path.back()];
            while (!next.empty() && used[next.back()]) next.pop_back();
            if (next.empty()) break;
            const std::uint32_t e = next.back();
            used[e] = 1;
            path.push_back(edges[e].first == path.back() ? edges[e].second : edges[e].first);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

void sort_to_sheets(SheetPlan& plan, const PlanSheetLayout& layout) {
    const std::size_t n = static_cast<std::size_t>(layout.count());
    const ViewSettings& view = plan.options.view;
    const Scene& s = plan.scene;
    // Lines are cut by a page's window: a centimetre of paper is margin enough.
    const SheetGrid near{layout, 10.0 * layout.metres_per_mm()};
    if (view.show_tin_surface) {
        std::vector<std::vector<std::pair<const Point*, const Point*>>> edges(n);
        // Every edge once: both triangles of an inner edge name it.
        std::vector<std::pair<const Point*, const Point*>> all;
        all.reserve(s.tin_triangles.size() * 3);
        for (const TinTriangle& t : s.tin_triangles) {
            if (!t.a || !t.b || !t.c) continue;
            for (auto [p, q] : {std::pair{t.a.get(), t.b.get()}, {t.b.get(), t.c.get()}, {t.c.get(), t.a.get()}})
                all.push_back(std::less<const Point*>()(p, q) ? std::pair{p, q} : std::pair{q, p});
        }
        // The first naming of each edge is kept, in the TIN's order, so the
        // file does not depend on where the points lie in memory.
        std::vector<std::uint32_t> order(all.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return all[a] < all[b]; });
        std::vector<char> repeated(all.size(), 0);
        for (std::size_t i = 1; i < order.size(); ++i) repeated[order[i]] = all[order[i]] == all[order[i - 1]];
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (repeated[i]) continue;
            const auto [p, q] = all[i];
            near.each(std::min(p->east, q->east), std::min(p->north, q->north), std::max(p->east, q->east),
                      std::max(p->north, q->north), [&](int sheet) { edges[sheet].emplace_back(p, q); });
        }
        plan.tin_paths.resize(n);
        for (std::size_t i = 0; i < n; ++i) plan.tin_paths[i] = chain_edges(edges[i]);
    }
    if (view.show_points) {
        plan.points.resize(n);
        // A point and its labels go to the sheet it lies on: the labels of
        // points off the window, clipped away, would still be found in the
        // text of the page.
        const SheetGrid labelled{layout, 0.0};
        for (const Point* p : pdf::shown_points(s, view))
            labelled.each(p->east, p->north, p->east, p->north, [&](int i) { plan.points[i].push_back(p); });
    }
    if (view.show_contours) {
        plan.runs.resize(n);
        std::vector<std::int64_t> open(n, -1);  // per sheet: the run of the current line it extends
        for (std::size_t k = 0; k < s.elevation_contours.size(); ++k) {
            const bool thick = s.elevation_contours[k].thick;
            const bool gapped = view.show_contour_labels && plan.gapped.gapped[k];
            for (const Polyline& line : gapped ? plan.gapped.lines[k] : plan.smoothed[k]) {
                std::fill(open.begin(), open.end(), -1);
                for (std::uint32_t i = 1; i < line.size(); ++i) {
                    const EastNorth& a = line[i - 1];
                    const EastNorth& b = line[i];
                    near.each(std::min(a.east, b.east), std::min(a.north, b.north), std::max(a.east, b.east),
                              std::max(a.north, b.north), [&](int sheet) {
                                  auto& runs = plan.runs[sheet];
                                  if (open[sheet] >= 0 && runs[open[sheet]].last == i - 1) {
                                      runs[open[sheet]].last = i;
                                      return;
                                  }
                                  open[sheet] = static_cast<std::int64_t>(runs.size());
                                  runs.push_back({&line, i - 1, i, thick});
                              });
                }
            }
        }
    }
}

void contours(pdf::Page& page, const std::vector<Run>& runs) {
    page.colour(kContourBrown);
    std::vector<EastNorth> part;
    for (bool thick : {false, true}) {
        page.width(thick ? 0.25 * kMm : 0.1 * kMm);
        for (const Run& r : runs) {
            if (r.thick != thick) continue;
            part.assign(r.line->begin() + r.first, r.line->begin() + r.last + 1);
            page.polyline(
                part, [](const EastNorth& v) { return std::pair{v.east, v.north}; }, false);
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

void draw_plan(pdf::Page& page, const SheetPlan& plan, int sheet, SheetWriters& writers) {
    const ViewSettings& view = plan.options.view;
    const Scene& s = plan.scene;
    page.width(0.5);
    if (view.show_surface_contours) pdf::boundary_layer(page, s);
    if (view.show_tin_surface) {
        page.width(0.25);
        page.colour({0.5, 0.5, 0.5});
        for (std::size_t i = 0; i < plan.tin_paths[sheet].size(); ++i) {
            page.polyline(
                plan.tin_paths[sheet][i], [](const Point* p) { return std::pair{p->east, p->north}; }, false);
            if (i % 512 == 511) page.stroke();  // keeps cairo's path small
        }
        page.stroke();
        page.width(0.5);
    }
    if (view.show_contours) {
        contours(page, plan.runs[sheet]);
        if (view.show_contour_labels)
            contour_labels(page, writers.contour_text, plan.labels, plan.labels.text_height * page.map().scale,
                           writers.window);
        page.width(0.5);
    }
    if (view.show_structure_lines) pdf::structural_line_layer(page, s);
    // Point labels as the DXF drawing places them: h high, h to the right,
    // the name h above the point, the height h and the description 3h below.
    if (view.show_points) {
        const double h = plan.labels.text_height * page.map().scale;
        pdf::draw_points(page, plan.points[sheet], view, {h / kCapHeight, h, -h, h, h, h, 3 * h, 0.5 * kMm, true, writers.window},
                          &writers.point_text);
    }
    if (view.show_symbols) {
        pdf::linear_symbols(page, s);
        pdf::area_symbols(page, s, plan.k);
    }
}

ExportedParts drawn_parts(const ViewSettings& v) {
    ExportedParts p;
    p.tin = v.show_tin_surface;
    p.contours = v.show_contours;
    p.structural_lines = v.show_structure_lines;
    p.symbols = v.show_symbols;
    p.grid = false;
    return p;
}

}  // namespace

std::string write_plan_sheets(const Scene& scene, const ExportOptions& options, const PlanSheetOptions& sheets,
                              const std::filesystem::path& path) {
    std::string problem = non_finite_problem(scene, drawn_parts(options.view), options.language);
    if (!problem.empty()) return problem;
    const std::optional<PlanSheetLayout> layout = plan_sheet_layout(scene, sheets, options.language, &problem);
    if (!layout) return problem;

    // The labels as placed for the survey scale; on a sheet of another
    // scale they keep their ground size.
    ContourLabels placed;
    const ContourLabels* labels = options.contour_labels;
    if (!labels) {
        placed = place_contour_labels(scene, contour_label_settings(options));
        labels = &placed;
    }
    SheetPlan plan{scene, options, *labels, symbol_scale_factor(options.survey_scale), {}, {}, {}, {}, {}};
    plan.smoothed.reserve(scene.elevation_contours.size());
    for (const ElevationContour& c : scene.elevation_contours) {
        std::vector<Polyline> lines;
        lines.reserve(c.polylines.size());
        for (const Polyline& line : c.polylines)
            lines.push_back(simplified(_chaikin_smooth(line, 1), 0.05 * layout->metres_per_mm()));
        plan.smoothed.push_back(std::move(lines));
    }
    plan.gapped = cut_contours_under_labels(plan.smoothed, *labels);
    sort_to_sheets(plan, *layout);

    pdf::SheetTexts texts;
    texts.project_name = options.project_name;
    texts.interval = interval_text(options.contour_height);
    texts.date = sheets.date.empty() ? today(options.language) : sheets.date;
    texts.language = options.language;

    const double width = layout->page_width * kMm, height = layout->page_height * kMm;
    const double per_metre = 1000.0 / layout->scale * kMm;  // points on the paper per metre on the ground
    return replace_file(path, [&](std::FILE* f) {
        StreamTarget target{f};
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write_chunk, &target, width, height);
        cairo_t* cr = cairo_create(surface);
        auto release = [&] {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        };
        try {
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
                throw std::runtime_error(std::string("the PDF writer is not available: ") +
                                         cairo_status_to_string(cairo_surface_status(surface)));
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, options.project_name.c_str());
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Korvel");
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
                    page.cull_to(map_x - 10 * kMm, map_top - 10 * kMm, map_x + map_w + 10 * kMm,
                                 map_top + map_h + 10 * kMm);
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
            cairo_surface_finish(surface);
            cairo_status_t status = cairo_status(cr);
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
            if (target.error) throw std::runtime_error(path.string() + ": " + std::strerror(target.error));
            if (status != CAIRO_STATUS_SUCCESS)
                throw std::runtime_error(path.string() + ": " + cairo_status_to_string(status));
        } catch (...) {
            release();
            throw;
        }
        release();
    });
}

}  // namespace korvel

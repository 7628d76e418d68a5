/*
 * Renders a scene as cairo vector layers on a single page. write_pdf refuses bad coordinates or an
 * unusable extent, then fits the extent to the page with pdf_page_map and hands the resulting map
 * to one Page, through which the layer functions turn ground metres into page points. Order
 * matters: surface lines come first, then points with labels, the grid and last the symbols, whose
 * near-white fills cover what was drawn before them. Colour, width, dash and clip live in the
 * shared cairo context, so a layer that changes them for itself must put them back.
 */
#include "export/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

#include "export/export_support.h"
#include "export/pdf_document.h"
#include "export/pdf_labels.h"
#include "export/pdf_page.h"
#include "model/file_errors.h"
#include "model/file_replace.h"
#include "symbols/area_patterns.h"
#include "symbols/symbol_kinds.h"
#include "symbols/symbol_scale.h"

namespace korvel {

// Takes the bounding box of points and boundaries and picks the largest scale at which it fits.
// For eastings 500 to 1500 and northings 200 to 700 the spans are 1000 and 500 m, the ratios
// 523.28 / 1000 and 769.89 / 500, and the smaller, about 0.523 points per metre, wins.
PdfPageMap pdf_page_map(const Scene& s) {
    double minx = 0, miny = 0, maxx = 100, maxy = 100;
    bool any = false;
    auto add = [&](const PointRef& p) {
        if (!p) return;
        // The first point replaces the default box instead of widening it. Otherwise a plan near
        // easting 5000 would be stretched back to 0 and come out tiny.
        if (!any) {
            minx = maxx = p->east;
            miny = maxy = p->north;
            any = true;
            return;
        }
        minx = std::min(minx, p->east), maxx = std::max(maxx, p->east);
        miny = std::min(miny, p->north), maxy = std::max(maxy, p->north);
    };
    for (const PointRef& p : s.points) add(p);
    for (const Boundary& b : s.completed_contours)
        for (const PointRef& p : b) add(p);
    PdfPageMap m;
    // A span is at least 1 m, so a single point or a line along one axis does not divide by zero.
    const double spanx = std::max(1.0, maxx - minx), spany = std::max(1.0, maxy - miny);
    m.minx = minx, m.miny = miny;
    // 72 is the margin on both sides. The smaller ratio keeps both axes inside; since the minimum
    // sits on the margin, spare room is left at the top or on the right.
    m.scale = std::min((PdfPageMap::kWidth - 72) / spanx, (PdfPageMap::kHeight - 72) / spany);
    return m;
}

namespace {

using pdf::kBlack;
using pdf::kNearWhite;
using pdf::kThinLine;
using pdf::Page;
using pdf::Rgb;

constexpr double kMaxLabelPoints = 10000.0;

// Dereferences without a check, so lists must go through present() first.
auto point_en = [](const PointRef& p) { return std::pair{p->east, p->north}; };

// Drops null references and keeps the order, so the neighbours of a missing point become joined
// directly.
PointList present(const PointList& list) {
    PointList out;
    out.reserve(list.size());
    for (const PointRef& p : list)
        if (p) out.push_back(p);
    return out;
}

}  // namespace

namespace pdf {

void boundary_layer(Page& page, const Scene& s) {
    page.colour({1, 0, 0});
    for (const Boundary& b : s.completed_contours) page.polyline(present(b), point_en, true);
    page.stroke();
}

void contour_layer(Page& page, const Scene& s) {
    page.colour({0.59, 0.29, 0.0});
    for (const ElevationContour& c : s.elevation_contours)
        for (const Polyline& line : c.polylines)
            if (line.size() >= 2)
                page.polyline(
                    line,
                    [](const EastNorth& v) {
                        return std::pair{v.east, v.north};
                    },
                    false);
    page.stroke();
}

void tin_layer(Page& page, const Scene& s) {
    page.colour({0.5, 0.5, 0.5});
    for (const TinTriangle& t : s.tin_triangles) {
        // A triangle lacking a corner is left out whole. Complete ones draw all three sides, so an
        // edge shared by two triangles is drawn twice.
        if (!t.a || !t.b || !t.c) continue;
        page.segment(t.a->east, t.a->north, t.b->east, t.b->north);
        page.segment(t.b->east, t.b->north, t.c->east, t.c->north);
        page.segment(t.c->east, t.c->north, t.a->east, t.a->north);
        // The index comes from the element's address, so t must stay a reference into the vector.
        // If a skipped triangle falls on index 4095, the path just grows until the next multiple,
        // and the stroke after the loop draws the remainder.
        if ((&t - s.tin_triangles.data()) % 4096 == 4095) page.stroke();  // keeps cairo's path small
    }
    page.stroke();
}

void structural_line_layer(Page& page, const Scene& s) {
    page.colour({0.78, 0.08, 0.52});
    for (const StructuralLine& l : s.structural_lines) {
        PointList base = present(l.base);
        // Filtering can leave a line with one point or none, which has no segment to draw.
        if (base.size() >= 2) page.polyline(base, point_en, false);
    }
    page.stroke();
}

}  // namespace pdf

namespace {

// Mind the toggles: show_surface_contours governs the boundary rings, show_contours the elevation
// lines. These layers set a colour but no width, so they use the one write_pdf has set.
void surface_layers(pdf::Page& page, const Scene& s, const ViewSettings& view) {
    if (view.show_surface_contours) pdf::boundary_layer(page, s);
    if (view.show_contours) pdf::contour_layer(page, s);
    if (view.show_tin_surface) pdf::tin_layer(page, s);
    if (view.show_structure_lines) pdf::structural_line_layer(page, s);
}

std::string two_decimals(double v) {
    // %.2f writes a huge value out in full: the largest double takes 309 digits, plus sign, point,
    // two decimals and the terminator, which fits in 400.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

namespace pdf {

// Collects the points to draw. With structure lines on, the points generated along them are added;
// with them off, scene points bearing a generated name are left out. The pointers are borrowed
// from the scene, which must outlive the list and stay unchanged.
std::vector<const Point*> shown_points(const Scene& s, const ViewSettings& view) {
    std::vector<const Point*> drawn;
    if (!view.show_points) return drawn;
    const auto generated = generated_point_names(s);
    using Key = std::tuple<std::string, double, double, double>;
    std::set<Key> keys;
    auto key = [](const Point& p) {
        // Rounding to a millionth of a metre makes nearly equal coordinates compare equal:
        // 12.3456781 and 12.3456784 both become 12.345678.
        auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
        return Key{p.name, r(p.east), r(p.north), r(p.height)};
    };
    for (const PointRef& p : s.points) {
        if (!p || (!view.show_structure_lines && generated.count(p->name))) continue;
        // Scene points are added even if two share a key; the keys only keep the lines' generated
        // points from repeating them.
        drawn.push_back(p.get());
        if (view.show_structure_lines) keys.insert(key(*p));
    }
    // insert() reports success only for a new key, so a generated point is skipped if the scene
    // list already has it or an earlier line has added it.
    if (view.show_structure_lines)
        for (const StructuralLine& l : s.structural_lines)
            for (const PointRef& p : l.generated)
                if (p && keys.insert(key(*p)).second) drawn.push_back(p.get());
    return drawn;
}

// Draws the marks first and the labels after them. A positive placement.dot selects round dots of
// that width, otherwise rings of radius 0.7. Labels go through the caller's writer, or through a
// local one made at the placement's font size when none is given.
void draw_points(Page& page, const std::vector<const Point*>& drawn, const ViewSettings& view,
                 const PointLabelPlacement& placement, LabelWriter* writer) {
    page.colour(kBlack);
    if (placement.dot > 0) {
        // A line of no length with round caps: a dot, and a fifth of a
        // ring's bytes in the file.
        cairo_save(page.cr());
        // With cairo's butt caps a line of no length would leave no mark. The surrounding save and
        // restore keep the cap and the dot's width away from later layers.
        cairo_set_line_cap(page.cr(), CAIRO_LINE_CAP_ROUND);
        page.width(placement.dot);
        for (size_t i = 0; i < drawn.size(); ++i) {
            const double x = page.x(drawn[i]->east), y = page.y(drawn[i]->north);
            // The point is tested as a box of zero size. A skipped point still counts in i, so a
            // batch may run past 4096 before it is stroked.
            if (!Page::within_reach(x, y) || page.misses(x, y, x, y)) continue;
            cairo_move_to(page.cr(), x, y);
            cairo_line_to(page.cr(), x, y);
            if (i % 4096 == 4095) page.stroke();
        }
        page.stroke();
        cairo_restore(page.cr());
    } else {
        for (size_t i = 0; i < drawn.size(); ++i) {
            page.circle_at(page.x(drawn[i]->east), page.y(drawn[i]->north), 0.7);
            if (i % 4096 == 4095) page.stroke();
        }
        page.stroke();
    }
    // Leaves before a LabelWriter is built when no kind of label is wanted.
    if (!view.show_point_names && !view.show_point_heights && !view.show_point_descriptions) return;
    const PointLabelPlacement& o = placement;
    // Declared at function level so that a writer made here lives until the last label; it stays
    // empty when the caller supplies one.
    std::optional<LabelWriter> own;
    if (!writer) writer = &own.emplace(page.cr(), o.font_size);
    LabelWriter& labels = *writer;
    // Labels reach at most this far from their point (a long description
    // farther: it is cut at the page's edge anyway).
    const double reach = 40.0 * o.font_size + std::fabs(o.desc_dy) + std::fabs(o.name_dx);
    // The run opened here is closed after the loop, so nothing in between may return early.
    if (o.one_run) labels.begin_run();
    for (const Point* p : drawn) {
        const double x = page.x(p->east), y = page.y(p->north);
        if (!Page::within_reach(x, y) || page.misses(x - reach, y - reach, x + reach, y + reach)) continue;
        // Each label's own start is tested, so near the page's edge a point can show its name yet
        // lose its height or description.
        if (view.show_point_names && o.starts_inside(x + o.name_dx, y + o.name_dy))
            labels.draw(x + o.name_dx, y + o.name_dy, p->name);
        if (view.show_point_heights && o.starts_inside(x + o.height_dx, y + o.height_dy))
            labels.draw(x + o.height_dx, y + o.height_dy, two_decimals(p->height));
        if (view.show_point_descriptions && !p->annotation.empty() && o.starts_inside(x + o.desc_dx, y + o.desc_dy))
            labels.draw(x + o.desc_dx, y + o.desc_dy, p->annotation);
    }
    if (o.one_run) labels.end_run();
}

void points_layer(Page& page, const Scene& s, const ViewSettings& view, const PointLabelPlacement& placement) {
    // Without this check an empty list would still reach draw_points and could build a LabelWriter
    // for nothing.
    if (!view.show_points) return;
    draw_points(page, shown_points(s, view), view, placement);
}

}  // namespace pdf

namespace {

void grid_layer(pdf::Page& page, const Scene& s, const ExportOptions& o) {
    if (!o.show_grid || s.grid_nodes.empty()) return;
    // Half of a 6 mm cross at the survey scale, in ground metres: for a scale number of 500, 6 *
    // 500 / 1000 / 2 = 1.5 m. The printed size then follows the page's own scale.
    const double half = 6.0 * survey_scale_number(o.survey_scale) / 1000.0 / 2.0;
    page.colour({46 / 255.0, 125 / 255.0, 50 / 255.0});
    for (const EastNorth& g : s.grid_nodes) {
        const double x = page.x(g.east), y = page.y(g.north);
        // Arm lengths are differences of projected positions. They can come out as zero, for
        // instance when a tiny arm is lost in rounding beside a large coordinate; 1 point then
        // keeps the cross visible.
        double hx = std::fabs(page.x(g.east + half) - x), hy = std::fabs(page.y(g.north + half) - y);
        if (hx == 0) hx = 1;
        if (hy == 0) hy = 1;
        page.segment_at(x - hx, y, x + hx, y);
        page.segment_at(x, y - hy, x, y + hy);
    }
    page.stroke();
}

}  // namespace

namespace pdf {

struct LinearStyle {
    LinearKind kind;
    Rgb colour;
};

// Paints each symbol completely before the next: background, upper edge, lower edge, strokes,
// circles. A later symbol's background can therefore cover parts of an earlier one.
void linear_symbols(Page& page, const Scene& s) {
    const Rgb brown{139 / 255.0, 69 / 255.0, 19 / 255.0};
    // In the order of LinearKind.
    const LinearStyle kinds[] = {{LinearKind::Cliff, brown},
                                 {LinearKind::Rock, brown},
                                 {LinearKind::Slope, kBlack},
                                 {LinearKind::SlopeFortified, kBlack}};
    // The call is qualified with korvel:: because this function hides the one of the same name
    // that supplies the symbols.
    for (const LinearStyle& kind : kinds)
        for (const LinearSymbol& sym : korvel::linear_symbols(s, kind.kind)) {
            const PointList upper = present(sym.upper), lower = present(sym.lower);
            if (upper.size() >= 2 && lower.size() >= 2) {
                PointList ring = upper;
                // The lower edge is appended backwards so that the outline runs round the symbol
                // without crossing itself: upper A B C and lower D E F give A B C F E D.
                ring.insert(ring.end(), lower.rbegin(), lower.rend());
                page.colour(kNearWhite);
                page.polyline(ring, point_en, true);
                page.fill();
            }
            page.colour(kind.colour);
            if (upper.size() >= 2) {
                page.width(kThinLine);
                page.solid();
                page.polyline(upper, point_en, false);
                page.stroke();
            }
            if (lower.size() >= 2) {
                page.width(kThinLine);
                page.dash({6, 4});
                page.polyline(lower, point_en, false);
                page.stroke();
                // Back to solid at once, or the dashes would carry over to whatever is stroked
                // next.
                page.solid();
            }
            if (!sym.strokes.empty()) {
                page.width(kThinLine);
                page.solid();
                for (const Stroke& st : sym.strokes) page.segment(st.e1, st.n1, st.e2, st.n2);
                page.stroke();
            }
            if (kind.kind == LinearKind::SlopeFortified && !sym.circles.empty()) {
                page.width(kThinLine);
                page.colour(kBlack);
                for (const SlopeCircle& c : sym.circles) {
                    // The radius is in ground metres, converted as a difference of projected
                    // eastings; a zero result becomes 0.5 points so that the circle can be seen.
                    double r = std::fabs(page.x(c.e + c.r) - page.x(c.e));
                    page.circle_at(page.x(c.e), page.y(c.n), r == 0 ? 0.5 : r);
                }
                page.stroke();
            }
        }
}

// Outlines each area with dashes, then repeats its kind's glyph at the nodes pattern_nodes gives
// for the contour. Glyph offsets are in ground metres from the node; k only goes into the pattern
// style.
void area_symbols(Page& page, const Scene& s, double k) {
    struct AreaList {
        const std::vector<AreaSymbol> Scene::*list;
        AreaKind kind;
    };
    const AreaList lists[] = {{&Scene::forest_areas, AreaKind::Forest},
                              {&Scene::grass_areas, AreaKind::Grass},
                              {&Scene::bush_areas, AreaKind::Bushes},
                              {&Scene::stone_areas, AreaKind::Stones},
                              {&Scene::lawn_areas, AreaKind::Lawn}};
    const double scale = page.map().scale;
    std::vector<EastNorth> nodes;
    for (const AreaList& l : lists) {
        // The style depends on the kind, k and the page scale, not on the area, so one per kind is
        // enough.
        const PatternStyle style = pattern_style(l.kind, PatternOutput::Pdf, k, scale);
        for (const AreaSymbol& a : s.*l.list) {
            const PointList ring = present(a.contour);
            if (ring.size() < 3) continue;
            page.colour(kBlack);
            page.dash({3, 2});
            page.polyline(ring, point_en, true);
            page.stroke();
            page.solid();
            auto positions = edge_positions(a.contour);
            // The outline is already stroked here, so an area whose pattern cannot be worked out
            // still shows its contour. The positions come from the unfiltered contour, not from
            // ring.
            if (!positions || pattern_nodes(*positions, style, nodes) != PatternStatus::Ok) continue;
            const Glyph& g = style.glyph;
            if (l.kind == AreaKind::Stones) {
                // A cairo clip can only shrink, so the restore below is what frees later drawing
                // from this area. cairo_clip also uses up the ring's path, which keeps the ring
                // itself out of the fill.
                cairo_save(page.cr());
                page.polyline(ring, point_en, true);
                cairo_clip(page.cr());
                for (const EastNorth& node : nodes)
                    for (const GlyphTriangle& t : g.triangles) {
                        std::vector<std::pair<double, double>> v;
                        for (const EastNorth& c : t.v)
                            v.emplace_back(page.x(node.east + c.east), page.y(node.north + c.north));
                        page.polygon(std::move(v));
                    }
                page.fill();
                cairo_restore(page.cr());
                continue;
            }
            for (const EastNorth& node : nodes) {
                for (const GlyphSegment& sg : g.segments)
                    page.segment(node.east + sg.e1, node.north + sg.n1, node.east + sg.e2, node.north + sg.n2);
                for (const GlyphCircle& c : g.circles) {
                    // Filled circles wait for a path of their own: filling this one would also
                    // blacken the open circles.
                    if (c.filled) continue;
                    page.circle_at(page.x(node.east + c.e), page.y(node.north + c.n), c.r * scale);
                }
            }
            page.stroke();
            // The small bush circles: filled black and stroked.
            bool any_filled = false;
            for (const EastNorth& node : nodes)
                for (const GlyphCircle& c : g.circles)
                    if (c.filled) {
                        page.circle_at(page.x(node.east + c.e), page.y(node.north + c.n), c.r * scale);
                        any_filled = true;
                    }
            if (any_filled) {
                // Preserving the path lets the stroke that follows outline the same circles.
                cairo_fill_preserve(page.cr());
                page.stroke();
            }
        }
    }
}

}  // namespace pdf

// Both checks run before replace_file is called, so a refused plan never gets as far as the file.
std::string write_pdf(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path) {
    std::string problem = non_finite_problem(scene, page_parts(options.view, options.show_grid), options.language);
    if (!problem.empty()) return problem;
    const PdfPageMap map = pdf_page_map(scene);
    // Written as a negation so that NaN fails too. Finite coordinates can still get here with a
    // useless scale: from -1e308 to 1e308 the span overflows to infinity and the scale becomes 0.
    if (!(map.scale > 0.0) || !std::isfinite(map.scale))
        return Tr3{"Протяжённость плана слишком велика для страницы", "The plan's extent is too large for the page",
                   "平面圖範圍過大，無法放入頁面"}
            .in(options.language);

    return replace_file(path, [&](std::FILE* f) {
        pdf::write_pdf_document(f, path, PdfPageMap::kWidth, PdfPageMap::kHeight, "Korvel Export", [&](cairo_t* cr) {
            // Width and colour for the layers that follow; the surface layers depend on this
            // width.
            cairo_set_line_width(cr, 0.5);
            cairo_set_source_rgb(cr, 0, 0, 0);
            pdf::Page page(cr, map);
            surface_layers(page, scene, options.view);
            // Labels at least 4 points high; at most a size a face can still
            // be set in (far beyond the page: only a scale denominator in
            // the millions comes near it).
            const double t = 4.0 * (label_scale_number(options.survey_scale) / 1000.0) * 2.83465;
            // t is 4 mm in points, scaled by the label scale over 1000: 11.34 for 1000, 5.67 for
            // 500 and 2.83 for 250. Only the font size is clamped, so 2.83 is raised to 4 while
            // the offsets still follow the unclamped t, with d = 4.25.
            const double d = 1.5 * t;
            pdf::points_layer(page, scene, options.view, {std::clamp(t, 4.0, kMaxLabelPoints), d, -d, d, d, d, 3 * d});
            grid_layer(page, scene, options);
            if (options.view.show_symbols) {
                pdf::linear_symbols(page, scene);
                pdf::area_symbols(page, scene, symbol_scale_factor(options.survey_scale));
            }
            cairo_show_page(cr);
        });
    });
}

}  // namespace korvel

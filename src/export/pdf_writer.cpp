#include "export/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <tuple>

#include "export/export_support.h"
#include "export/pdf_labels.h"
#include "model/file_errors.h"
#include "model/file_replace.h"
#include "symbols/area_patterns.h"
#include "symbols/symbol_scale.h"

namespace korvel {

PdfPageMap pdf_page_map(const Scene& s) {
    double minx = 0, miny = 0, maxx = 100, maxy = 100;
    bool any = false;
    auto add = [&](const PointRef& p) {
        if (!p) return;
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
    const double spanx = std::max(1.0, maxx - minx), spany = std::max(1.0, maxy - miny);
    m.minx = minx, m.miny = miny;
    m.scale = std::min((PdfPageMap::kWidth - 72) / spanx, (PdfPageMap::kHeight - 72) / spany);
    return m;
}

namespace {

constexpr double kThinLine = 0.283465;  // 0.1 mm
constexpr double kMaxLabelPoints = 10000.0;

struct Rgb {
    double r, g, b;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kNearWhite{254 / 255.0, 254 / 255.0, 254 / 255.0};

// Drawing on the page in world coordinates; cairo's y runs downwards.
class Page {
public:
    Page(cairo_t* cr, const PdfPageMap& m) : cr_(cr), m_(m) {}
    cairo_t* cr() const { return cr_; }
    const PdfPageMap& map() const { return m_; }
    double x(double east) const { return finite(m_.x(east)); }
    double y(double north) const { return finite(PdfPageMap::kHeight - m_.y(north)); }

    void colour(const Rgb& c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
    void width(double w) { cairo_set_line_width(cr_, w); }
    void dash(std::initializer_list<double> on_off) {
        const std::vector<double> d(on_off);
        cairo_set_dash(cr_, d.data(), static_cast<int>(d.size()), 0.0);
    }
    void solid() { cairo_set_dash(cr_, nullptr, 0, 0.0); }

    // Everything is drawn within a window far beyond the page: cairo's fixed
    // point cannot hold page positions much past a million points, and a
    // symbol blown up by an absurd scale would have it tessellate for
    // minutes. What lies outside the window is cut off there (a polygon by
    // the window's edges, a line at its ends); it could not be seen anyway.
    static constexpr double kReach = 1.0e5;

    void segment(double e1, double n1, double e2, double n2) { segment_at(x(e1), y(n1), x(e2), y(n2)); }
    // A line between two page positions, cut to the window.
    void segment_at(double x1, double y1, double x2, double y2) {
        double t0 = 0.0, t1 = 1.0;
        const double dx = x2 - x1, dy = y2 - y1;
        // Liang-Barsky: each window edge narrows the visible parameter range.
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x1 + kReach, kReach - x1, y1 + kReach, kReach - y1};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0.0) {
                if (q[i] < 0.0) return;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0.0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            if (t0 > t1) return;
        }
        cairo_move_to(cr_, x1 + t0 * dx, y1 + t0 * dy);
        cairo_line_to(cr_, x1 + t1 * dx, y1 + t1 * dy);
    }
    template <class Range, class Get>
    void polyline(const Range& pts, Get get, bool close) {
        std::vector<std::pair<double, double>> v;
        for (const auto& p : pts) {
            auto [e, n] = get(p);
            v.emplace_back(x(e), y(n));
        }
        path(v, close);
    }
    // A polygon of page positions (closed implicitly).
    void polygon(std::vector<std::pair<double, double>> v) { path(v, true); }
    // A circle of `radius` points about a page position, as cubic arcs:
    // four for the small circles of a plan, a few more for very large ones
    // (within 0.1 point of the circle; cairo's own arc would split a huge
    // circle into millions of pieces). A circle that misses the window, or
    // whose radius alone is beyond it, is left out.
    void circle_at(double dx, double dy, double radius) {
        if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(radius))
            throw std::runtime_error("a position on the page is not a finite number");
        const double r = std::fabs(radius);
        if (r > kReach || std::fabs(dx) - r > kReach || std::fabs(dy) - r > kReach) return;
        const int n = static_cast<int>(std::clamp(std::ceil(4.0 * std::pow(2.7e-3 * r, 1.0 / 6.0)), 4.0, 1024.0));
        const double step = 2 * M_PI / n, handle = 4.0 / 3.0 * std::tan(step / 4) * r;
        cairo_new_sub_path(cr_);
        cairo_move_to(cr_, dx + r, dy);
        for (int i = 0; i < n; ++i) {
            const double a0 = i * step, a1 = (i + 1) * step;
            const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
            cairo_curve_to(cr_, dx + r * c0 - handle * s0, dy + r * s0 + handle * c0, dx + r * c1 + handle * s1,
                           dy + r * s1 - handle * c1, dx + r * c1, dy + r * s1);
        }
        cairo_close_path(cr_);
    }
    static bool within_reach(double x, double y) { return std::fabs(x) <= kReach && std::fabs(y) <= kReach; }
    void stroke() { cairo_stroke(cr_); }
    void fill() { cairo_fill(cr_); }

private:
    using Vertices = std::vector<std::pair<double, double>>;
    void path(Vertices& v, bool close) {
        if (v.empty()) return;
        const bool inside =
            std::all_of(v.begin(), v.end(), [](const auto& p) { return within_reach(p.first, p.second); });
        if (!inside) {
            if (!close) {
                for (size_t i = 1; i < v.size(); ++i)
                    segment_at(v[i - 1].first, v[i - 1].second, v[i].first, v[i].second);
                return;
            }
            v = clip_to_window(v);
            if (v.size() < 3) return;
        }
        cairo_move_to(cr_, v[0].first, v[0].second);
        for (size_t i = 1; i < v.size(); ++i) cairo_line_to(cr_, v[i].first, v[i].second);
        if (close) cairo_close_path(cr_);
    }
    // Sutherland-Hodgman against the window's four edges.
    static Vertices clip_to_window(const Vertices& in) {
        Vertices cur = in;
        for (int edge = 0; edge < 4 && !cur.empty(); ++edge) {
            const int axis = edge / 2;
            const double limit = edge % 2 ? kReach : -kReach;
            auto coord = [axis](const std::pair<double, double>& p) { return axis ? p.second : p.first; };
            auto keep = [&](const std::pair<double, double>& p) {
                return edge % 2 ? coord(p) <= limit : coord(p) >= limit;
            };
            Vertices out;
            for (size_t i = 0; i < cur.size(); ++i) {
                const auto& a = cur[i];
                const auto& b = cur[(i + 1) % cur.size()];
                const bool ka = keep(a), kb = keep(b);
                if (ka) out.push_back(a);
                if (ka != kb) {
                    const double t = (limit - coord(a)) / (coord(b) - coord(a));
                    out.emplace_back(a.first + t * (b.first - a.first), a.second + t * (b.second - a.second));
                }
            }
            cur = std::move(out);
        }
        return cur;
    }
    static double finite(double v) {
        if (!std::isfinite(v)) throw std::runtime_error("a position on the page is not a finite number");
        return v;
    }
    cairo_t* cr_;
    PdfPageMap m_;
};

auto point_en = [](const PointRef& p) { return std::pair{p->east, p->north}; };

PointList present(const PointList& list) {
    PointList out;
    out.reserve(list.size());
    for (const PointRef& p : list)
        if (p) out.push_back(p);
    return out;
}

void surface_layers(Page& page, const Scene& s, const ViewSettings& view) {
    if (view.show_surface_contours) {
        page.colour({1, 0, 0});
        for (const Boundary& b : s.completed_contours) page.polyline(present(b), point_en, true);
        page.stroke();
    }
    if (view.show_contours) {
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
    if (view.show_tin_surface) {
        page.colour({0.5, 0.5, 0.5});
        for (const TinTriangle& t : s.tin_triangles) {
            if (!t.a || !t.b || !t.c) continue;
            page.segment(t.a->east, t.a->north, t.b->east, t.b->north);
            page.segment(t.b->east, t.b->north, t.c->east, t.c->north);
            page.segment(t.c->east, t.c->north, t.a->east, t.a->north);
            if ((&t - s.tin_triangles.data()) % 4096 == 4095) page.stroke();  // keeps cairo's path small
        }
        page.stroke();
    }
    if (view.show_structure_lines) {
        page.colour({0.78, 0.08, 0.52});
        for (const StructuralLine& l : s.structural_lines) {
            PointList base = present(l.base);
            if (base.size() >= 2) page.polyline(base, point_en, false);
        }
        page.stroke();
    }
}

std::string two_decimals(double v) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

void points_layer(Page& page, const Scene& s, const ExportOptions& o) {
    const ViewSettings& view = o.view;
    if (!view.show_points) return;
    const double t = 4.0 * (label_scale_number(o.survey_scale) / 1000.0) * 2.83465;
    const double d = 1.5 * t;
    const auto generated = generated_point_names(s);
    std::vector<const Point*> drawn;
    using Key = std::tuple<std::string, double, double, double>;
    std::set<Key> keys;
    auto key = [](const Point& p) {
        auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
        return Key{p.name, r(p.east), r(p.north), r(p.height)};
    };
    for (const PointRef& p : s.points) {
        if (!p || (!view.show_structure_lines && generated.count(p->name))) continue;
        drawn.push_back(p.get());
        if (view.show_structure_lines) keys.insert(key(*p));
    }
    if (view.show_structure_lines)
        for (const StructuralLine& l : s.structural_lines)
            for (const PointRef& p : l.generated)
                if (p && keys.insert(key(*p)).second) drawn.push_back(p.get());

    page.colour(kBlack);
    for (size_t i = 0; i < drawn.size(); ++i) {
        page.circle_at(page.x(drawn[i]->east), page.y(drawn[i]->north), 0.7);
        if (i % 4096 == 4095) page.stroke();
    }
    page.stroke();
    if (!view.show_point_names && !view.show_point_heights && !view.show_point_descriptions) return;
    // At least 4 points; at most a size a face can still be set in (far beyond
    // the page: only a scale denominator in the millions comes near it).
    pdf::LabelWriter labels(page.cr(), std::clamp(t, 4.0, kMaxLabelPoints));
    for (const Point* p : drawn) {
        const double x = page.x(p->east), y = page.y(p->north);
        if (!Page::within_reach(x, y)) continue;
        if (view.show_point_names) labels.draw(x + d, y - d, p->name);
        if (view.show_point_heights) labels.draw(x + d, y + d, two_decimals(p->height));
        if (view.show_point_descriptions && !p->annotation.empty()) labels.draw(x + d, y + 3 * d, p->annotation);
    }
}

void grid_layer(Page& page, const Scene& s, const ExportOptions& o) {
    if (!o.show_grid || s.grid_nodes.empty()) return;
    const double half = 6.0 * survey_scale_number(o.survey_scale) / 1000.0 / 2.0;
    page.colour({46 / 255.0, 125 / 255.0, 50 / 255.0});
    for (const EastNorth& g : s.grid_nodes) {
        const double x = page.x(g.east), y = page.y(g.north);
        double hx = std::fabs(page.x(g.east + half) - x), hy = std::fabs(page.y(g.north + half) - y);
        if (hx == 0) hx = 1;
        if (hy == 0) hy = 1;
        page.segment_at(x - hx, y, x + hx, y);
        page.segment_at(x, y - hy, x, y + hy);
    }
    page.stroke();
}

struct LinearKind {
    const std::vector<LinearSymbol> Scene::*list;
    Rgb colour;
    bool fortified;
};

void linear_symbols(Page& page, const Scene& s) {
    const Rgb brown{139 / 255.0, 69 / 255.0, 19 / 255.0};
    const LinearKind kinds[] = {{&Scene::cliff_symbols, brown, false},
                                {&Scene::rock_symbols, brown, false},
                                {&Scene::slope_symbols, kBlack, false},
                                {&Scene::slope_fortified_symbols, kBlack, true}};
    for (const LinearKind& kind : kinds)
        for (const LinearSymbol& sym : s.*kind.list) {
            const PointList upper = present(sym.upper), lower = present(sym.lower);
            if (upper.size() >= 2 && lower.size() >= 2) {
                PointList ring = upper;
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
                page.solid();
            }
            if (!sym.strokes.empty()) {
                page.width(kThinLine);
                page.solid();
                for (const Stroke& st : sym.strokes) page.segment(st.e1, st.n1, st.e2, st.n2);
                page.stroke();
            }
            if (kind.fortified && !sym.circles.empty()) {
                page.width(kThinLine);
                page.colour(kBlack);
                for (const SlopeCircle& c : sym.circles) {
                    double r = std::fabs(page.x(c.e + c.r) - page.x(c.e));
                    page.circle_at(page.x(c.e), page.y(c.n), r == 0 ? 0.5 : r);
                }
                page.stroke();
            }
        }
}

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
            if (!positions || pattern_nodes(*positions, style, nodes) != PatternStatus::Ok) continue;
            const Glyph& g = style.glyph;
            if (l.kind == AreaKind::Stones) {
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
                cairo_fill_preserve(page.cr());
                page.stroke();
            }
        }
    }
}

ExportedParts drawn_parts(const ViewSettings& v, bool grid) {
    ExportedParts p;
    p.points = true;      // the extent
    p.boundaries = true;  // the extent
    p.tin = v.show_tin_surface;
    p.contours = v.show_contours;
    p.structural_lines = v.show_structure_lines;
    p.symbols = v.show_symbols;
    p.grid = grid;
    return p;
}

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

}  // namespace

std::string write_pdf(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path) {
    std::string problem = non_finite_problem(scene, drawn_parts(options.view, options.show_grid), options.language);
    if (!problem.empty()) return problem;
    const PdfPageMap map = pdf_page_map(scene);
    if (!(map.scale > 0.0) || !std::isfinite(map.scale))
        return Tr3{"Протяжённость плана слишком велика для страницы", "The plan's extent is too large for the page",
                   "平面圖範圍過大，無法放入頁面"}
            .in(options.language);

    return replace_file(path, [&](std::FILE* f) {
        StreamTarget target{f};
        cairo_surface_t* surface =
            cairo_pdf_surface_create_for_stream(write_chunk, &target, PdfPageMap::kWidth, PdfPageMap::kHeight);
        cairo_t* cr = cairo_create(surface);
        auto release = [&] {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        };
        try {
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
                throw std::runtime_error(std::string("the PDF writer is not available: ") +
                                         cairo_status_to_string(cairo_surface_status(surface)));
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Korvel Export");
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Korvel");
            cairo_set_line_width(cr, 0.5);
            cairo_set_source_rgb(cr, 0, 0, 0);
            Page page(cr, map);
            surface_layers(page, scene, options.view);
            points_layer(page, scene, options);
            grid_layer(page, scene, options);
            if (options.view.show_symbols) {
                linear_symbols(page, scene);
                area_symbols(page, scene, symbol_scale_factor(options.survey_scale));
            }
            cairo_show_page(cr);
            cairo_surface_finish(surface);
            cairo_status_t status = cairo_status(cr);
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
            if (target.error) throw_write_error(target.error);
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

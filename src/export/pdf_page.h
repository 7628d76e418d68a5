#pragma once
// Drawing the plan on a PDF page in world coordinates, shared by the one-page
// export and the plan sheets: the page mapping, the pens, and the layers as
// the one-page export draws them.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "export/export_options.h"
#include "export/pdf_writer.h"
#include "model/scene.h"

namespace korvel::pdf {

// World to page: x = x0 + (east - minx) scale, y = y0 + (north - miny) scale
// with y upwards from the bottom of a page `height` points high.
struct PageGeometry {
    double x0 = 0.0, y0 = 0.0, minx = 0.0, miny = 0.0, scale = 1.0, height = PdfPageMap::kHeight;
    double x(double east) const { return x0 + (east - minx) * scale; }
    double y(double north) const { return y0 + (north - miny) * scale; }
};

inline constexpr double kThinLine = 0.283465;  // 0.1 mm

struct Rgb {
    double r, g, b;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kNearWhite{254 / 255.0, 254 / 255.0, 254 / 255.0};

// Drawing on the page in world coordinates; cairo's y runs downwards.
class Page {
public:
    Page(cairo_t* cr, const PdfPageMap& m) : cr_(cr), m_{PdfPageMap::kMargin, PdfPageMap::kMargin, m.minx, m.miny,
                                                             m.scale, PdfPageMap::kHeight} {}
    Page(cairo_t* cr, const PageGeometry& g) : cr_(cr), m_(g) {}
    cairo_t* cr() const { return cr_; }
    const PageGeometry& map() const { return m_; }
    double x(double east) const { return finite(m_.x(east)); }
    double y(double north) const { return finite(m_.height - m_.y(north)); }
    // Only what meets this box of page positions (cairo's y downwards) is
    // drawn; without it, everything.
    void cull_to(double x0, double y0, double x1, double y1) { cull_ = {x0, y0, x1, y1}, culling_ = true; }
    bool misses(double x0, double y0, double x1, double y1) const {
        return culling_ && (x1 < cull_[0] || x0 > cull_[2] || y1 < cull_[1] || y0 > cull_[3]);
    }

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
        if (misses(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) return;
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
        if (misses(dx - r, dy - r, dx + r, dy + r)) return;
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
        if (culling_) {
            double x0 = v[0].first, y0 = v[0].second, x1 = x0, y1 = y0;
            for (const auto& [px, py] : v)
                x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
            if (misses(x0, y0, x1, y1)) return;
            if (!close) {
                // Of an open line only the runs of segments that meet the
                // box, each a piece of its own.
                bool open = false;
                for (size_t i = 1; i < v.size(); ++i) {
                    const auto& [ax, ay] = v[i - 1];
                    const auto& [bx, by] = v[i];
                    if (misses(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by))) {
                        open = false;
                        continue;
                    }
                    if (!within_reach(ax, ay) || !within_reach(bx, by)) {
                        segment_at(ax, ay, bx, by);
                        open = false;
                        continue;
                    }
                    if (!open) cairo_move_to(cr_, ax, ay);
                    cairo_line_to(cr_, bx, by);
                    open = true;
                }
                return;
            }
        }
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
    PageGeometry m_;
    std::array<double, 4> cull_{};
    bool culling_ = false;
};

// ---- the layers of the one-page export (pdf_writer.cpp) ---------------------

void boundary_layer(Page& page, const Scene& s);
void contour_layer(Page& page, const Scene& s);  // straight segments, one pen
void tin_layer(Page& page, const Scene& s);
void structural_line_layer(Page& page, const Scene& s);

// Where the point labels go: the font size and each label's offset from
// its point, in points (cairo's y downwards), left end of the base line.
struct PointLabelPlacement {
    double font_size = 4.0;
    double name_dx = 0, name_dy = 0, height_dx = 0, height_dy = 0, desc_dx = 0, desc_dy = 0;
    // A point as a round dot this wide instead of the ring of 0.7 points.
    double dot = 0.0;
    // The labels of plain ASCII shown in one run of glyphs.
    bool one_run = false;
    // When set (x0 < x1), only labels that start inside this box of page
    // positions are drawn: a label clipped away whole stays out of the file.
    std::array<double, 4> window{0, 0, 0, 0};
    bool starts_inside(double x, double y) const {
        return !(window[0] < window[2]) || (x >= window[0] && x <= window[2] && y >= window[1] && y <= window[3]);
    }
};
// The points, and their labels as the View toggles show them.
void points_layer(Page& page, const Scene& s, const ViewSettings& view, const PointLabelPlacement& labels);
// The same in two steps: which points are drawn (each once), then drawing
// them (with the given writer of the labels' size, or one of its own).
class LabelWriter;
std::vector<const Point*> shown_points(const Scene& s, const ViewSettings& view);
void draw_points(Page& page, const std::vector<const Point*>& points, const ViewSettings& view,
                 const PointLabelPlacement& labels, LabelWriter* writer = nullptr);
void linear_symbols(Page& page, const Scene& s);
void area_symbols(Page& page, const Scene& s, double k);

}  // namespace korvel::pdf

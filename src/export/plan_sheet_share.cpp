#include "export/plan_sheet_share.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <unordered_map>

#include "export/pdf_page.h"

namespace korvel::sheets {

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

namespace {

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

}  // namespace

namespace {

// Lines are cut by a page's window: a centimetre of paper is margin enough.
SheetGrid near_sheets(const PlanSheetLayout& layout) { return {layout, 10.0 * layout.metres_per_mm()}; }

}  // namespace

void share_tin(SheetShare& plan, const Scene& s, const ViewSettings& view, const PlanSheetLayout& layout,
               unsigned threads) {
    if (!view.show_tin_surface) return;
    const std::size_t n = static_cast<std::size_t>(layout.count());
    const SheetGrid near = near_sheets(layout);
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
    plan.tin_paths.assign(n, {});
    // Each sheet's edges are chained on their own: the sheets are dealt out
    // to the threads in turn.
    threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(n, 1)));
    auto chain_every = [&](unsigned first) {
        for (std::size_t i = first; i < n; i += threads) plan.tin_paths[i] = chain_edges(edges[i]);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(chain_every, t);
    chain_every(0);
    for (std::thread& h : helpers) h.join();
}

void share_points(SheetShare& plan, const Scene& s, const ViewSettings& view, const PlanSheetLayout& layout) {
    if (!view.show_points) return;
    plan.points.assign(static_cast<std::size_t>(layout.count()), {});
    // A point and its labels go to the sheet it lies on: the labels of
    // points off the window, clipped away, would still be found in the
    // text of the page.
    const SheetGrid labelled{layout, 0.0};
    for (const Point* p : pdf::shown_points(s, view))
        labelled.each(p->east, p->north, p->east, p->north, [&](int i) { plan.points[i].push_back(p); });
}

void share_runs(SheetShare& plan, const Scene& s, const ViewSettings& view, const PlanSheetLayout& layout,
                const std::vector<std::vector<Polyline>>& smoothed, const GappedContours& gapped) {
    if (!view.show_contours) return;
    const std::size_t n = static_cast<std::size_t>(layout.count());
    const SheetGrid near = near_sheets(layout);
    plan.runs.assign(n, {});
    std::vector<std::int64_t> open(n, -1);  // per sheet: the run of the current line it extends
    for (std::size_t k = 0; k < s.elevation_contours.size(); ++k) {
        const bool thick = s.elevation_contours[k].thick;
        const bool cut = view.show_contour_labels && gapped.gapped[k];
        for (const Polyline& line : cut ? gapped.lines[k] : smoothed[k]) {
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

SheetShare share_out(const Scene& s, const ViewSettings& view, const PlanSheetLayout& layout,
                     const std::vector<std::vector<Polyline>>& smoothed, const GappedContours& gapped) {
    SheetShare plan;
    share_tin(plan, s, view, layout);
    share_points(plan, s, view, layout);
    share_runs(plan, s, view, layout, smoothed, gapped);
    return plan;
}

}  // namespace korvel::sheets

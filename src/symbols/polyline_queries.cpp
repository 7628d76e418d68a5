#include "symbols/polyline_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvel {

BoxGrid::BoxGrid(const std::vector<Box>& boxes) {
    const std::size_t n = boxes.size();
    if (n < 16) return;  // a scan is as quick
    Box all = boxes[0];
    for (const Box& b : boxes) {
        if (!std::isfinite(b.min_e) || !std::isfinite(b.min_n) || !std::isfinite(b.max_e) || !std::isfinite(b.max_n))
            return;
        all.min_e = std::min(all.min_e, b.min_e), all.min_n = std::min(all.min_n, b.min_n);
        all.max_e = std::max(all.max_e, b.max_e), all.max_n = std::max(all.max_n, b.max_n);
    }
    const double w = all.max_e - all.min_e, h = all.max_n - all.min_n;
    if (!(w > 0.0 || h > 0.0)) return;
    // About one item per cell, at most 4n + 16 cells.
    double cell = w * h > 0.0 ? std::sqrt(w * h / static_cast<double>(n)) : std::max(w, h) / static_cast<double>(n);
    const double limit = 4.0 * static_cast<double>(n) + 16.0;
    for (int tries = 0; tries < 64; ++tries, cell *= 1.5)
        if ((std::floor(w / cell) + 1) * (std::floor(h / cell) + 1) <= limit) break;
    nx_ = static_cast<std::size_t>(std::floor(w / cell)) + 1;
    ny_ = static_cast<std::size_t>(std::floor(h / cell)) + 1;
    if (static_cast<double>(nx_) * static_cast<double>(ny_) > limit) return;
    e0_ = all.min_e, n0_ = all.min_n, cell_ = cell;

    auto col = [&](double e) { return std::min(nx_ - 1, static_cast<std::size_t>((e - e0_) / cell_)); };
    auto row = [&](double v) { return std::min(ny_ - 1, static_cast<std::size_t>((v - n0_) / cell_)); };
    // Two passes: count the entries per cell, then place them in item order.
    std::vector<std::size_t> count(nx_ * ny_ + 1, 0);
    double entries = 0.0;
    for (const Box& b : boxes)
        entries += double(col(b.max_e) - col(b.min_e) + 1) * double(row(b.max_n) - row(b.min_n) + 1);
    if (entries > 8.0 * static_cast<double>(n) + 1e6) return;
    for (const Box& b : boxes)
        for (std::size_t j = row(b.min_n); j <= row(b.max_n); ++j)
            for (std::size_t i = col(b.min_e); i <= col(b.max_e); ++i) ++count[j * nx_ + i + 1];
    for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
    start_ = count;
    items_.resize(count.back());
    for (std::size_t k = 0; k < n; ++k) {
        const Box& b = boxes[k];
        for (std::size_t j = row(b.min_n); j <= row(b.max_n); ++j)
            for (std::size_t i = col(b.min_e); i <= col(b.max_e); ++i) items_[count[j * nx_ + i]++] = k;
    }
    enabled_ = true;
}

template <class D2>
std::size_t BoxGrid::nearest(const EastNorth& p, std::size_t count, D2 d2) const {
    std::size_t best = 0;
    double best_d2 = std::numeric_limits<double>::infinity();
    bool any = false;
    auto offer = [&](std::size_t k) {
        const double d = d2(k);
        if (!any || d < best_d2 || (d == best_d2 && k < best)) best = k, best_d2 = d, any = true;
    };
    if (!enabled_) {
        for (std::size_t k = 0; k < count; ++k) offer(k);
        return best;
    }
    // The cell of p clamped into the grid; a box point is never farther from
    // an item inside the grid than p itself.
    const double pe = std::clamp(p.east, e0_, e0_ + cell_ * static_cast<double>(nx_));
    const double pn = std::clamp(p.north, n0_, n0_ + cell_ * static_cast<double>(ny_));
    const auto cx = static_cast<std::ptrdiff_t>(std::min(nx_ - 1, static_cast<std::size_t>((pe - e0_) / cell_)));
    const auto cy = static_cast<std::ptrdiff_t>(std::min(ny_ - 1, static_cast<std::size_t>((pn - n0_) / cell_)));
    const auto nx = static_cast<std::ptrdiff_t>(nx_), ny = static_cast<std::ptrdiff_t>(ny_);
    auto visit = [&](std::ptrdiff_t i, std::ptrdiff_t j) {
        if (i < 0 || j < 0 || i >= nx || j >= ny) return;
        const std::size_t c = static_cast<std::size_t>(j * nx + i);
        for (std::size_t e = start_[c]; e < start_[c + 1]; ++e) offer(items_[e]);
    };
    const std::ptrdiff_t rings = std::max({cx, cy, nx - 1 - cx, ny - 1 - cy});
    for (std::ptrdiff_t r = 0; r <= rings; ++r) {
        if (r == 0) {
            visit(cx, cy);
        } else {
            for (std::ptrdiff_t i = cx - r; i <= cx + r; ++i) visit(i, cy - r), visit(i, cy + r);
            for (std::ptrdiff_t j = cy - r + 1; j <= cy + r - 1; ++j) visit(cx - r, j), visit(cx + r, j);
        }
        // Every item not seen yet lies at least r cells away from p.
        const double reach = static_cast<double>(r) * cell_;
        if (any && best_d2 < reach * reach * (1.0 - 1e-9)) break;
    }
    return best;
}

namespace {

std::vector<BoxGrid::Box> segment_boxes(const std::vector<EastNorth>& line) {
    std::vector<BoxGrid::Box> out;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const EastNorth &a = line[i], &b = line[i + 1];
        out.push_back({std::min(a.east, b.east), std::min(a.north, b.north), std::max(a.east, b.east),
                       std::max(a.north, b.north)});
    }
    return out;
}

}  // namespace

SegmentProjection project_on_segment(const EastNorth& p, const EastNorth& a, const EastNorth& b) {
    const double dx = b.east - a.east, dy = b.north - a.north;
    const double len2 = dx * dx + dy * dy;
    double t = 0.0;
    if (len2 > 0.0) t = std::clamp(((p.east - a.east) * dx + (p.north - a.north) * dy) / len2, 0.0, 1.0);
    const double ex = a.east + t * dx - p.east, ey = a.north + t * dy - p.north;
    return {ex * ex + ey * ey, t};
}

PolylineIndex::PolylineIndex(const std::vector<EastNorth>& polyline) : line_(polyline), grid_(segment_boxes(polyline)) {
    double total = 0.0;
    for (std::size_t i = 1; i < line_.size(); ++i) {
        const double len = std::hypot(line_[i].east - line_[i - 1].east, line_[i].north - line_[i - 1].north);
        lengths_.push_back(len);
        cumulative_.push_back(total += len);
    }
}

PolylineIndex::Nearest PolylineIndex::nearest_segment(const EastNorth& p) const {
    if (line_.size() < 2) return {};
    const std::size_t i = grid_.nearest(
        p, line_.size() - 1, [&](std::size_t k) { return project_on_segment(p, line_[k], line_[k + 1]).d2; });
    const SegmentProjection pr = project_on_segment(p, line_[i], line_[i + 1]);
    return {i, pr.d2, pr.t};
}

PolylineIndex::Nearest PolylineIndex::nearest_segment_scan(const EastNorth& p) const {
    Nearest best;
    bool any = false;
    for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
        const SegmentProjection pr = project_on_segment(p, line_[i], line_[i + 1]);
        if (!any || pr.d2 < best.d2) best = {i, pr.d2, pr.t}, any = true;
    }
    return best;
}

double PolylineIndex::arc_position(const EastNorth& p) const {
    if (lengths_.empty()) return 0.0;
    const Nearest n = nearest_segment(p);
    return cumulative_[n.segment] - lengths_[n.segment] + n.t * lengths_[n.segment];
}

EastNorth PolylineIndex::point_at(double s) const {
    if (line_.empty()) return {};
    s = std::clamp(s, 0.0, length());
    // The arc lengths grow along the line: the first qualifying segment by bisection.
    const auto first = std::lower_bound(cumulative_.begin(), cumulative_.end(), s - 1e-12);
    for (std::size_t i = static_cast<std::size_t>(first - cumulative_.begin()); i < lengths_.size(); ++i) {
        if (cumulative_[i] >= s - 1e-12) {
            const double start = cumulative_[i] - lengths_[i];
            if (lengths_[i] == 0.0) return line_[i];
            const double f = (s - start) / lengths_[i];
            return {line_[i].east + f * (line_[i + 1].east - line_[i].east),
                    line_[i].north + f * (line_[i + 1].north - line_[i].north)};
        }
    }
    return line_.back();
}

namespace {

// The ray test of one segment c-d; nothing when it misses.
std::optional<EastNorth> ray_meets(const EastNorth& p1, const EastNorth& p2, const EastNorth& c, const EastNorth& d) {
    const double x1 = p1.east, y1 = p1.north, x2 = p2.east, y2 = p2.north;
    const double xc = c.east, yc = c.north, xd = d.east, yd = d.north;
    const double den = (yd - yc) * (x2 - x1) - (xd - xc) * (y2 - y1);
    if (std::abs(den) < 1e-12) return std::nullopt;
    // A quotient has the sign of its operands: skip the divisions where
    // ua < 0 or ub < 0 is already certain.
    const double num_a = (xd - xc) * (y1 - yc) - (yd - yc) * (x1 - xc);
    const double num_b = (x2 - x1) * (y1 - yc) - (y2 - y1) * (x1 - xc);
    if ((num_a != 0.0 && (num_a < 0.0) != (den < 0.0)) || (num_b != 0.0 && (num_b < 0.0) != (den < 0.0)))
        return std::nullopt;
    const double ua = num_a / den, ub = num_b / den;
    if (ua >= 0.0 && ub >= 0.0 && ub <= 1.0) return EastNorth{x1 + ua * (x2 - x1), y1 + ua * (y2 - y1)};
    return std::nullopt;
}

}  // namespace

void BoxGrid::items_near_segment(const EastNorth& p1, const EastNorth& p2, double margin,
                                 std::vector<std::size_t>& out) const {
    out.clear();
    if (!enabled_) return;
    // Clip p1-p2 to the grid box widened by the margin (Liang-Barsky).
    const double lo_e = e0_ - margin, hi_e = e0_ + cell_ * static_cast<double>(nx_) + margin;
    const double lo_n = n0_ - margin, hi_n = n0_ + cell_ * static_cast<double>(ny_) + margin;
    const double de = p2.east - p1.east, dn = p2.north - p1.north;
    double t0 = 0.0, t1 = 1.0;
    auto clip = [&](double p, double q) {
        if (p == 0.0) return q >= 0.0;
        const double t = q / p;
        if (p < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!clip(-de, p1.east - lo_e) || !clip(de, hi_e - p1.east) || !clip(-dn, p1.north - lo_n) ||
        !clip(dn, hi_n - p1.north))
        return;
    const EastNorth a{p1.east + t0 * de, p1.north + t0 * dn}, b{p1.east + t1 * de, p1.north + t1 * dn};
    auto cell_of = [](double v, double origin, double size, std::size_t cells) {
        const double c = std::floor((v - origin) / size);
        return static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(cells - 1)));
    };
    const double min_e = std::min(a.east, b.east) - margin, max_e = std::max(a.east, b.east) + margin;
    const std::size_t c0 = cell_of(min_e, e0_, cell_, nx_), c1 = cell_of(max_e, e0_, cell_, nx_);
    for (std::size_t i = c0; i <= c1; ++i) {
        // The segment's north range over this column, widened by the margin.
        const double xa = std::max(min_e, e0_ + cell_ * static_cast<double>(i));
        const double xb = std::min(max_e, e0_ + cell_ * static_cast<double>(i + 1));
        double ya = std::min(a.north, b.north), yb = std::max(a.north, b.north);
        if (b.east != a.east) {
            const double slope = (b.north - a.north) / (b.east - a.east);
            const double y_at_a =
                a.north + (std::clamp(xa, std::min(a.east, b.east), std::max(a.east, b.east)) - a.east) * slope;
            const double y_at_b =
                a.north + (std::clamp(xb, std::min(a.east, b.east), std::max(a.east, b.east)) - a.east) * slope;
            ya = std::min(y_at_a, y_at_b), yb = std::max(y_at_a, y_at_b);
        }
        const std::size_t r0 = cell_of(ya - margin, n0_, cell_, ny_), r1 = cell_of(yb + margin, n0_, cell_, ny_);
        for (std::size_t j = r0; j <= r1; ++j) {
            const std::size_t c = j * nx_ + i;
            out.insert(out.end(), items_.begin() + static_cast<std::ptrdiff_t>(start_[c]),
                       items_.begin() + static_cast<std::ptrdiff_t>(start_[c + 1]));
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::optional<EastNorth> PolylineIndex::first_ray_hit(const EastNorth& p1, const EastNorth& p2) const {
    if (grid_.enabled()) {
        // Only segments near the ray can meet it; the margin covers the
        // rounding of nearly parallel meetings.
        const double scale = std::max({std::abs(p1.east), std::abs(p1.north), std::abs(p2.east), std::abs(p2.north)});
        std::vector<std::size_t>& near = scratch_;
        grid_.items_near_segment(p1, p2, 1e-6 * (1.0 + scale), near);
        for (std::size_t i : near)
            if (auto hit = ray_meets(p1, p2, line_[i], line_[i + 1])) return hit;
        return std::nullopt;
    }
    return first_ray_hit_scan(p1, p2);
}

std::optional<EastNorth> PolylineIndex::first_ray_hit_scan(const EastNorth& p1, const EastNorth& p2) const {
    for (std::size_t i = 0; i + 1 < line_.size(); ++i)
        if (auto hit = ray_meets(p1, p2, line_[i], line_[i + 1])) return hit;
    return std::nullopt;
}

PointTree::PointTree(const std::vector<EastNorth>& points) : points_(points), order_(points.size()) {
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    nodes_.reserve(2 * (points.size() / 8 + 1));
    if (!points.empty()) build(0, points.size());
    // The points in leaf order, so that a leaf reads one run of memory.
    sorted_.reserve(points.size());
    for (std::size_t k : order_) sorted_.push_back(points[k]);
}

std::size_t PointTree::build(std::size_t lo, std::size_t hi) {
    const std::size_t id = nodes_.size();
    nodes_.push_back({});
    Node n{points_[order_[lo]].east,
           points_[order_[lo]].north,
           points_[order_[lo]].east,
           points_[order_[lo]].north,
           lo,
           hi};
    for (std::size_t i = lo; i < hi; ++i) {
        const EastNorth& q = points_[order_[i]];
        n.min_e = std::min(n.min_e, q.east), n.max_e = std::max(n.max_e, q.east);
        n.min_n = std::min(n.min_n, q.north), n.max_n = std::max(n.max_n, q.north);
    }
    if (hi - lo > 8 && (n.max_e > n.min_e || n.max_n > n.min_n)) {
        const bool by_east = n.max_e - n.min_e >= n.max_n - n.min_n;
        const std::size_t mid = lo + (hi - lo) / 2;
        std::nth_element(order_.begin() + static_cast<std::ptrdiff_t>(lo),
                         order_.begin() + static_cast<std::ptrdiff_t>(mid),
                         order_.begin() + static_cast<std::ptrdiff_t>(hi), [&](std::size_t a, std::size_t b) {
                             return by_east ? points_[a].east < points_[b].east : points_[a].north < points_[b].north;
                         });
        n.left = build(lo, mid);
        n.right = build(mid, hi);
    }
    nodes_[id] = n;
    return id;
}

double PointTree::box_d2(std::size_t id, const EastNorth& p) const {
    const Node& n = nodes_[id];
    const double ge = std::max({0.0, n.min_e - p.east, p.east - n.max_e});
    const double gn = std::max({0.0, n.min_n - p.north, p.north - n.max_n});
    return ge * ge + gn * gn;
}

void PointTree::search(std::size_t id, const EastNorth& p, std::size_t& best, double& best_d2) const {
    if (box_d2(id, p) > best_d2) return;  // equal distances are still opened, for the tie rule
    const Node& n = nodes_[id];
    if (n.left == 0) {
        for (std::size_t i = n.lo; i < n.hi; ++i) {
            const double dx = sorted_[i].east - p.east, dy = sorted_[i].north - p.north;
            const double d2 = dx * dx + dy * dy;
            if (d2 < best_d2 || (d2 == best_d2 && order_[i] < best)) best = order_[i], best_d2 = d2;
        }
        return;
    }
    // The nearer box first.
    if (box_d2(n.left, p) <= box_d2(n.right, p)) {
        search(n.left, p, best, best_d2);
        search(n.right, p, best, best_d2);
    } else {
        search(n.right, p, best, best_d2);
        search(n.left, p, best, best_d2);
    }
}

std::size_t PointTree::nearest(const EastNorth& p, std::size_t hint) const {
    if (nodes_.empty()) return 0;
    // A good guess makes the search prune at once; the answer does not
    // depend on it.
    std::size_t best = std::min(hint, points_.size() - 1);
    const double dx = points_[best].east - p.east, dy = points_[best].north - p.north;
    double best_d2 = dx * dx + dy * dy;
    search(0, p, best, best_d2);
    return best;
}

PointIndex::PointIndex(const std::vector<EastNorth>& points) : points_(points), tree_(points) {}

std::size_t PointIndex::nearest(const EastNorth& p, std::size_t hint) const { return tree_.nearest(p, hint); }

std::size_t PointIndex::nearest_scan(const EastNorth& p) const {
    std::size_t best = 0;
    double best_d2 = 0.0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const double dx = points_[i].east - p.east, dy = points_[i].north - p.north;
        const double d2 = dx * dx + dy * dy;
        if (i == 0 || d2 < best_d2) best = i, best_d2 = d2;
    }
    return best;
}

}  // namespace korvel

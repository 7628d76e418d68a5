#include "symbols/polyline_queries.h"

#include <algorithm>
#include <cmath>

namespace korvel {

SegmentProjection project_on_segment(const EastNorth& p, const EastNorth& a, const EastNorth& b) {
    const double dx = b.east - a.east, dy = b.north - a.north;
    const double len2 = dx * dx + dy * dy;
    double t = 0.0;
    if (len2 > 0.0) t = std::clamp(((p.east - a.east) * dx + (p.north - a.north) * dy) / len2, 0.0, 1.0);
    const double ex = a.east + t * dx - p.east, ey = a.north + t * dy - p.north;
    return {ex * ex + ey * ey, t};
}

PolylineIndex::PolylineIndex(const std::vector<EastNorth>& polyline) : line_(polyline) {
    double total = 0.0;
    for (std::size_t i = 1; i < line_.size(); ++i) {
        const double len = std::hypot(line_[i].east - line_[i - 1].east, line_[i].north - line_[i - 1].north);
        lengths_.push_back(len);
        cumulative_.push_back(total += len);
    }
}

PolylineIndex::Nearest PolylineIndex::nearest_segment(const EastNorth& p) const {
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
    for (std::size_t i = 0; i < lengths_.size(); ++i) {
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

std::optional<EastNorth> PolylineIndex::first_ray_hit(const EastNorth& p1, const EastNorth& p2) const {
    const double x1 = p1.east, y1 = p1.north, x2 = p2.east, y2 = p2.north;
    for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
        const double xc = line_[i].east, yc = line_[i].north, xd = line_[i + 1].east, yd = line_[i + 1].north;
        const double den = (yd - yc) * (x2 - x1) - (xd - xc) * (y2 - y1);
        if (std::abs(den) < 1e-12) continue;
        const double ua = ((xd - xc) * (y1 - yc) - (yd - yc) * (x1 - xc)) / den;
        const double ub = ((x2 - x1) * (y1 - yc) - (y2 - y1) * (x1 - xc)) / den;
        if (ua >= 0.0 && ub >= 0.0 && ub <= 1.0) return EastNorth{x1 + ua * (x2 - x1), y1 + ua * (y2 - y1)};
    }
    return std::nullopt;
}

std::size_t PointIndex::nearest(const EastNorth& p) const {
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

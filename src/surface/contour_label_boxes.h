#pragma once
// Turned rectangles and a grid of them, for the label placement: whether a
// new label's box meets any box already taken.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace korvel::labels {

// A rectangle about (cx, cy) with half lengths a along the unit direction
// (ux, uy) and b across it.
struct Box {
    double cx = 0, cy = 0, ux = 1, uy = 0, a = 0, b = 0;
    double reach_x() const { return a * std::fabs(ux) + b * std::fabs(uy); }
    double reach_y() const { return a * std::fabs(uy) + b * std::fabs(ux); }
};

// Separating axes: the two boxes meet unless one of their four edge
// directions separates them.
inline bool overlap(const Box& p, const Box& q) {
    const double dx = q.cx - p.cx, dy = q.cy - p.cy;
    auto extent = [](const Box& r, double ax, double ay) {
        return r.a * std::fabs(r.ux * ax + r.uy * ay) + r.b * std::fabs(-r.uy * ax + r.ux * ay);
    };
    const double axes[4][2] = {{p.ux, p.uy}, {-p.uy, p.ux}, {q.ux, q.uy}, {-q.uy, q.ux}};
    for (const auto& ax : axes)
        if (std::fabs(dx * ax[0] + dy * ax[1]) > extent(p, ax[0], ax[1]) + extent(q, ax[0], ax[1])) return false;
    return true;
}

class BoxIndex {
public:
    explicit BoxIndex(double cell) : cell_(cell > 0 && std::isfinite(cell) ? cell : 1.0) {}

    void add(const Box& b) {
        const std::uint32_t id = static_cast<std::uint32_t>(boxes_.size());
        boxes_.push_back(b);
        cover(b, [&](std::uint64_t key) { cells_[key].push_back(id); });
    }
    bool hits(const Box& b) const {
        bool hit = false;
        cover(b, [&](std::uint64_t key) {
            if (hit) return;
            auto it = cells_.find(key);
            if (it == cells_.end()) return;
            for (std::uint32_t id : it->second)
                if (overlap(b, boxes_[id])) {
                    hit = true;
                    return;
                }
        });
        return hit;
    }

private:
    template <class F>
    void cover(const Box& b, F f) const {
        const double rx = b.reach_x(), ry = b.reach_y();
        const std::int64_t x0 = cell_of(b.cx - rx), x1 = cell_of(b.cx + rx);
        const std::int64_t y0 = cell_of(b.cy - ry), y1 = cell_of(b.cy + ry);
        // A box far larger than the cells (an absurd text) is kept in the
        // cells of its centre only: it then guards only there.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) return f(key(cell_of(b.cx), cell_of(b.cy)));
        for (std::int64_t y = y0; y <= y1; ++y)
            for (std::int64_t x = x0; x <= x1; ++x) f(key(x, y));
    }
    std::int64_t cell_of(double v) const {
        const double c = std::floor(v / cell_);
        return static_cast<std::int64_t>(std::fmax(-1e9, std::fmin(1e9, c)));
    }
    static std::uint64_t key(std::int64_t x, std::int64_t y) {
        return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
    }

    double cell_;
    std::vector<Box> boxes_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

}  // namespace korvel::labels

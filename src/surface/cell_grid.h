#pragma once
// A flat uniform grid over a box: items are registered in the cells their
// bounding boxes overlap (compressed rows, no hashing). Items whose boxes
// cover too many cells go to an overflow list that every query sees.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace korvel::contour_detail {

class CellGrid {
public:
    // box: min/max of all item boxes; about `target_cells` cells, none smaller than min_cell.
    void init(double min_x, double min_y, double max_x, double max_y, std::size_t target_cells, double min_cell) {
        min_x_ = min_x, min_y_ = min_y;
        const double w = std::max(max_x - min_x, 0.0), h = std::max(max_y - min_y, 0.0);
        if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(min_x) || !std::isfinite(min_y)) {
            cell_ = std::numeric_limits<double>::infinity();  // one cell holds everything
            nx_ = ny_ = 1;
            start_.assign(2, 0);
            items_.clear();
            overflow_.clear();
            return;
        }
        double cell = std::sqrt(std::max(w * h, 1e-300) / static_cast<double>(std::max<std::size_t>(target_cells, 1)));
        cell = std::max({cell, min_cell, std::max(w, h) / 4096.0, 1e-9});
        cell_ = cell;
        nx_ = static_cast<std::int64_t>(w / cell) + 1;
        ny_ = static_cast<std::int64_t>(h / cell) + 1;
        start_.assign(static_cast<std::size_t>(nx_ * ny_) + 1, 0);
        items_.clear();
        overflow_.clear();
    }

    // Two passes: count(box_of) then fill(box_of); box_of(i, x0, y0, x1, y1).
    template <class BoxOf>
    void build(std::size_t count, BoxOf box_of) {
        std::vector<std::uint32_t> fill_pos;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
                items_.assign(start_.back(), 0);
                fill_pos.assign(start_.begin(), start_.end() - 1);
            }
            for (std::size_t i = 0; i < count; ++i) {
                double x0, y0, x1, y1;
                box_of(i, x0, y0, x1, y1);
                std::int64_t ix0, iy0, ix1, iy1;
                range(x0, y0, x1, y1, ix0, iy0, ix1, iy1);
                if ((ix1 - ix0 + 1) * (iy1 - iy0 + 1) > kMaxCellsPerItem) {
                    if (pass == 0) overflow_.push_back(static_cast<std::uint32_t>(i));
                    continue;
                }
                for (std::int64_t iy = iy0; iy <= iy1; ++iy)
                    for (std::int64_t ix = ix0; ix <= ix1; ++ix) {
                        const std::size_t c = static_cast<std::size_t>(iy * nx_ + ix);
                        if (pass == 0)
                            ++start_[c + 1];
                        else
                            items_[fill_pos[c]++] = static_cast<std::uint32_t>(i);
                    }
            }
        }
    }

    // Calls f(item) for every item registered in a cell overlapping the box,
    // possibly more than once, and for every overflow item.
    template <class F>
    void query(double x0, double y0, double x1, double y1, F f) const {
        for (std::uint32_t i : overflow_) f(i);
        std::int64_t ix0, iy0, ix1, iy1;
        range(x0, y0, x1, y1, ix0, iy0, ix1, iy1);
        for (std::int64_t iy = iy0; iy <= iy1; ++iy)
            for (std::int64_t ix = ix0; ix <= ix1; ++ix) {
                const std::size_t c = static_cast<std::size_t>(iy * nx_ + ix);
                for (std::uint32_t k = start_[c]; k < start_[c + 1]; ++k) f(items_[k]);
            }
    }

private:
    static constexpr std::int64_t kMaxCellsPerItem = 64;

    std::int64_t clamp_index(double v, double origin, std::int64_t n) const {
        double c = std::floor((v - origin) / cell_);
        if (!(c >= 0)) return 0;
        if (c >= static_cast<double>(n - 1)) return n - 1;
        return static_cast<std::int64_t>(c);
    }
    void range(double x0, double y0, double x1, double y1, std::int64_t& ix0, std::int64_t& iy0, std::int64_t& ix1,
               std::int64_t& iy1) const {
        ix0 = clamp_index(x0, min_x_, nx_), ix1 = clamp_index(x1, min_x_, nx_);
        iy0 = clamp_index(y0, min_y_, ny_), iy1 = clamp_index(y1, min_y_, ny_);
    }

    double min_x_ = 0, min_y_ = 0, cell_ = 1;
    std::int64_t nx_ = 1, ny_ = 1;
    std::vector<std::uint32_t> start_, items_, overflow_;
};

}  // namespace korvel::contour_detail

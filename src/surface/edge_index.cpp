// The index of the TIN edges: listings linked by edge, a grid of world cells,
// and the local relinking after a TIN edit.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "surface/edge_picking.h"
#include "surface/edge_picking_internal.h"
#include "surface/tin_fingerprint.h"

namespace korvel {

using namespace edge_detail;

// Links come before the grid, because regrid reads the cycles in next_ to choose one listing per
// edge. The size and sum taken here are what matches compares later.
TinEdgeIndex::TinEdgeIndex(const std::vector<TinTriangle>& triangles)
    : size_(triangles.size()), sum_(tin_term_sum(triangles)), built_(true) {
    link_all(triangles);
    regrid(triangles);
}

// Joins the listings of one edge into a circular list through next_, with the map holding the
// first listing met. Listings 0, 4 and 7 of one edge end as 0 -> 7 -> 4 -> 0, and an edge listed
// once points to itself. Listings of unusable triangles keep kNone.
void TinEdgeIndex::link_all(const std::vector<TinTriangle>& triangles) {
    next_.assign(triangles.size() * 3, kNone);
    std::unordered_map<EdgeKey, std::uint32_t, EdgeKeyHash> slot;
    slot.reserve(triangles.size() * 2);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (!usable(triangles[t])) continue;
        for (std::uint32_t k = 0; k < 3; ++k) {
            const auto listing = static_cast<std::uint32_t>(3 * t + k);
            auto [it, fresh] = slot.try_emplace(key_of(triangles, listing), listing);
            if (fresh) {
                next_[listing] = listing;
            } else {
                next_[listing] = next_[it->second];
                next_[it->second] = listing;
            }
        }
    }
}

// The listing must be linked: kNone in next_ would be followed as an index. The smallest number
// stands for the edge, as it is the earliest in triangle order.
std::uint32_t TinEdgeIndex::first_of_cycle(std::uint32_t listing) const {
    std::uint32_t first = listing;
    for (std::uint32_t m = next_[listing]; m != listing; m = next_[m]) first = std::min(first, m);
    return first;
}

// Rebuilds the grid from the links alone. The overlay can be emptied because every linked edge is
// placed anew, in the cells, long_ or odd_.
void TinEdgeIndex::regrid(const std::vector<TinTriangle>& triangles) {
    cell_start_.clear(), cells_.clear(), long_.clear(), odd_.clear(), overlay_.clear();
    columns_ = rows_ = 0;
    // One listing per edge: the first of its links.
    std::vector<std::uint32_t> reps;
    double e0 = std::numeric_limits<double>::infinity(), e1 = -e0, n0 = e0, n1 = -e0;
    for (std::uint32_t l = 0; l < next_.size(); ++l) {
        if (next_[l] == kNone || first_of_cycle(l) != l) continue;
        const EdgeKey key = key_of(triangles, l);
        // A position that is not finite would spoil the extent and the cell size computed from it.
        if (!finite_key(key)) {
            odd_.push_back(l);
            continue;
        }
        const Box b = box_of(key);
        e0 = std::min(e0, b.min_e), e1 = std::max(e1, b.max_e), n0 = std::min(n0, b.min_n), n1 = std::max(n1, b.max_n);
        reps.push_back(l);
    }
    // An empty cell_start_ marks that there is no grid; pick tests for it before dividing by the
    // cell size.
    if (reps.empty()) return;

    // About one cell per edge over the edges' extent.
    const double span_e = std::max(e1 - e0, 1e-9), span_n = std::max(n1 - n0, 1e-9);
    // An extent of 100 by 50 with 200 edges gives sqrt(5000 / 200) = 5, hence 21 columns and 11
    // rows. The floor of 1e-9 on the spans prevents a zero cell when all edges lie on one line.
    cell_ = std::sqrt(span_e * span_n / static_cast<double>(reps.size()));
    // Keeps a long, narrow extent from producing an enormous grid: neither axis gets more than
    // about 4097 cells.
    cell_ = std::max({cell_, span_e / 4096.0, span_n / 4096.0});
    origin_e_ = e0, origin_n_ = n0;
    columns_ = std::max(1, static_cast<int>(std::floor(span_e / cell_)) + 1);
    rows_ = std::max(1, static_cast<int>(std::floor(span_n / cell_)) + 1);

    auto column = [&](double e) { return std::clamp(static_cast<int>((e - origin_e_) / cell_), 0, columns_ - 1); };
    auto row = [&](double n) { return std::clamp(static_cast<int>((n - origin_n_) / cell_), 0, rows_ - 1); };
    const std::size_t cell_count = static_cast<std::size_t>(columns_) * rows_;
    cell_start_.assign(cell_count + 1, 0);
    std::vector<std::uint32_t> fill;
    // The first pass counts the entries of cell i in slot i + 1, and the running sum turns counts
    // into starts: 2, 0, 3 becomes 0, 2, 2, 5. The second pass writes through fill, so the starts
    // stay intact.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (std::size_t i = 0; i < cell_count; ++i) cell_start_[i + 1] += cell_start_[i];
            cells_.resize(cell_start_[cell_count]);
            fill.assign(cell_start_.begin(), cell_start_.end() - 1);
        }
        for (std::uint32_t l : reps) {
            const Box b = box_of(key_of(triangles, l));
            const int c0 = column(b.min_e), c1 = column(b.max_e), r0 = row(b.min_n), r1 = row(b.max_n);
            // An edge spanning many cells is stored once in long_ instead of being repeated in
            // each of them.
            if (c1 - c0 >= kLongEdgeCells || r1 - r0 >= kLongEdgeCells) {
                if (pass == 0) long_.push_back(l);
                continue;
            }
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
                    if (pass == 0)
                        ++cell_start_[cell + 1];
                    else
                        cells_[fill[cell]++] = l;
                }
        }
    }
}

bool TinEdgeIndex::matches(const std::vector<TinTriangle>& triangles) const {
    return built_ && triangles.size() == size_ && tin_term_sum(triangles) == sum_;
}

std::size_t TinEdgeIndex::interior_edge_count(const std::vector<TinTriangle>& triangles) const {
    std::size_t count = 0;
    for (std::uint32_t l = 0; l < next_.size(); ++l) {
        const std::uint32_t m = next_[l];
        // Passes only cycles of exactly two, seen from their lower listing: 2 -> 9 -> 2 counts at
        // 2 and is skipped at 9.
        if (m == kNone || m == l || next_[m] != l || m < l) continue;
        const EdgeKey key = key_of(triangles, l);
        Listing listing;
        listing.t1 = l / 3, listing.t2 = m / 3, listing.key = key;
        Corners c{};
        if (finite_key(key) && edge_corners(triangles, listing, c)) ++count;
    }
    return count;
}

std::size_t TinEdgeIndex::held_bytes() const {
    return (next_.capacity() + cell_start_.capacity() + cells_.capacity() + long_.capacity() + odd_.capacity() +
            overlay_.capacity()) *
           sizeof(std::uint32_t);
}

std::optional<SharedEdgePick> TinEdgeIndex::pick(const std::vector<TinTriangle>& triangles,
                                                 const ViewTransform& transform, double x, double y,
                                                 double tolerance) const {
    if (triangles.empty() || triangles.size() != size_ || next_.size() != 3 * size_) return std::nullopt;
    const double scale = transform.scale();
    // The negated test also catches NaN. Without a usable scale the pixel tolerance has no world
    // length, so the full scan answers.
    if (!(scale > 0) || !std::isfinite(scale)) return pick_shared_edge_scan(triangles, transform, x, y, tolerance);
    // The world square that holds every position within the tolerance, a
    // little wider so that rounding never drops an edge the scan would take.
    const double e = transform.world_east(x), n = transform.world_north(y);
    // With 4 pixels per world unit, a tolerance of 16 pixels reaches 4 units.
    const double reach = tolerance / scale * (1.0 + 1e-6) + 1e-9 * (1.0 + std::fabs(e) + std::fabs(n));

    std::optional<SharedEdgePick> best;
    std::uint32_t best_listing = 0;
    // An edge is measured from its first listing only, and only when it is
    // listed exactly twice.
    auto measure = [&](std::uint32_t l) {
        // follow_removed can leave kNone in cells_, and this bound drops it.
        if (l >= next_.size()) return;
        const std::uint32_t m = next_[l];
        if (m == kNone || m == l || m < l || next_[m] != l) return;
        const EdgeKey key = key_of(triangles, l);
        const Box b = box_of(key);
        if (b.max_e < e - reach || b.min_e > e + reach || b.max_n < n - reach || b.min_n > n + reach) return;
        Listing listing;
        listing.t1 = l / 3, listing.t2 = m / 3, listing.key = key;
        const TinTriangle& a = triangles[listing.t1];
        const int p1 = corner_at(a, key.lo), p2 = corner_at(a, key.hi);
        if (p1 < 0 || p2 < 0) return;
        const double d = screen_distance(transform, a[p1], a[p2], x, y);
        if (!(d <= tolerance)) return;
        // Cells are not visited in listing order, so equal distances are settled by the lower
        // listing, as in the scan. It also makes measuring an edge twice harmless.
        if (best && !(d < best->distance || (d == best->distance && l < best_listing))) return;
        Corners c{};
        if (!edge_corners(triangles, listing, c)) return;
        best = make_pick(triangles, listing.t1, listing.t2, c, d);
        best_listing = l;
    };

    // Relinked edges may have a new first listing that the cells do not hold, so they are measured
    // wherever the click falls.
    for (std::uint32_t l : overlay_) measure(l);
    if (cell_start_.empty()) return best;
    const double c0f = std::floor((e - reach - origin_e_) / cell_), c1f = std::floor((e + reach - origin_e_) / cell_);
    const double r0f = std::floor((n - reach - origin_n_) / cell_), r1f = std::floor((n + reach - origin_n_) / cell_);
    // The range is checked as doubles, since a far click could exceed what an int holds. Off the
    // grid only the long edges remain to be tried.
    if (!(c1f >= 0 && r1f >= 0 && c0f < columns_ && r0f < rows_)) {
        for (std::uint32_t l : long_) measure(l);
        return best;
    }
    const int c0 = static_cast<int>(std::max(0.0, c0f)), c1 = static_cast<int>(std::min<double>(columns_ - 1, c1f));
    const int r0 = static_cast<int>(std::max(0.0, r0f)), r1 = static_cast<int>(std::min<double>(rows_ - 1, r1f));
    const double cells = (static_cast<double>(c1) - c0 + 1) * (static_cast<double>(r1) - r0 + 1);
    // Walking all listings then costs less than visiting the cells, where an edge can appear
    // repeatedly; measure ignores all but first listings.
    if (cells > static_cast<double>(cells_.size()) / 2) {
        // Zoomed far out: the reach covers most cells, every edge is measured.
        for (std::uint32_t l = 0; l < next_.size(); ++l) measure(l);
        return best;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
            for (std::uint32_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k) measure(cells_[k]);
        }
    for (std::uint32_t l : long_) measure(l);
    return best;
}

}  // namespace korvel

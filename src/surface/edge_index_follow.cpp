// The edge index following a TIN edit: the listings of the changed triangles
// unlinked and linked again, the others renumbered when triangles come or go.
#include <algorithm>
#include <unordered_map>

#include "surface/edge_picking.h"
#include "surface/edge_picking_internal.h"
#include "surface/tin_fingerprint.h"

namespace korvel {

using namespace edge_detail;

void TinEdgeIndex::unlink(std::uint32_t listing, std::vector<std::uint32_t>& survivors) {
    if (next_[listing] == kNone) return;
    if (next_[listing] != listing) {
        std::uint32_t prev = listing;
        while (next_[prev] != listing) prev = next_[prev];
        next_[prev] = next_[listing];
        survivors.push_back(prev);
    }
    next_[listing] = kNone;
}

// A live listing of the same edge as `listing` (whose triangle is in the
// list), other than itself: first among `hints`, then in the cells of its
// box, the long edges and the relinked ones. kNone when the edge is new.
// Puts `listing` into the cycle of `other`, or into one of its own when
// there is no other.
void TinEdgeIndex::link_after(std::uint32_t listing, std::uint32_t other) {
    if (other == kNone) {
        next_[listing] = listing;
    } else {
        next_[listing] = next_[other];
        next_[other] = listing;
    }
}

// The cycles the linked listings of `touched` stand in, each once, go to
// the overlay by their first listing.
void TinEdgeIndex::overlay_cycles_of(const std::vector<std::uint32_t>& touched) {
    std::vector<std::uint32_t> firsts;
    for (std::uint32_t l : touched)
        if (next_[l] != kNone) firsts.push_back(first_of_cycle(l));
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    overlay_.insert(overlay_.end(), firsts.begin(), firsts.end());
}

std::uint32_t TinEdgeIndex::find_listing(const std::vector<TinTriangle>& triangles, std::uint32_t listing,
                                         const std::vector<std::uint32_t>& hints) const {
    const EdgeKey key = key_of(triangles, listing);
    auto same = [&](std::uint32_t l) {
        return l != listing && l < next_.size() && next_[l] != kNone && key_of(triangles, l) == key;
    };
    for (std::uint32_t l : hints)
        if (same(l)) return l;
    for (std::uint32_t l : overlay_)
        if (same(l)) return l;
    if (!finite_key(key)) {
        for (std::uint32_t l : odd_)
            if (same(l)) return l;
        return kNone;
    }
    for (std::uint32_t l : long_)
        if (same(l)) return l;
    if (cell_start_.empty()) return kNone;
    const Box b = box_of(key);
    const double c0f = std::floor((b.min_e - origin_e_) / cell_), c1f = std::floor((b.max_e - origin_e_) / cell_);
    const double r0f = std::floor((b.min_n - origin_n_) / cell_), r1f = std::floor((b.max_n - origin_n_) / cell_);
    // The grid clamps boxes to its border cells.
    const int c0 = static_cast<int>(std::clamp(c0f, 0.0, columns_ - 1.0));
    const int c1 = static_cast<int>(std::clamp(c1f, 0.0, columns_ - 1.0));
    const int r0 = static_cast<int>(std::clamp(r0f, 0.0, rows_ - 1.0));
    const int r1 = static_cast<int>(std::clamp(r1f, 0.0, rows_ - 1.0));
    // An edge registered in the grid sits in every cell of its box: one cell
    // of it is enough.
    const std::size_t cell = static_cast<std::size_t>(r0) * columns_ + c0;
    (void)c1, (void)r1;
    for (std::uint32_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k)
        if (same(cells_[k])) return cells_[k];
    return kNone;
}

bool TinEdgeIndex::follow(const std::vector<TinTriangle>& triangles, const TinChange& change) {
    if (!built_) return false;
    bool followed = false;
    if (change.kind == TinChange::Kind::Replaced) followed = follow_replaced(triangles, change);
    if (change.kind == TinChange::Kind::Removed) followed = follow_removed(triangles, change);
    if (change.kind == TinChange::Kind::Inserted) followed = follow_inserted(triangles, change);
    if (!followed) {
        built_ = false;
        return false;
    }
    if (overlay_.size() > kOverlayLimit) regrid(triangles);
    return true;
}

bool TinEdgeIndex::follow_replaced(const std::vector<TinTriangle>& triangles, const TinChange& change) {
    if (triangles.size() != size_ || change.positions.size() != change.before.size()) return false;
    for (std::size_t k = 0; k < change.positions.size(); ++k) {
        if (change.positions[k] >= size_) return false;
        for (std::size_t m = 0; m < k; ++m)
            if (change.positions[m] == change.positions[k]) return false;
    }
    std::vector<std::uint32_t> touched;
    for (std::size_t p : change.positions)
        for (std::uint32_t k = 0; k < 3; ++k) unlink(static_cast<std::uint32_t>(3 * p + k), touched);
    for (std::size_t p : change.positions) {
        if (!usable(triangles[p])) continue;
        for (std::uint32_t k = 0; k < 3; ++k) {
            const auto l = static_cast<std::uint32_t>(3 * p + k);
            const std::uint32_t other = find_listing(triangles, l, touched);
            link_after(l, other);
            touched.push_back(l);
        }
    }
    overlay_cycles_of(touched);
    for (std::size_t k = 0; k < change.positions.size(); ++k) {
        const std::size_t p = change.positions[k];
        sum_ += triangle_term(p, triangles[p]) - triangle_term(p, change.before[k]);
    }
    return true;
}

bool TinEdgeIndex::follow_removed(const std::vector<TinTriangle>& triangles, const TinChange& change) {
    const std::vector<std::size_t>& gone = change.positions;
    if (gone.size() > size_ || triangles.size() != size_ - gone.size()) return false;
    for (std::size_t k = 0; k < gone.size(); ++k)
        if (gone[k] >= size_ || (k > 0 && gone[k] <= gone[k - 1])) return false;
    std::vector<std::uint32_t> survivors;
    for (std::size_t p : gone)
        for (std::uint32_t k = 0; k < 3; ++k) unlink(static_cast<std::uint32_t>(3 * p + k), survivors);

    // The new numbering of the triangles that stay.
    std::vector<std::uint32_t> renumber(size_, kNone);
    std::size_t r = 0, kept = 0;
    for (std::size_t t = 0; t < size_; ++t) {
        if (r < gone.size() && gone[r] == t) {
            ++r;
            continue;
        }
        renumber[t] = static_cast<std::uint32_t>(kept++);
    }
    auto moved = [&](std::uint32_t l) -> std::uint32_t {
        if (l == kNone || l >= 3 * size_) return kNone;
        const std::uint32_t t = renumber[l / 3];
        return t == kNone ? kNone : 3 * t + l % 3;
    };
    std::vector<std::uint32_t> next(3 * kept, kNone);
    for (std::size_t t = 0; t < size_; ++t) {
        if (renumber[t] == kNone) continue;
        for (std::uint32_t k = 0; k < 3; ++k) next[3 * renumber[t] + k] = moved(next_[3 * t + k]);
    }
    next_.swap(next);
    for (std::uint32_t& l : cells_) l = moved(l);
    auto moved_list = [&](std::vector<std::uint32_t>& list) {
        std::size_t out = 0;
        for (std::uint32_t l : list)
            if (const std::uint32_t m = moved(l); m != kNone) list[out++] = m;
        list.resize(out);
    };
    moved_list(long_), moved_list(odd_), moved_list(overlay_), moved_list(survivors);
    size_ = kept;
    // The survivors' edges may have lost the listing the grid knew them by.
    std::vector<std::uint32_t> firsts;
    for (std::uint32_t l : survivors)
        if (next_[l] != kNone) firsts.push_back(first_of_cycle(l));
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    overlay_.insert(overlay_.end(), firsts.begin(), firsts.end());
    sum_ = tin_term_sum(triangles);
    return true;
}

bool TinEdgeIndex::follow_inserted(const std::vector<TinTriangle>& triangles, const TinChange& change) {
    const std::vector<std::size_t>& added = change.positions;
    if (triangles.size() != size_ + added.size()) return false;
    for (std::size_t k = 0; k < added.size(); ++k)
        if (added[k] >= triangles.size() || (k > 0 && added[k] <= added[k - 1])) return false;

    // The new numbering of the triangles that were there.
    std::vector<std::uint32_t> renumber(size_);
    for (std::size_t i = 0, r = 0, old = 0; i < triangles.size(); ++i) {
        if (r < added.size() && added[r] == i) {
            ++r;
            continue;
        }
        renumber[old++] = static_cast<std::uint32_t>(i);
    }
    auto moved = [&](std::uint32_t l) -> std::uint32_t {
        if (l == kNone || l >= 3 * size_) return kNone;
        return 3 * renumber[l / 3] + l % 3;
    };
    std::vector<std::uint32_t> next(3 * triangles.size(), kNone);
    for (std::size_t t = 0; t < size_; ++t)
        for (std::uint32_t k = 0; k < 3; ++k) next[3 * renumber[t] + k] = moved(next_[3 * t + k]);
    next_.swap(next);
    for (std::uint32_t& l : cells_) l = moved(l);
    for (auto* list : {&long_, &odd_, &overlay_})
        for (std::uint32_t& l : *list) l = moved(l);
    size_ = triangles.size();

    // The edges of the inserted triangles: among themselves by a table of
    // their own, with the rest through the grid.
    std::unordered_map<EdgeKey, std::uint32_t, EdgeKeyHash> own;
    own.reserve(added.size() * 2);
    std::vector<std::uint32_t> touched;
    const std::vector<std::uint32_t> no_hints;
    for (std::size_t p : added) {
        if (!usable(triangles[p])) continue;
        for (std::uint32_t k = 0; k < 3; ++k) {
            const auto l = static_cast<std::uint32_t>(3 * p + k);
            auto [it, fresh] = own.try_emplace(key_of(triangles, l), l);
            const std::uint32_t other = fresh ? find_listing(triangles, l, no_hints) : it->second;
            link_after(l, other);
            touched.push_back(l);
        }
    }
    overlay_cycles_of(touched);
    sum_ = tin_term_sum(triangles);
    return true;
}

}  // namespace korvel

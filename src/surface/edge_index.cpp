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

namespace {

// The edge of a listing: its two end positions, the smaller first.
EdgeKey key_of(const std::vector<TinTriangle>& triangles, std::uint32_t listing) {
    const TinTriangle& t = triangles[listing / 3];
    const int k = static_cast<int>(listing % 3);
    Pos a = pos_of(t[k]), b = pos_of(t[(k + 1) % 3]);
    if (pos_less(b, a)) std::swap(a, b);
    return {a, b};
}

bool finite_key(const EdgeKey& k) {
    return std::isfinite(k.lo.e) && std::isfinite(k.lo.n) && std::isfinite(k.hi.e) && std::isfinite(k.hi.n);
}

struct Box {
    double min_e, min_n, max_e, max_n;
};
Box box_of(const EdgeKey& k) {
    return {std::min(k.lo.e, k.hi.e), std::min(k.lo.n, k.hi.n), std::max(k.lo.e, k.hi.e), std::max(k.lo.n, k.hi.n)};
}

constexpr int kLongEdgeCells = 8;
constexpr std::size_t kOverlayLimit = 1u << 15;  // relinked edges measured beside the grid before it is rebuilt

}  // namespace

TinEdgeIndex::TinEdgeIndex(const std::vector<TinTriangle>& triangles)
    : size_(triangles.size()), sum_(tin_term_sum(triangles)), built_(true) {
    link_all(triangles);
    regrid(triangles);
}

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

std::uint32_t TinEdgeIndex::first_of_cycle(std::uint32_t listing) const {
    std::uint32_t first = listing;
    for (std::uint32_t m = next_[listing]; m != listing; m = next_[m]) first = std::min(first, m);
    return first;
}

void TinEdgeIndex::regrid(const std::vector<TinTriangle>& triangles) {
    cell_start_.clear(), cells_.clear(), long_.clear(), odd_.clear(), overlay_.clear();
    columns_ = rows_ = 0;
    // One listing per edge: the first of its links.
    std::vector<std::uint32_t> reps;
    double e0 = std::numeric_limits<double>::infinity(), e1 = -e0, n0 = e0, n1 = -e0;
    for (std::uint32_t l = 0; l < next_.size(); ++l) {
        if (next_[l] == kNone || first_of_cycle(l) != l) continue;
        const EdgeKey key = key_of(triangles, l);
        if (!finite_key(key)) {
            odd_.push_back(l);
            continue;
        }
        const Box b = box_of(key);
        e0 = std::min(e0, b.min_e), e1 = std::max(e1, b.max_e), n0 = std::min(n0, b.min_n), n1 = std::max(n1, b.max_n);
        reps.push_back(l);
    }
    if (reps.empty()) return;

    // About one cell per edge over the edges' extent.
    const double span_e = std::max(e1 - e0, 1e-9), span_n = std::max(n1 - n0, 1e-9);
    cell_ = std::sqrt(span_e * span_n / static_cast<double>(reps.size()));
    cell_ = std::max({cell_, span_e / 4096.0, span_n / 4096.0});
    origin_e_ = e0, origin_n_ = n0;
    columns_ = std::max(1, static_cast<int>(std::floor(span_e / cell_)) + 1);
    rows_ = std::max(1, static_cast<int>(std::floor(span_n / cell_)) + 1);

    auto column = [&](double e) { return std::clamp(static_cast<int>((e - origin_e_) / cell_), 0, columns_ - 1); };
    auto row = [&](double n) { return std::clamp(static_cast<int>((n - origin_n_) / cell_), 0, rows_ - 1); };
    const std::size_t cell_count = static_cast<std::size_t>(columns_) * rows_;
    cell_start_.assign(cell_count + 1, 0);
    std::vector<std::uint32_t> fill;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (std::size_t i = 0; i < cell_count; ++i) cell_start_[i + 1] += cell_start_[i];
            cells_.resize(cell_start_[cell_count]);
            fill.assign(cell_start_.begin(), cell_start_.end() - 1);
        }
        for (std::uint32_t l : reps) {
            const Box b = box_of(key_of(triangles, l));
            const int c0 = column(b.min_e), c1 = column(b.max_e), r0 = row(b.min_n), r1 = row(b.max_n);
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
    if (!(scale > 0) || !std::isfinite(scale)) return pick_shared_edge_scan(triangles, transform, x, y, tolerance);
    // The world square that holds every position within the tolerance, a
    // little wider so that rounding never drops an edge the scan would take.
    const double e = transform.world_east(x), n = transform.world_north(y);
    const double reach = tolerance / scale * (1.0 + 1e-6) + 1e-9 * (1.0 + std::fabs(e) + std::fabs(n));

    std::optional<SharedEdgePick> best;
    std::uint32_t best_listing = 0;
    // An edge is measured from its first listing only, and only when it is
    // listed exactly twice.
    auto measure = [&](std::uint32_t l) {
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
        if (best && !(d < best->distance || (d == best->distance && l < best_listing))) return;
        Corners c{};
        if (!edge_corners(triangles, listing, c)) return;
        best = make_pick(triangles, listing.t1, listing.t2, c, d);
        best_listing = l;
    };

    for (std::uint32_t l : overlay_) measure(l);
    if (cell_start_.empty()) return best;
    const double c0f = std::floor((e - reach - origin_e_) / cell_), c1f = std::floor((e + reach - origin_e_) / cell_);
    const double r0f = std::floor((n - reach - origin_n_) / cell_), r1f = std::floor((n + reach - origin_n_) / cell_);
    if (!(c1f >= 0 && r1f >= 0 && c0f < columns_ && r0f < rows_)) {
        for (std::uint32_t l : long_) measure(l);
        return best;
    }
    const int c0 = static_cast<int>(std::max(0.0, c0f)), c1 = static_cast<int>(std::min<double>(columns_ - 1, c1f));
    const int r0 = static_cast<int>(std::max(0.0, r0f)), r1 = static_cast<int>(std::min<double>(rows_ - 1, r1f));
    const double cells = (static_cast<double>(c1) - c0 + 1) * (static_cast<double>(r1) - r0 + 1);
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

// ---- Following an edit -------------------------------------------------------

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
            if (other == kNone) {
                next_[l] = l;
            } else {
                next_[l] = next_[other];
                next_[other] = l;
            }
            touched.push_back(l);
        }
    }
    std::vector<std::uint32_t> firsts;
    for (std::uint32_t l : touched)
        if (next_[l] != kNone) firsts.push_back(first_of_cycle(l));
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    overlay_.insert(overlay_.end(), firsts.begin(), firsts.end());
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
            if (other == kNone) {
                next_[l] = l;
            } else {
                next_[l] = next_[other];
                next_[other] = l;
            }
            touched.push_back(l);
        }
    }
    std::vector<std::uint32_t> firsts;
    for (std::uint32_t l : touched) firsts.push_back(first_of_cycle(l));
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    overlay_.insert(overlay_.end(), firsts.begin(), firsts.end());
    sum_ = tin_term_sum(triangles);
    return true;
}

}  // namespace korvel

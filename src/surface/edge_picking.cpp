#include "surface/edge_picking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "surface/surface_geometry.h"

namespace korvel {

namespace {

constexpr double kSamePosition = 1e-9;

// The exact position of a corner; -0.0 and 0.0 are one position.
struct Pos {
    double e, n;
};
inline Pos pos_of(const PointRef& p) { return {p->east + 0.0, p->north + 0.0}; }
inline bool pos_less(const Pos& a, const Pos& b) { return a.e < b.e || (a.e == b.e && a.n < b.n); }

struct EdgeKey {
    Pos lo, hi;  // lo the smaller position
    bool operator==(const EdgeKey& o) const {
        return lo.e == o.lo.e && lo.n == o.lo.n && hi.e == o.hi.e && hi.n == o.hi.n;
    }
};

inline std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
}

struct EdgeKeyHash {
    std::size_t operator()(const EdgeKey& k) const {
        std::uint64_t h = mix(bits(k.lo.e), bits(k.lo.n));
        h = mix(h, bits(k.hi.e));
        h = mix(h, bits(k.hi.n));
        return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ULL >> 7);
    }
};

// One indexed edge: how often it is listed and its first two triangles.
struct Listing {
    std::uint32_t ordinal = 0;
    std::uint32_t count = 0;
    std::uint32_t t1 = 0, t2 = 0;
    EdgeKey key;
};

bool usable(const TinTriangle& t) { return t.a && t.b && t.c; }

// The edges of every triangle, (a, b), (b, c), (c, a), indexed by their
// unordered pair of end positions, in the order of their first listing.
std::vector<Listing> index_edges(const std::vector<TinTriangle>& triangles) {
    std::unordered_map<EdgeKey, std::uint32_t, EdgeKeyHash> slot;
    slot.reserve(triangles.size() * 2);
    std::vector<Listing> listings;
    listings.reserve(triangles.size() * 3 / 2 + 3);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const TinTriangle& tri = triangles[t];
        if (!usable(tri)) continue;
        for (int k = 0; k < 3; ++k) {
            Pos a = pos_of(tri[k]), b = pos_of(tri[(k + 1) % 3]);
            if (pos_less(b, a)) std::swap(a, b);
            const EdgeKey key{a, b};
            auto [it, fresh] = slot.try_emplace(key, static_cast<std::uint32_t>(listings.size()));
            if (fresh) {
                Listing l;
                l.ordinal = it->second;
                l.key = key;
                listings.push_back(l);
            }
            Listing& l = listings[it->second];
            if (l.count == 0)
                l.t1 = static_cast<std::uint32_t>(t);
            else if (l.count == 1)
                l.t2 = static_cast<std::uint32_t>(t);
            ++l.count;
        }
    }
    return listings;
}

inline bool near_pos(const PointRef& p, const Pos& q) {
    return std::fabs(p->east - q.e) <= kSamePosition && std::fabs(p->north - q.n) <= kSamePosition;
}

// The corner of `t` at position q (within 1e-9), or -1.
int corner_at(const TinTriangle& t, const Pos& q) {
    for (int k = 0; k < 3; ++k)
        if (near_pos(t[k], q)) return k;
    return -1;
}

// The first corner of `t` off the edge lo-hi, or -1.
int corner_off(const TinTriangle& t, const EdgeKey& key) {
    for (int k = 0; k < 3; ++k)
        if (!near_pos(t[k], key.lo) && !near_pos(t[k], key.hi)) return k;
    return -1;
}

// The corners of an edge listed by exactly two triangles: ends in t1, the
// corner off the edge in each triangle. False when a triangle has no corner
// off the edge.
struct Corners {
    int p1, p2, opp1, opp2;
};
bool edge_corners(const std::vector<TinTriangle>& triangles, const Listing& l, Corners& out) {
    const TinTriangle& a = triangles[l.t1];
    const TinTriangle& b = triangles[l.t2];
    out.p1 = corner_at(a, l.key.lo);
    out.p2 = corner_at(a, l.key.hi);
    out.opp1 = corner_off(a, l.key);
    out.opp2 = corner_off(b, l.key);
    return out.p1 >= 0 && out.p2 >= 0 && out.opp1 >= 0 && out.opp2 >= 0;
}

double screen_distance(const ViewTransform& t, const PointRef& a, const PointRef& b, double x, double y) {
    return distance_to_segment(x, y, t.screen_x(a->east), t.screen_y(a->north), t.screen_x(b->east),
                               t.screen_y(b->north));
}

bool near_triangle(const ViewTransform& t, const TinTriangle& tri, double x, double y, double tol) {
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    for (int k = 0; k < 3; ++k) {
        const double sx = t.screen_x(tri[k]->east), sy = t.screen_y(tri[k]->north);
        x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
    }
    return x >= x0 - tol && x <= x1 + tol && y >= y0 - tol && y <= y1 + tol;
}

SharedEdgePick make_pick(const std::vector<TinTriangle>& triangles, std::uint32_t t1, std::uint32_t t2,
                         const Corners& c, double d) {
    const TinTriangle& a = triangles[t1];
    const TinTriangle& b = triangles[t2];
    return {a[c.p1], a[c.p2], t1, t2, a[c.opp1], b[c.opp2], d};
}

}  // namespace

std::optional<SharedEdgePick> pick_shared_edge_scan(const std::vector<TinTriangle>& triangles,
                                                    const ViewTransform& transform, double x, double y,
                                                    double tolerance) {
    if (triangles.empty()) return std::nullopt;
    const std::vector<Listing> listings = index_edges(triangles);
    std::optional<SharedEdgePick> best;
    for (const Listing& l : listings) {
        if (l.count != 2) continue;
        if (!near_triangle(transform, triangles[l.t1], x, y, tolerance) &&
            !near_triangle(transform, triangles[l.t2], x, y, tolerance))
            continue;
        Corners c{};
        const TinTriangle& a = triangles[l.t1];
        const int p1 = corner_at(a, l.key.lo), p2 = corner_at(a, l.key.hi);
        if (p1 < 0 || p2 < 0) continue;
        const double d = screen_distance(transform, a[p1], a[p2], x, y);
        if (!(d <= tolerance) || (best && !(d < best->distance))) continue;
        if (!edge_corners(triangles, l, c)) continue;
        best = make_pick(triangles, l.t1, l.t2, c, d);
    }
    return best;
}

std::uint64_t TinEdgeIndex::fingerprint(const std::vector<TinTriangle>& triangles) {
    std::uint64_t h = 0x84222325CBF29CE4ULL ^ triangles.size();
    for (const TinTriangle& t : triangles) {
        h = mix(h, reinterpret_cast<std::uintptr_t>(t.a.get()));
        h = mix(h, reinterpret_cast<std::uintptr_t>(t.b.get()));
        h = mix(h, reinterpret_cast<std::uintptr_t>(t.c.get()));
    }
    return h;
}

TinEdgeIndex::TinEdgeIndex(const std::vector<TinTriangle>& triangles)
    : size_(triangles.size()), fingerprint_(fingerprint(triangles)), built_(true) {
    const std::vector<Listing> listings = index_edges(triangles);
    double e0 = std::numeric_limits<double>::infinity(), e1 = -e0, n0 = e0, n1 = -e0;
    for (const Listing& l : listings) {
        if (l.count != 2) continue;
        Corners c{};
        if (!edge_corners(triangles, l, c)) continue;
        const TinTriangle& a = triangles[l.t1];
        const PointRef &p = a[c.p1], &q = a[c.p2];
        Edge e{l.ordinal,
               l.t1,
               l.t2,
               static_cast<std::uint8_t>(c.p1),
               static_cast<std::uint8_t>(c.p2),
               static_cast<std::uint8_t>(c.opp1),
               static_cast<std::uint8_t>(c.opp2),
               std::min(p->east, q->east),
               std::min(p->north, q->north),
               std::max(p->east, q->east),
               std::max(p->north, q->north)};
        // An edge off every finite position is never within reach.
        if (!std::isfinite(e.min_e) || !std::isfinite(e.min_n) || !std::isfinite(e.max_e) || !std::isfinite(e.max_n))
            continue;
        e0 = std::min(e0, e.min_e), e1 = std::max(e1, e.max_e);
        n0 = std::min(n0, e.min_n), n1 = std::max(n1, e.max_n);
        edges_.push_back(e);
    }
    if (edges_.empty()) return;

    // About one cell per interior edge over the edges' extent.
    const double span_e = std::max(e1 - e0, 1e-9), span_n = std::max(n1 - n0, 1e-9);
    cell_ = std::sqrt(span_e * span_n / static_cast<double>(edges_.size()));
    cell_ = std::max({cell_, span_e / 4096.0, span_n / 4096.0});
    origin_e_ = e0, origin_n_ = n0;
    columns_ = std::max(1, static_cast<int>(std::floor(span_e / cell_)) + 1);
    rows_ = std::max(1, static_cast<int>(std::floor(span_n / cell_)) + 1);

    auto column = [&](double e) { return std::clamp(static_cast<int>((e - origin_e_) / cell_), 0, columns_ - 1); };
    auto row = [&](double n) { return std::clamp(static_cast<int>((n - origin_n_) / cell_), 0, rows_ - 1); };
    constexpr int kLongEdgeCells = 8;
    const std::size_t cell_count = static_cast<std::size_t>(columns_) * rows_;
    cell_start_.assign(cell_count + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::uint32_t> fill;
        if (pass == 1) {
            for (std::size_t i = 0; i < cell_count; ++i) cell_start_[i + 1] += cell_start_[i];
            cells_.resize(cell_start_[cell_count]);
            fill.assign(cell_start_.begin(), cell_start_.end() - 1);
        }
        for (std::uint32_t i = 0; i < edges_.size(); ++i) {
            const Edge& e = edges_[i];
            const int c0 = column(e.min_e), c1 = column(e.max_e), r0 = row(e.min_n), r1 = row(e.max_n);
            if (c1 - c0 >= kLongEdgeCells || r1 - r0 >= kLongEdgeCells) {
                if (pass == 0) long_edges_.push_back(i);
                continue;
            }
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
                    if (pass == 0)
                        ++cell_start_[cell + 1];
                    else
                        cells_[fill[cell]++] = i;
                }
        }
    }
}

bool TinEdgeIndex::matches(const std::vector<TinTriangle>& triangles) const {
    return built_ && triangles.size() == size_ && fingerprint(triangles) == fingerprint_;
}

std::optional<SharedEdgePick> TinEdgeIndex::pick(const std::vector<TinTriangle>& triangles,
                                                 const ViewTransform& transform, double x, double y,
                                                 double tolerance) const {
    if (triangles.empty() || edges_.empty() || triangles.size() != size_) return std::nullopt;
    const double scale = transform.scale();
    if (!(scale > 0) || !std::isfinite(scale)) return pick_shared_edge_scan(triangles, transform, x, y, tolerance);
    // The world square that holds every position within the tolerance, a
    // little wider so that rounding never drops an edge the scan would take.
    const double e = transform.world_east(x), n = transform.world_north(y);
    const double reach = tolerance / scale * (1.0 + 1e-6) + 1e-9 * (1.0 + std::fabs(e) + std::fabs(n));

    std::optional<SharedEdgePick> best;
    std::uint32_t best_ordinal = 0;
    auto measure = [&](std::uint32_t i) {
        const Edge& edge = edges_[i];
        if (edge.max_e < e - reach || edge.min_e > e + reach || edge.max_n < n - reach || edge.min_n > n + reach)
            return;
        const TinTriangle& a = triangles[edge.i1];
        const double d = screen_distance(transform, a[edge.p1], a[edge.p2], x, y);
        if (!(d <= tolerance)) return;
        if (best && !(d < best->distance || (d == best->distance && edge.ordinal < best_ordinal))) return;
        best = make_pick(triangles, edge.i1, edge.i2, Corners{edge.p1, edge.p2, edge.opp1, edge.opp2}, d);
        best_ordinal = edge.ordinal;
    };

    const double c0f = std::floor((e - reach - origin_e_) / cell_), c1f = std::floor((e + reach - origin_e_) / cell_);
    const double r0f = std::floor((n - reach - origin_n_) / cell_), r1f = std::floor((n + reach - origin_n_) / cell_);
    if (!(c1f >= 0 && r1f >= 0 && c0f < columns_ && r0f < rows_)) {
        for (std::uint32_t i : long_edges_) measure(i);
        return best;
    }
    const int c0 = static_cast<int>(std::max(0.0, c0f)), c1 = static_cast<int>(std::min<double>(columns_ - 1, c1f));
    const int r0 = static_cast<int>(std::max(0.0, r0f)), r1 = static_cast<int>(std::min<double>(rows_ - 1, r1f));
    const double cells = (static_cast<double>(c1) - c0 + 1) * (static_cast<double>(r1) - r0 + 1);
    if (cells > static_cast<double>(edges_.size())) {
        // Zoomed far out: the reach covers most cells, every edge is measured.
        for (std::uint32_t i = 0; i < edges_.size(); ++i) measure(i);
        return best;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
            for (std::uint32_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k) measure(cells_[k]);
        }
    for (std::uint32_t i : long_edges_) measure(i);
    return best;
}

}  // namespace korvel

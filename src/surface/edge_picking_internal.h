#pragma once
// Pieces of the edge pick shared by the scan and the index.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "canvas/view_transform.h"
#include "model/scene.h"
#include "surface/edge_picking.h"
#include "surface/surface_geometry.h"

namespace korvel::edge_detail {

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

inline bool usable(const TinTriangle& t) { return t.a && t.b && t.c; }

// The edges of every triangle, (a, b), (b, c), (c, a), indexed by their
// unordered pair of end positions, in the order of their first listing.
inline std::vector<Listing> index_edges(const std::vector<TinTriangle>& triangles) {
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
inline int corner_at(const TinTriangle& t, const Pos& q) {
    for (int k = 0; k < 3; ++k)
        if (near_pos(t[k], q)) return k;
    return -1;
}

// The first corner of `t` off the edge lo-hi, or -1.
inline int corner_off(const TinTriangle& t, const EdgeKey& key) {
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
inline bool edge_corners(const std::vector<TinTriangle>& triangles, const Listing& l, Corners& out) {
    const TinTriangle& a = triangles[l.t1];
    const TinTriangle& b = triangles[l.t2];
    out.p1 = corner_at(a, l.key.lo);
    out.p2 = corner_at(a, l.key.hi);
    out.opp1 = corner_off(a, l.key);
    out.opp2 = corner_off(b, l.key);
    return out.p1 >= 0 && out.p2 >= 0 && out.opp1 >= 0 && out.opp2 >= 0;
}

inline double screen_distance(const ViewTransform& t, const PointRef& a, const PointRef& b, double x, double y) {
    return distance_to_segment(x, y, t.screen_x(a->east), t.screen_y(a->north), t.screen_x(b->east),
                               t.screen_y(b->north));
}

inline bool near_triangle(const ViewTransform& t, const TinTriangle& tri, double x, double y, double tol) {
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    for (int k = 0; k < 3; ++k) {
        const double sx = t.screen_x(tri[k]->east), sy = t.screen_y(tri[k]->north);
        x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
    }
    return x >= x0 - tol && x <= x1 + tol && y >= y0 - tol && y <= y1 + tol;
}

inline SharedEdgePick make_pick(const std::vector<TinTriangle>& triangles, std::uint32_t t1, std::uint32_t t2,
                                const Corners& c, double d) {
    const TinTriangle& a = triangles[t1];
    const TinTriangle& b = triangles[t2];
    return {a[c.p1], a[c.p2], t1, t2, a[c.opp1], b[c.opp2], d};
}

// ---- The index's listings: listing 3t + k is edge k of triangle t -----------

// The edge of a listing: its two end positions, the smaller first.
inline EdgeKey key_of(const std::vector<TinTriangle>& triangles, std::uint32_t listing) {
    const TinTriangle& t = triangles[listing / 3];
    const int k = static_cast<int>(listing % 3);
    Pos a = pos_of(t[k]), b = pos_of(t[(k + 1) % 3]);
    if (pos_less(b, a)) std::swap(a, b);
    return {a, b};
}

inline bool finite_key(const EdgeKey& k) {
    return std::isfinite(k.lo.e) && std::isfinite(k.lo.n) && std::isfinite(k.hi.e) && std::isfinite(k.hi.n);
}

struct Box {
    double min_e, min_n, max_e, max_n;
};
inline Box box_of(const EdgeKey& k) {
    return {std::min(k.lo.e, k.hi.e), std::min(k.lo.n, k.hi.n), std::max(k.lo.e, k.hi.e), std::max(k.lo.n, k.hi.n)};
}

constexpr int kLongEdgeCells = 8;
constexpr std::size_t kOverlayLimit = 1u << 15;  // relinked edges measured beside the grid before it is rebuilt

}  // namespace korvel::edge_detail

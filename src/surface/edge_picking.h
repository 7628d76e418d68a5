#pragma once
// Picking the interior TIN edge nearest to a click, in screen pixels.
//
// An edge is interior when exactly two triangle listings share its two end
// positions (exact east and north) and each of the two triangles has a
// corner off the edge. Of the interior edges within the tolerance of the
// click, the nearest wins; of equal distances, the edge first listed in
// triangle order (edges (a, b), (b, c), (c, a) of each triangle) wins.
//
// Usage:
//   korvel::TinEdgeIndex index(scene.tin_triangles);          // once per TIN
//   if (!index.matches(scene.tin_triangles)) index = korvel::TinEdgeIndex(scene.tin_triangles);
//   auto pick = index.pick(scene.tin_triangles, transform, click_x, click_y, 16.0);
//   auto same = korvel::pick_shared_edge_scan(scene.tin_triangles, transform, click_x, click_y, 16.0);
// The index keeps the interior edges in a grid of world cells, so a pick
// measures only the edges near the click; pick_shared_edge_scan measures
// every edge and gives the same answer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "canvas/view_transform.h"
#include "model/scene.h"

namespace korvel {

struct SharedEdgePick {
    PointRef p1, p2;             // the edge's ends, p1 with the smaller (east, north) pair
    std::size_t i1 = 0, i2 = 0;  // the two triangles, i1 the one that listed the edge first
    PointRef opp1, opp2;         // the corner of i1, and of i2, off the edge
    double distance = 0.0;       // pixels from the click to the edge
};

// The tolerance of the edge pick: max(16, snap distance) pixels.
inline constexpr double kEdgePickTolerance = 16.0;

// Every edge measured, in the order the edges are first listed.
std::optional<SharedEdgePick> pick_shared_edge_scan(const std::vector<TinTriangle>& triangles,
                                                    const ViewTransform& transform, double x, double y,
                                                    double tolerance = kEdgePickTolerance);

class TinEdgeIndex {
public:
    TinEdgeIndex() = default;
    explicit TinEdgeIndex(const std::vector<TinTriangle>& triangles);

    // True when the index was built from this very list (same triangles,
    // same point objects, in the same order).
    bool matches(const std::vector<TinTriangle>& triangles) const;

    std::optional<SharedEdgePick> pick(const std::vector<TinTriangle>& triangles, const ViewTransform& transform,
                                       double x, double y, double tolerance = kEdgePickTolerance) const;

    std::size_t interior_edge_count() const { return edges_.size(); }

    // A fingerprint of the triangle list: its size and point objects.
    static std::uint64_t fingerprint(const std::vector<TinTriangle>& triangles);

private:
    struct Edge {
        std::uint32_t ordinal;            // rank of the edge's first listing
        std::uint32_t i1, i2;             // triangles
        std::uint8_t p1, p2, opp1, opp2;  // corners: p1/p2 in i1, opp1 in i1, opp2 in i2
        double min_e, min_n, max_e, max_n;
    };
    std::vector<Edge> edges_;
    std::vector<std::uint32_t> long_edges_;  // too long for the cells: always measured
    std::vector<std::uint32_t> cell_start_;  // cells_ is bucketed by cell (CSR)
    std::vector<std::uint32_t> cells_;
    double origin_e_ = 0.0, origin_n_ = 0.0, cell_ = 1.0;
    int columns_ = 0, rows_ = 0;
    std::size_t size_ = 0;
    std::uint64_t fingerprint_ = 0;
    bool built_ = false;
};

}  // namespace korvel

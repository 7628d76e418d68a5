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
//   if (!index.follow(scene.tin_triangles, change)) ...       // after an edit: relink, or rebuild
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
#include "surface/tin_change.h"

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

// The edges of a TIN by position: every listing of an edge (triangle t,
// edge k: listing 3t + k) is linked to the other listings of the same two
// end positions, and one listing of every edge sits in a grid of world cells.
// A pick measures only the edges near the click. When a few triangles are
// replaced or some taken out (follow), only their edges are relinked; the
// edges whose links changed are measured beside the grid until the next
// rebuild of the grid.
class TinEdgeIndex {
public:
    TinEdgeIndex() = default;
    explicit TinEdgeIndex(const std::vector<TinTriangle>& triangles);

    // True when the index stands for this very list (same triangles, same
    // point objects, in the same order).
    bool matches(const std::vector<TinTriangle>& triangles) const;

    std::optional<SharedEdgePick> pick(const std::vector<TinTriangle>& triangles, const ViewTransform& transform,
                                       double x, double y, double tolerance = kEdgePickTolerance) const;

    // Follows a change of the list the index stood for: `triangles` is the
    // list after it. Replacements, removals and insertions are followed
    // locally; false when the index cannot follow (a rebuild is due).
    bool follow(const std::vector<TinTriangle>& triangles, const TinChange& change);

    // Edges listed by exactly two triangles that each have a corner off the
    // edge (a walk over every listing).
    std::size_t interior_edge_count(const std::vector<TinTriangle>& triangles) const;

    // Bytes held.
    std::size_t held_bytes() const;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    void link_all(const std::vector<TinTriangle>& triangles);
    void regrid(const std::vector<TinTriangle>& triangles);
    std::uint32_t find_listing(const std::vector<TinTriangle>& triangles, std::uint32_t listing,
                               const std::vector<std::uint32_t>& hints) const;
    void unlink(std::uint32_t listing, std::vector<std::uint32_t>& survivors);
    std::uint32_t first_of_cycle(std::uint32_t listing) const;
    void link_after(std::uint32_t listing, std::uint32_t other);
    void overlay_cycles_of(const std::vector<std::uint32_t>& touched);
    bool follow_replaced(const std::vector<TinTriangle>& triangles, const TinChange& change);
    bool follow_removed(const std::vector<TinTriangle>& triangles, const TinChange& change);
    bool follow_inserted(const std::vector<TinTriangle>& triangles, const TinChange& change);

    std::vector<std::uint32_t> next_;        // per listing: the next listing of the same edge, or kNone
    std::vector<std::uint32_t> cell_start_;  // cells_ is bucketed by cell (CSR)
    std::vector<std::uint32_t> cells_;       // one listing of each edge, in the cells of its box
    std::vector<std::uint32_t> long_;        // edges too long for the cells
    std::vector<std::uint32_t> odd_;         // edges off every finite position: never picked
    std::vector<std::uint32_t> overlay_;     // edges relinked since the grid was built
    double origin_e_ = 0.0, origin_n_ = 0.0, cell_ = 1.0;
    int columns_ = 0, rows_ = 0;
    std::size_t size_ = 0;
    std::uint64_t sum_ = 0;  // tin_term_sum of the list
    bool built_ = false;
};

}  // namespace korvel

// Which triangles a TIN deletion removes: the inside test against the
// boundary, also for the many centroids of a large TIN.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "surface/tin_edit_commands.h"

namespace korvel {

namespace {}  // namespace

// Even-odd test: counts the edges crossed by a ray from the position towards greater east. The
// ring closes itself from the last point to the first; fewer than three points or a null corner
// give false. In a square from 0 to 10, the position (5, 5) crosses only the side at east 10, so
// it is inside.
bool point_in_ring(double north, double east, const Boundary& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) return false;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PointRef& a = polygon[i];
        const PointRef& b = polygon[j];
        if (!a || !b) return false;
        // An end exactly at `north` counts as not above, so a corner the ray passes through is not
        // counted twice. Level edges fail this first test, which also keeps the division away from
        // zero. For an axis-parallel square, the west and south sides thus count as inside, the
        // east and north sides as outside.
        if ((a->north > north) != (b->north > north) &&
            east < (b->east - a->east) * (north - a->north) / (b->north - a->north) + a->east)
            inside = !inside;
    }
    return inside;
}

namespace {

// point_in_ring for many positions against one ring: the ring's edges in
// bands of north, so that a position meets only the edges of its band (an
// edge can change the answer only where its north span holds the position's).
// The crossing test is point_in_ring's, edge for edge.
class RingTest {
public:
    explicit RingTest(const Boundary& ring) : ring_(ring) {
        const std::size_t n = ring.size();
        if (n < 3) return;
        double n0 = std::numeric_limits<double>::infinity(), n1 = -n0;
        for (const PointRef& p : ring) {
            if (!p) return;  // point_in_ring answers false
            n0 = std::min(n0, p->north), n1 = std::max(n1, p->north);
        }
        // A ring without height would give bands of height zero, and an infinite one no usable
        // height, so these are left to point_in_ring.
        if (!std::isfinite(n0) || !std::isfinite(n1) || !(n1 > n0)) {
            plain_ = true;
            return;
        }
        n0_ = n0, n1_ = n1;
        bands_ = static_cast<int>(std::clamp<std::size_t>(n, 1, 1u << 16));
        band_h_ = (n1 - n0) / bands_;
        start_.assign(static_cast<std::size_t>(bands_) + 1, 0);
        // The first pass counts the edges of each band one slot ahead, and the running sum turns
        // the counts into offsets: counts 2, 0, 3 become 0, 2, 2, 5. Band b then owns
        // items_[start_[b]] up to, but not including, items_[start_[b + 1]]. The second pass
        // writes through `fill`, a copy, so that the offsets survive.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::uint32_t> fill;
            if (pass == 1) {
                for (int b = 0; b < bands_; ++b) start_[b + 1] += start_[b];
                items_.resize(start_[bands_]);
                fill.assign(start_.begin(), start_.end() - 1);
            }
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                // Edge i runs from its predecessor j to i and is entered in every band it touches.
                // The bands must come from the same band() as in the lookup: a missed edge would
                // flip the answer.
                const int b0 = band(std::min(ring[i]->north, ring[j]->north));
                const int b1 = band(std::max(ring[i]->north, ring[j]->north));
                for (int b = b0; b <= b1; ++b) {
                    if (pass == 0)
                        ++start_[b + 1];
                    else
                        items_[fill[b]++] = static_cast<std::uint32_t>(i);
                }
            }
        }
        usable_ = true;
    }

    bool inside(double north, double east) const {
        if (plain_) return point_in_ring(north, east, ring_);
        // No edge can be crossed outside the ring's north range. `usable_` stays false after an
        // early return of the constructor, which gives point_in_ring's false for short rings and
        // null corners.
        if (!usable_ || !(north >= n0_ && north <= n1_)) return false;
        const std::size_t n = ring_.size();
        const int b = band(north);
        bool in = false;
        for (std::uint32_t k = start_[b]; k < start_[b + 1]; ++k) {
            const std::size_t i = items_[k], j = i == 0 ? n - 1 : i - 1;
            const Point& a = *ring_[i];
            const Point& c = *ring_[j];
            if ((a.north > north) != (c.north > north) &&
                east < (c.east - a.east) * (north - a.north) / (c.north - a.north) + a.east)
                in = !in;
        }
        return in;
    }

private:
    // The clamp puts the northern limit into the last band: with four bands from 0 to 10, north 5
    // falls in band 2, and north 10 would give 4 but becomes 3.
    int band(double north) const {
        return std::clamp(static_cast<int>(std::floor((north - n0_) / band_h_)), 0, bands_ - 1);
    }
    // Held by reference, so the ring must outlive the test and stay unchanged.
    const Boundary& ring_;
    bool usable_ = false, plain_ = false;
    double n0_ = 0, n1_ = 0, band_h_ = 1;
    int bands_ = 1;
    std::vector<std::uint32_t> start_, items_;
};

}  // namespace

namespace {

std::vector<char> inside_marks(const std::vector<TinTriangle>& triangles, const Boundary& boundary) {
    // A triangle equal to a removed one has the same corners, hence the same
    // centroid and the same answer: the test alone decides, position by
    // position, on several threads.
    const RingTest ring(boundary);
    // One char per triangle, not vector<bool>, whose packed bits the threads could not write
    // independently. A triangle with a null corner keeps 0 and so is not removed.
    std::vector<char> removed(triangles.size(), 0);
    constexpr std::size_t kRun = 1u << 16;
    // Rounded up: 150000 triangles make 3 runs, the last one shorter.
    const std::size_t runs = (triangles.size() + kRun - 1) / kRun;
    auto test_run = [&](std::size_t r) {
        for (std::size_t i = r * kRun, end = std::min(triangles.size(), (r + 1) * kRun); i < end; ++i) {
            const TinTriangle& t = triangles[i];
            if (!t.a || !t.b || !t.c) continue;
            const double e = (t.a->east + t.b->east + t.c->east) / 3.0;
            const double n = (t.a->north + t.b->north + t.c->north) / 3.0;
            removed[i] = ring.inside(n, e) ? 1 : 0;
        }
    };
    // hardware_concurrency may return 0, hence the max. Up to one run, the work stays on the
    // calling thread.
    const std::size_t threads = std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, runs});
    if (threads <= 1) {
        for (std::size_t r = 0; r < runs; ++r) test_run(r);
    } else {
        // The counter hands out each run once, so no two threads write the same mark. The caller
        // works too, hence the pool starts at 1, and the joins must precede the return because the
        // workers use these locals by reference.
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t r; (r = next.fetch_add(1)) < runs;) test_run(r);
        };
        std::vector<std::thread> pool;
        for (std::size_t k = 1; k < threads; ++k) pool.emplace_back(work);
        work();
        for (std::thread& t : pool) t.join();
    }
    return removed;
}

}  // namespace

// The positions come out ascending, in the numbering of the list passed in.
std::vector<std::size_t> triangles_inside_boundary(const std::vector<TinTriangle>& triangles,
                                                   const Boundary& boundary) {
    const std::vector<char> removed = inside_marks(triangles, boundary);
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < removed.size(); ++i)
        if (removed[i]) at.push_back(i);
    return at;
}

// Keeps the order of the list, which DeleteTINInContourCommand::execute relies on to recognise the
// result as the current list with some triangles taken out.
std::vector<TinTriangle> triangles_outside_boundary(const std::vector<TinTriangle>& triangles,
                                                    const Boundary& boundary) {
    const std::vector<char> removed = inside_marks(triangles, boundary);
    const std::size_t gone = static_cast<std::size_t>(std::count(removed.begin(), removed.end(), 1));
    if (gone == 0) return triangles;
    std::vector<TinTriangle> kept;
    kept.reserve(triangles.size() - gone);
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (!removed[i]) kept.push_back(triangles[i]);
    return kept;
}

// Where boundaries overlap, the first in list order wins.
std::optional<std::size_t> boundary_containing(const std::vector<Boundary>& boundaries, double north, double east) {
    for (std::size_t i = 0; i < boundaries.size(); ++i)
        if (point_in_ring(north, east, boundaries[i])) return i;
    return std::nullopt;
}

}  // namespace korvel

#include "surface/tin_edit_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <initializer_list>
#include <unordered_set>

#include "surface/contour_update.h"
#include "surface/elevation_contours.h"

namespace korvel {

namespace {

LockedEdge edge_of(const PointRef& a, const PointRef& b) {
    return make_locked_edge(a ? a->name : std::string(), b ? b->name : std::string());
}

// The settings a regeneration after a TIN edit uses: the strict form; when
// the interval or the index step is not a number, the fall-backs, so that
// the lines always match the TIN. False in that second case.
bool edit_settings(const ProjectState& project, ContourSettings& out) {
    if (read_contour_settings(project, ContourRegeneration::Strict, out)) return true;
    read_contour_settings(project, ContourRegeneration::WithFallbacks, out);
    return false;
}

// Contours after a change of the TIN. With settings that are not numbers, an
// undo puts back the contours in `restore` when it has them. A replacement of
// a few triangles regenerates only the levels through them; anything else
// regenerates in full, through `long_work` when given (the regeneration only
// reads the scene; the result is put in afterwards).
void regenerate_after_edit(Scene& scene, const ProjectState& project, const TinChange& change,
                           const std::optional<std::vector<ElevationContour>>* restore, const LongWork& long_work) {
    try {
        ContourSettings settings;
        if (!edit_settings(project, settings) && restore && *restore) {
            scene.elevation_contours = **restore;
            return;
        }
        if (scene.tin_triangles.empty()) {
            regenerate_elevation_contours(scene, settings);
            return;
        }
        if (change.kind == TinChange::Kind::Replaced &&
            update_contours_after_replacement(scene, settings, change.positions, change.before))
            return;
        PreparedContours prepared;
        auto job = [&] { prepared = prepare_contours(scene, settings); };
        if (long_work)
            long_work(job);
        else
            job();
        install_contours(scene, std::move(prepared));
    } catch (...) {
        // The TIN stands; the contours stay as far as they got.
    }
}

// What an undo with settings that are not numbers puts back: nothing when the
// contours are those of the TIN with the fall-backs (a regeneration gives
// them again), else a copy of them.
std::optional<std::vector<ElevationContour>> contours_to_restore(const Scene& scene, const ProjectState& project) {
    ContourSettings settings;
    if (edit_settings(project, settings) || contours_are_current(scene, settings)) return std::nullopt;
    return scene.elevation_contours;
}

struct TriangleHash {
    std::size_t operator()(const TinTriangle& t) const {
        auto h = std::hash<const void*>();
        return h(t.a.get()) * 31 * 31 + h(t.b.get()) * 31 + h(t.c.get());
    }
};
struct TriangleEqual {
    bool operator()(const TinTriangle& x, const TinTriangle& y) const { return x.a == y.a && x.b == y.b && x.c == y.c; }
};
bool same_triangle(const TinTriangle& x, const TinTriangle& y) { return x.a == y.a && x.b == y.b && x.c == y.c; }

std::size_t bytes_of(const std::vector<TinTriangle>& v) { return v.capacity() * sizeof(TinTriangle); }
std::size_t bytes_of(const std::optional<std::vector<ElevationContour>>& c) {
    if (!c) return 0;
    std::size_t bytes = c->capacity() * sizeof(ElevationContour);
    for (const ElevationContour& rec : *c) {
        bytes += rec.polylines.capacity() * sizeof(Polyline);
        for (const Polyline& line : rec.polylines) bytes += line.capacity() * sizeof(EastNorth);
    }
    return bytes;
}

void notify(const TinChangeListener& listener, const TinChange& change) {
    if (listener) listener(change);
}

}  // namespace

EdgeFlipCommand::EdgeFlipCommand(Scene& scene, ProjectState& project, std::size_t tri_index_1, std::size_t tri_index_2,
                                 TinTriangle new_tri_1, TinTriangle new_tri_2, PointRef old_edge_p1,
                                 PointRef old_edge_p2, PointRef new_edge_p1, PointRef new_edge_p2,
                                 std::function<void()> repaint)
    : SceneCommand("Изменить ребро", scene, &project, std::move(repaint)),
      i1_(tri_index_1),
      i2_(tri_index_2),
      new1_(std::move(new_tri_1)),
      new2_(std::move(new_tri_2)),
      old_edge_(edge_of(old_edge_p1, old_edge_p2)),
      new_edge_(edge_of(new_edge_p1, new_edge_p2)) {}

namespace {

// The positions about to be written, each once, with what they hold now.
TinChange replacement_of(const std::vector<TinTriangle>& tris, std::initializer_list<std::pair<bool, std::size_t>> at) {
    TinChange change;
    change.kind = TinChange::Kind::Replaced;
    for (const auto& [write, p] : at) {
        if (!write || p >= tris.size()) continue;
        if (std::find(change.positions.begin(), change.positions.end(), p) != change.positions.end()) continue;
        change.positions.push_back(p);
        change.before.push_back(tris[p]);
    }
    return change;
}

}  // namespace

void EdgeFlipCommand::execute() {
    auto& tris = scene_.tin_triangles;
    if (tris.empty()) return;
    old_contours_ = contours_to_restore(scene_, *project_);
    const TinChange change = replacement_of(tris, {{true, i1_}, {true, i2_}});
    old1_.reset();
    old2_.reset();
    if (i1_ < tris.size()) old1_ = tris[i1_], tris[i1_] = new1_;
    if (i2_ < tris.size()) old2_ = tris[i2_], tris[i2_] = new2_;
    project_->project_dirty = true;
    notify(listener_, change);
    regenerate_after_edit(scene_, *project_, change, nullptr, long_work_);
    repaint();
    try {
        scene_.locked_edges.erase(old_edge_);
        scene_.locked_edges.insert(new_edge_);
    } catch (...) {
    }
}

void EdgeFlipCommand::undo() {
    auto& tris = scene_.tin_triangles;
    const TinChange change =
        replacement_of(tris, {{old1_ && i1_ < tris.size(), i1_}, {old2_ && i2_ < tris.size(), i2_}});
    if (old1_ && i1_ < tris.size()) tris[i1_] = *old1_;
    if (old2_ && i2_ < tris.size()) tris[i2_] = *old2_;
    project_->project_dirty = true;
    notify(listener_, change);
    regenerate_after_edit(scene_, *project_, change, &old_contours_, long_work_);
    repaint();
    // The lock moves back to the edge the flip removed: after a flip and its
    // undo that edge is locked, whether or not it was before, so a rebuild
    // keeps the diagonal the operator returned to.
    try {
        scene_.locked_edges.erase(new_edge_);
        scene_.locked_edges.insert(old_edge_);
    } catch (...) {
    }
}

std::size_t EdgeFlipCommand::held_bytes() const {
    return bytes_of(old_contours_) + old_edge_.first.capacity() + old_edge_.second.capacity() +
           new_edge_.first.capacity() + new_edge_.second.capacity();
}

DeleteTINInContourCommand::DeleteTINInContourCommand(Scene& scene, ProjectState& project,
                                                     std::vector<TinTriangle> new_triangles_after_delete,
                                                     std::function<void()> repaint)
    : SceneCommand("Удалить TIN в контуре", scene, &project, std::move(repaint)),
      new_triangles_(std::move(new_triangles_after_delete)) {}

void DeleteTINInContourCommand::execute() {
    auto& tris = scene_.tin_triangles;
    old_contours_ = contours_to_restore(scene_, *project_);
    if (!diffed_ && !whole_) {
        // The list to install is normally the current one with some
        // triangles taken out: then only those are kept.
        std::vector<std::size_t> at;
        std::size_t j = 0;
        for (std::size_t i = 0; i < tris.size(); ++i) {
            if (j < new_triangles_.size() && same_triangle(tris[i], new_triangles_[j]))
                ++j;
            else
                at.push_back(i);
        }
        if (j == new_triangles_.size()) {
            diffed_ = true;
            removed_at_ = std::move(at);
            removed_.reserve(removed_at_.size());
            for (std::size_t i : removed_at_) removed_.push_back(tris[i]);
            std::vector<TinTriangle>().swap(new_triangles_);
        } else {
            whole_ = true;
        }
    }
    TinChange change;
    if (diffed_) {
        change.kind = TinChange::Kind::Removed;
        std::size_t out = 0, r = 0;
        for (std::size_t i = 0; i < tris.size(); ++i) {
            if (r < removed_at_.size() && removed_at_[r] == i) {
                ++r;
                change.positions.push_back(i);
                continue;
            }
            if (out != i) tris[out] = std::move(tris[i]);
            ++out;
        }
        tris.resize(out);
    } else {
        old_triangles_ = tris;
        tris = new_triangles_;
    }
    notify(listener_, change);
    regenerate_after_edit(scene_, *project_, change, nullptr, long_work_);
    project_->project_dirty = true;
    repaint();
}

void DeleteTINInContourCommand::undo() {
    auto& tris = scene_.tin_triangles;
    TinChange change;
    if (diffed_) {
        change.kind = TinChange::Kind::Inserted;
        std::vector<TinTriangle> back;
        back.reserve(tris.size() + removed_.size());
        std::size_t k = 0, r = 0;
        while (k < tris.size() || r < removed_.size()) {
            if (r < removed_.size() && removed_at_[r] <= back.size()) {
                change.positions.push_back(back.size());
                back.push_back(removed_[r++]);
            } else if (k < tris.size()) {
                back.push_back(std::move(tris[k++]));
            } else {
                change.positions.push_back(back.size());
                back.push_back(removed_[r++]);
            }
        }
        tris = std::move(back);
    } else {
        tris = old_triangles_;
    }
    notify(listener_, change);
    regenerate_after_edit(scene_, *project_, change, &old_contours_, long_work_);
    project_->project_dirty = true;
    repaint();
}

std::size_t DeleteTINInContourCommand::held_bytes() const {
    return bytes_of(new_triangles_) + bytes_of(removed_) + bytes_of(old_triangles_) +
           removed_at_.capacity() * sizeof(std::size_t) + bytes_of(old_contours_);
}

bool point_in_ring(double north, double east, const Boundary& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) return false;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PointRef& a = polygon[i];
        const PointRef& b = polygon[j];
        if (!a || !b) return false;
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
        if (!std::isfinite(n0) || !std::isfinite(n1) || !(n1 > n0)) {
            plain_ = true;
            return;
        }
        n0_ = n0, n1_ = n1;
        bands_ = static_cast<int>(std::clamp<std::size_t>(n, 1, 1u << 16));
        band_h_ = (n1 - n0) / bands_;
        start_.assign(static_cast<std::size_t>(bands_) + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::uint32_t> fill;
            if (pass == 1) {
                for (int b = 0; b < bands_; ++b) start_[b + 1] += start_[b];
                items_.resize(start_[bands_]);
                fill.assign(start_.begin(), start_.end() - 1);
            }
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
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
    int band(double north) const {
        return std::clamp(static_cast<int>(std::floor((north - n0_) / band_h_)), 0, bands_ - 1);
    }
    const Boundary& ring_;
    bool usable_ = false, plain_ = false;
    double n0_ = 0, n1_ = 0, band_h_ = 1;
    int bands_ = 1;
    std::vector<std::uint32_t> start_, items_;
};

}  // namespace

std::vector<TinTriangle> triangles_outside_boundary(const std::vector<TinTriangle>& triangles,
                                                    const Boundary& boundary) {
    const RingTest ring(boundary);
    std::unordered_set<TinTriangle, TriangleHash, TriangleEqual> removed;
    for (const TinTriangle& t : triangles) {
        if (!t.a || !t.b || !t.c) continue;
        const double e = (t.a->east + t.b->east + t.c->east) / 3.0;
        const double n = (t.a->north + t.b->north + t.c->north) / 3.0;
        if (ring.inside(n, e)) removed.insert(t);
    }
    if (removed.empty()) return triangles;
    std::vector<TinTriangle> kept;
    kept.reserve(triangles.size() - std::min(triangles.size(), removed.size()));
    for (const TinTriangle& t : triangles)
        if (!removed.count(t)) kept.push_back(t);
    return kept;
}

std::optional<std::size_t> boundary_containing(const std::vector<Boundary>& boundaries, double north, double east) {
    for (std::size_t i = 0; i < boundaries.size(); ++i)
        if (point_in_ring(north, east, boundaries[i])) return i;
    return std::nullopt;
}

}  // namespace korvel

// The remembered levels of the last full contour generation and the local
// update of the levels through a few replaced triangles.
#include "surface/contour_update.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

#include "surface/contour_internal.h"
#include "surface/tin_fingerprint.h"

namespace korvel {

namespace {

using contour_detail::LevelIndex;
using contour_detail::LevelRange;
using fingerprint_detail::mix;

// Settings, tolerances and coordinates are compared and hashed by bit pattern, so no rounding
// tolerance enters: 0.0 and -0.0 count as different.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Lives type-erased in scene.contour_levels.slot. The vectors run parallel to index.plan.levels;
// the remaining fields identify the one TIN, settings and contour list for which they hold, and
// stands_for() checks them before any use.
struct RememberedLevels {
    LevelIndex index;
    std::vector<std::int32_t> record_of_level;   // position in the contour list, or -1
    std::uint64_t interval = 0, index_step = 0;  // bits of the settings
    std::size_t tin_size = 0;
    std::uint64_t tin_sum = 0;         // tin_term_sum of the point objects
    std::uint64_t height_changes = 0;  // point_height_changes() then
    std::size_t contours_size = 0;
    std::uint64_t contours_sketch = 0;
};

// The contour list's shape: elevations, flags, line counts and sizes, and
// the ends of every line.
std::uint64_t sketch(const std::vector<ElevationContour>& contours) {
    std::uint64_t h = mix(contours.size());
    for (const ElevationContour& c : contours) {
        h = mix(h ^ bits(c.elevation));
        // The line count and the flag share one word: three lines with the flag set give 3 << 1 |
        // 1 = 7, without it 6.
        h = mix(h ^ (c.polylines.size() << 1 | (c.thick ? 1u : 0u)));
        for (const Polyline& line : c.polylines) {
            h = mix(h ^ line.size());
            // An empty line has no ends to read; its size 0 is already mixed in.
            if (line.empty()) continue;
            // The rotation keeps east and north apart under the exclusive or: without it a point
            // with equal coordinates would cancel to 0, and swapped ones would hash alike.
            h = mix(h ^ bits(line.front().east) ^ std::rotl(bits(line.front().north), 17));
            h = mix(h ^ bits(line.back().east) ^ std::rotl(bits(line.back().north), 17));
        }
    }
    return h;
}

// The cast holds because the slot is filled with the RememberedLevels that prepare_contours()
// makes. Null when nothing is remembered.
RememberedLevels* remembered(const Scene& scene) {
    return static_cast<RememberedLevels*>(scene.contour_levels.slot.get());
}

// The caller passes the sum and size, because the updates ask about the list before the edit while
// the scene already holds the new one. The sketch walks the whole contour list, so it comes last,
// after the cheap comparisons.
bool stands_for(const RememberedLevels& r, const Scene& scene, const ContourSettings& s, std::uint64_t tin_sum,
                std::size_t tin_size) {
    return r.interval == bits(s.interval) && r.index_step == bits(s.index_step) && r.tin_size == tin_size &&
           r.tin_sum == tin_sum &&
           r.height_changes == point_height_changes() && r.contours_size == scene.elevation_contours.size() &&
           r.contours_sketch == sketch(scene.elevation_contours);
}

// The range is half-open: first belongs to it, last does not, and first == last holds no level.
bool in_range(const LevelRange& r, std::size_t li) { return li >= r.first && li < r.last; }

// Generates the `affected` levels (ascending) again from the triangles the
// index lists for them, keeps the records of the others and puts the list
// in the generator's order. `r` stands for the current TIN but for the sum.
bool refresh_levels(Scene& scene, const ContourSettings& settings, RememberedLevels& rl,
                    const std::vector<std::size_t>& affected, std::uint64_t now) {
    RememberedLevels* r = &rl;
    const std::vector<TinTriangle>& tris = scene.tin_triangles;
    LevelIndex& index = r->index;
    const contour_detail::LevelPlan& plan = index.plan;
    const std::size_t level_count = plan.levels.size();
    // One slot per level, so the threads below write to separate elements and need no lock.
    std::vector<ElevationContour> fresh(level_count);
    std::vector<char> is_affected(level_count, 0);
    for (std::size_t li : affected) is_affected[li] = 1;
    // The levels through the change, each on its own thread.
    contour_detail::for_each_index(affected.size(), 1, [&](std::size_t a) {
        const std::size_t li = affected[a];
        contour_detail::LevelPieces pieces;
        std::uint32_t fv = LevelIndex::kNone, fs = LevelIndex::kNone;
        const double level = plan.levels[li];
        // The list is in ascending position, so the first hit kept here is the lowest triangle,
        // which is what the ordering below sorts by. Bit 1 of the result marks a vertex, bit 2 a
        // segment.
        for (std::uint32_t t : index.triangles[li]) {
            const int added = contour_detail::intersect_level(tris[t], level, plan.eps, pieces);
            if ((added & 1) && fv == LevelIndex::kNone) fv = t;
            if ((added & 2) && fs == LevelIndex::kNone) fs = t;
        }
        // Stored even when nothing was hit, so that values from before the edit do not keep a
        // vanished level in the list.
        index.first_vertex[li] = fv;
        index.first_segment[li] = fs;
        // A level that no longer meets a triangle gets no record; with both firsts at kNone it
        // joins neither group below.
        if (fv == LevelIndex::kNone && fs == LevelIndex::kNone) return;
        contour_detail::finish_level(pieces, plan.split_tol, plan.end_tol);
        fresh[li] = contour_detail::level_record(level, std::move(pieces));
        fresh[li].thick = index_contour_rule(level, settings.index_step);
    });

    // The generator's order: levels by the triangle of their first segment,
    // then the levels that only touch the TIN at points by their first vertex.
    std::vector<std::size_t> with_segments, with_vertices;
    for (std::size_t li = 0; li < level_count; ++li) {
        if (index.first_segment[li] != LevelIndex::kNone)
            with_segments.push_back(li);
        else if (index.first_vertex[li] != LevelIndex::kNone)
            with_vertices.push_back(li);
    }
    // Several levels can start in the same triangle, and the level index then decides: levels 2
    // and 3 both first met in triangle 7 come out as 2, 3. Without it std::sort could leave them
    // in either order.
    auto by = [](const std::vector<std::uint32_t>& first) {
        return [&first](std::size_t x, std::size_t y) { return first[x] != first[y] ? first[x] < first[y] : x < y; };
    };
    std::sort(with_segments.begin(), with_segments.end(), by(index.first_segment));
    std::sort(with_vertices.begin(), with_vertices.end(), by(index.first_vertex));

    std::vector<ElevationContour>& old_list = scene.elevation_contours;
    // Every record to be kept is checked before the first one is moved, since the loop further
    // down empties the old list as it goes.
    for (const auto* group : {&with_segments, &with_vertices})
        for (std::size_t li : *group) {
            const std::int32_t at = r->record_of_level[li];
            if (!is_affected[li] && (at < 0 || static_cast<std::size_t>(at) >= old_list.size())) {
                // Should not happen: forget the levels, the caller regenerates.
                scene.contour_levels.slot.reset();
                // The reset may destroy the object behind r, index and plan, so nothing may use
                // them after it.
                return false;
            }
        }
    std::vector<ElevationContour> out;
    out.reserve(with_segments.size() + with_vertices.size());
    std::vector<std::int32_t> record_of_level(level_count, -1);
    for (const auto* group : {&with_segments, &with_vertices})
        for (std::size_t li : *group) {
            // The size before the push is the position the record is about to take.
            record_of_level[li] = static_cast<std::int32_t>(out.size());
            if (is_affected[li]) {
                out.push_back(std::move(fresh[li]));
                continue;
            }
            // The old position comes from r->record_of_level, which is therefore replaced only
            // after this loop.
            out.push_back(std::move(old_list[static_cast<std::size_t>(r->record_of_level[li])]));
        }
    old_list = std::move(out);
    r->record_of_level = std::move(record_of_level);
    // The interval, index step and height counter need no update: stands_for() found them equal to
    // the current ones before the callers came here.
    r->tin_sum = now;
    r->tin_size = tris.size();
    r->contours_size = old_list.size();
    r->contours_sketch = sketch(old_list);
    return true;
}

}  // namespace

// Builds records and levels aside and leaves the scene alone; install_contours() must then put
// them into the scene they were made from, unchanged in between.
PreparedContours prepare_contours(const Scene& scene, const ContourSettings& settings) {
    PreparedContours out;
    const std::vector<TinTriangle>& tris = scene.tin_triangles;
    // Empty records with null levels: installing them clears both the contour list and the
    // remembered levels.
    if (tris.empty()) return out;
    const std::uint64_t tin_sum = tin_term_sum(tris);
    if (const RememberedLevels* r = remembered(scene); r && stands_for(*r, scene, settings, tin_sum, tris.size())) {
        out.unchanged = true;
        return out;
    }
    auto made = std::make_shared<RememberedLevels>();
    out.records = contour_detail::generate_indexed(tris, settings.interval, made->index);
    const std::vector<double>& levels = made->index.plan.levels;
    made->record_of_level.assign(levels.size(), -1);
    for (std::size_t i = 0; i < out.records.size(); ++i) {
        ElevationContour& rec = out.records[i];
        rec.thick = index_contour_rule(rec.elevation, settings.index_step);
        // The binary search relies on ascending levels and the match is exact. A level without a
        // matching record stays at -1, and refresh_levels() declines if it later has to keep a
        // record for it.
        const auto it = std::lower_bound(levels.begin(), levels.end(), rec.elevation);
        if (it != levels.end() && *it == rec.elevation)
            made->record_of_level[static_cast<std::size_t>(it - levels.begin())] = static_cast<std::int32_t>(i);
    }
    made->interval = bits(settings.interval);
    made->index_step = bits(settings.index_step);
    made->tin_size = tris.size();
    made->tin_sum = tin_sum;
    made->height_changes = point_height_changes();
    made->contours_size = out.records.size();
    // Taken after the loop has set the thick flags, because they are part of the sketch.
    made->contours_sketch = sketch(out.records);
    // The shared pointer to void still destroys a RememberedLevels properly, since make_shared
    // fixed the deleter.
    out.levels = std::move(made);
    return out;
}

void install_contours(Scene& scene, PreparedContours&& prepared) {
    // With `unchanged` set the records and levels are empty, and moving them in would wipe a valid
    // list.
    if (prepared.unchanged) return;
    scene.elevation_contours = std::move(prepared.records);
    // List and levels are replaced together, because the remembered positions point into exactly
    // this list.
    scene.contour_levels.slot = std::move(prepared.levels);
}

void regenerate_elevation_contours(Scene& scene, const ContourSettings& settings) {
    install_contours(scene, prepare_contours(scene, settings));
}

bool contours_are_current(const Scene& scene, const ContourSettings& settings) {
    // Nothing is remembered for an empty TIN, so the list itself decides.
    if (scene.tin_triangles.empty()) return scene.elevation_contours.empty();
    const RememberedLevels* r = remembered(scene);
    return r && stands_for(*r, scene, settings, tin_term_sum(scene.tin_triangles), scene.tin_triangles.size());
}

std::size_t remembered_contour_levels_bytes(const Scene& scene) {
    const RememberedLevels* r = remembered(scene);
    if (!r) return 0;
    // Counts capacities rather than sizes, as the reserved memory is what is held.
    std::size_t bytes = sizeof(RememberedLevels) + r->record_of_level.capacity() * sizeof(std::int32_t) +
                        r->index.plan.levels.capacity() * sizeof(double) +
                        (r->index.first_vertex.capacity() + r->index.first_segment.capacity()) * sizeof(std::uint32_t);
    for (const auto& list : r->index.triangles) bytes += sizeof(list) + list.capacity() * sizeof(std::uint32_t);
    return bytes;
}

bool update_contours_after_replacement(Scene& scene, const ContourSettings& settings,
                                       const std::vector<std::size_t>& positions,
                                       const std::vector<TinTriangle>& before) {
    RememberedLevels* r = remembered(scene);
    const std::vector<TinTriangle>& tris = scene.tin_triangles;
    // This and the checks below come before the first write to the index, so declining there
    // leaves list and levels intact.
    if (!r || positions.empty() || positions.size() != before.size()) return false;
    const std::size_t count = positions.size();
    std::vector<const Point*> old_corners, new_corners;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t p = positions[k];
        if (p >= tris.size()) return false;
        // A position given twice would enter the fingerprint correction twice. The quadratic
        // search suits the few triangles of a local edit.
        for (std::size_t m = 0; m < k; ++m)
            if (positions[m] == p) return false;
        if (!contour_detail::usable_triangle(before[k]) || !contour_detail::usable_triangle(tris[p])) return false;
        for (int c = 0; c < 3; ++c) old_corners.push_back(before[k][c].get()), new_corners.push_back(tris[p][c].get());
    }
    // The same corner points: the heights and the extent, hence the levels
    // and the tolerances, stay those of the full generation.
    std::sort(old_corners.begin(), old_corners.end());
    std::sort(new_corners.begin(), new_corners.end());
    old_corners.erase(std::unique(old_corners.begin(), old_corners.end()), old_corners.end());
    new_corners.erase(std::unique(new_corners.begin(), new_corners.end()), new_corners.end());
    // An edge flip passes: a b c and a c d become a b d and b c d, and both sides reduce to the
    // pointers a, b, c, d. Points are compared by identity, so another object with equal
    // coordinates declines.
    if (old_corners != new_corners) return false;

    const std::uint64_t now = tin_term_sum(tris);
    // Recovers the sum of the old list without having that list: take out each new term, add the
    // old one. With a sum of 100, a new term of 30 and an old one of 12, it gives 82. Unsigned
    // wrap-around does no harm, as it cancels out.
    std::uint64_t was = now;
    for (std::size_t k = 0; k < count; ++k)
        was += triangle_term(positions[k], before[k]) - triangle_term(positions[k], tris[positions[k]]);
    if (!stands_for(*r, scene, settings, was, tris.size())) return false;

    LevelIndex& index = r->index;
    const contour_detail::LevelPlan& plan = index.plan;
    std::vector<LevelRange> old_range(count), new_range(count);
    std::vector<std::size_t> affected;
    for (std::size_t k = 0; k < count; ++k) {
        old_range[k] = contour_detail::triangle_levels(before[k], plan);
        new_range[k] = contour_detail::triangle_levels(tris[positions[k]], plan);
        // A level crossed both before and after still counts, because the replaced triangle cuts
        // it in other places.
        for (std::size_t li = old_range[k].first; li < old_range[k].last; ++li) affected.push_back(li);
        for (std::size_t li = new_range[k].first; li < new_range[k].last; ++li) affected.push_back(li);
    }
    std::sort(affected.begin(), affected.end());
    // Each level must appear once: refresh_levels() gives every entry to a thread of its own, and
    // two would write to the same slots.
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());

    for (std::size_t li : affected) {
        std::vector<std::uint32_t>& list = index.triangles[li];
        for (std::size_t k = 0; k < count; ++k) {
            const auto p = static_cast<std::uint32_t>(positions[k]);
            const bool was_in = in_range(old_range[k], li), is_in = in_range(new_range[k], li);
            // Searched anew for each k, as an insert or erase invalidates the iterator. The lists
            // stay ascending without duplicates: when 9 leaves {3, 9, 12} and 10 enters, {3, 10,
            // 12} remains. A triangle in both ranges keeps its entry.
            const auto at = std::lower_bound(list.begin(), list.end(), p);
            if (was_in && !is_in && at != list.end() && *at == p) list.erase(at);
            if (!was_in && is_in && (at == list.end() || *at != p)) list.insert(at, p);
        }
    }
    return refresh_levels(scene, settings, *r, affected, now);
}

namespace {

// The same value as kNone, so a first triangle that was taken out turns into "no triangle" by
// renumbering alone. List sizes must stay below it so that no real position equals it.
constexpr std::uint32_t kGone = LevelIndex::kNone;

// The triangles were renumbered: `old_to_new` gives, for each position of the
// list before, the position now or kGone (taken out; `gone` holds those in
// ascending old position); `added_at` (ascending) are the positions of the
// triangles put in. Regenerates the levels through the triangles taken out
// and put in when the remembered levels stand for the list before and the
// levels and tolerances of the list now are theirs.
bool update_after_renumbering(Scene& scene, const ContourSettings& settings, const std::vector<std::uint32_t>& old_to_new,
                              const std::vector<TinTriangle>& gone, const std::vector<std::size_t>& added_at) {
    RememberedLevels* r = remembered(scene);
    const std::vector<TinTriangle>& tris = scene.tin_triangles;
    if (!r || tris.empty() || tris.size() >= kGone) return false;
    // The fingerprints of the list before and now, in runs on several
    // threads (the sums do not depend on the order).
    const std::size_t old_size = old_to_new.size();
    constexpr std::size_t kRun = 1u << 16;
    // Rounded up: 70000 triangles make two runs, of 65536 and 4464.
    const std::size_t runs = (old_size + kRun - 1) / kRun;
    // These running totals tell each run where its share of `gone` begins, so the runs can be
    // summed independently.
    std::vector<std::size_t> gone_before(runs + 1, 0);  // the triangles taken out before each run
    for (std::size_t c = 0; c < runs; ++c) {
        std::size_t n = 0;
        for (std::size_t i = c * kRun, e = std::min(old_size, i + kRun); i < e; ++i) n += old_to_new[i] == kGone;
        gone_before[c + 1] = gone_before[c] + n;
    }
    // With fewer entries in `gone` than marks in the map, the loop below would read past its end.
    if (gone_before[runs] != gone.size()) return false;
    std::vector<std::uint64_t> was_sum(runs, 0), now_sum(runs, 0);
    contour_detail::for_each_index(runs, 1, [&](std::size_t c) {
        std::size_t g = gone_before[c];
        std::uint64_t was = 0, now = 0;
        for (std::size_t i = c * kRun, e = std::min(old_size, i + kRun); i < e; ++i) {
            if (const std::uint32_t m = old_to_new[i]; m != kGone) {
                // A term depends on the position as well as the triangle, so a triangle that
                // stayed counts at i in the old sum and at m in the new one.
                was += triangle_term(i, tris[m]);
                now += triangle_term(m, tris[m]);
            } else {
                was += triangle_term(i, gone[g++]);
            }
        }
        was_sum[c] = was, now_sum[c] = now;
    });
    std::uint64_t was = 0, now = 0;
    for (std::size_t c = 0; c < runs; ++c) was += was_sum[c], now += now_sum[c];
    // Triangles put in have no old position, so they enter only the new sum.
    for (std::size_t p : added_at) {
        if (p >= tris.size()) return false;
        now += triangle_term(p, tris[p]);
    }
    if (!stands_for(*r, scene, settings, was, old_size)) return false;

    // Taking out or putting in triangles may move the height range or the
    // extent: then the levels or the tolerances may differ. They stay when
    // no corner taken out lies on a bound and none put in lies beyond one.
    LevelIndex& index = r->index;
    const contour_detail::LevelPlan& plan = index.plan;
    bool bounds_stay = true;
    // Strict for triangles taken out, since a corner on a bound may be the one that set it. With
    // heights from 100 to 120, taking out a corner at 120 calls for a new plan; putting one in at
    // 120 does not, at 120.1 it does.
    auto within = [&](const TinTriangle& t, bool strictly) {
        if (!contour_detail::usable_triangle(t)) return;
        for (int k = 0; k < 3; ++k) {
            const Point& q = *t[k];
            if (strictly ? (q.height <= plan.zmin || q.height >= plan.zmax || q.east <= plan.emin ||
                            q.east >= plan.emax || q.north <= plan.nmin || q.north >= plan.nmax)
                         : (q.height < plan.zmin || q.height > plan.zmax || q.east < plan.emin ||
                            q.east > plan.emax || q.north < plan.nmin || q.north > plan.nmax))
                bounds_stay = false;
        }
    };
    for (const TinTriangle& t : gone) within(t, true);
    for (std::size_t p : added_at) within(tris[p], false);
    if (!bounds_stay) {
        contour_detail::LevelPlan now_plan;
        // The records of untouched levels are kept as they are, so they must have been made with
        // the same levels and, bit for bit, the same tolerances. A failure here has changed
        // nothing yet.
        if (!contour_detail::plan_levels(tris, settings.interval, now_plan) || now_plan.levels != plan.levels ||
            bits(now_plan.eps) != bits(plan.eps) || bits(now_plan.split_tol) != bits(plan.split_tol) ||
            bits(now_plan.end_tol) != bits(plan.end_tol))
            return false;
        // The reference `plan` stays valid: it names index.plan itself, which now holds the new
        // bounds.
        index.plan = std::move(now_plan);  // the same levels, the bounds of the TIN now
    }

    const std::size_t level_count = plan.levels.size();
    std::vector<std::vector<std::uint32_t>> added_to(level_count);
    std::vector<std::size_t> affected;
    // Triangles taken out only mark their levels here; their list entries drop out in the
    // renumbering below.
    for (const TinTriangle& t : gone) {
        if (!contour_detail::usable_triangle(t)) continue;
        const LevelRange range = contour_detail::triangle_levels(t, plan);
        for (std::size_t li = range.first; li < range.last; ++li) affected.push_back(li);
    }
    for (std::size_t p : added_at) {
        if (!contour_detail::usable_triangle(tris[p])) continue;
        const LevelRange range = contour_detail::triangle_levels(tris[p], plan);
        for (std::size_t li = range.first; li < range.last; ++li) {
            affected.push_back(li);
            // Follows the ascending order of added_at, which the merge below needs.
            added_to[li].push_back(static_cast<std::uint32_t>(p));
        }
    }
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());

    // The lists of every level in the new numbering (the order stays); the
    // triangles put in join the lists of their levels.
    auto renumber = [&](std::uint32_t t) { return t == LevelIndex::kNone ? t : old_to_new[t]; };
    contour_detail::for_each_index(level_count, 4, [&](std::size_t li) {
        std::vector<std::uint32_t>& list = index.triangles[li];
        std::size_t out = 0;
        for (std::uint32_t t : list)
            if (const std::uint32_t m = old_to_new[t]; m != kGone) list[out++] = m;
        list.resize(out);
        if (!added_to[li].empty()) {
            std::vector<std::uint32_t> merged(list.size() + added_to[li].size());
            std::merge(list.begin(), list.end(), added_to[li].begin(), added_to[li].end(), merged.begin());
            list = std::move(merged);
        }
        index.first_vertex[li] = renumber(index.first_vertex[li]);
        index.first_segment[li] = renumber(index.first_segment[li]);
    });
    return refresh_levels(scene, settings, *r, affected, now);
}

}  // namespace

bool update_contours_after_removal(Scene& scene, const ContourSettings& settings,
                                   const std::vector<std::size_t>& removed_at, const std::vector<TinTriangle>& removed) {
    if (removed_at.size() != removed.size() || removed.empty()) return false;
    // The scene already holds the shortened list, so the old size is the sum of both.
    const std::size_t old_size = scene.tin_triangles.size() + removed_at.size();
    if (old_size >= kGone) return false;
    std::vector<std::uint32_t> old_to_new(old_size);
    std::size_t k = 0;
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < old_size; ++i) {
        // One pass in step with removed_at: five triangles without 1 and 3 map to 0, gone, 1,
        // gone, 2.
        if (k < removed_at.size() && removed_at[k] == i) {
            old_to_new[i] = kGone;
            ++k;
        } else {
            old_to_new[i] = next++;
        }
    }
    // Positions out of order, repeated or past the end are never matched, which leaves k short.
    if (k != removed_at.size()) return false;
    return update_after_renumbering(scene, settings, old_to_new, removed, {});
}

bool update_contours_after_insertion(Scene& scene, const ContourSettings& settings,
                                     const std::vector<std::size_t>& inserted_at) {
    const std::size_t now_size = scene.tin_triangles.size();
    // The size check also keeps the subtraction in the reserve below from wrapping around.
    if (inserted_at.empty() || inserted_at.size() > now_size || now_size >= kGone) return false;
    std::vector<std::uint32_t> old_to_new;
    old_to_new.reserve(now_size - inserted_at.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < now_size; ++i) {
        // Positions not put in are, in order, those of the old triangles: with 1 and 3 new among
        // five, the map is {0, 2, 4}.
        if (k < inserted_at.size() && inserted_at[k] == i)
            ++k;
        else
            old_to_new.push_back(static_cast<std::uint32_t>(i));
    }
    if (k != inserted_at.size()) return false;
    // No entry is kGone, which agrees with the empty list of removed triangles.
    return update_after_renumbering(scene, settings, old_to_new, {}, inserted_at);
}

}  // namespace korvel

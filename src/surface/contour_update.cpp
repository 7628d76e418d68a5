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

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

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
        h = mix(h ^ (c.polylines.size() << 1 | (c.thick ? 1u : 0u)));
        for (const Polyline& line : c.polylines) {
            h = mix(h ^ line.size());
            if (line.empty()) continue;
            h = mix(h ^ bits(line.front().east) ^ std::rotl(bits(line.front().north), 17));
            h = mix(h ^ bits(line.back().east) ^ std::rotl(bits(line.back().north), 17));
        }
    }
    return h;
}

RememberedLevels* remembered(const Scene& scene) {
    return static_cast<RememberedLevels*>(scene.contour_levels.slot.get());
}

bool stands_for(const RememberedLevels& r, const Scene& scene, const ContourSettings& s, std::uint64_t tin_sum) {
    return r.interval == bits(s.interval) && r.index_step == bits(s.index_step) &&
           r.tin_size == scene.tin_triangles.size() && r.tin_sum == tin_sum &&
           r.height_changes == point_height_changes() && r.contours_size == scene.elevation_contours.size() &&
           r.contours_sketch == sketch(scene.elevation_contours);
}

bool in_range(const LevelRange& r, std::size_t li) { return li >= r.first && li < r.last; }

}  // namespace

PreparedContours prepare_contours(const Scene& scene, const ContourSettings& settings) {
    PreparedContours out;
    const std::vector<TinTriangle>& tris = scene.tin_triangles;
    if (tris.empty()) return out;
    const std::uint64_t tin_sum = tin_term_sum(tris);
    if (const RememberedLevels* r = remembered(scene); r && stands_for(*r, scene, settings, tin_sum)) {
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
    made->contours_sketch = sketch(out.records);
    out.levels = std::move(made);
    return out;
}

void install_contours(Scene& scene, PreparedContours&& prepared) {
    if (prepared.unchanged) return;
    scene.elevation_contours = std::move(prepared.records);
    scene.contour_levels.slot = std::move(prepared.levels);
}

void regenerate_elevation_contours(Scene& scene, const ContourSettings& settings) {
    install_contours(scene, prepare_contours(scene, settings));
}

bool contours_are_current(const Scene& scene, const ContourSettings& settings) {
    if (scene.tin_triangles.empty()) return scene.elevation_contours.empty();
    const RememberedLevels* r = remembered(scene);
    return r && stands_for(*r, scene, settings, tin_term_sum(scene.tin_triangles));
}

std::size_t remembered_contour_levels_bytes(const Scene& scene) {
    const RememberedLevels* r = remembered(scene);
    if (!r) return 0;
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
    if (!r || positions.empty() || positions.size() != before.size()) return false;
    const std::size_t count = positions.size();
    std::vector<const Point*> old_corners, new_corners;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t p = positions[k];
        if (p >= tris.size()) return false;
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
    if (old_corners != new_corners) return false;

    const std::uint64_t now = tin_term_sum(tris);
    std::uint64_t was = now;
    for (std::size_t k = 0; k < count; ++k)
        was += triangle_term(positions[k], before[k]) - triangle_term(positions[k], tris[positions[k]]);
    if (!stands_for(*r, scene, settings, was)) return false;

    LevelIndex& index = r->index;
    const contour_detail::LevelPlan& plan = index.plan;
    const std::size_t level_count = plan.levels.size();
    std::vector<LevelRange> old_range(count), new_range(count);
    std::vector<std::size_t> affected;
    for (std::size_t k = 0; k < count; ++k) {
        old_range[k] = contour_detail::triangle_levels(before[k], plan);
        new_range[k] = contour_detail::triangle_levels(tris[positions[k]], plan);
        for (std::size_t li = old_range[k].first; li < old_range[k].last; ++li) affected.push_back(li);
        for (std::size_t li = new_range[k].first; li < new_range[k].last; ++li) affected.push_back(li);
    }
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());

    std::vector<ElevationContour> fresh(level_count);
    std::vector<char> is_affected(level_count, 0);
    for (std::size_t li : affected) {
        is_affected[li] = 1;
        std::vector<std::uint32_t>& list = index.triangles[li];
        for (std::size_t k = 0; k < count; ++k) {
            const auto p = static_cast<std::uint32_t>(positions[k]);
            const bool was_in = in_range(old_range[k], li), is_in = in_range(new_range[k], li);
            const auto at = std::lower_bound(list.begin(), list.end(), p);
            if (was_in && !is_in && at != list.end() && *at == p) list.erase(at);
            if (!was_in && is_in && (at == list.end() || *at != p)) list.insert(at, p);
        }
    }
    // The levels through the change, each on its own thread.
    contour_detail::for_each_index(affected.size(), 1, [&](std::size_t a) {
        const std::size_t li = affected[a];
        contour_detail::LevelPieces pieces;
        std::uint32_t fv = LevelIndex::kNone, fs = LevelIndex::kNone;
        const double level = plan.levels[li];
        for (std::uint32_t t : index.triangles[li]) {
            const int added = contour_detail::intersect_level(tris[t], level, plan.eps, pieces);
            if ((added & 1) && fv == LevelIndex::kNone) fv = t;
            if ((added & 2) && fs == LevelIndex::kNone) fs = t;
        }
        index.first_vertex[li] = fv;
        index.first_segment[li] = fs;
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
    auto by = [](const std::vector<std::uint32_t>& first) {
        return [&first](std::size_t x, std::size_t y) { return first[x] != first[y] ? first[x] < first[y] : x < y; };
    };
    std::sort(with_segments.begin(), with_segments.end(), by(index.first_segment));
    std::sort(with_vertices.begin(), with_vertices.end(), by(index.first_vertex));

    std::vector<ElevationContour>& old_list = scene.elevation_contours;
    for (const auto* group : {&with_segments, &with_vertices})
        for (std::size_t li : *group) {
            const std::int32_t at = r->record_of_level[li];
            if (!is_affected[li] && (at < 0 || static_cast<std::size_t>(at) >= old_list.size())) {
                // Should not happen: forget the levels, the caller regenerates.
                scene.contour_levels.slot.reset();
                return false;
            }
        }
    std::vector<ElevationContour> out;
    out.reserve(with_segments.size() + with_vertices.size());
    std::vector<std::int32_t> record_of_level(level_count, -1);
    for (const auto* group : {&with_segments, &with_vertices})
        for (std::size_t li : *group) {
            record_of_level[li] = static_cast<std::int32_t>(out.size());
            if (is_affected[li]) {
                out.push_back(std::move(fresh[li]));
                continue;
            }
            out.push_back(std::move(old_list[static_cast<std::size_t>(r->record_of_level[li])]));
        }
    old_list = std::move(out);
    r->record_of_level = std::move(record_of_level);
    r->tin_sum = now;
    r->contours_size = old_list.size();
    r->contours_sketch = sketch(old_list);
    return true;
}

}  // namespace korvel

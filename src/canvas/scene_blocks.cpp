/*
 * Computes the world boxes that let painters pass over parts of a scene, and checks whether those
 * boxes still belong to it. Triangles and points share boxes in runs of kBlock, while contours get
 * one box a polyline. SceneBlocks::build fills all three and notes the lists' addresses and
 * lengths, which built_from later compares; triangle_changed patches one run without a rebuild.
 */
#include "canvas/scene_blocks.h"

#include "canvas/parallel_bands.h"

namespace korvel {

void BlockBoxes::build_blocks(std::size_t n, const void* context, void (*add)(const void*, std::size_t, WorldBox&)) {
    items_ = n;
    boxes_.assign((n + kBlock - 1) / kBlock, WorldBox{});
    const int blocks = static_cast<int>(boxes_.size());
    constexpr int kBlocksATask = 64;
    // A task takes 64 whole blocks, so no two threads write the same box: 100,000 items make 391
    // blocks and 7 tasks, the last with blocks 384 to 390.
    raster::run_parallel((blocks + kBlocksATask - 1) / kBlocksATask, [&](int task) {
        const std::size_t b1 = std::min<std::size_t>(boxes_.size(), (task + 1) * std::size_t(kBlocksATask));
        for (std::size_t b = task * std::size_t(kBlocksATask); b < b1; ++b) {
            const std::size_t end = std::min(n, (b + 1) * kBlock);
            for (std::size_t i = b * kBlock; i < end; ++i) add(context, i, boxes_[b]);
        }
    });
}

namespace {

void add_triangle(const TinTriangle& t, WorldBox& b) {
    for (const PointRef* p : {&t.a, &t.b, &t.c})
        if (*p) b.add((*p)->east, (*p)->north);
}

}  // namespace

void SceneBlocks::build(const Scene& scene) {
    const auto& triangles = scene.tin_triangles;
    this->triangles.build(triangles.size(), [&](std::size_t i, WorldBox& b) { add_triangle(triangles[i], b); });
    const auto& pts = scene.points;
    points.build(pts.size(), [&](std::size_t i, WorldBox& b) {
        if (pts[i]) b.add(pts[i]->east, pts[i]->north);
    });
    triangles_data = triangles.data(), points_data = pts.data();
    build_contours(scene);
}

void SceneBlocks::build_contours(const Scene& scene) {
    const auto& contours = scene.elevation_contours;
    // Running totals give each contour its own range of boxes, so the tasks below never share one:
    // contours of 2, 0 and 3 polylines give 0, 2, 2, 5.
    std::vector<std::size_t> first(contours.size() + 1, 0);
    for (std::size_t k = 0; k < contours.size(); ++k) first[k + 1] = first[k] + contours[k].polylines.size();
    contour_lines.assign(first.back(), WorldBox{});
    raster::run_parallel(static_cast<int>(contours.size()), [&](int k) {
        const auto& lines = contours[k].polylines;
        for (std::size_t j = 0; j < lines.size(); ++j)
            for (const EastNorth& v : lines[j]) contour_lines[first[k] + j].add(v.east, v.north);
    });
    contours_data = contours.data(), contour_count = contour_lines.size();
    rebuild_contours = false;
}

bool SceneBlocks::triangles_and_points_from(const Scene& scene) const {
    // Only addresses and lengths are compared, so a point moved in place goes unnoticed here.
    return triangles_data == scene.tin_triangles.data() && triangles.items() == scene.tin_triangles.size() &&
           points_data == scene.points.data() && points.items() == scene.points.size();
}

bool SceneBlocks::built_from(const Scene& scene) const {
    std::size_t lines = 0;
    for (const ElevationContour& c : scene.elevation_contours) lines += c.polylines.size();
    return triangles_and_points_from(scene) && contours_data == scene.elevation_contours.data() &&
           contour_count == lines;
}

void SceneBlocks::triangle_changed(const Scene& scene, std::size_t i) {
    if (i >= scene.tin_triangles.size()) return;
    WorldBox b;
    add_triangle(scene.tin_triangles[i], b);
    // The box only grows: it still holds the old corners, so it may be larger than needed but
    // never too small.
    triangles.grow(i, b);
}

}  // namespace korvel

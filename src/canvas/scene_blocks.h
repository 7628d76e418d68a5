#pragma once
// Where the scene's long lists lie, for the painters: the world box of each
// run of kBlock consecutive triangles, points or contour lines. The lists
// keep their order (a painter draws in list order), and a TIN or a survey
// comes in runs of neighbours, so a view far inside the plan passes over most
// runs at the cost of one box each. Built in one pass over the lists (on
// every core); a change of a few items grows the boxes of their runs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/scene.h"

namespace korvel {

struct WorldBox {
    static constexpr double kHuge = 1e308;
    double min_e = 1e300, min_n = 1e300, max_e = -1e300, max_n = -1e300;
    bool empty() const { return min_e > max_e; }
    void add(double e, double n) {
        if (!(e == e) || !(n == n)) {
            // A coordinate that is not a number maps nowhere in particular:
            // the box then holds everything.
            min_e = min_n = -kHuge, max_e = max_n = kHuge;
            return;
        }
        if (e < min_e) min_e = e;
        if (e > max_e) max_e = e;
        if (n < min_n) min_n = n;
        if (n > max_n) max_n = n;
    }
    void add(const WorldBox& b) {
        if (!b.empty()) add(b.min_e, b.min_n), add(b.max_e, b.max_n);
    }
};

class BlockBoxes {
public:
    static constexpr std::size_t kBlock = 256;
    std::size_t items() const { return items_; }
    std::size_t blocks() const { return boxes_.size(); }
    // The box of the run holding item i.
    const WorldBox& of_item(std::size_t i) const { return boxes_[i / kBlock]; }
    // `box(i, b)` adds item i to the box b; items 0 … n − 1.
    template <class AddItem>
    void build(std::size_t n, AddItem&& box);
    // Item i now (also) lies in `box`.
    void grow(std::size_t i, const WorldBox& box) {
        if (i < items_) boxes_[i / kBlock].add(box);
    }

private:
    void build_blocks(std::size_t n, const void* context, void (*add)(const void*, std::size_t, WorldBox&));
    std::size_t items_ = 0;
    std::vector<WorldBox> boxes_;
};

template <class AddItem>
void BlockBoxes::build(std::size_t n, AddItem&& box) {
    build_blocks(n, &box, [](const void* c, std::size_t i, WorldBox& b) { (*static_cast<const AddItem*>(c))(i, b); });
}

// The boxes of the scene's triangles, points and contour lines (every
// polyline of every contour, in order), and what they were built from.
struct SceneBlocks {
    BlockBoxes triangles, points;
    std::vector<WorldBox> contour_lines;  // one a polyline, contour by contour
    const void* triangles_data = nullptr;
    const void* points_data = nullptr;
    const void* contours_data = nullptr;
    std::size_t contour_count = 0;
    bool rebuild_contours = false;  // the contour boxes are to be taken again
    void build(const Scene& scene);
    void build_contours(const Scene& scene);
    // Whether the lists are still those the boxes were built from (the same
    // storage and lengths); their contents the caller vouches for.
    bool built_from(const Scene& scene) const;
    bool triangles_and_points_from(const Scene& scene) const;
    // Triangle i of the scene changed in place: its run's box takes its new
    // corners.
    void triangle_changed(const Scene& scene, std::size_t i);
};

}  // namespace korvel

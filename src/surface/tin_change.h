#pragma once
// What a TIN edit changed in the triangle list, for the structures kept beside
// it (the edge index of the canvas) to follow without a rebuild.
#include <cstddef>
#include <functional>
#include <vector>

#include "model/scene.h"

namespace korvel {

struct TinChange {
    enum class Kind {
        Replaced,  // the triangles at `positions` were replaced; `before` holds the old ones
        Removed,   // the triangles at `positions` (ascending, old numbering) were taken out
        Inserted,  // triangles were put in at `positions` (ascending, new numbering)
        Whole      // the list was replaced as a whole
    };
    Kind kind = Kind::Whole;
    std::vector<std::size_t> positions;
    std::vector<TinTriangle> before;
};

using TinChangeListener = std::function<void(const TinChange&)>;

// Runs work that may take long (the caller may show a busy indicator while it
// runs on another thread); by default the work runs inline.
using LongWork = std::function<void(const std::function<void()>&)>;

}  // namespace korvel

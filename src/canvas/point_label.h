#pragma once
// The text drawn beside a point on the plan: name, height with two decimals
// and annotation, each only when its view toggle is on, joined by " | ".
#include <string>

#include "model/point.h"

namespace korvel {

struct LabelParts {
    bool name = true;         // "Point name" toggle
    bool height = false;      // "Elevations" toggle
    bool annotation = false;  // "Point description" toggle
    bool any() const { return name || height || annotation; }
};

// Writes the label of `point` into `out` (cleared first, its storage reused).
void compose_point_label(const Point& point, const LabelParts& parts, std::string& out);
std::string point_label(const Point& point, const LabelParts& parts);

}  // namespace korvel

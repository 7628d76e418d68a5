#include "canvas/point_label.h"

#include <cstdio>

namespace korvel {

void compose_point_label(const Point& point, const LabelParts& parts, std::string& out) {
    out.clear();
    bool first = true;
    auto separate = [&out, &first] {
        if (!first) out += " | ";
        first = false;
    };
    if (parts.name) {
        separate();
        out += point.name;
    }
    if (parts.height) {
        char buffer[64];
        const int n = std::snprintf(buffer, sizeof buffer, "%.2f", point.height);
        if (n > 0) {
            separate();
            out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
        }
    }
    if (parts.annotation && !point.annotation.empty()) {
        separate();
        out += point.annotation;
    }
}

std::string point_label(const Point& point, const LabelParts& parts) {
    std::string out;
    compose_point_label(point, parts, out);
    return out;
}

}  // namespace korvel

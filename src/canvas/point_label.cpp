/*
 * Composes a point's label part by part, in a fixed order, into the caller's string, or into a
 * fresh one in point_label.
 */
#include "canvas/point_label.h"

#include <charconv>

namespace korvel {

void compose_point_label(const Point& point, const LabelParts& parts, std::string& out) {
    out.clear();
    bool first = true;
    // Called only once a part is sure to be written, so a skipped one leaves no separator.
    auto separate = [&out, &first] {
        if (!first) out += " | ";
        first = false;
    };
    if (parts.name) {
        separate();
        out += point.name;
    }
    if (parts.height) {
        // Two decimals, rounded from the exact binary value as printf does.
        char buffer[400];
        // Even the largest double, with 309 digits before the point, fits the buffer.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, point.height, std::chars_format::fixed, 2);
        if (result.ec == std::errc()) {
            separate();
            out.append(buffer, result.ptr);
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

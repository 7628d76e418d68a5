#pragma once
// A surveyed point. Points are shared by reference between the point list and
// every element built on them; identity of the shared object, never equal
// coordinates, decides whether two references mean the same point.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct Point {
    std::string name;
    double north = 0.0;
    double east = 0.0;
    double height = 0.0;
    std::string annotation;

    Point() = default;
    Point(std::string name_, double north_, double east_, double height_, std::string annotation_ = {})
        : name(std::move(name_)), north(north_), east(east_), height(height_), annotation(std::move(annotation_)) {}

    // Construction from the text of decimal numbers; throws std::invalid_argument
    // when a coordinate is not a number.
    static Point from_text(std::string name, std::string_view north, std::string_view east, std::string_view height,
                           std::string annotation = {});

    // "{name}: N={north}, E={east}, H={height}, Ann={annotation}" (diagnostics only).
    std::string to_string() const;
};

using PointRef = std::shared_ptr<Point>;
using PointList = std::vector<PointRef>;

inline PointRef make_point(std::string name, double north, double east, double height, std::string annotation = {}) {
    return std::make_shared<Point>(std::move(name), north, east, height, std::move(annotation));
}

// The number of changes made to the heights of existing points (an edit of a
// point's height and its undo count one each). Data derived from heights,
// such as the remembered contour levels, compares it to know that no height
// moved since.
std::uint64_t point_height_changes();
void note_point_height_change();

// Reads a whole decimal number (blanks around it allowed) as a double.
// Returns nothing for text that is not a number. When `finite_only` is set,
// "nan" and "inf" spellings are refused as well.
std::optional<double> parse_real(std::string_view text, bool finite_only = false);

}  // namespace korvel

#pragma once
// Cut and fill of the TIN against a horizontal reference level.
//
// Each triangle is the plane through its three corners. Between that plane
// and the level lies a prism-like solid whose volume is exact: a triangle
// that crosses the level is split along the line where its plane meets the
// level, and each part counts on its own side.
//
// Usage:
//   auto level = korvel::lowest_tin_height(scene.tin_triangles);          // the default level
//   korvel::VolumeFigures v = korvel::tin_volume(scene.tin_triangles, *level);
//   auto in_one = korvel::tin_volume(scene.tin_triangles, *level, &scene.completed_contours[0]);
//   std::string text = korvel::volume_report_lines(v);                    // "cut: 12.345\n..."
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/scene.h"

namespace korvel {

struct VolumeFigures {
    double cut = 0.0;        // volume of the TIN above the level, m³
    double fill = 0.0;       // volume below the level, m³
    double area = 0.0;       // plan area of the triangles counted, m²
    double area_cut = 0.0;   // plan area where the surface is above the level
    double area_fill = 0.0;  // plan area where it is below
    std::size_t triangles = 0;
    double net() const { return cut - fill; }
};

// Cut and fill of `triangles` against `level`. With a region, only the
// triangles whose centroid lies inside that ring count (the even-odd test of
// the boundaries, as the TIN build and the TIN deletion decide which
// triangles belong to a boundary). Triangles with a missing corner or a
// coordinate that is not finite are skipped. Area exactly at the level
// (a flat part of the surface lying on it) counts in `area` but on neither
// side. Sums are kept in fixed point, so the figures do not depend on the
// order of the triangles, and the work is split over the cores with the
// same result as one thread.
VolumeFigures tin_volume(const std::vector<TinTriangle>& triangles, double level,
                         const Boundary* region = nullptr);

// The lowest corner height of the TIN; nothing for an empty TIN.
std::optional<double> lowest_tin_height(const std::vector<TinTriangle>& triangles);

// Plan area of a boundary ring (the shoelace formula), m².
double boundary_area(const Boundary& ring);

// The figures as `key: value` lines with 3 decimals: cut, fill, net, area,
// area_cut, area_fill.
std::string volume_report_lines(const VolumeFigures& v);

// Reads a level as the user typed it: blanks around it allowed, a decimal
// point or comma; nothing when it is not a finite number.
std::optional<double> parse_level_text(const std::string& text);

}  // namespace korvel

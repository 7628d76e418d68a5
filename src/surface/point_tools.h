#pragma once
// Pure helpers of point editing: the TIN height at a world position and the
// next free numeric point name.
//
// Usage:
//   double h = korvel::interpolate_height_from_surface(scene.tin_triangles, north, east);
//   std::string name = korvel::generate_unique_point_name(scene.points);
//   PointList inside = korvel::points_in_world_rect(scene.points, n1, e1, n2, e2);
#include <string>
#include <vector>

#include "model/point_names.h"  // read_whole_number
#include "model/scene.h"

namespace korvel {

// The height of the first triangle (in list order) containing the position,
// interpolated linearly over it; 0.0 without a TIN or outside every triangle.
double interpolate_height_from_surface(const std::vector<TinTriangle>& triangles, double north, double east);

// True when the position lies inside or on the triangle a, b, c (exact
// comparisons; positions on an edge or a corner are inside).
bool point_in_triangle(double north, double east, const Point& a, const Point& b, const Point& c);

// The height at the position by barycentric weights of the triangle's areas;
// the height of a when the triangle has no area.
double barycentric_interpolation(double north, double east, const Point& a, const Point& b, const Point& c);

// "1" without points; otherwise max(0, the largest point name that reads as a
// whole decimal number) + 1, as decimal text without leading zeros. Names
// with blanks around them, a leading sign or single underscores between
// digits count ("007", " +12 ", "1_000"); others ("A7", "12.5") are ignored.
std::string generate_unique_point_name(const PointList& points);

// The points of the list, in list order, whose north lies between the two
// norths and whose east lies between the two easts (bounds included; the
// corners may come in any order).
PointList points_in_world_rect(const PointList& points, double north1, double east1, double north2, double east2);

}  // namespace korvel

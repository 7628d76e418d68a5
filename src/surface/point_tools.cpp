/*
 * Answers geometric and naming questions about points without changing them. A height query walks
 * the triangles, tests each for containment and interpolates in the first hit. Coordinates are
 * passed north first to the public functions but east first to the local helpers, so the order of
 * arguments matters at each call.
 */
#include "surface/point_tools.h"

#include <algorithm>
#include <cmath>

#include "model/point_names.h"

namespace korvel {

namespace {

// Twice the signed area of the position, q and r; the sign tells on which side of the line through
// q and r it lies.
double det(double pe, double pn, const Point& q, const Point& r) {
    return (pe - r.east) * (q.north - r.north) - (q.east - r.east) * (pn - r.north);
}

double area(double pe, double pn, double qe, double qn, double re, double rn) {
    return std::fabs((qe - pe) * (rn - pn) - (re - pe) * (qn - pn)) / 2.0;
}

}  // namespace

bool point_in_triangle(double north, double east, const Point& a, const Point& b, const Point& c) {
    const double d1 = det(east, north, a, b);
    const double d2 = det(east, north, b, c);
    const double d3 = det(east, north, c, a);
    const bool has_neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool has_pos = d1 > 0 || d2 > 0 || d3 > 0;
    // Zero counts as neither sign, which keeps edges and corners inside, and either winding of the
    // corners is accepted.
    return !(has_neg && has_pos);
}

// Each corner is weighted by the area opposite it. With (east, north, height) corners (0, 0, 10),
// (4, 0, 20), (0, 4, 30) and the position (1, 1), the weights are 0.5, 0.25 and 0.25, giving 17.5.
// Areas are unsigned, so the weights sum to 1 only for a position within the triangle.
double barycentric_interpolation(double north, double east, const Point& a, const Point& b, const Point& c) {
    const double t = area(a.east, a.north, b.east, b.north, c.east, c.north);
    if (t == 0.0) return a.height;
    const double wa = area(east, north, b.east, b.north, c.east, c.north) / t;
    const double wb = area(a.east, a.north, east, north, c.east, c.north) / t;
    const double wc = area(a.east, a.north, b.east, b.north, east, north) / t;
    return wa * a.height + wb * b.height + wc * c.height;
}

double interpolate_height_from_surface(const std::vector<TinTriangle>& triangles, double north, double east) {
    for (const TinTriangle& t : triangles) {
        if (!t.a || !t.b || !t.c) continue;
        if (point_in_triangle(north, east, *t.a, *t.b, *t.c))
            return barycentric_interpolation(north, east, *t.a, *t.b, *t.c);
    }
    return 0.0;
}

PointList points_in_world_rect(const PointList& points, double north1, double east1, double north2, double east2) {
    const double n0 = std::min(north1, north2), n1 = std::max(north1, north2);
    const double e0 = std::min(east1, east2), e1 = std::max(east1, east2);
    PointList inside;
    for (const PointRef& p : points)
        if (p && p->north >= n0 && p->north <= n1 && p->east >= e0 && p->east <= e1) inside.push_back(p);
    return inside;
}

std::string generate_unique_point_name(const PointList& points) {
    if (points.empty()) return "1";
    std::string best = "0";  // max(0, ...)
    std::string digits;
    bool negative = false;
    for (const PointRef& p : points) {
        // Negative names are skipped, so "-5" alone still yields "1".
        if (!p || !read_whole_number(p->name, digits, negative) || negative) continue;
        if (digits_less(best, digits)) best = digits;
    }
    return digits_plus_one(best);
}

}  // namespace korvel

#include "surface/point_tools.h"

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

double det(double pe, double pn, const Point& q, const Point& r) {
    return (pe - r.east) * (q.north - r.north) - (q.east - r.east) * (pn - r.north);
}

double area(double pe, double pn, double qe, double qn, double re, double rn) {
    return std::fabs((qe - pe) * (rn - pn) - (re - pe) * (qn - pn)) / 2.0;
}

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Compares two digit strings without leading zeros.
bool digits_less(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::string digits_plus_one(std::string d) {
    int i = static_cast<int>(d.size()) - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i < 0)
        d.insert(d.begin(), '1');
    else
        ++d[i];
    return d;
}

}  // namespace

bool point_in_triangle(double north, double east, const Point& a, const Point& b, const Point& c) {
    const double d1 = det(east, north, a, b);
    const double d2 = det(east, north, b, c);
    const double d3 = det(east, north, c, a);
    const bool has_neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool has_pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(has_neg && has_pos);
}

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

bool read_whole_number(const std::string& text, std::string& digits, bool& negative) {
    std::size_t i = 0, end = text.size();
    while (i < end && is_blank(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && is_blank(static_cast<unsigned char>(text[end - 1]))) --end;
    negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= end) return false;
    std::string raw;
    bool last_digit = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            raw.push_back(c);
            last_digit = true;
        } else if (c == '_' && last_digit && i + 1 < end && text[i + 1] >= '0' && text[i + 1] <= '9') {
            last_digit = false;
        } else {
            return false;
        }
    }
    std::size_t nz = raw.find_first_not_of('0');
    digits = nz == std::string::npos ? "0" : raw.substr(nz);
    if (digits == "0") negative = false;
    return true;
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
        if (!p || !read_whole_number(p->name, digits, negative) || negative) continue;
        if (digits_less(best, digits)) best = digits;
    }
    return digits_plus_one(best);
}

}  // namespace korvel

// Qhull's Delaunay triangulation of all point positions.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/hilbert_sort.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include "surface/tin_build.h"

namespace korvel {

namespace {

std::string first_message_line(const std::string& text) {
    std::size_t start = text.find("QH");
    if (start == std::string::npos) start = 0;
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

std::string qhull_delaunay_bare(std::vector<double>& xy, std::size_t* triangle_count) {
    if (triangle_count) *triangle_count = 0;
    const std::size_t n = xy.size() / 2;
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max())) return "too many points for Qhull";
    char* buffer = nullptr;
    std::size_t length = 0;
    FILE* err = open_memstream(&buffer, &length);
    qhT qh_storage;
    qhT* qh = &qh_storage;
    qh_zero(qh, err);
    char flags[] = "qhull d Qt Qbb Qc Qz";
    const int exitcode = qh_new_qhull(qh, 2, static_cast<int>(n), xy.data(), False, flags, nullptr, err);
    std::size_t count = 0;
    if (exitcode == 0) {
        facetT* facet;
        FORALLfacets {
            if (!facet->upperdelaunay) ++count;
        }
    }
    qh_freeqhull(qh, !qh_ALL);
    int curlong = 0, totlong = 0;
    qh_memfreeshort(qh, &curlong, &totlong);
    std::string message;
    if (err) {
        std::fclose(err);
        if (buffer) message.assign(buffer, length);
    }
    std::free(buffer);
    if (exitcode != 0) {
        std::string line = first_message_line(message);
        return line.empty() ? "Qhull failed with code " + std::to_string(exitcode) : "Qhull: " + line;
    }
    if (count == 0) return "Qhull produced no triangles";
    if (triangle_count) *triangle_count = count;
    return {};
}

bool qhull_delaunay_certain(const std::vector<EastNorth>& positions) {
    if (positions.size() < 3) return false;
    // The extent and, on each axis, a point where it is reached.
    std::size_t lo_e = 0, hi_e = 0, lo_n = 0, hi_n = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const EastNorth& p = positions[i];
        if (p.east < positions[lo_e].east) lo_e = i;
        if (p.east > positions[hi_e].east) hi_e = i;
        if (p.north < positions[lo_n].north) lo_n = i;
        if (p.north > positions[hi_n].north) hi_n = i;
    }
    const double width = positions[hi_e].east - positions[lo_e].east;
    const double height = positions[hi_n].north - positions[lo_n].north;
    const double extent = std::max(width, height);
    const double magnitude = std::max({std::fabs(positions[lo_e].east), std::fabs(positions[hi_e].east),
                                       std::fabs(positions[lo_n].north), std::fabs(positions[hi_n].north)});
    // Sizes where Qhull's tolerances, relative to the coordinates it is given
    // and to their offset, stay far below the spread of the points.
    if (!(extent >= 1e-3) || !(magnitude <= 1e9) || extent < 1e-6 * magnitude) return false;
    // The longer diagonal of the extent's extreme points, and the point
    // farthest from its line: a triangle that is not thin means the points
    // do not lie in a thin band around any line.
    const std::size_t a = width >= height ? lo_e : lo_n, b = width >= height ? hi_e : hi_n;
    const EastNorth& pa = positions[a];
    const EastNorth& pb = positions[b];
    const double dx = pb.east - pa.east, dy = pb.north - pa.north;
    double widest = 0;
    for (const EastNorth& p : positions)
        widest = std::max(widest, std::fabs(dx * (p.north - pa.north) - dy * (p.east - pa.east)));
    const double length = std::hypot(dx, dy);
    return widest >= 1e-3 * length * extent;
}

std::string qhull_delaunay(const std::vector<EastNorth>& positions, std::size_t* triangle_count) {
    if (triangle_count) *triangle_count = 0;
    if (positions.size() < 3) return "Qhull needs at least 3 points";
    // Survey coordinates are large (northings of millions of metres); Qhull's
    // tolerances are relative to them and merge close points away, so the
    // positions go in relative to the middle of their extent.
    double e0 = positions[0].east, e1 = e0, n0 = positions[0].north, n1 = n0;
    for (const EastNorth& p : positions) {
        e0 = std::min(e0, p.east), e1 = std::max(e1, p.east);
        n0 = std::min(n0, p.north), n1 = std::max(n1, p.north);
    }
    const double oe = std::round((e0 + e1) / 2), on = std::round((n0 + n1) / 2);
    // In spatial (Hilbert) order Qhull walks its facets with far fewer misses;
    // the triangulation itself does not depend on the order.
    using Point2 = CGAL::Exact_predicates_inexact_constructions_kernel::Point_2;
    std::vector<Point2> relative;
    relative.reserve(positions.size());
    for (const EastNorth& p : positions) relative.emplace_back(p.east - oe, p.north - on);
    CGAL::hilbert_sort(relative.begin(), relative.end());
    std::vector<double> xy;
    xy.reserve(2 * positions.size());
    for (const Point2& p : relative) {
        xy.push_back(p.x());
        xy.push_back(p.y());
    }
    std::vector<Point2>().swap(relative);
    return qhull_delaunay_bare(xy, triangle_count);
}

}  // namespace korvel

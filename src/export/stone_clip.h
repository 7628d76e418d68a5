#pragma once
// The stone pattern's triangles cut exactly by the area's outline for the
// DXF drawing: GEOS first (polygon intersection, an invalid outline repaired
// by a zero buffer), Clipper when GEOS fails on a triangle (integer
// intersection at micrometre units, even-odd fill), and a Sutherland-Hodgman
// cut against the outline's edges when Clipper fails or gives nothing (exact
// only for a convex outline). Pieces come out with their coordinates rounded
// to 6 decimals.
//
//   korvel::dxf::StoneClipper clip(outline);   // the area's ring, not closed
//   std::vector<korvel::dxf::Ring> pieces;
//   clip.clip(triangle, pieces);               // appends 0, 1 or more pieces
#include <vector>

#include "export/dxf_sink.h"

namespace korvel::dxf {

using Ring = std::vector<XY>;
using Triangle = XY[3];

class StoneClipper {
public:
    explicit StoneClipper(const Ring& outline);
    ~StoneClipper();
    StoneClipper(const StoneClipper&) = delete;
    StoneClipper& operator=(const StoneClipper&) = delete;

    void clip(const Triangle& triangle, std::vector<Ring>& pieces);
    bool has_geos_outline() const { return outline_geom_ != nullptr; }

private:
    // False when GEOS failed on the triangle (the next method takes it).
    bool clip_geos(const Triangle& triangle, std::vector<Ring>& pieces);

    Ring outline_;
    void* ctx_ = nullptr;           // GEOSContextHandle_t
    void* outline_geom_ = nullptr;  // GEOSGeometry*
    const void* prepared_ = nullptr;
};

// The second and third methods on their own (tests reach them directly).
// Clipper: false when it failed; the pieces it found otherwise.
bool clip_with_clipper(const Triangle& triangle, const Ring& outline, std::vector<Ring>& pieces);
Ring clip_sutherland_hodgman(const Triangle& triangle, const Ring& outline);

// Consecutive points within 1e-9 in both coordinates merged into one.
Ring merge_close_points(const Ring& ring);
// A coordinate rounded to 6 decimals, as the decimal text would round it.
double round6(double v);

}  // namespace korvel::dxf

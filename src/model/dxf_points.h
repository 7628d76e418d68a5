#pragma once
// The POINT entities of a DXF drawing's model space.
//
//   korvel::PointList pts = korvel::parse_points_from_dxf("plan.dxf");  // empty on any failure
//
// Reads ASCII DXF of any common version (R12 to R2018). Only POINT entities
// of the ENTITIES section that are not in paper space (group 67 = 1) are
// taken, in file order; entities inside BLOCKS are ignored. A point with
// z exactly 0 is left out; the others are named "1", "2", ... in order,
// with north = y, east = x, height = z. A file that cannot be read, is not
// an ASCII drawing (binary DXF included), is cut short or holds a malformed
// entity gives no points at all and one line "Error parsing DXF file: {}"
// on the diagnostics stream.
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/point.h"

namespace korvel {

struct DxfError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

PointList parse_points_from_dxf(const std::string& file_path);
PointList parse_points_from_dxf(const std::string& file_path, std::ostream& diagnostics);

// The same reading on the drawing's bytes; throws DxfError on any failure.
PointList read_dxf_points(std::string_view bytes);

}  // namespace korvel

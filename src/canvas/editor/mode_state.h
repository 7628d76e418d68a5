#pragma once
// State of the canvas's interaction modes, one small struct per mode or per
// family of look-alike modes. The mode flags themselves stay on the canvas
// (the press table and the paint pass read them); the fields here are what
// a mode collects between its start and its stop, and every stop empties
// them again.
//
// Adding a mode:
//   1. its flag in drawing_widget.h (the block of mode flags) and, when it
//      collects anything, a state struct here;
//   2. a row of the press table (input_dispatch.cpp): the first row whose
//      flag is on takes the press, so the row's place is its precedence;
//   3. its stop in exactly one of the stop lists there: kDeactivateOrder
//      (ended when another mode starts) or kModesLeftOn (ended only by
//      stop_all_modes) - a static_assert refuses a mode in neither or both;
//   4. a row of kEscapeOrder when Escape ends it;
//   5. a layer of the paint pass (paint_pass.cpp) when it draws, and a row
//      of its kind's table when it is one of a family (the symbol captures
//      and deletions: symbols/editor/, keyed by the core's kinds).
#include <QPoint>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/scene.h"

// The members of the families of look-alike modes are the symbol kinds of
// the core (symbols/symbol_kinds.h): a capture per linear and per area kind,
// a symbol deletion per delete mode.
namespace korvel {
enum class LinearKind;
enum class AreaKind;
enum class DeleteMode;
}  // namespace korvel

// Boundary capture: the ring so far, in click order.
struct BoundaryCaptureState {
    korvel::PointList selected_contour_points;
};

// Boundary deletion: the picked boundaries in picking order, each equal to
// (the same point references as) a ring of completed_contours.
struct BoundaryDeletionState {
    std::vector<korvel::Boundary> selected_contours_for_delete;
};

// Rectangle deletion of points: the two corner clicks (screen positions;
// the second follows the pointer until it is clicked) and the points found.
struct RectDeletionState {
    std::optional<QPoint> delete_rect_start;
    std::optional<QPoint> delete_rect_end;
    korvel::PointList delete_rect_points;
};

// Point deletion by picking: picked points in picking order, none twice.
struct PointDeletionState {
    korvel::PointList selected_points_for_delete;
};

struct HeightEditState {
    korvel::PointRef point_for_edit_height;
};

// Point creation: the points created since the mode started, in order.
struct PointCreationState {
    korvel::PointList create_points_session;
};

// The interior TIN edge picked for a flip: its ends (p1 the one with the
// smaller (east, north) pair), the positions of the two triangles sharing it
// (i1 the one that listed it first) and their corners off the edge.
struct EdgePreview {
    korvel::PointRef p1, p2;
    std::size_t i1 = 0, i2 = 0;
    korvel::PointRef opp1, opp2;
};

struct EdgeEditState {
    std::optional<EdgePreview> _edge_preview;
};

struct StructLineCaptureState {
    korvel::PointList struct_line_points;
};

struct StructLineDeletionState {
    std::optional<std::size_t> struct_line_selected_index;
};

// One capture of a linear symbol between an upper and a lower edge (cliff,
// rock, unfortified and fortified slope): which edge takes the clicks
// ("upper" or "lower") and the points of both edges.
struct TwoEdgeCaptureState {
    std::string state = "upper";
    korvel::PointList upper_points;
    korvel::PointList lower_points;
    void reset() { *this = TwoEdgeCaptureState{}; }
};

// One outline capture of an area symbol (forest, grass, bushes, lawn,
// stones): the picked points in click order.
struct OutlineCaptureState {
    korvel::PointList selected_points;
};

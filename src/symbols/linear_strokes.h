#pragma once
// The hachures of the linear map symbols (cliff, rock, unfortified and
// fortified slope), generated once from the captured upper and lower edges
// and stored in the symbol.
//
// Usage (finishing a capture):
//   const double k = korvel::symbol_scale_factor(project.survey_scale);     // symbol_scale.h
//   std::optional<korvel::LinearSymbol> sym =
//       korvel::make_linear_symbol(korvel::LinearKind::Cliff, upper_points, lower_points, k);
//   if (sym) history.execute_command(std::make_unique<korvel::CliffCreateCommand>(scene, project, *sym, repaint));
//   // no symbol: the capture ends without one and without a message
//
// The pieces are exposed for tests and for anyone who needs them:
// arc_sample and distribute_on, and the stroke layouts of each kind on
// plain (east, north) polylines. All positions are world metres.
#include <cstddef>
#include <optional>
#include <vector>

#include "model/scene.h"

namespace korvel {

enum class LinearKind { Cliff, Rock, Slope, SlopeFortified };

// The points at arc lengths 0, step, 2·step, … along the polyline, across
// its vertices; the last vertex only when a sample falls on it (within
// 1e-9). Empty for fewer than 2 vertices; the first vertex alone when the
// polyline is shorter than the step (or the step is not positive).
std::vector<EastNorth> arc_sample(const std::vector<EastNorth>& polyline, double step);

// `count` points spread evenly by arc length: the first vertex, the points
// at T/(count−1), 2T/(count−1), … and the last vertex. Count ≤ 1 gives the
// first vertex alone. The slope variant gives count copies of the first
// vertex for a polyline of length ≤ 1e-12 and passes over segments of
// length ≤ 1e-12; the cliff and rock variant expects a length above zero
// (its callers refuse a zero-length edge) and passes over segments of
// length zero.
enum class SpreadVariant { CliffRock, Slope };
std::vector<EastNorth> distribute_on(const std::vector<EastNorth>& polyline, std::size_t count,
                                     SpreadVariant variant = SpreadVariant::CliffRock);

// Generation constants of the cliff.
inline constexpr double kCliffFanStrength = 0.8;    // cliff_fan_strength
inline constexpr double kCliffStrokeFactor = 0.75;  // cliff_stroke_factor
inline constexpr double kRockStrokeFactor = 0.15;

// Cliff strokes with the given sample spacing: one per upper sample, three
// quarters of the way to a target on the lower edge, the targets spread
// evenly and pulled towards the foot of the upper edge's normal, strictly
// increasing along the lower edge. Empty when the upper edge gives fewer
// than 2 samples; nothing (failure) when the lower edge has zero length.
std::optional<std::vector<Stroke>> cliff_strokes(const std::vector<EastNorth>& upper,
                                                 const std::vector<EastNorth>& lower, double spacing,
                                                 double fraction = kCliffStrokeFactor,
                                                 double fan_strength = kCliffFanStrength);

// Rock ticks, 15 % of the way to evenly spread targets. Nothing (no rock)
// when the upper edge gives fewer than 2 samples or the lower edge has zero
// length.
std::optional<std::vector<Stroke>> rock_strokes(const std::vector<EastNorth>& upper,
                                                const std::vector<EastNorth>& lower, double spacing);

// Slope hachures at the scale factor k: long (0.9 of the gap) and short
// strokes alternating by sample index; the fortified slope adds a circle of
// radius 0.1·k beyond every short stroke. A sample lying on its target
// gets nothing and leaves the parity of the next samples alone.
struct SlopeHachures {
    std::vector<Stroke> strokes;
    std::vector<SlopeCircle> circles;
};
SlopeHachures slope_hachures(const std::vector<EastNorth>& upper, const std::vector<EastNorth>& lower, double k,
                             bool fortified);

// Upper bound of the hachures of one symbol (edge length / spacing); a
// longer edge makes no symbol.
inline constexpr double kMaxHachures = 2'000'000;

// The whole symbol: copies of the edge lists and the generated strokes (and
// circles). Nothing when an edge has fewer than 2 points, a null point or a
// coordinate that is not finite, when generation fails (cliff and rock: a
// lower edge of zero length; rock: fewer than 2 upper samples), when the
// edge is too long for its spacing, or when a generated value is not finite.
std::optional<LinearSymbol> make_linear_symbol(LinearKind kind, const PointList& upper, const PointList& lower,
                                               double k);

}  // namespace korvel

/*
 * Turns the upper and lower edge of a linear symbol into the strokes, and for fortified slopes the
 * circles, that draw it. make_linear_symbol is the gate: it checks the edges and the scale, limits
 * the amount of work, picks the generator for the kind and rejects results that are not finite.
 * The generators share one scheme: arc_sample sets stroke starts along the upper edge at a fixed
 * spacing, distribute_on spreads as many targets over the lower edge, and each stroke covers part
 * of the way between them. The functions keep no state between calls.
 */
#include "symbols/linear_strokes.h"

#include <algorithm>
#include <cmath>

#include "symbols/polyline_queries.h"
#include "symbols/symbol_geometry.h"
#include "symbols/symbol_scale.h"

namespace korvel {

namespace {

double seg_length(const EastNorth& a, const EastNorth& b) { return std::hypot(b.east - a.east, b.north - a.north); }

double polyline_length(const std::vector<EastNorth>& p) {
    double t = 0.0;
    for (std::size_t i = 1; i < p.size(); ++i) t += seg_length(p[i - 1], p[i]);
    return t;
}

// f is a share of the way, not a distance: 0 gives `from`, 1 gives `to`, and values above 1 go
// beyond it. Callers holding a distance divide by the length first.
EastNorth toward(const EastNorth& from, const EastNorth& to, double f) {
    return {from.east + f * (to.east - from.east), from.north + f * (to.north - from.north)};
}

Stroke stroke(const EastNorth& a, const EastNorth& b) { return {a.east, a.north, b.east, b.north}; }

bool finite_strokes(const std::vector<Stroke>& s) {
    return std::all_of(s.begin(), s.end(), [](const Stroke& t) {
        return std::isfinite(t.e1) && std::isfinite(t.n1) && std::isfinite(t.e2) && std::isfinite(t.n2);
    });
}

}  // namespace

// Walks the line and emits its start, then a point after every full step of arc length; the end is
// emitted only if a step lands on it. Segments of 3 and 4 with a step of 2 give points at 0, 2, 4
// and 6, not at 7. An unusable step gives the start alone, which callers notice as fewer than two
// samples.
std::vector<EastNorth> arc_sample(const std::vector<EastNorth>& polyline, double step) {
    if (polyline.size() < 2) return {};
    std::vector<EastNorth> out{polyline.front()};
    if (!(step > 0.0) || !std::isfinite(step)) return out;
    double to_go = step;
    for (std::size_t i = 1; i < polyline.size(); ++i) {
        const EastNorth &a = polyline[i - 1], &b = polyline[i];
        const double len = seg_length(a, b);
        if (len == 0.0) continue;  // emits nothing
        double t = 0.0;
        // The tolerance keeps a point that rounding would push just past the end of its segment.
        // Without it, an edge exactly a whole number of steps long could lose its last stroke.
        while (len - t >= to_go - 1e-9) {
            const double d = t + to_go;
            out.push_back(toward(a, b, d / len));
            t = d;
            to_go = step;
        }
        // The unused rest of this segment counts towards the next step, so the spacing runs on
        // around corners. With 3 walked at a step of 2, 1 is left over and the next point comes 1
        // into the following segment.
        to_go -= len - t;
    }
    return out;
}

// Spreads points evenly by arc length with both ends included: a length of 10 and a count of 5
// give 0, 2.5, 5, 7.5 and 10. If the segments run out early the result is shorter than `count`, so
// callers must not index it blindly.
std::vector<EastNorth> distribute_on(const std::vector<EastNorth>& polyline, std::size_t count, SpreadVariant variant) {
    if (polyline.empty() || count == 0) return {};
    if (count == 1) return {polyline.front()};
    const std::size_t segments = polyline.size() - 1;
    std::vector<double> lengths(segments);
    double total = 0.0;
    for (std::size_t i = 0; i < segments; ++i) total += lengths[i] = seg_length(polyline[i], polyline[i + 1]);
    // Segments no longer than this are walked past without receiving a point, which also keeps the
    // division by `len` below away from zero.
    const double skip = variant == SpreadVariant::Slope ? 1e-12 : 0.0;
    if (variant == SpreadVariant::Slope && total <= 1e-12) return std::vector<EastNorth>(count, polyline.front());

    const double step = total / static_cast<double>(count - 1);
    std::vector<EastNorth> out{polyline.front()};
    out.reserve(count);
    double cur = 0.0, dist = 0.0;
    std::size_t seg = 0;
    // `cur` is the arc position where the segment starts, `dist` that of the last point emitted. A
    // hit does not advance `seg`, so a long segment can take several points. The loop stops one
    // short because the last point is the edge's exact end, free of summed rounding.
    while (out.size() < count - 1 && seg < segments) {
        const double len = lengths[seg];
        if (len > skip && cur + len >= dist + step - 1e-9) {
            out.push_back(toward(polyline[seg], polyline[seg + 1], (dist + step - cur) / len));
            dist += step;
        } else {
            cur += len;
            ++seg;
        }
    }
    out.push_back(polyline.back());
    return out;
}

// The two failures differ: an upper edge too short for a second sample gives an empty list, a
// lower edge without length gives nullopt. make_linear_symbol therefore still builds a cliff
// without strokes in the first case, but no symbol in the second.
std::optional<std::vector<Stroke>> cliff_strokes(const std::vector<EastNorth>& upper,
                                                 const std::vector<EastNorth>& lower, double spacing, double fraction,
                                                 double fan_strength) {
    const std::vector<EastNorth> samples = arc_sample(upper, spacing);
    if (samples.size() < 2) return std::vector<Stroke>{};
    const double total = polyline_length(lower);
    if (lower.size() < 2 || !(total > 0.0)) return std::nullopt;
    const std::size_t n = samples.size();
    const std::vector<EastNorth> spread = distribute_on(lower, n, SpreadVariant::CliffRock);

    const PolylineIndex upper_index(upper), lower_index(lower);
    const PointIndex spread_index(spread), lower_vertices(lower);
    // The weight of the normal's direction against even spreading, capped at a quarter: a fan
    // strength of 0.5 gives 0.125, and 1 or more gives 0.25. Even spreading thus keeps at least
    // three quarters of the say.
    const double alpha = std::min(0.25, fan_strength * 0.25);

    std::vector<double> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const EastNorth& u = samples[i];
        // The normal of the nearest upper segment, turned towards the lower edge.
        const std::size_t j = upper_index.nearest_segment(u).segment;
        const EastNorth &a = upper[j], &b = upper[j + 1];
        const double len = seg_length(a, b);
        double nx = 0.0, ny = 0.0;
        if (len > 0.0) nx = -(b.north - a.north) / len, ny = (b.east - a.east) / len;
        // The spread point nearest to u; the one at u's own arc position
        // along the lower edge is a good first guess.
        const double along = lower_index.arc_position(u) / total * static_cast<double>(n - 1);
        const EastNorth& q = spread[spread_index.nearest(u, static_cast<std::size_t>(std::max(0.0, along + 0.5)))];
        // A segment has two normals, and which one points at the lower edge depends on the
        // direction the upper edge was drawn in. A negative dot product with the way to the spread
        // point means the wrong side, so the normal is flipped.
        if ((q.east - u.east) * nx + (q.north - u.north) * ny < 0.0) nx = -nx, ny = -ny;
        const std::optional<EastNorth> hit =
            lower_index.first_ray_hit(u, {u.east + 1000000.0 * nx, u.north + 1000000.0 * ny});
        // A normal that misses the lower edge, for instance near the ends, falls back to the
        // nearest lower vertex, so every sample has a target.
        const EastNorth target = hit ? *hit : lower[lower_vertices.nearest(u)];
        const double s_nrm = lower_index.arc_position(target);
        const double s_base = static_cast<double>(i) * total / static_cast<double>(n - 1);
        // Blends the even position with the one the normal points to. With a total of 40, five
        // samples and i = 1 the even position is 10; if the normal hits at 18 and alpha is 0.25,
        // the stroke aims at 7.5 + 4.5 = 12.
        s[i] = std::clamp((1.0 - alpha) * s_base + alpha * s_nrm, 0.0, total);
    }
    // Where the upper edge bends, normals can cross and put a later target before an earlier one.
    // Raising each to just above its predecessor keeps the targets in the order of the samples: 12
    // followed by 11.5 becomes 12 and 12.000001.
    for (std::size_t i = 1; i < n; ++i)
        if (s[i] < s[i - 1] + 1e-6) s[i] = s[i - 1] + 1e-6;

    std::vector<Stroke> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(stroke(samples[i], toward(samples[i], lower_index.point_at(s[i]), fraction)));
    return out;
}

// Pairs the samples with evenly spread targets by index, with no fanning by normals. Unlike
// cliff_strokes it returns nullopt when there are fewer than two samples, so a rock too short for
// two strokes makes no symbol.
std::optional<std::vector<Stroke>> rock_strokes(const std::vector<EastNorth>& upper,
                                                const std::vector<EastNorth>& lower, double spacing) {
    const std::vector<EastNorth> samples = arc_sample(upper, spacing);
    if (samples.size() < 2) return std::nullopt;
    if (lower.size() < 2 || !(polyline_length(lower) > 0.0)) return std::nullopt;
    const std::vector<EastNorth> targets = distribute_on(lower, samples.size(), SpreadVariant::CliffRock);
    std::vector<Stroke> out;
    out.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const EastNorth& t = targets[std::min(i, targets.size() - 1)];
        out.push_back(stroke(samples[i], toward(samples[i], t, kRockStrokeFactor)));
    }
    return out;
}

SlopeHachures slope_hachures(const std::vector<EastNorth>& upper, const std::vector<EastNorth>& lower, double k,
                             bool fortified) {
    SlopeHachures out;
    if (upper.empty() || lower.empty()) return out;
    std::vector<EastNorth> samples = arc_sample(upper, kStrokeSpacing * k);
    // An upper edge shorter than one spacing still gets a stroke at each end, where a rock would
    // be refused.
    if (samples.size() < 2) samples = {upper.front(), upper.back()};
    std::vector<EastNorth> targets = distribute_on(lower, samples.size(), SpreadVariant::Slope);
    // Filled up with the last target, so that targets[i] exists for every sample even when the
    // spreading came out short.
    targets.resize(samples.size(), targets.empty() ? lower.front() : targets.back());

    for (std::size_t i = 0; i < samples.size(); ++i) {
        const EastNorth &u = samples[i], &t = targets[i];
        const double gap = seg_length(u, t);
        if (gap <= 1e-12) continue;  // no stroke; the parity stays with the index
        const bool long_stroke = i % 2 == 0;
        // Even strokes are long, odd ones short. At a gap of 10 they measure 9 and 2; below a gap
        // of 2 the short one takes half, so a gap of 1.5 gives 0.75 and it stays visible.
        const double length = long_stroke ? 0.9 * gap : (gap < 2.0 ? 0.5 * gap : 0.2 * gap);
        const EastNorth end = toward(u, t, length / gap);
        out.strokes.push_back(stroke(u, end));
        if (fortified && !long_stroke) {
            const double beyond = gap < 2.0 ? 0.25 * gap : 0.5;
            // Steps on from the stroke's end in the direction of the target. At a gap of 10 the
            // short stroke ends at 2 and the centre lies at 2.5; at a gap of 1 they are 0.5 and
            // 0.75.
            const EastNorth c =
                toward(end, {end.east + (t.east - u.east), end.north + (t.north - u.north)}, beyond / gap);
            out.circles.push_back({c.east, c.north, 0.1 * k});
        }
    }
    return out;
}

// Returns nullopt for any input that makes no symbol, so callers need no checks of their own. The
// scale test is written as a negated comparison so that NaN fails it too.
std::optional<LinearSymbol> make_linear_symbol(LinearKind kind, const PointList& upper, const PointList& lower,
                                               double k) {
    if (upper.size() < 2 || lower.size() < 2 || !(k > 0.0) || !std::isfinite(k)) return std::nullopt;
    const auto up = edge_positions(upper), low = edge_positions(lower);
    if (!up || !low) return std::nullopt;
    const double spacing = kStrokeSpacing * k;
    // Checked before any sampling, because the number of strokes grows with length over spacing
    // and a tiny scale or a huge edge would otherwise fill memory. The negated form also rejects a
    // NaN length.
    if (!(polyline_length(*up) / spacing <= kMaxHachures)) return std::nullopt;

    LinearSymbol sym{upper, lower, {}, {}};
    switch (kind) {
        case LinearKind::Cliff: {
            auto s = cliff_strokes(*up, *low, spacing);
            if (!s) return std::nullopt;
            sym.strokes = std::move(*s);
            break;
        }
        case LinearKind::Rock: {
            auto s = rock_strokes(*up, *low, spacing);
            if (!s) return std::nullopt;
            sym.strokes = std::move(*s);
            break;
        }
        case LinearKind::Slope:
        case LinearKind::SlopeFortified: {
            SlopeHachures h = slope_hachures(*up, *low, k, kind == LinearKind::SlopeFortified);
            sym.strokes = std::move(h.strokes);
            sym.circles = std::move(h.circles);
            break;
        }
    }
    // Extreme coordinates can overflow in the arithmetic above. One stroke or circle that is not
    // finite rejects the whole symbol, so a partly drawable one is never returned.
    if (!finite_strokes(sym.strokes)) return std::nullopt;
    for (const SlopeCircle& c : sym.circles)
        if (!std::isfinite(c.e) || !std::isfinite(c.n) || !std::isfinite(c.r)) return std::nullopt;
    return sym;
}

}  // namespace korvel

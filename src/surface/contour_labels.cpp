/*
 * Places text labels along the thick contours and cuts the contour lines open beneath them.
 * place_contour_labels first fills a BoxIndex with the boxes of the points and their texts, then
 * tries positions along each thick line and adds every accepted box, so later labels keep clear of
 * earlier ones. The cutting functions take the finished labels and drop the parts of the lines
 * that run through the label rectangles. A label refers to its line by contour and polyline index,
 * so the cut needs the same contours in the same order as the placement.
 */
#include "surface/contour_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "surface/contour_label_boxes.h"
#include "surface/elevation_contours.h"

namespace korvel {

// A scale that does not parse or is not positive becomes 1000. The two contour texts pass through
// a temporary ProjectState, so that read_contour_settings applies its own parsing and fallbacks to
// them.
ContourLabelSettings contour_label_settings(const std::string& survey_scale, const std::string& contour_height,
                                            const std::string& thick_contour_step) {
    ContourLabelSettings s;
    std::optional<double> scale = parse_real(survey_scale, true);
    s.scale = scale && *scale > 0.0 ? *scale : 1000.0;
    ProjectState project;
    project.contour_height = contour_height;
    project.thick_contour_step = thick_contour_step;
    ContourSettings c;
    read_contour_settings(project, ContourRegeneration::WithFallbacks, c);
    s.interval = c.interval;
    s.index_step = c.index_step;
    return s;
}

double estimated_text_width(const std::string& text, double h) {
    double w = 0.0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            if (c >= '0' && c <= '9')
                w += 0.8;
            else if (c == '.' || c == ',' || c == ' ')
                w += 0.4;
            else if (c == '-')
                w += 0.5;
            else
                w += 0.9;
            ++p;
            continue;
        }
        // A character of two bytes (Cyrillic and the like) or a wide one of
        // three or four (Chinese).
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        w += len >= 3 ? 1.4 : 0.9;
        p += len;
    }
    return w * h;
}

std::string contour_label_text(double elevation, int decimals) {
    char buf[64];
    // snprintf cuts a number too long for the buffer instead of writing past it.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 6), elevation);
    std::string s = buf;
    // "-0" and "-0.0" are zero.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

namespace {

int decimals_of(double v) {
    for (int d = 0; d < 6; ++d) {
        const double f = std::pow(10.0, d);
        if (std::fabs(std::round(v * f) / f - v) < 1e-7) return d;
    }
    return 6;
}

}  // namespace

// One number of decimals for all labels: the most that a thick contour needs, but no more than the
// interval has. With interval 0.25 and thick levels 100 and 102.5 the result is 1. An unusable
// interval caps it at 1.
int contour_label_decimals(const std::vector<ElevationContour>& contours, double interval) {
    const int most = std::isfinite(interval) && interval > 0 ? decimals_of(interval) : 1;
    int need = 0;
    for (const ElevationContour& c : contours)
        if (c.thick && std::isfinite(c.elevation)) need = std::max(need, decimals_of(c.elevation));
    return std::min(need, most);
}

namespace {

using labels::Box;
using labels::BoxIndex;

// One polyline with its running lengths.
struct Track {
    // A reference, so the polyline must outlive the track.
    const Polyline& v;
    // run[i] is the length from the start to vertex i. It never decreases, which the binary search
    // in at() relies on.
    std::vector<double> run;
    explicit Track(const Polyline& line) : v(line) {
        run.resize(v.size());
        for (std::size_t i = 1; i < v.size(); ++i)
            run[i] = run[i - 1] + std::hypot(v[i].east - v[i - 1].east, v[i].north - v[i - 1].north);
    }
    double length() const { return run.empty() ? 0.0 : run.back(); }
    // The position at running length s, and the index of the segment's end.
    EastNorth at(double s, std::size_t* end = nullptr) const {
        // Finds the first vertex beyond s. At the full length there is none, and the clamp falls
        // back to the last segment; this needs at least two vertices. With run = {0, 3, 7} and s =
        // 5 the end index is 2 and t is (5 - 3) / 4 = 0.5.
        std::size_t i = std::upper_bound(run.begin(), run.end(), s) - run.begin();
        i = std::clamp<std::size_t>(i, 1, v.size() - 1);
        if (end) *end = i;
        const double len = run[i] - run[i - 1];
        const double t = len > 0 ? std::clamp((s - run[i - 1]) / len, 0.0, 1.0) : 0.0;
        return {v[i - 1].east + t * (v[i].east - v[i - 1].east), v[i - 1].north + t * (v[i].north - v[i - 1].north)};
    }
};

// Tests positions without recording them: the caller adds the box to the index and the label to
// the result. After a false return, the contents of l and box are not to be used.
struct Placer {
    const ContourLabels& out;
    BoxIndex& index;

    // The label centred at running length s on the track, when it fits
    // there: the line nearly straight under it and nothing in its way.
    bool try_at(const Track& tr, double s, double half, double text_width, double tolerance, ContourLabel& l,
                Box& box) const {
        // The whole box length must lie on the line, so a label never hangs over either end.
        if (s - half < 0 || s + half > tr.length()) return false;
        std::size_t i0 = 0, i1 = 0;
        const EastNorth a = tr.at(s - half, &i0), b = tr.at(s + half, &i1);
        const double dx = b.east - a.east, dy = b.north - a.north, chord = std::hypot(dx, dy);
        // The chord must be at least 90% of the line length under the label: for half = 5, at
        // least 9 out of 10. The negated form also rejects NaN, and passing it means the division
        // below has a non-zero chord.
        if (!(chord >= 0.9 * 2 * half)) return false;
        const double ux = dx / chord, uy = dy / chord;
        // i0 is the first vertex after the start position and i1 the end of the segment holding
        // the end position, so this visits just the vertices between the two. Each may lie at most
        // tolerance away from the chord.
        for (std::size_t i = i0; i < i1; ++i) {
            const double off = std::fabs((tr.v[i].east - a.east) * uy - (tr.v[i].north - a.north) * ux);
            if (off > tolerance) return false;
        }
        const EastNorth c = tr.at(s);
        double angle = std::atan2(uy, ux) * 180.0 / M_PI;
        // Brings the angle into (-90, 90] so the text is not upside down: 135 becomes -45, and -90
        // becomes 90. Half a turn leaves the rectangle itself unchanged.
        if (angle > 90.0) angle -= 180.0;
        if (angle <= -90.0) angle += 180.0;
        const double r = angle * M_PI / 180.0;
        box = Box{c.east, c.north, std::cos(r), std::sin(r), half, out.gap_half_height()};
        if (index.hits(box)) return false;
        l.east = c.east, l.north = c.north, l.angle = angle, l.width = text_width;
        return true;
    }
};

// Reserves the space of the points before any contour label is placed: a square of side h about
// each point, and a box for each of its texts.
void point_label_boxes(const Scene& scene, double h, BoxIndex& index) {
    std::unordered_set<std::string> generated;
    // Points named here are left out of the first pass below and handled in the second, without
    // their annotation. The match is by name, not by pointer.
    for (const StructuralLine& line : scene.structural_lines)
        for (const PointRef& p : line.generated)
            if (p) generated.insert(p->name);
    char buf[64];
    // A text of the DXF drawing: left end of its base line at (x, y).
    auto text = [&](double x, double y, const std::string& t) {
        if (t.empty()) return;
        const double w = estimated_text_width(t, h);
        // The box reaches from 0.2 h below the base line to 1.1 h above it, leaving a margin
        // around the text.
        index.add(Box{x + w / 2, y + 0.45 * h, 1, 0, w / 2, 0.65 * h});
    };
    auto point = [&](const Point& p, bool annotation) {
        if (!std::isfinite(p.east) || !std::isfinite(p.north)) return;
        index.add(Box{p.east, p.north, 1, 0, 0.5 * h, 0.5 * h});
        text(p.east + h, p.north + h, p.name);
        std::snprintf(buf, sizeof buf, "%.2f", std::isfinite(p.height) ? p.height : 0.0);
        // The base lines lie at +h, -h and -3h from the point, so the three boxes of one point do
        // not overlap each other.
        text(p.east + h, p.north - h, buf);
        if (annotation) text(p.east + h, p.north - 3 * h, p.annotation);
    };
    for (const PointRef& p : scene.points)
        if (p && !generated.count(p->name)) point(*p, true);
    for (const StructuralLine& line : scene.structural_lines)
        for (const PointRef& p : line.generated)
            if (p) point(*p, false);
}

}  // namespace

ContourLabels place_contour_labels(const Scene& scene, const ContourLabelSettings& settings) {
    ContourLabels out;
    const double scale = std::isfinite(settings.scale) && settings.scale > 0 ? settings.scale : 1000.0;
    // Sizes are in ground units and grow with the scale: at 1000 the text height is 1.6 and the
    // label spacing 150, at 500 they are 0.8 and 75.
    const double h = 1.6 * scale / 1000.0;
    out.text_height = h;
    const auto& contours = scene.elevation_contours;
    if (std::none_of(contours.begin(), contours.end(), [](const ElevationContour& c) { return c.thick; }))
        return out;
    const int decimals = contour_label_decimals(contours, settings.interval);
    const double spacing = 0.15 * scale;

    BoxIndex index(8 * h);
    // Must come before the placing loop, since a box added later would not keep labels away.
    point_label_boxes(scene, h, index);
    Placer placer{out, index};

    for (std::size_t k = 0; k < contours.size(); ++k) {
        const ElevationContour& c = contours[k];
        if (!c.thick || !std::isfinite(c.elevation)) continue;
        const std::string text = contour_label_text(c.elevation, decimals);
        const double w = estimated_text_width(text, h);
        // Half the text plus a margin of h/2 at each end. It has to agree with the length used for
        // cutting, or the gap would not match the space reserved here.
        const double half = w / 2 + 0.5 * h;  // as gap_half_length
        for (std::size_t j = 0; j < c.polylines.size(); ++j) {
            const Polyline& line = c.polylines[j];
            if (line.size() < 2) continue;
            if (!std::all_of(line.begin(), line.end(), [](const EastNorth& v) {
                    return std::isfinite(v.east) && std::isfinite(v.north);
                }))
                continue;
            const Track tr(line);
            const double len = tr.length();
            // A line not longer than three text widths stays without a label.
            if (!(len > 3 * w)) continue;
            // Divides the line into equal slots near the wanted spacing, with at most one label in
            // each. Length 400 at spacing 150 gives round(2.67) = 3 slots of 133.3. The lower
            // bound gives a short line one slot, the upper one keeps the cast within int.
            const int slots = static_cast<int>(std::clamp(std::round(len / spacing), 1.0, 1e5));
            const double slot = len / slots, step = std::max(w / 4, h / 2);
            bool placed_any = false;
            // First on a nearly straight stretch; a line that gets no label
            // so takes one where it bends more.
            for (double tolerance : {0.3 * h, 0.7 * h}) {
                if (placed_any) break;
                for (int i = 0; i < slots; ++i) {
                    const double mid = (i + 0.5) * slot;
                    // The number of steps that fit in half a slot, so candidates stay within their
                    // own slot.
                    const int tries = static_cast<int>(slot / 2 / step);
                    for (int t = 0; t <= 2 * tries; ++t) {
                        // Searches outwards from the middle: t = 0, 1, 2, 3, 4 gives offsets of 0,
                        // +1, -1, +2 and -2 steps. The first position that fits is taken, so
                        // labels stay as near the middle as possible.
                        const double s = mid + (t % 2 ? 1 : -1) * ((t + 1) / 2) * step;
                        ContourLabel l;
                        Box box;
                        if (!placer.try_at(tr, s, half, w, tolerance, l, box)) continue;
                        // k and j are the indices by which cut_records finds the line again.
                        l.contour = k, l.line = j, l.elevation = c.elevation, l.text = text;
                        out.labels.push_back(std::move(l));
                        // Blocks this space for the remaining slots and contours; earlier contours
                        // therefore have the first choice.
                        index.add(box);
                        placed_any = true;
                        break;
                    }
                }
            }
        }
    }
    return out;
}

// ---- gaps ------------------------------------------------------------------

std::vector<Polyline> cut_under_labels(const Polyline& line, const std::vector<const ContourLabel*>& labels,
                                       const ContourLabels& all) {
    std::vector<Polyline> pieces;
    if (line.size() < 2) return pieces;
    if (labels.empty()) return {line};
    const double b = all.gap_half_height();
    // The piece being built. It is empty while the walk is inside a gap, and a new piece then
    // starts where the gap ends.
    Polyline cur{line[0]};
    std::vector<std::pair<double, double>> inside;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const EastNorth p = line[i - 1], q = line[i];
        inside.clear();
        for (const ContourLabel* l : labels) {
            const double r = l->angle * M_PI / 180.0, ux = std::cos(r), uy = std::sin(r);
            const double a = all.gap_half_length(*l);
            // The segment in the label's frame: u along the text, v across.
            const double pu = (p.east - l->east) * ux + (p.north - l->north) * uy;
            const double pv = -(p.east - l->east) * uy + (p.north - l->north) * ux;
            const double qu = (q.east - l->east) * ux + (q.north - l->north) * uy;
            const double qv = -(q.east - l->east) * uy + (q.north - l->north) * ux;
            // The part of the segment inside the label, as a parameter range narrowed first along
            // the text and then across it. With pu = -10, qu = 10 and a = 4, the first step leaves
            // 0.3 to 0.7.
            double t0 = 0.0, t1 = 1.0;
            bool miss = false;
            for (auto [p0, d, lim] : {std::tuple{pu, qu - pu, a}, std::tuple{pv, qv - pv, b}}) {
                // lo <= p0 + t d <= hi with lo = -lim, hi = lim.
                if (d == 0.0) {
                    // Parallel to this pair of sides: the segment is either wholly outside or not
                    // limited by them.
                    if (std::fabs(p0) > lim) miss = true;
                    continue;
                }
                double ta = (-lim - p0) / d, tb = (lim - p0) / d;
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta), t1 = std::min(t1, tb);
            }
            // Merely touching the rectangle at one point leaves an empty range and makes no cut.
            if (!miss && t0 < t1) inside.emplace_back(t0, t1);
        }
        auto lerp = [&](double t) { return EastNorth{p.east + t * (q.east - p.east), p.north + t * (q.north - p.north)}; };
        // Ordered by start, overlapping ranges merge in one sweep: (0.2, 0.5) and (0.4, 0.7)
        // remove 0.2 to 0.7.
        std::sort(inside.begin(), inside.end());
        double t = 0.0;  // the segment is drawn from here on
        for (auto [t0, t1] : inside) {
            if (t1 <= t) continue;
            if (t0 > t) {
                if (cur.empty()) cur.push_back(lerp(t));
                cur.push_back(lerp(t0));
            }
            // A single vertex remains here when the line starts inside a label; it is dropped, as
            // it draws nothing.
            if (cur.size() >= 2) pieces.push_back(std::move(cur));
            // Needed after the move too, because the emptiness of cur marks the gap.
            cur.clear();
            t = std::max(t, t1);
        }
        // When the gap reaches the end of the segment, cur stays empty and the next segment
        // decides where drawing resumes.
        if (t < 1.0) {
            if (cur.empty()) cur.push_back(lerp(t));
            cur.push_back(q);
        }
    }
    if (cur.size() >= 2) pieces.push_back(std::move(cur));
    return pieces;
}

namespace {

template <class LinesOf>
GappedContours cut_records(std::size_t records, LinesOf lines_of, const ContourLabels& labels) {
    // Contours without a label keep gapped at 0 and an empty entry in lines, so a caller has to
    // draw their source lines. In a contour with a label, the lines that have none are copied
    // whole.
    GappedContours out;
    out.lines.resize(records);
    out.gapped.assign(records, 0);
    // The labels of each line.
    std::unordered_map<std::uint64_t, std::vector<const ContourLabel*>> of_line;
    for (const ContourLabel& l : labels.labels)
        if (l.contour < records && l.line < lines_of(l.contour).size())
            of_line[(static_cast<std::uint64_t>(l.contour) << 32) | l.line].push_back(&l);
    for (const auto& entry : of_line) out.gapped[entry.first >> 32] = 1;
    static const std::vector<const ContourLabel*> kNone;
    for (std::size_t k = 0; k < records; ++k) {
        if (!out.gapped[k]) continue;
        const std::vector<Polyline>& lines = lines_of(k);
        for (std::size_t j = 0; j < lines.size(); ++j) {
            auto it = of_line.find((static_cast<std::uint64_t>(k) << 32) | j);
            for (Polyline& piece : cut_under_labels(lines[j], it == of_line.end() ? kNone : it->second, labels))
                out.lines[k].push_back(std::move(piece));
        }
    }
    return out;
}

}  // namespace

GappedContours cut_contours_under_labels(const std::vector<std::vector<Polyline>>& source,
                                         const ContourLabels& labels) {
    // The explicit reference return type matters: without it, the lambda would copy a contour's
    // lines on each call.
    return cut_records(
        source.size(), [&](std::size_t k) -> const std::vector<Polyline>& { return source[k]; }, labels);
}

GappedContours cut_contours_under_labels(const std::vector<ElevationContour>& contours,
                                         const ContourLabels& labels) {
    return cut_records(
        contours.size(), [&](std::size_t k) -> const std::vector<Polyline>& { return contours[k].polylines; },
        labels);
}

}  // namespace korvel

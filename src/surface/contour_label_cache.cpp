/*
 * Keeps the last label placement and its gapped lines, and redoes both when a 64-bit digest of
 * their inputs changes. contour_label_digest feeds the settings and the scene to a Digest in a
 * fixed order, and get compares the result with the stored one. Equal digests stand in for
 * comparing the scenes themselves.
 */
#include "surface/contour_label_cache.h"

#include <cstring>
#include <string>

namespace korvel {

namespace {

struct Digest {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    void word(std::uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    void real(double v) {
        // Hashes the bit pattern, so 0.0 turning into -0.0 counts as a change.
        std::uint64_t w;
        std::memcpy(&w, &v, sizeof w);
        word(w);
    }
    void text(const std::string& s) {
        // The length goes in first, so "ab" then "c" feeds different words than "a" then "bc", and
        // zero padding in the last word is told apart from text.
        word(s.size());
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            word(w);
        }
        std::uint64_t rest = 0;
        std::memcpy(&rest, s.data() + i, s.size() - i);
        word(rest);
    }
    void point(const PointRef& p) {
        if (!p) return word(0);
        real(p->east), real(p->north), real(p->height);
        text(p->name), text(p->annotation);
    }
};

}  // namespace

std::uint64_t contour_label_digest(const Scene& scene, const ContourLabelSettings& settings) {
    Digest d;
    d.real(settings.scale), d.real(settings.interval), d.real(settings.index_step);
    d.word(scene.elevation_contours.size());
    for (const ElevationContour& c : scene.elevation_contours) {
        d.real(c.elevation);
        d.word(c.thick);
        d.word(c.polylines.size());
        for (const Polyline& line : c.polylines) {
            d.word(line.size());
            for (const EastNorth& v : line) d.real(v.east), d.real(v.north);
        }
    }
    d.word(scene.points.size());
    for (const PointRef& p : scene.points) d.point(p);
    d.word(scene.structural_lines.size());
    for (const StructuralLine& l : scene.structural_lines) {
        d.word(l.generated.size());
        for (const PointRef& p : l.generated) d.point(p);
    }
    return d.h;
}

// The returned reference is to the cache's own entry, which a later call with changed input
// overwrites. valid_ forces the first placement whatever the digest is.
const ContourLabelCache::Entry& ContourLabelCache::get(const Scene& scene, const ContourLabelSettings& settings) {
    const std::uint64_t digest = contour_label_digest(scene, settings);
    if (valid_ && digest == digest_) return entry_;
    entry_.labels = place_contour_labels(scene, settings);
    entry_.gapped = cut_contours_under_labels(scene.elevation_contours, entry_.labels);
    digest_ = digest;
    valid_ = true;
    ++placements_;
    return entry_;
}

}  // namespace korvel

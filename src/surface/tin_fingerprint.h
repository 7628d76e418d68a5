#pragma once
// A fingerprint of a triangle list that a change of a few triangles updates
// in constant time: the size mixed with the sum of one term per position.
//
//   std::uint64_t f = korvel::tin_fingerprint(scene.tin_triangles);
//   f += korvel::triangle_term(i, after) - korvel::triangle_term(i, before);   // triangle i replaced
// With `coordinates`, the corners' east, north and height take part as well
// as the point objects.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/scene.h"

namespace korvel {

namespace fingerprint_detail {
inline std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}
inline std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline std::uint64_t corner(const PointRef& p, bool coordinates) {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(p.get());
    if (coordinates && p) h = mix(h ^ mix(bits(p->east) ^ std::rotl(bits(p->north), 21) ^ std::rotl(bits(p->height), 42)));
    return h;
}
}  // namespace fingerprint_detail

inline std::uint64_t triangle_term(std::size_t position, const TinTriangle& t, bool coordinates = false) {
    using namespace fingerprint_detail;
    return mix(corner(t.a, coordinates) ^ std::rotl(corner(t.b, coordinates), 21) ^
               std::rotl(corner(t.c, coordinates), 42) ^ mix(position));
}

inline std::uint64_t tin_fingerprint(const std::vector<TinTriangle>& triangles, bool coordinates = false) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i) sum += triangle_term(i, triangles[i], coordinates);
    return fingerprint_detail::mix(sum ^ triangles.size());
}

// The same without the final mix: the sum that replacements update.
inline std::uint64_t tin_term_sum(const std::vector<TinTriangle>& triangles, bool coordinates = false) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i) sum += triangle_term(i, triangles[i], coordinates);
    return sum;
}

}  // namespace korvel

#pragma once
// A fingerprint of a triangle list that a change of a few triangles updates
// in constant time: the sum of one term per position, each mixing the
// position with the three point objects (their addresses, not their
// coordinates).
//
//   std::uint64_t f = korvel::tin_term_sum(scene.tin_triangles);
//   f += korvel::triangle_term(i, after) - korvel::triangle_term(i, before);   // triangle i replaced
// Compare the list's size beside it.
#include <bit>
#include <cstddef>
#include <cstdint>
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
inline std::uint64_t address(const PointRef& p) { return reinterpret_cast<std::uintptr_t>(p.get()); }
}  // namespace fingerprint_detail

inline std::uint64_t triangle_term(std::size_t position, const TinTriangle& t) {
    using namespace fingerprint_detail;
    return mix(address(t.a) ^ std::rotl(address(t.b), 21) ^ std::rotl(address(t.c), 42) ^ mix(position));
}

inline std::uint64_t tin_term_sum(const std::vector<TinTriangle>& triangles) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i) sum += triangle_term(i, triangles[i]);
    return sum;
}

}  // namespace korvel

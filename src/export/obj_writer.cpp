#include "export/obj_writer.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include <algorithm>

#include "export/export_support.h"
#include "model/ordered_chunks.h"

namespace korvel {

namespace {

// Open-addressing tables at most half full; the table sizes are powers of two.
size_t table_size(size_t entries) {
    size_t cap = 16;
    while (cap < entries * 2) cap <<= 1;
    return cap;
}

// First pass: every distinct point of the corners, numbered in order of
// first use. Points allocated one after another land in nearby slots (the
// corners of neighbouring triangles are mostly neighbouring points); the
// high bits folded in break up strides that are powers of two.
class PointNumbers {
public:
    explicit PointNumbers(size_t expected) : slots_(table_size(expected)) {}
    uint32_t number(const Point* p) {
        size_t mask = slots_.size() - 1;
        size_t i = hash(p) & mask;
        while (slots_[i].key) {
            if (slots_[i].key == p) return slots_[i].number;
            i = (i + 1) & mask;
        }
        points_.push_back(p);
        slots_[i] = {p, static_cast<uint32_t>(points_.size())};
        if (points_.size() * 2 > slots_.size()) grow();
        return static_cast<uint32_t>(points_.size());
    }
    const std::vector<const Point*>& points() const { return points_; }

private:
    struct Slot {
        const Point* key = nullptr;
        uint32_t number = 0;
    };
    static size_t hash(const Point* p) {
        const uintptr_t v = reinterpret_cast<uintptr_t>(p) >> 4;
        return static_cast<size_t>(v ^ (v >> 17) ^ (v >> 31));
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        size_t mask = slots_.size() - 1;
        for (const Slot& s : old)
            if (s.key) {
                size_t i = hash(s.key) & mask;
                while (slots_[i].key) i = (i + 1) & mask;
                slots_[i] = s;
            }
    }
    std::vector<Slot> slots_;
    std::vector<const Point*> points_;
};

// The same numbering through a table indexed by the point's address, for
// corners whose addresses (all 16-byte aligned) lie in a range of at most
// `limit` slots: one look-up in a table read almost in order, no probing.
// Empty when the addresses do not qualify.
std::vector<uint32_t> number_by_address(const std::vector<TinTriangle>& tris, size_t limit,
                                        std::vector<const Point*>& points) {
    uintptr_t lo = UINTPTR_MAX, hi = 0, low_bits = 0;
    for (const TinTriangle& t : tris) {
        if (!t.a || !t.b || !t.c) continue;
        for (const Point* p : {t.a.get(), t.b.get(), t.c.get()}) {
            const auto v = reinterpret_cast<uintptr_t>(p);
            lo = std::min(lo, v), hi = std::max(hi, v), low_bits |= v;
        }
    }
    if (lo > hi || (low_bits & 15) != 0 || (hi - lo) / 16 >= limit) return {};
    std::vector<uint32_t> slot((hi - lo) / 16 + 1, 0);
    std::vector<uint32_t> faces;
    faces.reserve(3 * tris.size());
    for (const TinTriangle& t : tris) {
        if (!t.a || !t.b || !t.c) continue;
        for (const Point* p : {t.a.get(), t.b.get(), t.c.get()}) {
            uint32_t& n = slot[(reinterpret_cast<uintptr_t>(p) - lo) / 16];
            if (!n) {
                points.push_back(p);
                n = static_cast<uint32_t>(points.size());
            }
            faces.push_back(n);
        }
    }
    return faces;
}

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v + 0.0); }  // -0.0 and 0.0 alike

uint64_t hash_triple(const Point* p) {
    uint64_t h = bits(p->east) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ bits(p->north)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 31) ^ bits(p->height)) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

bool same_triple(const Point* a, const Point* b) {
    return a->east == b->east && a->north == b->north && a->height == b->height;
}

// Second pass: the distinct points merged by their exact (east, north,
// height); vertex[i] is the vertex number of point number i + 1, and the
// vertices are the first point of each triple. The slots of the points a
// little ahead are fetched early, so that the table's cache misses overlap.
void merge_triples(const std::vector<const Point*>& points, std::vector<uint32_t>& vertex,
                   std::vector<const Point*>& vertices) {
    struct Slot {
        uint32_t number = 0;  // vertex number, 0: empty
        uint32_t tag = 0;     // 32 more bits of the hash: only a likely match is compared
    };
    std::vector<Slot> slots(table_size(points.size()));
    const size_t mask = slots.size() - 1;
    constexpr size_t kAhead = 16;
    std::vector<uint64_t> hashes(points.size());
    for (size_t i = 0; i < points.size() && i < kAhead; ++i) hashes[i] = hash_triple(points[i]);
    vertex.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        if (i + kAhead < points.size()) {
            hashes[i + kAhead] = hash_triple(points[i + kAhead]);
            __builtin_prefetch(&slots[hashes[i + kAhead] & mask]);
        }
        const Point* p = points[i];
        const uint32_t tag = static_cast<uint32_t>(hashes[i] >> 32);
        size_t at = hashes[i] & mask;
        uint32_t found = 0;
        while (slots[at].number) {
            if (slots[at].tag == tag && same_triple(vertices[slots[at].number - 1], p)) {
                found = slots[at].number;
                break;
            }
            at = (at + 1) & mask;
        }
        if (!found) {
            vertices.push_back(p);
            found = static_cast<uint32_t>(vertices.size());
            slots[at] = {found, tag};
        }
        vertex[i] = found;
    }
}

}  // namespace

std::string write_obj(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path) {
    ExportedParts parts{false, false, true, false, false, false, false};
    std::string problem = non_finite_problem(scene, parts, options.language);
    if (!problem.empty()) return problem;

    // The corners' points numbered in order of first use, then merged by
    // their exact triple.
    const std::vector<TinTriangle>& tris = scene.tin_triangles;
    std::vector<const Point*> used;
    std::vector<uint32_t> faces = number_by_address(tris, 16 * (tris.size() / 2) + (1 << 20), used);
    if (faces.empty()) {
        used.clear();
        PointNumbers numbers(tris.size() / 2 + 16);
        faces.reserve(tris.size() * 3);
        for (const TinTriangle& t : tris) {
            if (!t.a || !t.b || !t.c) continue;
            faces.push_back(numbers.number(t.a.get()));
            faces.push_back(numbers.number(t.b.get()));
            faces.push_back(numbers.number(t.c.get()));
        }
        used = numbers.points();
    }
    std::vector<uint32_t> vertex;
    std::vector<const Point*> vertices;
    vertices.reserve(used.size());
    merge_triples(used, vertex, vertices);

    return write_export_file(path, [&](TextSink& out) {
        out.put("# OBJ exported by Korvel\n");
        // The lines are formatted in chunks on several threads and written
        // in order: the same bytes as one thread would give.
        constexpr size_t kVerticesPerChunk = 1 << 15, kFacesPerChunk = 1 << 16;
        const size_t vertex_chunks = (vertices.size() + kVerticesPerChunk - 1) / kVerticesPerChunk;
        const size_t face_count = faces.size() / 3;
        const size_t face_chunks = (face_count + kFacesPerChunk - 1) / kFacesPerChunk;
        auto format = [&](size_t chunk, std::string& text) {
            if (chunk < vertex_chunks) {
                const size_t from = chunk * kVerticesPerChunk, to = std::min(vertices.size(), from + kVerticesPerChunk);
                text.resize((to - from) * (3 * kMaxRealChars + 8));
                char* c = text.data();
                for (size_t i = from; i < to; ++i) {
                    const Point* p = vertices[i];
                    for (double v : {p->east, p->north, p->height})
                        if (!std::isfinite(v)) throw_non_finite();
                    *c++ = 'v';
                    *c++ = ' ';
                    c = write_export_real(c, p->east);
                    *c++ = ' ';
                    c = write_export_real(c, p->north);
                    *c++ = ' ';
                    c = write_export_real(c, p->height);
                    *c++ = '\n';
                }
                text.resize(static_cast<size_t>(c - text.data()));
                return;
            }
            chunk -= vertex_chunks;
            const size_t from = chunk * kFacesPerChunk, to = std::min(face_count, from + kFacesPerChunk);
            text.resize((to - from) * 40);
            char* c = text.data();
            for (size_t i = from; i < to; ++i) {
                *c++ = 'f';
                for (int k = 0; k < 3; ++k) {
                    *c++ = ' ';
                    c = std::to_chars(c, c + 12, vertex[faces[3 * i + k] - 1]).ptr;
                }
                *c++ = '\n';
            }
            text.resize(static_cast<size_t>(c - text.data()));
        };
        format_in_order(vertex_chunks + face_chunks, format, [&](const std::string& text) { out.write(text); });
    });
}

}  // namespace korvel

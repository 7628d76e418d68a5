#include "export/obj_writer.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "export/export_support.h"

namespace korvel {

namespace {

// Vertex numbers of corners: first by the shared point (a repeated corner
// costs one probe), then by the exact (east, north, height) triple, so that
// two distinct points at one position with one height share a vertex.
class VertexTable {
public:
    explicit VertexTable(size_t expected) {
        size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        by_point_.assign(cap, Slot{});
        by_triple_.assign(cap, 0);
    }

    // The 1-based number of the corner, adding a vertex when it is new.
    uint32_t number(const Point* p) {
        size_t mask = by_point_.size() - 1;
        size_t i = hash_ptr(p) & mask;
        while (by_point_[i].key) {
            if (by_point_[i].key == p) return by_point_[i].number;
            i = (i + 1) & mask;
        }
        uint32_t n = number_of_triple(p);
        by_point_[i] = Slot{p, n};
        if (++points_ * 2 > by_point_.size()) grow_points();
        return n;
    }
    const std::vector<const Point*>& vertices() const { return vertices_; }

private:
    struct Slot {
        const Point* key = nullptr;
        uint32_t number = 0;
    };
    static uint64_t bits(double v) { return std::bit_cast<uint64_t>(v + 0.0); }  // -0.0 and 0.0 alike
    static size_t hash_ptr(const Point* p) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 20);
    }
    static size_t hash_triple(const Point* p) {
        uint64_t h = bits(p->east) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ bits(p->north)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 31) ^ bits(p->height)) * 0x94D049BB133111EBull;
        return static_cast<size_t>(h ^ (h >> 32));
    }
    static bool same(const Point* a, const Point* b) {
        return a->east == b->east && a->north == b->north && a->height == b->height;
    }
    uint32_t number_of_triple(const Point* p) {
        size_t mask = by_triple_.size() - 1;
        size_t i = hash_triple(p) & mask;
        while (by_triple_[i]) {
            if (same(vertices_[by_triple_[i] - 1], p)) return by_triple_[i];
            i = (i + 1) & mask;
        }
        vertices_.push_back(p);
        by_triple_[i] = static_cast<uint32_t>(vertices_.size());
        if (vertices_.size() * 2 > by_triple_.size()) grow_triples();
        return static_cast<uint32_t>(vertices_.size());
    }
    void grow_points() {
        std::vector<Slot> old(by_point_.size() * 2);
        old.swap(by_point_);
        size_t mask = by_point_.size() - 1;
        for (const Slot& s : old)
            if (s.key) {
                size_t i = hash_ptr(s.key) & mask;
                while (by_point_[i].key) i = (i + 1) & mask;
                by_point_[i] = s;
            }
    }
    void grow_triples() {
        std::vector<uint32_t> fresh(by_triple_.size() * 2, 0);
        size_t mask = fresh.size() - 1;
        for (uint32_t n = 1; n <= vertices_.size(); ++n) {
            size_t i = hash_triple(vertices_[n - 1]) & mask;
            while (fresh[i]) i = (i + 1) & mask;
            fresh[i] = n;
        }
        by_triple_.swap(fresh);
    }

    std::vector<Slot> by_point_;
    std::vector<uint32_t> by_triple_;  // vertex numbers, 0 = empty
    std::vector<const Point*> vertices_;
    size_t points_ = 0;
};

void put_number(std::string& out, uint32_t n) {
    char tmp[12];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, n);
    out.append(tmp, static_cast<size_t>(r.ptr - tmp));
}

}  // namespace

std::string write_obj(const Scene& scene, const ExportOptions& options, const std::filesystem::path& path) {
    ExportedParts parts{false, false, true, false, false, false, false};
    std::string problem = non_finite_problem(scene, parts, options.language);
    if (!problem.empty()) return problem;

    VertexTable table(scene.tin_triangles.size() / 2 + 16);
    std::vector<uint32_t> faces;
    faces.reserve(scene.tin_triangles.size() * 3);
    for (const TinTriangle& t : scene.tin_triangles) {
        if (!t.a || !t.b || !t.c) continue;
        faces.push_back(table.number(t.a.get()));
        faces.push_back(table.number(t.b.get()));
        faces.push_back(table.number(t.c.get()));
    }

    return write_export_file(path, [&](TextSink& out) {
        out.put("# OBJ exported by Korvel\n");
        for (const Point* p : table.vertices()) {
            out.put("v ");
            out.real(p->east);
            out.put(' ');
            out.real(p->north);
            out.put(' ');
            out.real(p->height);
            out.put('\n');
            out.maybe_flush();
        }
        std::string& buf = out.buffer();
        for (size_t i = 0; i < faces.size(); i += 3) {
            buf += "f ";
            put_number(buf, faces[i]);
            buf += ' ';
            put_number(buf, faces[i + 1]);
            buf += ' ';
            put_number(buf, faces[i + 2]);
            buf += '\n';
            out.maybe_flush();
        }
    });
}

}  // namespace korvel

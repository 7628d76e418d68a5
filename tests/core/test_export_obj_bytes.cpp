// The OBJ writer's exact bytes on a generated mesh whose numbers cover every
// form the writer has (survey millimetres, zero and negative zero, integers,
// tiny and huge magnitudes, arbitrary doubles) and whose corners repeat by
// object and by triple: the digest of today's file, so that a faster writer
// keeps writing the same text.
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "export/obj_writer.h"
#include "test_export_support.h"

using namespace export_test;

namespace {

// A double from 64 random bits, picked from several families.
double number(std::mt19937_64& rng) {
    const std::uint64_t r = rng();
    const auto pick = r % 8;
    const std::uint64_t x = rng();
    switch (pick) {
        case 0: return 400000.0 + static_cast<double>(x % 10000000) / 1000.0;    // easting, mm
        case 1: return 6000000.0 + static_cast<double>(x % 10000000) / 1000.0;   // northing, mm
        case 2: return static_cast<double>(static_cast<std::int64_t>(x % 200001) - 100000) / 1000.0;
        case 3: return (x & 1) ? 0.0 : -0.0;
        case 4: return static_cast<double>(static_cast<std::int64_t>(x % 2000001) - 1000000);
        case 5: return std::ldexp(static_cast<double>(x >> 11), static_cast<int>(r >> 40) % 120 - 110);
        default: {
            double d;
            std::uint64_t bits = x;
            if (((bits >> 52) & 0x7ff) == 0x7ff) bits ^= 1ull << 62;  // finite only
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
    }
}

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The mesh; with `spread`, the points' memory lies far apart (small blocks
// allocated between them), as after long editing.
Scene generated_mesh(bool spread, std::vector<std::unique_ptr<char[]>>& spacers) {
    std::mt19937_64 rng(20261221);
    Scene s;
    for (int i = 0; i < 6000; ++i) {
        const double e = number(rng), n = number(rng), h = number(rng);
        s.points.push_back(make_point("p" + std::to_string(i), n, e, h));
        if (i % 7 == 0) s.points.push_back(make_point("same", n, e, h));  // another point, the same triple
        if (spread && i % 1000 == 0)
            for (int k = 0; k < 20000; ++k) spacers.emplace_back(new char[256]);
    }
    for (int i = 0; i < 15000; ++i) {
        TinTriangle t{s.points[rng() % s.points.size()], s.points[rng() % s.points.size()],
                      s.points[rng() % s.points.size()]};
        if (i % 97 == 0) t.b = nullptr;  // skipped
        s.tin_triangles.push_back(t);
    }
    return s;
}

TEST(ExportObjBytes, AGeneratedMeshGivesTodaysFile) {
    for (bool spread : {false, true}) {
        std::vector<std::unique_ptr<char[]>> spacers;
        const Scene s = generated_mesh(spread, spacers);
        TempDir dir;
        const fs::path path = dir / "mesh.obj";
        ASSERT_EQ(write_obj(s, ExportOptions{}, path), "");
        const std::string text = slurp(path);
        EXPECT_EQ(text.size(), 506294u) << spread;
        EXPECT_EQ(fnv1a(text), 14342173160386343789ull) << spread;
    }
}

}  // namespace

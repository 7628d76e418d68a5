// Lines and strokes drawn band by band, each band writing only its rows,
// give the pixels of the same drawing into the whole image; the band runner
// runs every task once and passes failures on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "canvas/line_raster.h"
#include "canvas/parallel_bands.h"

namespace {

using korvel::raster::Vec2;

struct Random {
    std::uint32_t seed;
    double operator()(double lo, double hi) {
        return lo + (hi - lo) * ((seed = seed * 1664525u + 1013904223u) / 4294967296.0);
    }
};

// One drawing: lines, Bézier paths and wide strokes in two colours, some
// reaching far beyond the image.
void draw(const korvel::raster::PixelBuffer& target, std::uint32_t trial) {
    Random next{trial * 7919u + 1u};
    korvel::raster::Hairline thin(target, korvel::raster::premultiply(0xff6495edu));
    for (int k = 0; k < 60; ++k) {
        const double reach = k % 10 == 0 ? 2000.0 : 30.0;
        const double x = next(-10, 170), y = next(-10, 130);
        thin.line({x, y}, {x + next(-reach, reach), y + next(-reach, reach)});
    }
    korvel::raster::Path path;
    double x = next(0, 160), y = next(0, 120);
    path.moveTo({x, y});
    for (int k = 0; k < 30; ++k) {
        const double x3 = x + next(-25, 25), y3 = y + next(-25, 25);
        if (k % 3 == 0)
            path.lineTo({x3, y3});
        else
            path.cubicTo({x + next(-9, 9), y + next(-9, 9)}, {x3 + next(-9, 9), y3 + next(-9, 9)}, {x3, y3});
        x = x3, y = y3;
    }
    thin.stroke(path);
    korvel::raster::CoverageMask mask;
    korvel::raster::WideStroke wide(target, mask, trial % 2 ? 1.0 : 1.5);
    wide.add_path(path);
    const Vec2 two[] = {{next(-50, 210), next(-50, 170)}, {next(-50, 210), next(-50, 170)}};
    wide.add_polyline(two, 2);
    wide.end(korvel::raster::premultiply(0xff505050u));
}

TEST(PaintBands, EachBandWritesTheRowsOfTheWholeDrawing) {
    constexpr int width = 160, height = 120;
    for (std::uint32_t trial = 0; trial < 60; ++trial) {
        std::vector<std::uint32_t> whole(width * height, 0xffffffffu), banded = whole;
        draw({whole.data(), width, height, width}, trial);
        // Bands of uneven heights, one of a single row.
        const int cuts[] = {0, 1, 17, 18, 40, 77, 101, height};
        for (std::size_t b = 0; b + 1 < std::size(cuts); ++b) {
            korvel::raster::PixelBuffer buffer{banded.data(), width, height, width};
            draw(buffer.band(cuts[b], cuts[b + 1]), trial);
        }
        ASSERT_EQ(banded, whole) << "trial " << trial;
    }
}

TEST(PaintBands, EveryTaskRunsOnceOnAnyNumberOfThreadsAndFailuresComeBack) {
    for (int threads : {1, 3, 8}) {
        korvel::raster::set_paint_threads(threads);
        std::vector<std::atomic<int>> runs(500);
        korvel::raster::run_parallel(500, [&](int i) { ++runs[i]; });
        for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
        EXPECT_THROW(korvel::raster::run_parallel(40,
                                                  [](int i) {
                                                      if (i == 17) throw std::runtime_error("band 17");
                                                  }),
                     std::runtime_error);
        // The runner works on after a failure.
        std::atomic<int> after{0};
        korvel::raster::run_parallel(20, [&](int) { ++after; });
        EXPECT_EQ(after.load(), 20);
        const korvel::raster::Bands bands(1080);
        EXPECT_EQ(bands.begin(0), 0);
        EXPECT_EQ(bands.end(bands.count - 1), 1080);
        int first, last;
        bands.reach(-5.0, 1e9, first, last);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, bands.count - 1);
        bands.reach(1100.0, 1200.0, first, last);
        EXPECT_GT(first, last);
    }
    korvel::raster::set_paint_threads(0);
}

}  // namespace

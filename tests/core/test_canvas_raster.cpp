// Antialiased lines and stamps drawn straight into premultiplied pixels:
// where the coverage goes, what lies outside the target, and how pieces of
// one stroke or stamps of one colour combine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "canvas/line_raster.h"
#include "canvas/stamp_mask.h"

using namespace korvel::raster;

namespace {

constexpr std::uint32_t kWhite = 0xffffffffu, kBlack = 0xff000000u, kGuard = 0x12345678u;

// A white target of w × h inside a guard frame of 8 pixels that nothing may touch.
struct Canvas {
    int w, h;
    std::vector<std::uint32_t> pixels;
    explicit Canvas(int w_, int h_) : w(w_), h(h_), pixels(static_cast<std::size_t>(w + 16) * (h + 16), kGuard) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = kWhite;
    }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y + 8) * (w + 16) + x + 8]; }
    PixelBuffer buffer() { return {&at(0, 0), w, h, w + 16}; }
    // How much of black a pixel shows, 0…255.
    int ink(int x, int y) { return 255 - static_cast<int>(at(x, y) & 0xff); }
    double total_ink() {
        double sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) sum += ink(x, y) / 255.0;
        return sum;
    }
    bool guard_intact() {
        int inside = 0;
        for (std::uint32_t p : pixels) inside += p != kGuard;
        return inside == w * h;
    }
};

TEST(Hairline, ThroughPixelCentresItIsOneSolidRowWithSquareCaps) {
    Canvas c(40, 20);
    Hairline(c.buffer(), kBlack).line({5.5, 10.5}, {20.5, 10.5});
    for (int x = 5; x <= 20; ++x) EXPECT_EQ(c.at(x, 10), kBlack) << x;  // half a pixel beyond each end
    EXPECT_EQ(c.ink(4, 10), 0);
    EXPECT_EQ(c.ink(21, 10), 0);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(c.ink(x, 9) + c.ink(x, 11), 0) << x;
}

TEST(Hairline, BetweenTwoRowsItSharesItself) {
    Canvas c(40, 20);
    Hairline(c.buffer(), kBlack).line({5.5, 10.0}, {20.5, 10.0});
    EXPECT_NEAR(c.ink(12, 9), 128, 1);
    EXPECT_NEAR(c.ink(12, 10), 128, 1);
}

TEST(Hairline, ItsInkIsItsLengthAndOnePixelOfCaps) {
    for (const auto& [a, b] : std::vector<std::pair<Vec2, Vec2>>{
             {{3.2, 4.7}, {57.9, 31.1}}, {{50.1, 2.3}, {8.6, 38.8}}, {{30.3, 1.4}, {33.9, 38.2}}}) {
        Canvas c(64, 40);
        Hairline(c.buffer(), kBlack).line(a, b);
        // Along the major axis every row holds one pixel's worth of ink.
        const double major = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        EXPECT_NEAR(c.total_ink(), major + 1.0, 0.05 * major);
    }
}

TEST(Hairline, WhatLiesOutsideTheTargetIsCutAndBadNumbersDrawNothing) {
    Canvas c(30, 20);
    Hairline h(c.buffer(), kBlack);
    h.line({-1e7, 10.5}, {1e7, 10.5});
    for (int x = 0; x < 30; ++x) EXPECT_EQ(c.at(x, 10), kBlack) << x;
    h.line({-50, -50}, {-10, 70});  // wholly to the left
    h.line({15, 1e9}, {16, 2e9});   // wholly below
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    h.line({nan, 3}, {10, 3});
    h.line({2, 3}, {inf, 3});
    h.line({-3, -3}, {33, 23});  // corner to corner, beyond both
    EXPECT_TRUE(c.guard_intact());
    EXPECT_GT(c.ink(15, 10), 0);
    EXPECT_EQ(c.ink(3, 3), 0);
}

TEST(Hairline, ALineOfNoLengthIsOnePixel) {
    Canvas c(20, 20);
    Hairline(c.buffer(), kBlack).line({7.4, 9.6}, {7.4, 9.6});
    EXPECT_EQ(c.at(7, 10), kBlack);
    EXPECT_NEAR(c.total_ink(), 1.0, 1e-9);
}

TEST(Hairline, AClosedRingHasNoCapsAnOpenOneHas) {
    Path ring, open;
    for (Path* p : {&ring, &open}) {
        p->moveTo({5.5, 5.5});
        p->lineTo({25.5, 5.5});
        p->lineTo({25.5, 15.5});
    }
    ring.lineTo({5.5, 5.5});
    Canvas a(32, 24), b(32, 24);
    Hairline(a.buffer(), kBlack).stroke(ring);
    Hairline(b.buffer(), kBlack).stroke(open);
    // The open path's ends reach half a pixel beyond its points.
    EXPECT_EQ(b.at(5, 5), kBlack);
    EXPECT_EQ(b.at(25, 15), kBlack);
    EXPECT_EQ(b.ink(4, 5), 0);
    EXPECT_NE(a.at(5, 5), kBlack);
    EXPECT_EQ(a.ink(4, 5), 0);
}

TEST(HalfplaneCoverage, SharesThePixelAsItsArea) {
    EXPECT_DOUBLE_EQ(halfplane_coverage(1, 0, 0.25), 0.75);
    EXPECT_DOUBLE_EQ(halfplane_coverage(0, -1, -0.3), 0.2);
    EXPECT_NEAR(halfplane_coverage(std::sqrt(0.5), std::sqrt(0.5), 0.0), 0.5, 1e-12);
    // A corner cut at 45°: a right triangle with legs of 0.5.
    EXPECT_NEAR(halfplane_coverage(std::sqrt(0.5), std::sqrt(0.5), -std::sqrt(0.125)), 0.125, 1e-12);
    for (double angle : {0.0, 0.2, 0.7, 1.1, 2.5}) {
        const double nx = std::cos(angle), ny = std::sin(angle);
        double last = -1;
        for (double s = -1.0; s <= 1.0; s += 0.05) {
            const double c = halfplane_coverage(nx, ny, s);
            EXPECT_NEAR(c + halfplane_coverage(nx, ny, -s), 1.0, 1e-12);
            EXPECT_GE(c, last);
            last = c;
        }
    }
}

TEST(WideStroke, CoversItsWidthAcrossTheLine) {
    struct Case {
        double y, half_width;
        std::vector<int> rows;  // ink of rows 47…53
    };
    for (const Case& k :
         {Case{50.0, 1.0, {0, 0, 255, 255, 0, 0, 0}}, Case{50.5, 1.5, {0, 0, 255, 255, 255, 0, 0}},
          Case{50.5, 1.0, {0, 0, 128, 255, 128, 0, 0}}, Case{50.0, 1.5, {0, 128, 255, 255, 128, 0, 0}}}) {
        Canvas c(60, 100);
        CoverageMask mask;
        WideStroke stroke(c.buffer(), mask, k.half_width);
        const Vec2 line[] = {{10, k.y}, {50, k.y}};
        stroke.add_polyline(line, 2);
        stroke.end(kBlack);
        for (int r = 47; r <= 53; ++r) EXPECT_NEAR(c.ink(30, r), k.rows[r - 47], 1) << "y " << k.y << " row " << r;
    }
}

TEST(WideStroke, PiecesOfOneStrokeAreUnitedNotAdded) {
    Canvas once(60, 60), twice(60, 60);
    CoverageMask mask;
    const Vec2 there[] = {{10.3, 20.2}, {48.7, 37.9}}, back[] = {{10.3, 20.2}, {48.7, 37.9}, {10.3, 20.2}};
    {
        WideStroke s(once.buffer(), mask, 1.0);
        s.add_polyline(there, 2);
        s.end(kBlack);
    }
    {
        WideStroke s(twice.buffer(), mask, 1.0);
        s.add_polyline(back, 3);
        s.add_polyline(there, 2);
        s.end(kBlack);
    }
    EXPECT_EQ(once.pixels, twice.pixels);
    // A round cap: a half disc of radius 1 beyond each end.
    EXPECT_NEAR(once.total_ink(), 2 * std::hypot(38.4, 17.7) + M_PI, 0.5);
}

TEST(WideStroke, ABendKeepsItsWidthAndTheMaskEmptiesAfterEachStroke) {
    Canvas c(80, 80);
    CoverageMask mask;
    Path path;
    path.moveTo({10, 10});
    path.cubicTo({60, 10}, {70, 20}, {70, 70});
    WideStroke s(c.buffer(), mask, 1.5);
    s.add_path(path);
    s.end(kBlack);
    const double ink = c.total_ink();
    s.end(kBlack);  // nothing left to composite
    EXPECT_DOUBLE_EQ(c.total_ink(), ink);
    EXPECT_TRUE(c.guard_intact());
    // The curve's length times its width, and two half-disc caps.
    double length = 0;
    Vec2 last{10, 10};
    for (int k = 1; k <= 1000; ++k) {
        const double t = k / 1000.0, u = 1 - t;
        const Vec2 p{u * u * u * 10 + 3 * u * u * t * 60 + 3 * u * t * t * 70 + t * t * t * 70,
                     u * u * u * 10 + 3 * u * u * t * 10 + 3 * u * t * t * 20 + t * t * t * 70};
        length += std::hypot(p.x - last.x, p.y - last.y);
        last = p;
    }
    EXPECT_NEAR(ink, 3.0 * length + M_PI * 2.25, 0.01 * ink);
}

TEST(StampMask, StampsOfOneColourAddAsSourceOverAndAreCutAtTheEdges) {
    std::vector<std::uint32_t> argb(5 * 3, 0x80000000u);  // alpha 128 everywhere
    const CoverageStamp stamp = CoverageStamp::from_alpha(argb.data(), 5, 3, 5);
    ASSERT_EQ(stamp.stride, 16);
    Canvas c(30, 20);
    StampMask mask;
    mask.reset(30, 20);
    mask.add(stamp, 10, 10);
    mask.add(stamp, 10, 10);
    mask.add(stamp, -3, -1);  // over the top-left corner
    mask.add(stamp, 28, 18);  // over the bottom-right corner
    mask.add(stamp, -40, 5);  // wholly outside
    mask.composite(c.buffer(), kBlack);
    // 128 + 128·127/255 = 192 after two stamps.
    EXPECT_EQ(c.ink(12, 11), 192);
    EXPECT_EQ(c.ink(15, 11), 0);
    EXPECT_EQ(c.ink(0, 0), 128);
    EXPECT_EQ(c.ink(29, 19), 128);
    EXPECT_TRUE(c.guard_intact());
    // The mask is clear again.
    const double ink = c.total_ink();
    mask.composite(c.buffer(), kBlack);
    EXPECT_DOUBLE_EQ(c.total_ink(), ink);
}

}  // namespace

#pragma once
// Many small stamps of one colour (the points layer: circles and label
// characters) gathered as coverage, then composited in one go. A stamp of
// coverage a over coverage m leaves a + m·(255 − a)/255 — the alpha of one
// premultiplied source-over — and since every stamp has the same colour,
// the composited result is that of compositing the stamps one by one (up to
// the rounding of each step), in any order.
//
// Rows of stamps are added sixteen pixels at a time; the mask keeps sixteen
// pixels of margin on both sides of each row so that no pixel is checked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/line_raster.h"

namespace korvel::raster {

// Coverage bytes of one stamp: `height` rows of `stride` bytes (a multiple
// of 16), the bytes past `width` zero.
struct CoverageStamp {
    std::vector<std::uint8_t> cover;
    int width = 0, height = 0, stride = 0;
    int x = 0, y = 0;  // top-left relative to the stamp's anchor
    bool empty() const { return width == 0 || height == 0; }
    // From premultiplied pixels: the alpha of each (w × h, `pixel_stride`
    // pixels from row to row).
    static CoverageStamp from_alpha(const std::uint32_t* pixels, int w, int h, std::ptrdiff_t pixel_stride);
};

class StampMask {
public:
    static constexpr int kMargin = 16;
    // A clear mask of width × height pixels.
    void reset(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Adds `stamp` with its anchor at (x, y).
    void add(const CoverageStamp& stamp, int x, int y);
    // `colour` (premultiplied) at every pixel's coverage over `target`
    // (pixel (0, 0) of the mask at (0, 0) of the target); the mask is clear
    // again afterwards.
    void composite(const PixelBuffer& target, std::uint32_t colour);

private:
    std::uint8_t* at(int x, int y) { return base_ + static_cast<std::ptrdiff_t>(y) * stride_ + x; }
    void clear_box();
    int width_ = 0, height_ = 0, stride_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::uint8_t* base_ = nullptr;                       // pixel (0, 0)
    int left_ = 0, right_ = -1, top_ = 0, bottom_ = -1;  // what stamps touched, margins included
};

}  // namespace korvel::raster

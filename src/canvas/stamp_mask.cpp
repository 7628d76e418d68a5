/*
 * Unites many small coverage stamps in a mask of one byte a pixel, then paints the mask in one
 * colour, so that overlapping stamps merge instead of being blended over each other. reset sizes
 * and zeroes the mask, add merges stamps into it and widens the box of touched pixels, and
 * composite blends that box onto the target and clears it. More stamps can then follow without
 * another reset. Margins beside each row let add write whole 8- or 16-byte columns across the
 * sides.
 */
#include "canvas/stamp_mask.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvel::raster {

CoverageStamp CoverageStamp::from_alpha(const std::uint32_t* pixels, int w, int h, std::ptrdiff_t pixel_stride) {
    CoverageStamp s;
    if (w <= 0 || h <= 0) return s;
    s.width = w, s.height = h;
    // Rows are padded to whole 16-byte columns (17 pixels take 32 bytes), so full vector loads
    // stay inside the stamp; the zero padding adds no coverage.
    s.stride = (w + 15) / 16 * 16;
    s.cover.assign(static_cast<std::size_t>(s.stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.cover[static_cast<std::size_t>(y) * s.stride + x] =
                static_cast<std::uint8_t>(pixels[y * pixel_stride + x] >> 24);
    return s;
}

void StampMask::clear_box() {
    // An inverted box means nothing is touched, and the first stamp's min and max replace every
    // bound.
    left_ = top_ = std::numeric_limits<int>::max();
    right_ = bottom_ = std::numeric_limits<int>::min();
}

void StampMask::reset(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    stride_ = (width_ + 2 * kMargin + 15) / 16 * 16;
    bytes_.assign(static_cast<std::size_t>(stride_) * height_ + 16, 0);
    base_ = bytes_.data() + kMargin;
    clear_box();
}

namespace {

#if defined(__SSE2__)
// m · (255 − a) / 255 in eight 16-bit lanes, rounded as channel_mul.
inline __m128i keep16(__m128i m, __m128i a) {
    // The lanes cannot overflow: at most 255 · 255 + 254 + 128 = 65407. For m = 100 and a = 128:
    // 12700 + 49 + 128 = 12877, which shifts down to 50, and add_rows then stores 128 + 50 = 178.
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(0x80);
    const __m128i t = _mm_mullo_epi16(m, _mm_sub_epi16(full, a));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
}
#endif

// Adds `rows` rows of `bytes` (8 or 16) coverage bytes: a + m · (255 − a) / 255.
template <int bytes>
inline void add_rows(std::uint8_t* m, std::ptrdiff_t m_stride, const std::uint8_t* a, int a_stride, int rows) {
    for (int r = 0; r < rows; ++r, m += m_stride, a += a_stride) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        if constexpr (bytes == 8) {
            const __m128i av = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
            const __m128i mv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m));
            const __m128i lo = keep16(_mm_unpacklo_epi8(mv, zero), _mm_unpacklo_epi8(av, zero));
            // Exactly eight bytes are read and written. The byte addition cannot wrap, as the kept
            // part of m is at most 255 − a.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(m), _mm_add_epi8(_mm_packus_epi16(lo, zero), av));
        } else {
            const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
            const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
            const __m128i lo = keep16(_mm_unpacklo_epi8(mv, zero), _mm_unpacklo_epi8(av, zero));
            const __m128i hi = keep16(_mm_unpackhi_epi8(mv, zero), _mm_unpackhi_epi8(av, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m), _mm_add_epi8(_mm_packus_epi16(lo, hi), av));
        }
#else
        // Skipping zero coverage changes nothing, since channel_mul(m, 255) is m.
        for (int i = 0; i < bytes; ++i)
            if (a[i]) m[i] = static_cast<std::uint8_t>(a[i] + channel_mul(m[i], 255u - a[i]));
#endif
    }
}

}  // namespace

void StampMask::add(const CoverageStamp& stamp, int x, int y) {
    if (stamp.empty()) return;
    const int x0 = x + stamp.x, y0 = y + stamp.y;
    // Rows above and below the mask are cut off, as only the sides have margins: a stamp at y0 =
    // −3 starts with its row 3.
    const int r0 = std::max(0, -y0), r1 = std::min(stamp.height, height_ - y0);
    if (r0 >= r1 || x0 + stamp.width <= 0 || x0 >= width_) return;
    const std::uint8_t* a = &stamp.cover[static_cast<std::size_t>(r0) * stamp.stride];
    top_ = std::min(top_, y0 + r0);
    bottom_ = std::max(bottom_, y0 + r1 - 1);
    if (stamp.stride == 16 && x0 >= -kMargin) {
        // One column of sixteen, or of eight when the stamp is that narrow:
        // the margins take what lies beyond the sides.
        const int bytes = stamp.width <= 8 ? 8 : 16;
        // The box covers the full width written, padding included, and may reach into the margins.
        left_ = std::min(left_, x0);
        right_ = std::max(right_, x0 + bytes - 1);
        if (bytes == 8)
            add_rows<8>(at(x0, y0 + r0), stride_, a, stamp.stride, r1 - r0);
        else
            add_rows<16>(at(x0, y0 + r0), stride_, a, stamp.stride, r1 - r0);
        return;
    }
    // The 16-pixel columns of the stamp that reach the mask.
    int c0 = 0, c1 = stamp.stride / 16;
    while (x0 + 16 * c0 + 16 <= 0) ++c0;
    while (c1 > c0 && x0 + 16 * (c1 - 1) >= width_) --c1;
    // Columns wholly outside are dropped, and one straddling a side spills into the margin. With
    // x0 = −40 and a stride of 48, c0 becomes 2 and the first column written starts at −8.
    for (int c = c0; c < c1; ++c) add_rows<16>(at(x0 + 16 * c, y0 + r0), stride_, a + 16 * c, stamp.stride, r1 - r0);
    left_ = std::min(left_, x0 + 16 * c0);
    right_ = std::max(right_, x0 + 16 * c1 - 1);
}

void StampMask::composite(const PixelBuffer& target, std::uint32_t colour) {
    if (top_ > bottom_) return;
    std::uint32_t at_coverage[256];
    // The colour is scaled once for each possible coverage, leaving one lookup and one byte_mul
    // for a covered pixel.
    for (std::uint32_t c = 0; c < 256; ++c) at_coverage[c] = byte_mul(colour, c);
    // Margins hold coverage from beyond the sides, so they are cut off here and never painted.
    const int x0 = std::max(0, left_), x1 = std::min({right_, width_ - 1, target.width - 1});
    const int y1 = std::min(bottom_, target.height - 1);
    for (int y = top_; y <= y1; ++y) {
        const std::uint8_t* m = at(0, y);
        std::uint32_t* d = target.row(y);
        int x = x0;
        while (x <= x1) {
            // Whole stretches of clear coverage are skipped eight at a time.
            if (x + 8 <= x1 + 1) {
                // memcpy reads the eight bytes at any alignment; the check above keeps the read
                // within x1, and a shorter tail goes straight to the blending loop.
                std::uint64_t eight;
                std::memcpy(&eight, m + x, 8);
                if (!eight) {
                    x += 8;
                    continue;
                }
            }
            for (const int end = std::min(x + 8, x1 + 1); x < end; ++x) {
                const std::uint32_t c = at_coverage[m[x]];
                if (c) d[x] = c + byte_mul(d[x], 255u - (c >> 24));
            }
        }
    }
    // Clear what the stamps touched, margins included.
    const int l = std::max(left_, -kMargin), r = std::min(right_, width_ + kMargin - 1);
    // Clearing runs to bottom_, not y1, so rows below a shorter target are emptied too and cannot
    // show up in the next composite.
    for (int y = top_; y <= bottom_; ++y) std::memset(at(l, y), 0, static_cast<std::size_t>(r - l + 1));
    clear_box();
}

}  // namespace korvel::raster

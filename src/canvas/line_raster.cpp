#include "canvas/line_raster.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvel::raster {

namespace {

// 16.16 quotient of two 26.6 lengths, |x| < |y|, truncated toward zero. In
// doubles: the quotient of two integers below 2^47 and 2^31 never rounds
// across a whole number, so truncating it is exact.
int fixed_div(int x, int y) { return static_cast<int>(static_cast<double>(x) * 65536.0 / y); }

inline Vec2 mid(Vec2 a, Vec2 b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

// Half the diagonal of a pixel: beyond it an edge no longer touches the
// pixel whose centre it passes.
constexpr double kHalfDiagonal = 0.70710678118654752;

// The part of the pixel centred at (x, y) inside the disc of radius r about
// the origin, summed over strips of the pixel, each cut exactly.
double disc_coverage(double x, double y, double r, int strips) {
    double sum = 0.0;
    for (int k = 0; k < strips; ++k) {
        const double sy = y - 0.5 + (k + 0.5) / strips;
        if (std::abs(sy) >= r) continue;
        const double half = std::sqrt(r * r - sy * sy);
        sum += std::max(0.0, std::min(x + 0.5, half) - std::max(x - 0.5, -half));
    }
    return sum / strips;
}

// disc_coverage of one radius at pixel centres on a grid of 1/64 pixel, for
// one quadrant (the pixel is symmetric): a coverage is looked up, not cut.
class DiscTable {
public:
    static constexpr int kSteps = 64;
    explicit DiscTable(double r) : r_(r), size_(static_cast<int>(std::ceil((r + kHalfDiagonal) * kSteps)) + 2) {
        cover_.resize(static_cast<std::size_t>(size_) * size_);
        for (int j = 0; j < size_; ++j)
            for (int i = 0; i < size_; ++i)
                cover_[static_cast<std::size_t>(j) * size_ + i] = static_cast<std::uint8_t>(
                    disc_coverage(static_cast<double>(i) / kSteps, static_cast<double>(j) / kSteps, r, 16) * 255.0 +
                    0.5);
    }
    double radius() const { return r_; }
    std::uint8_t at(double x, double y) const {
        const int i = static_cast<int>(std::abs(x) * kSteps + 0.5), j = static_cast<int>(std::abs(y) * kSteps + 0.5);
        if (i >= size_ || j >= size_) return 0;
        return cover_[static_cast<std::size_t>(j) * size_ + i];
    }
    // The table of radius r, made on first use.
    static const DiscTable& of(double r) {
        static thread_local std::vector<std::unique_ptr<DiscTable>> tables;
        for (const auto& t : tables)
            if (t->radius() == r) return *t;
        if (tables.size() > 8) tables.erase(tables.begin());
        tables.push_back(std::make_unique<DiscTable>(r));
        return *tables.back();
    }

private:
    double r_;
    int size_;
    std::vector<std::uint8_t> cover_;
};

}  // namespace

std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    return (byte_mul(argb, a) & 0x00ffffffu) | (a << 24);
}

// ---- hairlines -------------------------------------------------------------

Hairline::Hairline(const PixelBuffer& target, std::uint32_t premultiplied_colour) : target_(target) {
    for (std::uint32_t c = 0; c < 256; ++c) {
        at_coverage_[c] = byte_mul(premultiplied_colour, c);
        const std::uint64_t keep = 255u - (at_coverage_[c] >> 24);
        keep4_[c] = keep | keep << 16 | keep << 32 | keep << 48;
    }
    xmin_ = -1.0, ymin_ = -1.0;
    xmax_ = target.width + 1.0, ymax_ = target.height + 1.0;
    row0_ = target.first_row();
    rows_ = std::max(0, target.end_row() - row0_);
    whole_ = row0_ == 0 && rows_ == target.height;
}

void Hairline::line(Vec2 a, Vec2 b) {
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) return;
    if (a == b) {
        // A line of no length is one pixel, the one its point falls in.
        if (std::abs(a.x) < 1e9 && std::abs(a.y) < 1e9)
            plot<true>(static_cast<int>(std::floor(a.x + 0.5)), static_cast<int>(std::floor(a.y + 0.5)), 255);
        return;
    }
    segment(a.x, a.y, b.x, b.y, cap_begin | cap_end);
}

void Hairline::stroke(const Path& path) {
    const auto& e = path.elements();
    std::size_t i = 0;
    while (i < e.size()) {
        std::size_t end = i + 1;
        while (end < e.size() && e[end].kind != PathElement::move) ++end;
        // A subpath that ends where it starts is a closed ring: no caps.
        const bool closed = e[i].to == e[end - 1].to;
        int caps = closed ? no_caps : cap_begin;
        Vec2 p = e[i].to;
        for (std::size_t k = i + 1; k < end; ++k) {
            if (!closed && k + 1 == end) caps |= cap_end;
            if (!whole_) {
                // A piece lies within its control points: one that stays
                // two pixels clear of the band writes nothing in it.
                double y0 = std::min(p.y, e[k].to.y), y1 = std::max(p.y, e[k].to.y);
                if (e[k].kind == PathElement::cubic)
                    y0 = std::min({y0, e[k].c1.y, e[k].c2.y}), y1 = std::max({y1, e[k].c1.y, e[k].c2.y});
                if (!(y1 + 2.0 >= row0_ && y0 - 2.0 < row0_ + rows_)) {
                    p = e[k].to;
                    caps = no_caps;
                    continue;
                }
            }
            if (e[k].kind == PathElement::cubic)
                cubic(p, e[k].c1, e[k].c2, e[k].to, caps, 6);
            else
                segment(p.x, p.y, e[k].to.x, e[k].to.y, caps);
            p = e[k].to;
            caps = no_caps;
        }
        i = end;
    }
}

void Hairline::cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int caps, int depth) {
    if (depth > 0) {
        // Flat enough when both control points lie within about a quarter
        // of a pixel of the chord.
        const double dx = p0.x - p3.x, dy = p0.y - p3.y;
        const double flat = 0.25 * (std::abs(dx) + std::abs(dy));
        if (std::abs(dx * (p3.y - p1.y) - dy * (p3.x - p1.x)) >= flat ||
            std::abs(dx * (p3.y - p2.y) - dy * (p3.x - p2.x)) >= flat) {
            const Vec2 a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
            const Vec2 ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
            cubic(p0, a, ab, m, caps & cap_begin, depth - 1);
            cubic(m, bc, c, p3, caps & cap_end, depth - 1);
            return;
        }
    }
    segment(p0.x, p0.y, p3.x, p3.y, caps);
}

namespace {

// Cuts a line to lo <= u <= hi along one axis, each end moved along the
// line; false when the line lies wholly beyond one bound.
bool cut(double& u1, double& v1, double& u2, double& v2, double lo, double hi) {
    if (u1 < lo) {
        if (u2 <= lo) return false;
        v1 += (v2 - v1) / (u2 - u1) * (lo - u1);
        u1 = lo;
    } else if (u1 > hi) {
        if (u2 >= hi) return false;
        v1 += (v2 - v1) / (u2 - u1) * (hi - u1);
        u1 = hi;
    }
    if (u2 < lo) {
        v2 += (v2 - v1) / (u2 - u1) * (lo - u2);
        u2 = lo;
    } else if (u2 > hi) {
        v2 += (v2 - v1) / (u2 - u1) * (hi - u2);
        u2 = hi;
    }
    return true;
}

}  // namespace

bool Hairline::clip(double& x1, double& y1, double& x2, double& y2) const {
    // Horizontal bounds first, then vertical.
    return cut(x1, y1, x2, y2, xmin_, xmax_) && cut(y1, x1, y2, x2, ymin_, ymax_);
}

void Hairline::segment(double x1, double y1, double x2, double y2, int caps) {
    if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) return;
    // The rows a line writes lie within a pixel and a half of its ends.
    if (!whole_ && !(std::max(y1, y2) + 2.0 >= row0_ && std::min(y1, y2) - 2.0 < row0_ + rows_)) return;
    if (!clip(x1, y1, x2, y2)) return;
    const int ax = static_cast<int>(x1 * 64.0), ay = static_cast<int>(y1 * 64.0);
    const int bx = static_cast<int>(x2 * 64.0), by = static_cast<int>(y2 * 64.0);
    const int dx = bx - ax, dy = by - ay;
    // Lines two pixels or more inside the target need no check per pixel.
    const bool inside = std::min(x1, x2) >= 3.0 && std::max(x1, x2) <= target_.width - 4.0 &&
                        std::min(y1, y2) >= row0_ + 3.0 && std::max(y1, y2) <= row0_ + rows_ - 4.0;
    if (std::abs(dx) < std::abs(dy)) {
        if (inside)
            walk<true, false>(ay, ax, by, bx, fixed_div(dx, dy), caps);
        else
            walk<true, true>(ay, ax, by, bx, fixed_div(dx, dy), caps);
    } else if (dx) {
        if (inside)
            walk<false, false>(ax, ay, bx, by, fixed_div(dy, dx), caps);
        else
            walk<false, true>(ax, ay, bx, by, fixed_div(dy, dx), caps);
    }
}

// u: the major axis (26.6), v: the minor one; `step` is v per pixel of u
// (16.16). Rows of u are visited in increasing order.
template <bool steep, bool checked>
void Hairline::walk(int u1, int v1, int u2, int v2, int step, int caps) {
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
        caps = ((caps & cap_begin) << 1) | ((caps & cap_end) >> 1);
    }
    // v at the centre of the first row, half a pixel back: its integer part
    // is the first pixel of the pair, its fraction the second one's share.
    int v = (v1 - 32) * 1024;
    v -= (((u1 & 63) - 32) * step) >> 6;
    if (caps & cap_begin) {
        u1 -= 32;
        v -= step >> 1;
    }
    if (caps & cap_end) u2 += 32;
    int u = u1 >> 6;
    const int u_last = u2 >> 6;
    int first_share = 64, last_share = u2 & 63;
    if (u == u_last)
        first_share = u2 - u1, last_share = 0;
    else
        first_share = 64 - (u1 & 63);
    const auto pair = [&](int share) {
        const std::uint32_t f = (static_cast<std::uint32_t>(v) >> 8) & 0xffu;
        plot_pair<steep, checked>(u, v >> 16, ((255u - f) * share) >> 6, (f * share) >> 6);
    };
    pair(first_share);
    v += step;
    ++u;
    for (; u < u_last; ++u, v += step) {
        const std::uint32_t f = (static_cast<std::uint32_t>(v) >> 8) & 0xffu;
        plot_pair<steep, checked>(u, v >> 16, 255u - f, f);
    }
    if (last_share) pair(last_share);
}

template <bool steep, bool checked>
void Hairline::plot_pair(int u, int p, std::uint32_t near, std::uint32_t far) {
#if defined(__SSE2__)
    if constexpr (!checked) {
        // Both pixels at once, in 16-bit lanes: the same products and
        // rounding as byte_mul.
        const __m128i zero = _mm_setzero_si128();
        std::uint32_t* a = steep ? target_.row(u) + p : target_.row(p) + u;
        std::uint32_t* b = steep ? a + 1 : a + target_.stride;
        const __m128i d = steep ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))
                                : _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(*a)),
                                                     _mm_cvtsi32_si128(static_cast<int>(*b)));
        const __m128i keep = _mm_set_epi64x(static_cast<long long>(keep4_[far]), static_cast<long long>(keep4_[near]));
        __m128i t = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep);
        t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
        const __m128i colour = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(at_coverage_[near])),
                                                  _mm_cvtsi32_si128(static_cast<int>(at_coverage_[far])));
        const __m128i out = _mm_add_epi8(_mm_packus_epi16(t, zero), colour);
        if constexpr (steep) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(a), out);
        } else {
            *a = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
            *b = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
        }
        return;
    }
#endif
    if constexpr (steep) {
        plot<checked>(p, u, near);
        plot<checked>(p + 1, u, far);
    } else {
        plot<checked>(u, p, near);
        plot<checked>(u, p + 1, far);
    }
}

// ---- coverage masks ----------------------------------------------------------

void CoverageMask::reset(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    cover_.assign(static_cast<std::size_t>(width_) * height_, 0);
    first_.assign(height_, width_);
    last_.assign(height_, -1);
    top_ = height_, bottom_ = -1;
}

void CoverageMask::composite(const PixelBuffer& target, std::uint32_t colour) {
    for (int y = top_; y <= bottom_; ++y) {
        std::uint8_t* r = row(y);
        std::uint32_t* d = target.row(y);
        for (int x = first_[y]; x <= last_[y]; ++x) {
            const std::uint32_t m = r[x];
            if (!m) continue;
            blend(d[x], colour, m);
            r[x] = 0;
        }
        first_[y] = width_, last_[y] = -1;
    }
    top_ = height_, bottom_ = -1;
}

// ---- wide strokes ------------------------------------------------------------

namespace {

// The area of the unit pixel on the inner side of a straight edge with the
// unit normal (nx, ny), at signed distance s from its centre: over the
// pixel's extent along the normal (±h) it grows quadratically across the
// corners and linearly between them. The constants of one normal are worked
// out once.
struct EdgeCoverage {
    double h, lin, a, inv_a, inv_2ab;
    EdgeCoverage(double nx, double ny) {
        a = std::abs(nx);
        double b = std::abs(ny);
        if (a < b) std::swap(a, b);
        h = 0.5 * (a + b), lin = 0.5 * (a - b), inv_a = 1.0 / a;
        inv_2ab = b > 0 ? 1.0 / (2.0 * a * b) : 0.0;
    }
    double operator()(double s) const {
        if (s >= h) return 1.0;
        if (s <= -h) return 0.0;
        if (s <= -lin) return (s + h) * (s + h) * inv_2ab;
        if (s >= lin) return 1.0 - (h - s) * (h - s) * inv_2ab;
        return 0.5 + s * inv_a;
    }
};

}  // namespace

double halfplane_coverage(double nx, double ny, double s) { return EdgeCoverage(nx, ny)(s); }

void flatten_cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, double tolerance, std::vector<Vec2>& out) {
    // The number of even steps that keeps a cubic within `tolerance` of its
    // chords, from the size of its second differences.
    const double ddx = std::max(std::abs(p0.x - 2 * p1.x + p2.x), std::abs(p1.x - 2 * p2.x + p3.x));
    const double ddy = std::max(std::abs(p0.y - 2 * p1.y + p2.y), std::abs(p1.y - 2 * p2.y + p3.y));
    const double dd = std::sqrt(ddx * ddx + ddy * ddy);
    const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * dd / tolerance))), 1, 256);
    for (int k = 1; k < n; ++k) {
        const double t = static_cast<double>(k) / n, u = 1.0 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        out.push_back({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
    }
    out.push_back(p3);
}

WideStroke::WideStroke(const PixelBuffer& target, CoverageMask& mask, double half_width)
    : target_(target), mask_(mask), r_(half_width), row0_(target.first_row()), row1_(target.end_row()) {
    if (mask_.width() != target.width || mask_.height() != target.height) mask_.reset(target.width, target.height);
}

void WideStroke::add_polyline(const Vec2* points, std::size_t n) {
    if (n == 1) segment(points[0], points[0]);
    for (std::size_t i = 0; i + 1 < n; ++i) segment(points[i], points[i + 1]);
}

void WideStroke::add_path(const Path& path) {
    const auto& e = path.elements();
    std::size_t i = 0;
    while (i < e.size()) {
        // Each piece on its own: the union of the pieces is that of the
        // whole flattened subpath; a piece that cannot reach the rows
        // written is left out.
        Vec2 from = e[i].to;
        std::size_t k = i + 1;
        for (; k < e.size() && e[k].kind != PathElement::move; ++k) {
            double y0 = std::min(from.y, e[k].to.y), y1 = std::max(from.y, e[k].to.y);
            if (e[k].kind == PathElement::cubic)
                y0 = std::min({y0, e[k].c1.y, e[k].c2.y}), y1 = std::max({y1, e[k].c1.y, e[k].c2.y});
            if (reaches(y0, y1)) {
                flat_.clear();
                flat_.push_back(from);
                if (e[k].kind == PathElement::cubic)
                    flatten_cubic(from, e[k].c1, e[k].c2, e[k].to, 0.1, flat_);
                else
                    flat_.push_back(e[k].to);
                add_polyline(flat_.data(), flat_.size());
            }
            from = e[k].to;
        }
        i = k;
    }
}

void WideStroke::end(std::uint32_t premultiplied_colour) { mask_.composite(target_, premultiplied_colour); }

void WideStroke::segment(Vec2 a, Vec2 b) {
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) return;
    const double r = r_, reach = r_ + kHalfDiagonal;
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2), inv_len2 = len2 > 0 ? 1.0 / len2 : 0.0;
    // The normal of the straight part: (−dy, dx) / len.
    const double nx = len > 0 ? -dy / len : 1.0, ny = len > 0 ? dx / len : 0.0;
    const EdgeCoverage side(nx, ny);
    const double ylo = std::min(a.y, b.y) - reach, yhi = std::max(a.y, b.y) + reach;
    if (yhi < 0 || ylo > target_.height || std::max(a.x, b.x) + reach < 0 || std::min(a.x, b.x) - reach > target_.width)
        return;
    if (yhi < row0_ || ylo > row1_) return;
    const int j0 = std::max(row0_, static_cast<int>(std::ceil(ylo - 0.5)));
    const int j1 = std::min(row1_ - 1, static_cast<int>(std::floor(yhi - 0.5)));
    const double reach2 = reach * reach, full = r - kHalfDiagonal, full2 = full > 0 ? full * full : -1.0;
    const double inv_dy = std::abs(dy) > 1e-12 ? 1.0 / dy : 0.0;
    const DiscTable& disc = DiscTable::of(r);
    for (int j = j0; j <= j1; ++j) {
        const double yc = j + 0.5;
        // The part of the centre line within `reach` of this row, widened.
        double t0 = 0.0, t1 = 1.0;
        if (inv_dy != 0.0) {
            t0 = (yc - reach - a.y) * inv_dy, t1 = (yc + reach - a.y) * inv_dy;
            if (t0 > t1) std::swap(t0, t1);
            t0 = std::max(t0, 0.0), t1 = std::min(t1, 1.0);
            if (t0 > t1) continue;
        }
        const double xa = a.x + t0 * dx, xb = a.x + t1 * dx;
        const int i0 = std::max(0, static_cast<int>(std::ceil(std::min(xa, xb) - reach - 0.5)));
        const int i1 = std::min(target_.width - 1, static_cast<int>(std::floor(std::max(xa, xb) + reach - 0.5)));
        if (i0 > i1) continue;
        std::uint8_t* m = mask_.row(j);
        const double py = yc - a.y;
        bool any = false;
        for (int i = i0; i <= i1; ++i) {
            const double px = i + 0.5 - a.x;
            const double t = (px * dx + py * dy) * inv_len2;
            std::uint8_t c;
            if (t > 0.0 && t < 1.0) {
                const double s = r - std::abs(px * nx + py * ny);
                if (s <= -kHalfDiagonal) continue;
                c = static_cast<std::uint8_t>(side(s) * 255.0 + 0.5);
            } else {
                // Round cap or join: the edge is the circle about the end.
                const double qx = t <= 0.0 ? px : px - dx, qy = t <= 0.0 ? py : py - dy;
                const double d2 = qx * qx + qy * qy;
                if (d2 >= reach2) continue;
                c = d2 <= full2 ? 255 : disc.at(qx, qy);
            }
            if (c > m[i]) m[i] = c;
            any = true;
        }
        if (any) mask_.touch(j, i0, i1);
    }
}

}  // namespace korvel::raster

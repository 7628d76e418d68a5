#pragma once
// Antialiased lines drawn straight into premultiplied 32-bit pixels
// (0xAARRGGBB, the layout of an ARGB32 premultiplied image), composited
// source-over, for the plan's heaviest layers: thousands of thin lines per
// pass, where a general-purpose painter spends most of its time per call.
//
// Hairlines are one pixel wide. Along the line's major axis every row (or
// column) of pixels it crosses gets two pixels, shared by where the line
// passes between their centres; the first and the last row get the part of
// the row the line covers; square caps reach half a pixel beyond each end.
// Positions are 26.6 fixed point and the steps 16.16, the way Qt's raster
// engine draws 1-pixel pens, so that the pixels are those of QPainter.
//
// Wide strokes (round caps and joins) are drawn by distance: every pixel
// near the stroke is covered by the area of it on the inner side of the
// stroke's edge nearest to its centre; the pieces of one stroke are united,
// not added, before the stroke is composited.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvel::raster {

struct Vec2 {
    double x = 0.0, y = 0.0;
    bool operator==(const Vec2&) const = default;
};

// A block of premultiplied pixels, `stride` pixels from one row to the next.
// A drawer writes only rows row_begin … row_end − 1 (a band of the image
// painted by one thread); everything else about the drawing, clipping
// included, is as for the whole block, so the band's pixels are those that
// drawing into the whole block gives.
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
    int row_begin = 0, row_end = 1 << 30;
    std::uint32_t* row(int y) const { return pixels + y * stride; }
    int first_row() const { return row_begin < 0 ? 0 : row_begin; }
    int end_row() const { return row_end < height ? row_end : height; }
    PixelBuffer band(int begin, int end) const {
        PixelBuffer b = *this;
        b.row_begin = begin, b.row_end = end;
        return b;
    }
};

// x · a / 255 on each of the four channels, rounded as Qt's raster engine.
inline std::uint32_t byte_mul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// m · a / 255 on one channel, with the same rounding.
inline std::uint32_t channel_mul(std::uint32_t m, std::uint32_t a) {
    const std::uint32_t t = m * a;
    return (t + (t >> 8) + 0x80u) >> 8;
}

// `colour` (premultiplied) at `coverage` (0…255) over the pixel `d`.
inline void blend(std::uint32_t& d, std::uint32_t colour, std::uint32_t coverage) {
    const std::uint32_t c = byte_mul(colour, coverage);
    d = c + byte_mul(d, 255u - (c >> 24));
}

// The premultiplied form of a 0xAARRGGBB colour.
std::uint32_t premultiply(std::uint32_t argb);

// A path of straight and cubic pieces; every subpath starts with a move.
struct PathElement {
    enum Kind : std::uint8_t { move, line, cubic };
    Kind kind = move;
    Vec2 c1, c2, to;  // c1, c2: control points of a cubic
};

class Path {
public:
    void clear() { elements_.clear(); }
    bool empty() const { return elements_.empty(); }
    // As a painter path: a move right after a move replaces it; a piece
    // that goes nowhere is dropped.
    void moveTo(Vec2 p) {
        if (!elements_.empty() && elements_.back().kind == PathElement::move)
            elements_.back().to = p;
        else
            elements_.push_back({PathElement::move, {}, {}, p});
    }
    void lineTo(Vec2 p) {
        if (elements_.empty()) moveTo({});
        if (p == elements_.back().to) return;
        elements_.push_back({PathElement::line, {}, {}, p});
    }
    void cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
        if (elements_.empty()) moveTo({});
        if (c1 == elements_.back().to && c2 == c1 && p == c2) return;
        elements_.push_back({PathElement::cubic, c1, c2, p});
    }
    const std::vector<PathElement>& elements() const { return elements_; }

private:
    std::vector<PathElement> elements_;
};

// One-pixel lines in one colour onto `target`; pixels outside it are left.
class Hairline {
public:
    Hairline(const PixelBuffer& target, std::uint32_t premultiplied_colour);
    // A straight line, half a pixel longer at each end (square caps).
    void line(Vec2 a, Vec2 b);
    // Every subpath, cubic pieces split in halves until they are flat to a
    // quarter of a pixel; caps at the ends of a subpath that does not end
    // where it starts.
    void stroke(const Path& path);

private:
    enum Caps { no_caps = 0, cap_begin = 1, cap_end = 2 };
    void segment(double x1, double y1, double x2, double y2, int caps);
    void cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int caps, int depth);
    bool clip(double& x1, double& y1, double& x2, double& y2) const;
    template <bool steep, bool checked>
    void walk(int u1, int v1, int u2, int v2, int step, int caps);
    template <bool checked>
    void plot(int x, int y, std::uint32_t coverage) {
        if (checked && !(static_cast<unsigned>(x) < static_cast<unsigned>(target_.width) &&
                         static_cast<unsigned>(y - row0_) < static_cast<unsigned>(rows_)))
            return;
        std::uint32_t& d = target_.row(y)[x];
        const std::uint32_t c = at_coverage_[coverage];
        d = c + byte_mul(d, 255u - (c >> 24));
    }

    // The two pixels of one step: side by side (steep lines) or one above
    // the other.
    template <bool steep, bool checked>
    void plot_pair(int u, int p, std::uint32_t near, std::uint32_t far);

    PixelBuffer target_;
    std::uint32_t at_coverage_[256];    // the colour at each coverage
    std::uint64_t keep4_[256];          // 255 − its alpha, in four 16-bit lanes
    double xmin_, xmax_, ymin_, ymax_;  // lines are cut to one pixel around the target
    int row0_, rows_;                   // the rows written: row0_ … row0_ + rows_ − 1
    bool whole_;                        // every row of the target
};

// Coverage of one colour (0…255 a pixel) gathered before it is composited;
// the rows remember which of their pixels were touched.
class CoverageMask {
public:
    void reset(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t* row(int y) { return &cover_[static_cast<std::size_t>(y) * width_]; }
    // Pixels x0…x1 (inclusive, inside the mask) of row y may now be covered.
    void touch(int y, int x0, int x1) {
        if (x0 < first_[y]) first_[y] = x0;
        if (x1 > last_[y]) last_[y] = x1;
        if (y < top_) top_ = y;
        if (y > bottom_) bottom_ = y;
    }
    bool touched() const { return top_ <= bottom_; }
    // `colour` (premultiplied) at each pixel's coverage over `target` (the
    // mask's size), then the mask is empty again.
    void composite(const PixelBuffer& target, std::uint32_t colour);

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> cover_;
    std::vector<int> first_, last_;  // touched pixels of each row
    int top_ = 0, bottom_ = -1;
};

// Strokes `half_width` pixels either side of polylines, with round caps and
// joins: the pieces added between begin() and end() are united and then
// composited in one colour, as one stroked path.
class WideStroke {
public:
    WideStroke(const PixelBuffer& target, CoverageMask& mask, double half_width);
    void add_polyline(const Vec2* points, std::size_t n);
    // Flattens the path (a tenth of a pixel) and adds its subpaths.
    void add_path(const Path& path);
    void end(std::uint32_t premultiplied_colour);

private:
    void segment(Vec2 a, Vec2 b);
    bool reaches(double y0, double y1) const { return y1 + r_ + 2.0 >= row0_ && y0 - r_ - 2.0 < row1_; }
    PixelBuffer target_;
    CoverageMask& mask_;
    int row0_, row1_;  // rows written: row0_ … row1_ − 1
    double r_;
    std::vector<Vec2> flat_;
};

// Appends the cubic p0…p3 (p0 not included) as straight pieces within
// `tolerance` pixels of the curve.
void flatten_cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, double tolerance, std::vector<Vec2>& out);

// Area of the unit pixel centred at the origin on the side n·p <= s of a
// straight edge with the unit normal (nx, ny).
double halfplane_coverage(double nx, double ny, double s);

}  // namespace korvel::raster

#pragma once
// Fast drawing of the many small things of the points layer: every circle
// and every label is a small pre-rendered image (a stamp) composited into
// place.
//
// Circles (radius 2, pen 2, antialiased) are pre-rendered at 16 × 16
// sub-pixel offsets, so a stamp lies at most 1/32 pixel from the exact
// centre. Label characters of the simple scripts (Latin, Greek, Cyrillic,
// common punctuation) are rendered once for each sixteenth of a pixel they
// may start at and set side by side by their advances and pair kerning, as
// the painter sets text; a label with any other character is rendered
// whole, once.
// StampBlitter composites stamps of any colours source-over in order,
// straight into the pixels when the painter draws on an image without a
// transform, else through the painter. The points layer, all of one colour,
// gathers the coverage of its stamps first and composites it once
// (CoverageBlitter, canvas/stamp_mask.h).
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "canvas/line_raster.h"
#include "canvas/stamp_mask.h"

struct Stamp {
    QImage image;   // premultiplied ARGB
    QPoint origin;  // where the image's top-left lies relative to its anchor
    double advance = 0.0;
    // The image's pixels, read while compositing; set by seal() once the
    // image is final.
    const quint32* pixels = nullptr;
    int width = 0, height = 0, stride = 0;  // stride in pixels
    void seal() {
        pixels = reinterpret_cast<const quint32*>(image.constBits());
        width = image.width();
        height = image.height();
        stride = image.bytesPerLine() / 4;
    }
    // The coverage of the pixels, for a CoverageBlitter; after seal().
    korvel::raster::CoverageStamp cover;
    void seal_cover() {
        cover = korvel::raster::CoverageStamp::from_alpha(pixels, width, height, stride);
        cover.x = origin.x(), cover.y = origin.y();
    }
};

// The whole pixel and the sub-pixel phase (0 … steps − 1 along each axis)
// nearest to (x, y): a stamp rendered at that phase and placed at that pixel
// lies at most 1/(2·steps) pixel from (x, y).
struct SubPixel {
    int x = 0, y = 0;
    int qx = 0, qy = 0;
};
SubPixel sub_pixel(double x, double y, int steps);

// Composites stamps onto what a painter paints on, in the order they were
// queued. Written straight into an image, the rows of the stamps a few places
// ahead are fetched early: points in list order land anywhere on the plan.
class StampBlitter {
public:
    explicit StampBlitter(QPainter& painter);
    ~StampBlitter() { flush(); }
    void draw(const Stamp& stamp, int anchor_x, int anchor_y) {
        if (stamp.image.isNull()) return;
        queue_.push_back({&stamp, anchor_x + stamp.origin.x(), anchor_y + stamp.origin.y()});
        if (queue_.size() >= kChunk) flush();
    }
    void flush();

private:
    static constexpr size_t kChunk = 4096;
    struct Item {
        const Stamp* stamp;
        int x, y;  // top-left of the image
    };
    void blend(const Item& item);
    void prefetch(const Item& item) const;
    QPainter& painter_;
    QImage* target_ = nullptr;  // set when the pixels can be written directly
    uchar* bits_ = nullptr;
    qsizetype bytes_per_line_ = 0;
    std::vector<Item> queue_;
};

// A stamp's coverage to be added with its anchor at (x, y), noted to be
// added later (by the thread of one band of the image).
struct PlacedStamp {
    const korvel::raster::CoverageStamp* stamp = nullptr;
    int x = 0, y = 0;
};

// Stamps of one colour gathered as coverage and composited once, when the
// blitter finishes: straight into the pixels when the painter allows it
// (canvas/editor/direct_pixels.h), else as one image through the painter.
class CoverageBlitter {
public:
    CoverageBlitter(QPainter& painter, korvel::raster::StampMask& mask, const QColor& colour, QSize size);
    ~CoverageBlitter() { finish(); }
    CoverageBlitter(const CoverageBlitter&) = delete;
    CoverageBlitter& operator=(const CoverageBlitter&) = delete;
    void draw(const Stamp& stamp, int anchor_x, int anchor_y) {
        if (noted_)
            noted_->push_back({&stamp.cover, anchor_x, anchor_y});
        else
            mask_.add(stamp.cover, anchor_x, anchor_y);
    }
    // From now on stamps are noted in `out` (null: gathered again).
    void note_into(std::vector<PlacedStamp>* out) { noted_ = out; }
    // Straight into the pixels: where the painter allows it.
    const std::optional<korvel::raster::PixelBuffer>& pixels() const { return pixels_; }
    void finish();

private:
    QPainter& painter_;
    korvel::raster::StampMask& mask_;
    std::uint32_t colour_;
    std::optional<korvel::raster::PixelBuffer> pixels_;
    std::vector<PlacedStamp>* noted_ = nullptr;
    bool finished_ = false;
};

class PointSprites {
public:
    static constexpr int kSteps = 16;
    static constexpr int kHalf = 5;  // the stamp is 2·kHalf pixels square
    void draw(CoverageBlitter& blitter, double x, double y, const QColor& colour);
    // Renders every stamp of `colour`; afterwards stamp() may be called
    // from any thread until the colour changes.
    void prepare(const QColor& colour);
    // The prepared stamp of a circle centred at (x, y), placed.
    PlacedStamp stamp(double x, double y) const {
        const SubPixel at = sub_pixel(x, y, kSteps);
        return {&sprites_[at.qy * kSteps + at.qx].cover, at.x, at.y};
    }
    // The coverage of one pass of the points layer, kept between passes.
    korvel::raster::StampMask& mask() { return mask_; }

private:
    const Stamp& draw_sprite(const QColor& colour, int qx, int qy);
    QColor colour_;
    std::array<Stamp, kSteps * kSteps> sprites_;
    korvel::raster::StampMask mask_;
};

class LabelStamps {
public:
    // Prepares for one layer painted with `font` in `colour` on `device`.
    void begin(const QFont& font, const QColor& colour, QPaintDevice* device);
    // Draws the UTF-8 `text` with its base line starting at (x, y); returns
    // the box of the stamps it drew.
    QRect draw(CoverageBlitter& blitter, const std::string& text, int x, int y);
    // The advance width of `text`.
    double measure(const std::string& text);
    // draw() and measure() from the stamps made so far only, safe to call
    // from many threads while nothing else uses the stamps: false (or
    // nothing) when a stamp or a kerning is still missing; then nothing
    // was added to `out`.
    bool try_draw(std::vector<PlacedStamp>& out, const std::string& text, int x, int y, QRect& box) const;
    std::optional<double> try_measure(const std::string& text) const;

private:
    // Characters are set at sixteenths of a pixel, as the text engine sets
    // them; `phase` is the sixteenth.
    static constexpr int kPhases = 16;
    const Stamp& glyph_of(char32_t c, int phase = 0);  // null image: not a simple character
    const Stamp& whole(const std::string& text);
    Stamp render(const QString& text, int phase = 0);
    // Change of the advance of `a` when `b` follows it (pair kerning).
    double kern(char32_t a, char32_t b);
    // The same from what is known: null, or NaN, when not yet.
    const Stamp* known_glyph(char32_t c, int phase) const;
    const Stamp* known_whole(const std::string& text) const;
    double known_kern(char32_t a, char32_t b) const;

    QFont font_;
    QColor colour_;
    QPaintDevice* device_ = nullptr;
    QString key_;
    std::array<std::array<Stamp, kPhases>, 128> ascii_;
    std::array<std::array<bool, kPhases>, 128> ascii_known_{};
    QHash<quint64, Stamp> other_;  // (character << 8) | phase
    QHash<QByteArray, Stamp> labels_;
    std::vector<char32_t> scratch_chars_;
    std::vector<float> ascii_kern_;  // 128 × 128, NaN until measured
    QHash<quint64, double> other_kern_;
};

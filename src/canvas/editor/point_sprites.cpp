/*
 * Draws many small markers and text labels quickly by rendering each shape once into a cached
 * stamp and placing that stamp at whole-pixel positions, with fractions of a pixel covered by
 * separately rendered variants. StampBlitter blends queued stamps in flush(), while
 * CoverageBlitter gathers coverage in a mask that finish() composites in one colour. PointSprites
 * caches rings for one colour; LabelStamps caches glyphs, kerning and whole labels for one font,
 * colour and resolution, set by begin() before other calls. Its measure() and draw() fill these
 * caches on demand, whereas try_measure() and try_draw() only read them and give up on a missing
 * entry.
 */
#include "canvas/editor/point_sprites.h"

#include <QFontMetricsF>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>

#include "canvas/editor/direct_pixels.h"

namespace {

// x · a / 255 on each of the four channels, rounded as the raster engine does.
inline quint32 byte_mul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

}  // namespace

// Pixels are written directly only where that equals what the painter would do: a 32-bit image, no
// scaling, transform, clip or opacity, and plain source-over. The painter's state is read just
// once here, so it must not change before the last flush(), and the image must keep its pixel
// buffer.
StampBlitter::StampBlitter(QPainter& painter) : painter_(painter) {
    queue_.reserve(kChunk);
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return;
    auto* image = static_cast<QImage*>(device);
    const bool format_ok =
        image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32;
    if (format_ok && image->devicePixelRatio() == 1.0 && painter.worldTransform().type() == QTransform::TxNone &&
        !painter.hasClipping() && painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        painter.opacity() == 1.0) {
        target_ = image;
        bits_ = image->bits();
        bytes_per_line_ = image->bytesPerLine();
    }
}

void StampBlitter::prefetch(const Item& item) const {
    const Stamp& st = *item.stamp;
    const int tw = target_->width();
    // Past this test at least one column is visible, so x <= x_end and both addresses lie inside
    // the row.
    if (item.x + st.width <= 0 || item.x >= tw) return;
    const int x = std::max(item.x, 0);
    const int x_end = std::min(item.x + st.width, tw) - 1;
    const int r_end = std::min(target_->height(), item.y + st.height);
    for (int r = std::max(0, item.y); r < r_end; ++r) {
        const uchar* row = bits_ + r * bytes_per_line_;
        // The first and last visible pixels are enough for narrow stamps: with 64-byte cache
        // lines, a row of up to 16 pixels touches at most two lines. The argument 1 announces a
        // write.
        __builtin_prefetch(row + 4 * x, 1);
        __builtin_prefetch(row + 4 * x_end, 1);
    }
}

void StampBlitter::blend(const Item& item) {
    const Stamp& st = *item.stamp;
    const int x0 = item.x, y0 = item.y;
    // The clip is worked out in stamp coordinates. With x0 = -3, left is 3, so the first pixel
    // written is d[3], which is column 0 of the target.
    const int left = std::max(0, -x0), top = std::max(0, -y0);
    const int right = std::min(st.width, target_->width() - x0), bottom = std::min(st.height, target_->height() - y0);
    if (left >= right || top >= bottom) return;
    for (int sy = top; sy < bottom; ++sy) {
        const quint32* s = st.pixels + sy * st.stride;
        auto* d = reinterpret_cast<quint32*>(bits_ + (y0 + sy) * bytes_per_line_) + x0;
        for (int sx = left; sx < right; ++sx) {
            const quint32 p = s[sx];
            // In premultiplied form a fully transparent pixel is all zero and leaves the target as
            // it is.
            if (!p) continue;
            const quint32 a = p >> 24;
            // Source-over for premultiplied pixels. Each colour channel is at most its alpha, so
            // the sum cannot carry into the next channel: 0x80800000 over white adds 0x7f7f7f7f
            // and gives 0xffff7f7f.
            d[sx] = a == 255 ? p : p + byte_mul(d[sx], 255 - a);
        }
    }
}

// Items are painted in queue order, so later stamps cover earlier ones on both paths. The queue
// holds pointers to stamps, which must therefore stay alive and in place until this returns.
void StampBlitter::flush() {
    if (!target_) {
        for (const Item& item : queue_) painter_.drawImage(QPoint(item.x, item.y), item.stamp->image);
        queue_.clear();
        return;
    }
    constexpr size_t kAhead = 16;
    const size_t n = queue_.size();
    // Primes the first kAhead items; the main loop then fetches one new item per item blended.
    // With 20 items, 0 to 15 are fetched here and 16 to 19 during the first four blends.
    for (size_t i = 0; i < std::min(n, kAhead); ++i) prefetch(queue_[i]);
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) prefetch(queue_[i + kAhead]);
        blend(queue_[i]);
    }
    queue_.clear();
}

// Splits a position into a whole pixel and the nearest of `steps` subdivisions. Flooring keeps the
// fraction non-negative for negative coordinates too: with 4 steps, -0.3 becomes pixel -1 and step
// 3, that is -0.25.
SubPixel sub_pixel(double x, double y, int steps) {
    double fx = std::floor(x), fy = std::floor(y);
    int qx = static_cast<int>(std::lround((x - fx) * steps));
    int qy = static_cast<int>(std::lround((y - fy) * steps));
    // Rounding can reach the next pixel: with 4 steps, 2.97 gives 3.88, rounded to 4, which
    // becomes pixel 3, step 0. Without the carry the index would run past the last variant.
    if (qx == steps) qx = 0, fx += 1;
    if (qy == steps) qy = 0, fy += 1;
    return {static_cast<int>(fx), static_cast<int>(fy), qx, qy};
}

CoverageBlitter::CoverageBlitter(QPainter& painter, korvel::raster::StampMask& mask, const QColor& colour, QSize size)
    : painter_(painter), mask_(mask), colour_(premultiplied(colour)), pixels_(direct_pixels(painter)) {
    // With direct access the mask must match the target's pixels, so the size passed in counts
    // only for the layer path in finish().
    if (pixels_) size = QSize(pixels_->width, pixels_->height);
    if (mask_.width() != size.width() || mask_.height() != size.height()) mask_.reset(size.width(), size.height());
}

// Composites the mask once; further calls do nothing. Without direct pixels the result goes
// through a transparent layer the size of the mask, which the painter draws at its origin under
// its own transform, clip and opacity.
void CoverageBlitter::finish() {
    if (finished_) return;
    finished_ = true;
    if (pixels_) {
        mask_.composite(*pixels_, colour_);
        return;
    }
    QImage layer(mask_.width(), mask_.height(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return;
    layer.fill(Qt::transparent);
    // The last value is the stride in pixels, hence the division by the 4 bytes of a pixel.
    mask_.composite(
        {reinterpret_cast<std::uint32_t*>(layer.bits()), layer.width(), layer.height(), layer.bytesPerLine() / 4},
        colour_);
    painter_.drawImage(QPoint(0, 0), layer);
}

void PointSprites::prepare(const QColor& colour) {
    for (int qy = 0; qy < kSteps; ++qy)
        for (int qx = 0; qx < kSteps; ++qx) draw_sprite(colour, qx, qy);
}

void PointSprites::draw(CoverageBlitter& blitter, double x, double y, const QColor& colour) {
    const SubPixel at = sub_pixel(x, y, kSteps);
    blitter.draw(draw_sprite(colour, at.qx, at.qy), at.x, at.y);
}

// Returns the ring for one sub-pixel offset, rendering it on first use. A new colour empties all
// variants, so a reference obtained for the previous colour no longer shows that ring.
const Stamp& PointSprites::draw_sprite(const QColor& colour, int qx, int qy) {
    if (colour != colour_) {
        colour_ = colour;
        for (auto& s : sprites_) s = Stamp{};
    }
    Stamp& sprite = sprites_[qy * kSteps + qx];
    if (sprite.image.isNull()) {
        sprite.image = QImage(2 * kHalf, 2 * kHalf, QImage::Format_ARGB32_Premultiplied);
        sprite.image.fill(Qt::transparent);
        sprite.origin = QPoint(-kHalf, -kHalf);
        QPainter p(&sprite.image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        // Radius 2 with a pen of 2 reaches 3 pixels from a centre that is shifted by less than
        // one, so kHalf must be at least 4 for the ring not to be cut off.
        p.drawEllipse(QPointF(kHalf + double(qx) / kSteps, kHalf + double(qy) / kSteps), 2, 2);
        p.end();
        sprite.seal();
        sprite.seal_cover();
    }
    return sprite;
}

namespace {

// Characters whose glyphs follow one another without shaping.
bool is_simple(char32_t c) {
    if (c < 0x20 || c == 0x7f) return false;
    if (c < 0x0300) return !(c >= 0x80 && c < 0xa0);
    if (c >= 0x0370 && c < 0x0483) return true;  // Greek, Cyrillic letters
    if (c >= 0x048a && c < 0x0530) return true;  // Cyrillic supplement
    if (c >= 0x2010 && c < 0x2028) return true;  // dashes, quotes
    return false;
}

// Next code point of UTF-8 text; invalid bytes come out as U+FFFD.
char32_t next_code_point(const std::string& s, size_t& i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return ++i, b;
    const int n = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : -1;
    if (n < 0) return ++i, 0xfffd;
    // The mask keeps the payload bits of the lead byte. For E2 80 93, n is 2 and the mask 0x0f, so
    // c runs through 0x2, 0x80 and 0x2013.
    char32_t c = b & (0x3f >> n);
    for (int k = 1; k <= n; ++k) {
        // Stops at the offending byte without consuming it, so that it is read again as the start
        // of the next character.
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return i += k, 0xfffd;
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    }
    i += n + 1;
    return c;
}

}  // namespace

// Must run before anything else here, since it also gives the ASCII kerning table its size. The
// device pointer is kept for later metrics and must stay valid through the pass.
void LabelStamps::begin(const QFont& font, const QColor& colour, QPaintDevice* device) {
    const QString key = font.key() + QLatin1Char('/') + colour.name(QColor::HexArgb) + QLatin1Char('/') +
                        QString::number(device ? device->logicalDpiY() : 0);
    if (key != key_) {
        key_ = key;
        // Clearing the flags is enough for ASCII; the old stamps are overwritten when their glyphs
        // are next rendered.
        for (auto& known : ascii_known_) known.fill(false);
        other_.clear();
        labels_.clear();
        // NaN marks a pair not yet measured, because 0 is a valid kerning value.
        ascii_kern_.assign(128 * 128, std::numeric_limits<float>::quiet_NaN());
        other_kern_.clear();
    }
    // Whole-label stamps are kept between passes up to a bound; the stamps
    // of one pass stay put while it runs.
    if (labels_.size() > 20000) labels_.clear();
    font_ = font;
    colour_ = colour;
    device_ = device;
}

// Draws the text shifted right by phase / kPhases of a pixel, then crops it to its ink. The
// advance stays unrounded and is independent of the phase.
Stamp LabelStamps::render(const QString& text, int phase) {
    const QFontMetricsF metrics(font_, device_);
    Stamp stamp;
    stamp.advance = metrics.horizontalAdvance(text);
    // Room around the text for overhangs and for fall-back fonts that stand
    // taller than the label font.
    const int pad = 4;
    const int ascent = static_cast<int>(std::ceil(metrics.ascent() * 2));
    const int descent = static_cast<int>(std::ceil(metrics.descent() * 2));
    const int width = static_cast<int>(std::ceil(stamp.advance)) + 2 * pad + 4;
    stamp.image = QImage(width, ascent + descent + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    stamp.image.fill(Qt::transparent);
    stamp.origin = QPoint(-pad, -(pad + ascent));
    QPainter p(&stamp.image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(colour_);
    p.setFont(font_);
    p.drawText(QPointF(pad + static_cast<double>(phase) / kPhases, pad + ascent), text);
    p.end();
    // Keep only the rows and columns that hold ink.
    const QImage& im = stamp.image;
    int left = im.width(), right = -1, top = im.height(), bottom = -1;
    for (int y = 0; y < im.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(im.constScanLine(y));
        for (int x = 0; x < im.width(); ++x) {
            if (!row[x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) {  // a blank: nothing to composite
        // The image must not be null, because callers read a null image as a character that needs
        // the whole label. A space thus stays on the glyph path and still contributes its advance.
        stamp.image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        stamp.image.fill(Qt::transparent);
        stamp.seal();
        stamp.seal_cover();
        return stamp;
    }
    stamp.image = im.copy(left, top, right - left + 1, bottom - top + 1);
    // The origin moves with the crop, so the ink stays in place relative to the baseline start:
    // (-4, -28) cropped by left 5 and top 10 becomes (1, -18).
    stamp.origin += QPoint(left, top);
    stamp.seal();
    stamp.seal_cover();
    return stamp;
}

const Stamp& LabelStamps::glyph_of(char32_t c, int phase) {
    if (c < 128 && ascii_known_[c][phase]) return ascii_[c][phase];
    // The phase takes the low 8 bits, so kPhases must not exceed 256 or keys of neighbouring
    // characters would collide.
    const quint64 key = (quint64(c) << 8) | static_cast<quint64>(phase);
    if (c >= 128) {
        auto it = other_.constFind(key);
        if (it != other_.constEnd()) return *it;
    }
    // Characters that are not simple are stored as an empty stamp too, so the answer "use the
    // whole label" is also cached.
    Stamp stamp;
    if (is_simple(c)) stamp = render(QString::fromUcs4(&c, 1), phase);
    if (c < 128) {
        ascii_[c][phase] = stamp;
        ascii_known_[c][phase] = true;
        return ascii_[c][phase];
    }
    return *other_.insert(key, stamp);
}

const Stamp& LabelStamps::whole(const std::string& text) {
    // This copies the bytes, since the key stays in the cache after the caller's text is gone.
    const QByteArray key(text.data(), static_cast<int>(text.size()));
    auto it = labels_.constFind(key);
    if (it != labels_.constEnd()) return *it;
    return *labels_.insert(key, render(QString::fromUtf8(key)));
}

// Kerning is the advance of the pair less both single advances: if A and V are 8.0 wide each and
// AV is 15.2, the result is -0.8.
double LabelStamps::kern(char32_t a, char32_t b) {
    float* slot = (a < 128 && b < 128) ? &ascii_kern_[a * 128 + b] : nullptr;
    if (slot && !std::isnan(*slot)) return *slot;
    const quint64 key = (quint64(a) << 32) | b;
    if (!slot) {
        auto it = other_kern_.constFind(key);
        if (it != other_kern_.constEnd()) return *it;
    }
    const QFontMetricsF metrics(font_, device_);
    const char32_t pair[2] = {a, b};
    const double k = metrics.horizontalAdvance(QString::fromUcs4(pair, 2)) - glyph_of(a).advance - glyph_of(b).advance;
    if (slot)
        *slot = static_cast<float>(k);
    else
        other_kern_.insert(key, k);
    return k;
}

double LabelStamps::measure(const std::string& text) {
    double width = 0.0;
    // Zero stands for "no character yet". A real NUL cannot be mistaken for it, as it is not
    // simple and leaves through whole() first.
    char32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        const Stamp& g = glyph_of(c);
        if (g.image.isNull()) return whole(text).advance;
        // This does not disturb g: kern() looks up both characters at phase 0, and both are cached
        // by now.
        if (previous) width += kern(previous, c);
        width += g.advance;
        previous = c;
    }
    return width;
}

// The first loop settles the path before anything is placed, so a label is drawn either glyph by
// glyph or as a whole, never as a mix. Returns the box covered, which is empty for empty text.
QRect LabelStamps::draw(CoverageBlitter& blitter, const std::string& text, int x, int y) {
    scratch_chars_.clear();
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        if (glyph_of(c).image.isNull()) {
            const Stamp& all = whole(text);
            blitter.draw(all, x, y);
            return QRect(QPoint(x, y) + all.origin, QSize(all.width, all.height));
        }
        scratch_chars_.push_back(c);
    }
    // Each character at its place to the sixteenth of a pixel.
    int left = std::numeric_limits<int>::max(), top = left, right = std::numeric_limits<int>::min(), bottom = right;
    // The pen keeps its fraction from glyph to glyph, so rounding to phases does not add up along
    // the label.
    double pen = x;
    for (size_t k = 0; k < scratch_chars_.size(); ++k) {
        const char32_t c = scratch_chars_[k];
        if (k > 0) pen += kern(scratch_chars_[k - 1], c);
        const double start = std::floor(pen);
        // The phase is cut off, not rounded, so no carry to the next pixel is needed: with 16
        // phases, a pen at 10.30 gives pixel 10 and phase 4, and 10.97 gives phase 15.
        const int phase = std::clamp(static_cast<int>((pen - start) * kPhases), 0, kPhases - 1);
        const Stamp& g = glyph_of(c, phase);
        const int gx = static_cast<int>(start);
        blitter.draw(g, gx, y);
        left = std::min(left, gx + g.origin.x()), right = std::max(right, gx + g.origin.x() + g.width - 1);
        top = std::min(top, y + g.origin.y()), bottom = std::max(bottom, y + g.origin.y() + g.height - 1);
        pen += g.advance;
    }
    return left <= right ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

// Null means not rendered yet, whereas a stamp with a null image means known but not simple;
// callers must tell the two apart.
const Stamp* LabelStamps::known_glyph(char32_t c, int phase) const {
    if (c < 128) return ascii_known_[c][phase] ? &ascii_[c][phase] : nullptr;
    auto it = other_.constFind((quint64(c) << 8) | static_cast<quint64>(phase));
    return it != other_.constEnd() ? &*it : nullptr;
}

const Stamp* LabelStamps::known_whole(const std::string& text) const {
    // fromRawData() borrows the text without copying, which is fine for a key that only serves
    // this lookup.
    auto it = labels_.constFind(QByteArray::fromRawData(text.data(), static_cast<int>(text.size())));
    return it != labels_.constEnd() ? &*it : nullptr;
}

// Gives NaN for a pair not measured yet; an unfilled ASCII slot already holds that value.
double LabelStamps::known_kern(char32_t a, char32_t b) const {
    if (a < 128 && b < 128) return ascii_kern_[a * 128 + b];
    auto it = other_kern_.constFind((quint64(a) << 32) | b);
    return it != other_kern_.constEnd() ? *it : std::numeric_limits<double>::quiet_NaN();
}

// Follows measure() step by step so that both give the same path and width, but returns nothing as
// soon as a glyph, pair or whole label is missing from the cache.
std::optional<double> LabelStamps::try_measure(const std::string& text) const {
    double width = 0.0;
    char32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        const Stamp* g = known_glyph(c, 0);
        if (!g) return std::nullopt;
        if (g->image.isNull()) {
            const Stamp* all = known_whole(text);
            if (!all) return std::nullopt;
            return all->advance;
        }
        if (previous) {
            const double k = known_kern(previous, c);
            if (std::isnan(k)) return std::nullopt;
            width += k;
        }
        width += g->advance;
        previous = c;
    }
    return width;
}

// On failure `out` has its former length and `box` is untouched, so the caller can fall back to
// draw(). On success the entries point into the caches and must be used before begin() drops or
// replaces those stamps.
bool LabelStamps::try_draw(std::vector<PlacedStamp>& out, const std::string& text, int x, int y, QRect& box) const {
    // The characters with their stamps at phase 0 first, as draw() looks
    // them up.
    char32_t chars[64];
    std::size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        const Stamp* g = known_glyph(c, 0);
        if (!g) return false;
        if (g->image.isNull()) {
            const Stamp* all = known_whole(text);
            if (!all) return false;
            out.push_back({&all->cover, x, y});
            box = QRect(QPoint(x, y) + all->origin, QSize(all->width, all->height));
            return true;
        }
        // Exactly 64 characters still fit; the 65th gives up, before anything has been appended.
        if (n == std::size(chars)) return false;  // a long label goes the slow way
        chars[n++] = c;
    }
    const std::size_t mark = out.size();
    int left = std::numeric_limits<int>::max(), top = left, right = std::numeric_limits<int>::min(), bottom = right;
    double pen = x;
    for (size_t k = 0; k < n; ++k) {
        const char32_t c = chars[k];
        if (k > 0) {
            const double kern = known_kern(chars[k - 1], c);
            if (std::isnan(kern)) return out.resize(mark), false;
            pen += kern;
        }
        const double start = std::floor(pen);
        const int phase = std::clamp(static_cast<int>((pen - start) * kPhases), 0, kPhases - 1);
        // This can fail even after try_measure() succeeded, because measuring caches glyphs at
        // phase 0 only, while the shifted ones are rendered by draw().
        const Stamp* g = known_glyph(c, phase);
        if (!g) return out.resize(mark), false;
        const int gx = static_cast<int>(start);
        out.push_back({&g->cover, gx, y});
        left = std::min(left, gx + g->origin.x()), right = std::max(right, gx + g->origin.x() + g->width - 1);
        top = std::min(top, y + g->origin.y()), bottom = std::max(bottom, y + g->origin.y() + g->height - 1);
        pen += g->advance;
    }
    box = left <= right ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
    return true;
}

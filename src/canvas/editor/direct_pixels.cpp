/*
 * Tests the painter's device and then its state, and builds a buffer on the image's own memory, so
 * it must not outlive the image. The row step is counted in pixels: 400 bytes give 100.
 */
#include "canvas/editor/direct_pixels.h"

#include <QImage>

std::optional<korvel::raster::PixelBuffer> direct_pixels(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    // The cast relies on the devType() test above; other devices have already returned nullopt.
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        return std::nullopt;
    if (image->devicePixelRatio() != 1.0 || painter.worldTransform().type() != QTransform::TxNone ||
        painter.hasClipping() || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0 || !painter.testRenderHint(QPainter::Antialiasing))
        return std::nullopt;
    // The painter has the image's pixels to itself already: bits() does not
    // copy them.
    return korvel::raster::PixelBuffer{reinterpret_cast<std::uint32_t*>(image->bits()), image->width(), image->height(),
                                       image->bytesPerLine() / 4};
}

#pragma once
// Painters of the heavy layers write their pixels themselves when the
// painter draws straight into an image they can address: ARGB32
// premultiplied or RGB32, one image pixel per widget pixel, no transform, no
// clip, antialiased, source-over at full opacity. Elsewhere they go through
// QPainter.
#include <QColor>
#include <QPainter>
#include <cstdint>
#include <optional>

#include "canvas/line_raster.h"

std::optional<korvel::raster::PixelBuffer> direct_pixels(QPainter& painter);

inline std::uint32_t premultiplied(const QColor& c) { return korvel::raster::premultiply(c.rgba()); }

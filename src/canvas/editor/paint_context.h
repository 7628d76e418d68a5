#pragma once
// What one paint pass reads, gathered once at its start: the scene, the
// transform (built once for the whole pass), the theme and the view toggles.
#include <QSize>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "canvas/line_raster.h"
#include "canvas/view_transform.h"
#include "model/scene.h"
#include "surface/contour_label_cache.h"

class MainWindow;
class DrawingWidget;

// State of the View-menu toggles; a toggle whose action does not exist
// counts as its initial state.
struct ViewToggles {
    bool points = true;
    bool point_name = true;
    bool point_height = false;
    bool point_desc = false;
    bool structure_lines = true;
    bool surface_contours = true;
    bool tin_surface = true;
    bool contours = true;
    bool contour_labels = true;
    bool symbols = true;
    bool grid = true;
    bool operator==(const ViewToggles&) const = default;
};

ViewToggles read_view_toggles(const MainWindow* window);

// Tiles of 16 × 16 pixels that a partial repaint must paint exactly; the
// heavy painters skip what touches none of them. Once marked and sealed,
// whether a box touches a marked tile is four look-ups in a table of sums.
struct TileMask {
    static constexpr int kTile = 16;
    int columns = 0, rows = 0;
    std::vector<std::uint8_t> marked;
    std::vector<std::int32_t> sums;  // marked tiles above and left of each corner
    void reset(int width, int height) {
        columns = (width + kTile - 1) / kTile;
        rows = (height + kTile - 1) / kTile;
        marked.assign(static_cast<std::size_t>(columns) * rows, 0);
        sums.clear();
    }
    bool any() const { return std::find(marked.begin(), marked.end(), 1) != marked.end(); }
    void mark_pixel(int x, int y) {
        if (x < 0 || y < 0) return;
        const int c = x / kTile, r = y / kTile;
        if (c < columns && r < rows) marked[static_cast<std::size_t>(r) * columns + c] = 1;
    }
    // After the marking: builds the table of sums.
    void seal() {
        sums.assign(static_cast<std::size_t>(columns + 1) * (rows + 1), 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                sums[static_cast<std::size_t>(r + 1) * (columns + 1) + c + 1] =
                    marked[static_cast<std::size_t>(r) * columns + c] + sum(r, c + 1) + sum(r + 1, c) - sum(r, c);
    }
    // True when the box (screen pixels, inclusive) touches a marked tile.
    bool touches(double x0, double y0, double x1, double y1) const {
        if (!(x1 >= 0 && y1 >= 0 && x0 < columns * kTile && y0 < rows * kTile)) return false;
        const int c0 = std::max(0, static_cast<int>(x0) / kTile),
                  c1 = std::min(columns - 1, static_cast<int>(x1) / kTile);
        const int r0 = std::max(0, static_cast<int>(y0) / kTile), r1 = std::min(rows - 1, static_cast<int>(y1) / kTile);
        if (!sums.empty()) return sum(r1 + 1, c1 + 1) - sum(r0, c1 + 1) - sum(r1 + 1, c0) + sum(r0, c0) > 0;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (marked[static_cast<std::size_t>(r) * columns + c]) return true;
        return false;
    }

    // The same for a box in whole pixels, once sealed.
    bool touches_px(int x0, int y0, int x1, int y1) const {
        if (x1 < 0 || y1 < 0) return false;
        const int c0 = std::max(0, x0) >> 4, r0 = std::max(0, y0) >> 4;
        if (c0 >= columns || r0 >= rows) return false;
        const int c1 = std::min(columns - 1, x1 >> 4), r1 = std::min(rows - 1, y1 >> 4);
        return sum(r1 + 1, c1 + 1) - sum(r0, c1 + 1) - sum(r1 + 1, c0) + sum(r0, c0) > 0;
    }

private:
    static_assert(kTile == 16, "touches_px divides by shifting");
    std::int32_t sum(int r, int c) const { return sums[static_cast<std::size_t>(r) * (columns + 1) + c]; }
};

// Where the heaviest scene layers drew, noted while the cached image of the
// scene is painted, so that a partial repaint of that image finds what
// touches its tiles without walking the scene again. Each list is in the
// scene's order; a layer whose flag is off was not noted whole.
struct PaintRecord {
    struct Box {
        std::uint32_t index;          // of the triangle
        std::int32_t x0, y0, x1, y1;  // screen box, pen included, rounded outwards
    };
    struct PointAt {
        std::uint32_t index;          // of the point
        double x, y;                  // screen position
        std::int32_t x0, y0, x1, y1;  // box of its label's stamps (x0 > x1: none)
    };
    struct Line {
        std::uint32_t contour;       // of the elevation contour
        std::uint32_t first, count;  // its screen vertices in `vertices`
        double x0, y0, x1, y1;       // box of the curve, pen included
    };
    std::vector<Box> triangles;
    std::vector<PointAt> points;
    std::vector<Line> lines;
    std::vector<korvel::raster::Vec2> vertices;
    bool has_triangles = false, has_points = false, has_lines = false;
    void clear() {
        triangles.clear(), points.clear(), lines.clear(), vertices.clear();
        has_triangles = has_points = has_lines = false;
    }
};

struct PaintContext {
    const MainWindow* window = nullptr;
    const korvel::Scene* scene = nullptr;            // null without a main window
    std::optional<korvel::ViewTransform> transform;  // absent without points
    bool dark = false;
    ViewToggles toggles;
    int width = 0;
    int height = 0;
    // Set during a partial repaint: only what touches these tiles counts.
    const TileMask* cull = nullptr;
    // Set while the cached scene is painted: the heavy layers note where
    // they draw. Set during a partial repaint of it: what they noted.
    PaintRecord* record = nullptr;
    const PaintRecord* recorded = nullptr;
    // The contour labels of this pass (none when they are not shown), looked
    // up once by the first layer that asks: the contours and their labels'
    // layer both need them, and the check behind them is a pass over the scene.
    mutable std::optional<const korvel::ContourLabelCache::Entry*> contour_labels;
    bool has_points() const { return scene && !scene->points.empty() && transform.has_value(); }
    // Whether something whose screen box (inclusive, pen included) is
    // (x0, y0)-(x1, y1) can change a pixel this pass paints.
    bool visible(double x0, double y0, double x1, double y1) const {
        if (!(x1 >= -2 && y1 >= -2 && x0 <= width + 2 && y0 <= height + 2)) return false;
        return !cull || cull->touches(x0, y0, x1, y1);
    }
};

PaintContext make_paint_context(const DrawingWidget& widget);

// Everything a static layer reads besides the scene's contents (the static
// layers read no mode state): every command announces a change of the scene
// through refresh_view().
struct SceneCacheKey {
    QSize size;
    qreal device_pixel_ratio = 1.0;
    korvel::ViewState view;
    ViewToggles toggles;
    bool dark = false;
    std::string survey_scale;
    const void* points_data = nullptr;
    size_t counts[16] = {};
    bool operator==(const SceneCacheKey& o) const {
        if (size != o.size || device_pixel_ratio != o.device_pixel_ratio || !(view == o.view) ||
            !(toggles == o.toggles) || dark != o.dark || survey_scale != o.survey_scale || points_data != o.points_data)
            return false;
        for (int i = 0; i < 16; ++i)
            if (counts[i] != o.counts[i]) return false;
        return true;
    }
};

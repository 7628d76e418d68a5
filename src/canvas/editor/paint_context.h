#pragma once
// What one paint pass reads, gathered once at its start: the scene, the
// transform (built once for the whole pass), the theme and the view toggles.
#include <QSize>
#include <optional>
#include <string>

#include "canvas/view_transform.h"
#include "model/scene.h"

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
    bool symbols = true;
    bool grid = true;
    bool operator==(const ViewToggles&) const = default;
};

ViewToggles read_view_toggles(const MainWindow* window);

struct PaintContext {
    const MainWindow* window = nullptr;
    const korvel::Scene* scene = nullptr;            // null without a main window
    std::optional<korvel::ViewTransform> transform;  // absent without points
    bool dark = false;
    ViewToggles toggles;
    int width = 0;
    int height = 0;
    bool has_points() const { return scene && !scene->points.empty() && transform.has_value(); }
};

PaintContext make_paint_context(const DrawingWidget& widget);

// Everything a static layer reads besides the scene's contents and the state
// of the modes: every command announces a change of the scene through
// refresh_view(), the press dispatch drops the image after a mode took a
// press, and a mode that changes what it draws at any other time calls
// refresh_view() too.
struct SceneCacheKey {
    QSize size;
    qreal device_pixel_ratio = 1.0;
    korvel::ViewState view;
    ViewToggles toggles;
    bool dark = false;
    std::string survey_scale;
    const void* points_data = nullptr;
    size_t counts[16] = {};
    unsigned long mode_bits = 0;
    int last_layer = 0;
    bool operator==(const SceneCacheKey& o) const {
        if (size != o.size || device_pixel_ratio != o.device_pixel_ratio || !(view == o.view) ||
            !(toggles == o.toggles) || dark != o.dark || survey_scale != o.survey_scale ||
            points_data != o.points_data || mode_bits != o.mode_bits || last_layer != o.last_layer)
            return false;
        for (int i = 0; i < 16; ++i)
            if (counts[i] != o.counts[i]) return false;
        return true;
    }
};

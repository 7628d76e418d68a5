#pragma once
// The canvas: view transform, painting of every layer, interaction modes.
// It reads the scene from the main window at every use. The class is
// declared once here, grouped by subsystem; each group is defined in the
// file named in its banner.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "canvas/editor/mode_state.h"
#include "canvas/line_raster.h"
#include "canvas/view_transform.h"

class MainWindow;
class QAction;
class QMenu;
class QPainter;
class QPen;
class QColor;
struct PaintContext;
struct PaintRecord;
struct SceneCacheKey;
namespace korvel {
class TinEdgeIndex;
struct SceneBlocks;
struct ElevationContour;
struct GappedContours;
struct TinChange;
}
class PointSprites;
class CoverageBlitter;
class LabelStamps;

class DrawingWidget : public QWidget {
    Q_OBJECT

public:
    explicit DrawingWidget(MainWindow* parent_window, QWidget* parent = nullptr);
    ~DrawingWidget() override;

    MainWindow* parent_window = nullptr;

    // ---- View state (canvas/editor/drawing_widget_view.cpp) ----------------------
    double zoom_factor = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;
    bool dragging = false;
    QPoint last_mouse_pos{0, 0};
    double pan_start_offset_x = 0.0;
    double pan_start_offset_y = 0.0;
    bool zoom_window_mode = false;
    bool zoom_window_active = false;
    bool zoom_window_first_click = false;
    QPoint zoom_window_start{0, 0};
    QPoint zoom_window_end{0, 0};
    int cross_cursor_size = 15;
    QPoint mouse_position;
    static constexpr int padding = 50;
    static constexpr int point_size = 2;

    korvel::ViewState view_state() const { return {zoom_factor, offset_x, offset_y}; }
    void set_view_state(const korvel::ViewState& view);
    // The transform of the current points, size and view; nothing without
    // points. The extent of the points is kept with the scene it was taken
    // from (see points_extent()), so this is cheap.
    std::optional<korvel::ViewTransform> current_transform() const;
    // The extent of the scene's points: computed once after each change of
    // the scene (refresh_view(), or a different list of points) and kept.
    std::optional<korvel::Extent> points_extent() const;
    // (north, east) under a widget position.
    std::optional<std::pair<double, double>> screen_to_world_coordinates(const QPoint& screen_pos) const;
    // Widget position of a (north, east) pair, truncated toward zero.
    std::optional<QPoint> world_to_screen_coordinates(const std::optional<std::pair<double, double>>& world) const;

    void refresh_view();
    // A repaint after a change of the view alone (zoom, pan): what is kept
    // of the scene (its extent, the runs of its lists) stays.
    void refresh_view_only();
    // After a wheel step or a fit, the frames until the exact pass show the
    // image of the static layers painted before, moved and scaled to the new
    // view, so that the view answers at once; the exact pass follows from
    // the event loop (end_view_preview()). Nothing happens when that image
    // is not of the current scene. A change of the scene (refresh_view())
    // ends the preview.
    void begin_view_preview();
    void end_view_preview();
    bool view_preview_shown() const { return view_preview_; }
    // Where the scene's triangles, points and contour lines lie, by runs of
    // the lists (canvas/scene_blocks.h): the painters pass over the runs
    // that cannot reach the view. Built when first needed after a change of
    // the scene (refresh_view()), on every core.
    const korvel::SceneBlocks* scene_blocks() const;
    // When off, the painters look at every item (kept for comparison).
    bool use_scene_blocks = true;
    // The names of all the scene's points, kept like points_extent(); null
    // when the set could not be made.
    const std::unordered_set<std::string>* point_names() const;
    // For a TIN edit that changed the triangles at these indices in place
    // and nothing else but the contours (an edge flip, its undo and redo):
    // their runs take the new corners, and the next refresh_view() keeps
    // the triangles' and the points' runs instead of building them again.
    // Call it before refresh_view().
    void tin_triangles_changed(const std::vector<std::size_t>& indices);
    // Whether the image of the static layers was painted for the scene and
    // view as they are.
    bool scene_image_current() const { return scene_cache_valid_ && scene_cache_ok_; }
    void zoom_at_point(int direction, const QPoint& pos);
    void zoom_in_view();
    void zoom_out_view();
    void fit_to_content();
    void start_zoom_window();
    void complete_zoom_window();
    void cancel_zoom_window();
    void zoom_to_screen_rect(const QRect& rect);
    void update_cursor_coordinates(const QPoint& mouse_pos);
    void update_cursor_size(int new_size);

    // Where the cross cursor snaps during the boundary capture: the screen
    // position of the point a click would take, and whether it closes the
    // ring. Set by the boundary capture; unset, the cursor never snaps.
    struct CursorSnap {
        QPoint position;
        bool closes_ring = false;
    };
    std::function<std::optional<CursorSnap>(const QPoint&)> cursor_snap;

    // Middle-button pan (driven by the mouse dispatch).
    void start_pan(const QPoint& pos);
    void pan_step(const QPoint& pos);
    void finish_pan();

    // ---- Interaction mode flags (canvas/editor/input_dispatch.cpp) --------
    // Every mode is a flag, false until its start operation runs; what a mode
    // collects lives in its state struct (canvas/editor/mode_state.h). The
    // press table sends each press to the first mode whose flag is on.
    bool contour_selection_mode = false;  // boundary capture
    bool delete_contour_mode = false;     // boundary deletion
    bool delete_rect_mode = false;        // rectangle deletion of points
    bool delete_point_mode = false;
    bool edit_height_mode = false;
    bool create_point_mode = false;
    bool delete_tin_mode = false;
    bool edit_edge_mode = false;
    bool struct_line_active = false;         // structural line capture
    bool struct_line_delete_active = false;  // structural line deletion
    bool cliff_mode = false;
    bool rock_mode = false;
    bool slope_mode = false;       // unfortified slope capture
    bool slope_fort_mode = false;  // fortified slope capture
    bool forest_contour_mode = false;
    bool grass_contour_mode = false;
    bool bush_contour_mode = false;
    bool stone_contour_mode = false;
    bool lawn_contour_mode = false;
    bool forest_delete_mode = false;
    bool grass_delete_mode = false;
    bool bush_delete_mode = false;
    bool stone_delete_mode = false;
    bool lawn_delete_mode = false;
    bool cliff_delete_mode = false;
    bool rock_delete_mode = false;
    bool slope_delete_mode = false;

    BoundaryCaptureState boundary_capture;
    BoundaryDeletionState boundary_deletion;
    RectDeletionState rect_deletion;
    PointDeletionState point_deletion;
    HeightEditState height_edit;
    PointCreationState point_creation;
    EdgeEditState edge_edit;
    StructLineCaptureState struct_line_capture;
    StructLineDeletionState struct_line_deletion;
    TwoEdgeCaptureState cliff_capture, rock_capture, slope_capture, slope_fort_capture;
    OutlineCaptureState forest_capture, grass_capture, bush_capture, lawn_capture, stone_capture;

    void _deactivate_all_modes();
    // Ends every mode that is on: what the modes collected belongs to a
    // scene that New, Open and Close replace.
    void stop_all_modes();

    // ---- Point snapping and boundaries (surface/editor/boundary_modes.cpp) -
    static constexpr double snap_distance = 15.0;
    static constexpr double snap_distance_delete_point = 30.0;
    // The nearest point within the radius: an absent point (and distance)
    // when none is within reach; nothing at all without points.
    struct NearestPoint {
        korvel::PointRef point;
        std::optional<double> distance;
        QPoint screen;  // the point's integer widget position, when found
    };
    std::optional<NearestPoint> find_nearest_point(const QPoint& screen_pos,
                                                   std::optional<double> snap_override = std::nullopt) const;
    void enter_contour_selection_mode();
    void exit_contour_selection_mode();
    void close_contour();
    void remove_last_point();
    void show_contour_context_menu(const QPoint& pos);
    void contour_selection_press(const QPoint& click);
    void start_delete_contour_mode();
    void stop_delete_contour_mode();
    void show_delete_contour_context_menu(const QPoint& pos);
    void delete_contour_press(const QPoint& click);
    // Index in completed_contours of the ring passing nearest the position.
    std::optional<std::size_t> find_nearest_contour(const QPoint& screen_pos) const;

    // ---- TIN editing (surface/editor/tin_edit_modes.cpp) -------------------
    void start_edit_edge_mode();
    void stop_edit_edge_mode();
    std::optional<EdgePreview> _pick_shared_edge_at_screen(const QPoint& screen_pt) const;
    void _show_edit_edge_confirm_menu(const QPoint& pos);
    void _apply_edge_flip_from_preview();
    void edit_edge_press(const QPoint& click);
    void start_delete_tin_mode();
    void stop_delete_tin_mode();
    void delete_tin_surface_at_coordinates(double north, double east);
    void delete_tin_press(const QPoint& click);
    // The TIN edits report here what they changed in the triangle list, so
    // that the edge index follows it instead of being rebuilt.
    void follow_tin_change(const korvel::TinChange& change);
    // After a new TIN (a build): the edge index is built on another thread
    // from a copy of the triangle list, so that the first pick finds it ready.
    void prepare_edge_index();

    // ---- Point editing (surface/editor/point_modes.cpp) --------------------
    void start_create_point_mode();
    void stop_create_point_mode();
    void create_new_point_at_coordinates(double north, double east);
    void _show_create_point_context_menu(const QPoint& pos);
    void create_point_press(const QPoint& click);
    void start_delete_point_mode();
    void stop_delete_point_mode();
    void show_delete_point_context_menu(const QPoint& pos);
    void delete_point_press(const QPoint& click);
    void start_delete_rect_mode();
    void finish_delete_rect_selection();
    void cancel_delete_rect_mode();
    void delete_rect_press(const QPoint& click);
    void start_edit_height_mode();
    void stop_edit_height_mode();
    void show_edit_height_dialog(const korvel::PointRef& point);
    void edit_height_press(const QPoint& click);

    // ---- Structural lines (surface/editor/struct_line_modes.cpp) -----------
    void start_struct_line_mode();
    void stop_struct_line_mode();
    void show_struct_line_context_menu(const QPoint& pos);
    void finish_struct_line_build();
    void struct_line_press(const QPoint& click);
    void start_delete_struct_line_mode();
    void stop_delete_struct_line_mode();
    std::optional<std::size_t> pick_struct_line_at(const QPoint& pos) const;
    void delete_struct_line_press(const QPoint& click);
    void delete_struct_line_right_press(const QPoint& click);

    // ---- Linear-symbol captures (symbols/editor/two_edge_capture.cpp) ------
    void start_cliff_mode();
    void stop_cliff_mode();
    void start_rock_mode();
    void stop_rock_mode();
    void start_slope_mode();
    void stop_slope_mode();
    void start_slope_fortified_mode();
    void stop_slope_fortified_mode();
    void _show_cliff_context_menu(const QPoint& pos);
    void _show_rock_context_menu(const QPoint& pos);
    void _show_slope_context_menu(const QPoint& pos);
    void _show_slope_fort_context_menu(const QPoint& pos);
    void two_edge_capture_press(korvel::LinearKind kind, const QPoint& click);

    // ---- Area-symbol outline captures (symbols/editor/outline_capture.cpp) -
    void start_forest_contour_mode();
    void stop_forest_contour_mode();
    void start_grass_contour_mode();
    void stop_grass_contour_mode();
    void start_bush_contour_mode();
    void stop_bush_contour_mode();
    void start_lawn_contour_mode();
    void stop_lawn_contour_mode();
    void start_stone_contour_mode();
    void stop_stone_contour_mode();
    void _show_forest_context_menu(const QPoint& pos);
    void _show_grass_context_menu(const QPoint& pos);
    void _show_bush_context_menu(const QPoint& pos);
    void _show_lawn_context_menu(const QPoint& pos);
    void _show_stone_context_menu(const QPoint& pos);
    void outline_capture_press(korvel::AreaKind kind, const QPoint& click);
    // Closing the ring: the picked points become an area of the kind.
    void _finalize_forest_contour();
    void _finalize_grass_contour();
    void _finalize_bush_contour();
    void _finalize_lawn_contour();
    void _finalize_stone_contour();

    // ---- Symbol deletion (symbols/editor/symbol_delete_modes.cpp) ----------
    void start_delete_forest_mode();
    void start_delete_grass_mode();
    void start_delete_bush_mode();
    void start_delete_stone_mode();
    void start_delete_lawn_mode();
    void start_delete_cliff_mode();
    void start_delete_rock_mode();
    void start_delete_slope_mode();
    void stop_delete_forest_mode();
    void stop_delete_grass_mode();
    void stop_delete_bush_mode();
    void stop_delete_stone_mode();
    void stop_delete_lawn_mode();
    void stop_delete_cliff_mode();
    void stop_delete_rock_mode();
    void stop_delete_slope_mode();
    void symbol_delete_press(korvel::DeleteMode kind, const QPoint& click);

    // ---- Symbol pickers and area deletions (symbols/editor/symbol_pickers.cpp)
    // The index in its list of the symbol a click at a widget position
    // picks, or nothing.
    std::optional<std::size_t> _pick_cliff_symbol_at(const QPoint& pos) const;
    std::optional<std::size_t> _pick_rock_symbol_at(const QPoint& pos) const;
    std::optional<std::size_t> _pick_slope_symbol_at(const QPoint& pos) const;
    std::optional<std::size_t> _pick_slope_fortified_symbol_at(const QPoint& pos) const;
    std::optional<std::size_t> _pick_forest_area_at(const QPoint& pos) const;
    std::optional<std::size_t> _pick_grass_area_at(const QPoint& pos) const;
    std::optional<std::size_t> _pick_bush_area_at(const QPoint& pos) const;
    std::optional<std::size_t> _pick_lawn_area_at(const QPoint& pos) const;
    std::optional<std::size_t> _pick_stone_area_at(const QPoint& pos) const;
    // Undoable removal of the area at an index of its list.
    void _delete_forest_area(std::size_t index);
    void _delete_grass_at_index(std::size_t index);
    void _delete_bush_at_index(std::size_t index);
    void _delete_lawn_at_index(std::size_t index);
    void _delete_stone_at_index(std::size_t index);

    // ---- General context menu (canvas/editor/context_menu.cpp) -------------------
    void show_context_menu(const QPoint& position);
    // Runs a context menu at a widget position through the main window (whose
    // hook answers it in tests); the chosen entry, already triggered, or null
    // when the menu was dismissed or a disabled entry chosen.
    QAction* exec_menu(QMenu& menu, const QPoint& pos);
    // Adds the repeat and the undo entries to `menu`.
    void build_context_menu(QMenu& menu);
    // Rewrites of the undo entry's command name, then the display table.
    static QString rewrite_undo_name(const QString& name, const std::optional<QString>& last_command_name,
                                     const MainWindow* window);
    static QString display_command_name(const QString& name, const MainWindow* window);

    // ---- Paint pass (canvas/editor/paint_pass.cpp) --------------------------------
    // When off, every repaint is a full pass (kept for comparison).
    bool use_scene_cache = true;
    // Drops the image of the static layers and what is kept of the scene;
    // refresh_view() calls it.
    void invalidate_scene_cache();
    // Drops the image only (a change of the view).
    void invalidate_scene_image();
    // Drops the image of the mode overlays only. A mode whose state changed
    // (a point picked, a preview shown) calls refresh_mode_view(): the scene
    // layers are not painted again; a change of the scene needs
    // refresh_view(). The press dispatch does it after every handled press.
    void invalidate_mode_overlays();
    void refresh_mode_view();
    // The pass as the widget shows it: the cached static layers, then the
    // layers that follow the pointer.
    void render_view(QPainter& painter);
    // Every layer drawn directly, nothing cached.
    void render_full_pass(QPainter& painter);
    // How many times the static layers have been painted into the image.
    int scene_cache_renders() const { return scene_cache_renders_; }
    // How many times the overlays have been painted over the static layers.
    int overlay_cache_renders() const { return overlay_cache_renders_; }
    bool is_dark() const;

    // ---- Base layer painters (canvas/editor/base_layers.cpp) ----------------------
    void draw_background(QPainter& painter, const PaintContext& ctx);
    void draw_points(QPainter& painter, const PaintContext& ctx);
    void draw_points_in_bands(CoverageBlitter& blitter, const PaintContext& ctx,
                              const std::unordered_set<std::string>& hidden, const korvel::raster::PixelBuffer& pixels,
                              const QColor& colour, double label_up, double label_down);
    void draw_zoom_window(QPainter& painter, const PaintContext& ctx);
    void draw_grid_crosses(QPainter& painter, const PaintContext& ctx);
    void draw_cross_cursor(QPainter& painter, const PaintContext& ctx);
    void draw_rect_mode_arrow(QPainter& painter, const PaintContext& ctx);

    // ---- Surface and symbol layer painters (surface/editor/surface_layers.cpp,
    // symbols/editor/linear_symbol_layers.cpp, symbols/editor/area_layers.cpp;
    // each at its place in the paint order) ----------------------------------
    void draw_contour_selection(QPainter& painter, const PaintContext& ctx);  // both parts:
    void draw_boundaries(QPainter& painter, const PaintContext& ctx);
    void draw_contour_capture(QPainter& painter, const PaintContext& ctx);
    void draw_contours_for_delete(QPainter& painter, const PaintContext& ctx);
    void draw_cliff_capture(QPainter& painter, const PaintContext& ctx);
    void draw_rock_capture(QPainter& painter, const PaintContext& ctx);
    void draw_cliff_symbols(QPainter& painter, const PaintContext& ctx);
    void draw_rock_symbols(QPainter& painter, const PaintContext& ctx);
    void draw_slope_symbols(QPainter& painter, const PaintContext& ctx);
    void draw_slope_fortified_symbols(QPainter& painter, const PaintContext& ctx);
    void draw_slope_capture(QPainter& painter, const PaintContext& ctx);
    void draw_tin(QPainter& painter, const PaintContext& ctx);
    void draw_tin_in_bands(const korvel::raster::PixelBuffer& pixels, std::uint32_t colour, const PaintContext& ctx);
    void draw_structural_lines(QPainter& painter, const PaintContext& ctx);
    void draw_struct_line_selection(QPainter& painter, const PaintContext& ctx);
    void _draw_forest_symbols(QPainter& painter, const PaintContext& ctx);
    void draw_slope_fort_capture(QPainter& painter, const PaintContext& ctx);
    void _draw_grass_symbols(QPainter& painter, const PaintContext& ctx);
    void _draw_bush_symbols(QPainter& painter, const PaintContext& ctx);
    void _draw_stone_symbols(QPainter& painter, const PaintContext& ctx);
    void _draw_lawn_symbols(QPainter& painter, const PaintContext& ctx);
    void _draw_forest_contour_preview(QPainter& painter, const PaintContext& ctx);
    void _draw_grass_contour_preview(QPainter& painter, const PaintContext& ctx);
    void _draw_bush_contour_preview(QPainter& painter, const PaintContext& ctx);
    void _draw_stone_contour_preview(QPainter& painter, const PaintContext& ctx);
    void _draw_lawn_contour_preview(QPainter& painter, const PaintContext& ctx);
    void draw_struct_line_capture(QPainter& painter, const PaintContext& ctx);
    void draw_edge_flip_preview(QPainter& painter, const PaintContext& ctx);
    void draw_elevation_contours(QPainter& painter, const PaintContext& ctx);
    void draw_contours_in_bands(const korvel::raster::PixelBuffer& pixels,
                                const std::vector<korvel::ElevationContour>& contours,
                                const korvel::GappedContours* gaps, const korvel::ViewTransform& t,
                                const PaintContext& ctx, const QPen& index_pen, const QPen& ordinary_pen);
    void draw_contour_labels(QPainter& painter, const PaintContext& ctx);  // surface/editor/contour_label_layer.cpp
    void draw_delete_rect_selection(QPainter& painter, const PaintContext& ctx);
    void draw_points_for_delete(QPainter& painter, const PaintContext& ctx);

protected:
    // ---- Qt event handlers (canvas/editor/input_dispatch.cpp, drawing_widget.cpp) -
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The preview of a view change: on, and whether the exact pass is queued.
    bool view_preview_ = false;
    bool exact_pass_queued_ = false;
    // Whether the frame last painted showed overlay_cache_ (else scene_cache_).
    bool shown_overlays_ = false;
    bool draw_view_preview(QPainter& painter, const PaintContext& ctx, const SceneCacheKey& key);
    void paint_pointer_layers(QPainter& painter, const PaintContext& ctx);
    // Image of the static layers and what it was painted from.
    QImage scene_cache_;
    bool scene_cache_valid_ = false;
    bool scene_cache_ok_ = true;  // false: the pass ended in a static layer
    int scene_cache_renders_ = 0;
    // The static layers with the mode overlays, and a scratch image.
    QImage overlay_cache_;
    QImage overlay_scratch_;
    bool overlay_cache_valid_ = false;
    unsigned long overlay_cache_active_ = 0;
    int overlay_cache_renders_ = 0;
    // The overlays alone as overlay_cache_ shows them, and the render of
    // scene_cache_ it was built on (-1: none): the next build paints again
    // only where the overlays changed.
    QImage overlay_alone_;
    int overlay_scene_render_ = -1;
    std::unique_ptr<PointSprites> point_sprites_;
    std::unique_ptr<LabelStamps> label_stamps_;
    std::unique_ptr<SceneCacheKey> scene_cache_key_;
    // Where the heavy layers drew in scene_cache_.
    std::unique_ptr<PaintRecord> paint_record_;
    // The extent of the points as last computed, and what it was computed
    // from: the list's storage, length and end points.
    struct ExtentCache {
        bool valid = false;
        const void* data = nullptr;
        std::size_t size = 0;
        const void* front = nullptr;
        const void* back = nullptr;
        std::optional<korvel::Extent> extent;
    };
    mutable ExtentCache extent_cache_;
    mutable std::unique_ptr<std::unordered_set<std::string>> point_names_;
    mutable ExtentCache point_names_from_;  // what point_names_ was made from (extent unused)
    mutable std::unique_ptr<korvel::SceneBlocks> scene_blocks_;
    mutable bool scene_blocks_valid_ = false;
    bool scene_blocks_patched_ = false;  // by tin_triangles_changed() since the last refresh
    // Interior TIN edges for picking, rebuilt when the TIN changed.
    mutable std::unique_ptr<korvel::TinEdgeIndex> edge_index_;
    // The index being built by prepare_edge_index(), if any.
    mutable std::future<std::unique_ptr<korvel::TinEdgeIndex>> edge_index_job_;
    // Builds overtaken by a change of the TIN, left to finish.
    std::vector<std::future<std::unique_ptr<korvel::TinEdgeIndex>>> retired_index_jobs_;
    SceneCacheKey scene_cache_key(const PaintContext& ctx, qreal dpr) const;
    bool build_overlay_cache(PaintContext& ctx, qreal dpr);
    void paint_layers(QPainter& painter, const PaintContext& ctx, int first, int last, int which);
};

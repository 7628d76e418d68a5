// The eight symbol-deletion modes of "Delete symbol". Each mode tries the
// pickers of the nine kinds in its own order; the first that finds a symbol
// decides, that symbol is deleted and the mode ends.
#include <array>
#include <exception>
#include <optional>

#include "app/editor/editor_support.h"
#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "canvas/editor/mode_support.h"
#include "symbols/editor/symbol_modes.h"
#include "symbols/symbol_deletion.h"

namespace {

using W = DrawingWidget;
using korvel::DeleteMode;

// A row without a status text runs silently: start_delete shows nothing and stop_delete clears
// nothing.
struct DeleteModeRow {
    DeleteMode kind;  // the kinds tried, and their order
    bool W::*flag;
    std::optional<korvel::Text3> status;  // the linear-symbol modes only
};

// In the order of DeleteMode.
constexpr std::array<DeleteModeRow, 8> kDeleteModes = {{
    {DeleteMode::Lawn, &W::lawn_delete_mode, std::nullopt},
    {DeleteMode::Slope, &W::slope_delete_mode,
     korvel::Text3{"Удаление откоса: ЛКМ — удалить, ПКМ — выход.", "Delete slope: LMB delete, RMB exit.",
                   "刪除坡面：左鍵刪除，右鍵退出。"}},
    {DeleteMode::Cliff, &W::cliff_delete_mode,
     korvel::Text3{"Удаление обрыва: ЛКМ — выбрать/удалить, ПКМ — выход.", "Delete cliff: LMB delete, RMB exit.",
                   "刪除懸崖：左鍵刪除，右鍵退出。"}},
    {DeleteMode::Rock, &W::rock_delete_mode,
     korvel::Text3{"Удаление скалы: ЛКМ — удалить, ПКМ — выход.", "Delete rock: LMB delete, RMB exit.",
                   "刪除岩石：左鍵刪除，右鍵退出。"}},
    {DeleteMode::Stones, &W::stone_delete_mode, std::nullopt},
    {DeleteMode::Bushes, &W::bush_delete_mode, std::nullopt},
    {DeleteMode::Grass, &W::grass_delete_mode, std::nullopt},
    {DeleteMode::Forest, &W::forest_delete_mode, std::nullopt},
}};

// The enum value is the array index in row_of, so a swapped pair of rows would arm one mode's flag
// under another mode's picking order. The check stops that at compile time.
static_assert(korvel::rows_in_kind_order(kDeleteModes));

const DeleteModeRow& row_of(korvel::DeleteMode kind) { return kDeleteModes[static_cast<std::size_t>(kind)]; }

// Arms one mode. The others are switched off first, before the new flag is set, so the reset
// cannot clear it and two modes do not compete for the same click.
void start_delete(W& w, korvel::DeleteMode kind) {
    const DeleteModeRow& row = row_of(kind);
    w._deactivate_all_modes();
    w.*row.flag = true;
    w.setCursor(Qt::CrossCursor);
    // The text is chosen for the window's language at the moment of the start; a mode that is
    // already running keeps the text it was started with.
    if (row.status) korvel_modes::show_status(w, in_language(w.parent_window, *row.status));
    w.refresh_view();
}

// Mirrors start_delete. Nothing here depends on the flag being set, so it can be called for a mode
// that is not running; it then still sets the arrow cursor and repaints.
void stop_delete(W& w, korvel::DeleteMode kind) {
    const DeleteModeRow& row = row_of(kind);
    w.*row.flag = false;
    w.setCursor(Qt::ArrowCursor);
    // Cleared only by the modes that set a status themselves, so that ending a silent mode does
    // not wipe a message belonging to something else.
    if (row.status) korvel_modes::clear_status(w);
    w.refresh_view();
}

}  // namespace

// The canvas's named entry points only choose the row; the behaviour shared by the modes belongs
// in start_delete and stop_delete.
void DrawingWidget::start_delete_forest_mode() { start_delete(*this, korvel::DeleteMode::Forest); }
void DrawingWidget::start_delete_grass_mode() { start_delete(*this, korvel::DeleteMode::Grass); }
void DrawingWidget::start_delete_bush_mode() { start_delete(*this, korvel::DeleteMode::Bushes); }
void DrawingWidget::start_delete_stone_mode() { start_delete(*this, korvel::DeleteMode::Stones); }
void DrawingWidget::start_delete_lawn_mode() { start_delete(*this, korvel::DeleteMode::Lawn); }
void DrawingWidget::start_delete_cliff_mode() { start_delete(*this, korvel::DeleteMode::Cliff); }
void DrawingWidget::start_delete_rock_mode() { start_delete(*this, korvel::DeleteMode::Rock); }
void DrawingWidget::start_delete_slope_mode() { start_delete(*this, korvel::DeleteMode::Slope); }

void DrawingWidget::stop_delete_forest_mode() { stop_delete(*this, korvel::DeleteMode::Forest); }
void DrawingWidget::stop_delete_grass_mode() { stop_delete(*this, korvel::DeleteMode::Grass); }
void DrawingWidget::stop_delete_bush_mode() { stop_delete(*this, korvel::DeleteMode::Bushes); }
void DrawingWidget::stop_delete_stone_mode() { stop_delete(*this, korvel::DeleteMode::Stones); }
void DrawingWidget::stop_delete_lawn_mode() { stop_delete(*this, korvel::DeleteMode::Lawn); }
void DrawingWidget::stop_delete_cliff_mode() { stop_delete(*this, korvel::DeleteMode::Cliff); }
void DrawingWidget::stop_delete_rock_mode() { stop_delete(*this, korvel::DeleteMode::Rock); }
void DrawingWidget::stop_delete_slope_mode() { stop_delete(*this, korvel::DeleteMode::Slope); }

// Handles one click of an armed mode. Without a window there is no scene to search, so the click
// is dropped and the mode stays armed, just as after a miss.
void DrawingWidget::symbol_delete_press(korvel::DeleteMode kind, const QPoint& click) {
    if (!parent_window) return;
    // The pick is made in the view as it stands at this click, so zooming or panning between the
    // start and the click does no harm. It runs outside the try block: an exception from picking
    // reaches the caller and leaves the mode armed.
    const auto hit =
        korvel::pick_symbol_for_delete(kind, parent_window->scene, pick_view_of(*this), click.x(), click.y());
    // Nothing under the click: the mode stays armed.
    if (!hit) return;
    // A failing deletion is swallowed; the mode ends all the same.
    try {
        // The kind comes from the hit and not from the mode, since a mode tries several kinds. The
        // index counts within that kind's own list, so the two must be passed on together.
        run_symbol_delete(*parent_window, hit->kind, hit->index);
    } catch (const std::exception&) {
    } catch (...) {
    }
    // One hit uses up the mode: deleting a second symbol needs a new start.
    stop_delete(*this, kind);
}

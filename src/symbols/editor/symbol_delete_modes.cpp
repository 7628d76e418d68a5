// The eight symbol-deletion modes of "Delete symbol". Each mode tries the
// pickers of the nine kinds in its own order; the first that finds a symbol
// decides, that symbol is deleted and the mode ends.
#include <QStatusBar>
#include <array>
#include <exception>
#include <optional>
#include <vector>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "symbols/editor/symbol_kinds.h"

namespace {

using W = DrawingWidget;

// The nine kinds a deletion can remove.
enum class Sym { forest, grass, bush, lawn, stone, cliff, rock, slope, slope_fort };

struct SymbolOps {
    std::optional<std::size_t> (W::*pick)(const QPoint&) const;
    void (*remove)(W&, std::size_t);
};

// Linear symbols go through their delete commands, areas through the
// canvas's deletions.
void delete_linear(W& w, Sym kind, std::size_t index);
template <Sym K>
void linear(W& w, std::size_t index) {
    delete_linear(w, K, index);
}
template <void (W::*F)(std::size_t)>
void area(W& w, std::size_t index) {
    (w.*F)(index);
}

// In the order of Sym.
const std::array<SymbolOps, 9> kSymbolOps = {{
    {&W::_pick_forest_area_at, area<&W::_delete_forest_area>},
    {&W::_pick_grass_area_at, area<&W::_delete_grass_at_index>},
    {&W::_pick_bush_area_at, area<&W::_delete_bush_at_index>},
    {&W::_pick_lawn_area_at, area<&W::_delete_lawn_at_index>},
    {&W::_pick_stone_area_at, area<&W::_delete_stone_at_index>},
    {&W::_pick_cliff_symbol_at, linear<Sym::cliff>},
    {&W::_pick_rock_symbol_at, linear<Sym::rock>},
    {&W::_pick_slope_symbol_at, linear<Sym::slope>},
    {&W::_pick_slope_fortified_symbol_at, linear<Sym::slope_fort>},
}};

void delete_linear(W&, Sym, std::size_t) {}

struct DeleteModeRow {
    SymbolDeleteKind kind;
    bool W::*flag;
    std::optional<SymbolText> status;  // the linear-symbol modes only
    std::vector<Sym> order;            // the kinds tried, in this order
};

using S = Sym;
// In the order of SymbolDeleteKind.
const std::array<DeleteModeRow, 8> kDeleteModes = {{
    {SymbolDeleteKind::forest, &W::forest_delete_mode, std::nullopt, {S::forest, S::grass, S::stone, S::bush, S::lawn}},
    {SymbolDeleteKind::grass,
     &W::grass_delete_mode,
     std::nullopt,
     {S::grass, S::slope, S::cliff, S::rock, S::bush, S::stone, S::lawn, S::forest}},
    {SymbolDeleteKind::bush,
     &W::bush_delete_mode,
     std::nullopt,
     {S::bush, S::slope, S::cliff, S::rock, S::stone, S::lawn, S::grass, S::forest}},
    {SymbolDeleteKind::stone,
     &W::stone_delete_mode,
     std::nullopt,
     {S::stone, S::slope, S::cliff, S::rock, S::lawn, S::bush, S::grass, S::forest}},
    {SymbolDeleteKind::lawn,
     &W::lawn_delete_mode,
     std::nullopt,
     {S::lawn, S::slope_fort, S::slope, S::cliff, S::rock, S::stone, S::bush, S::grass, S::forest}},
    {SymbolDeleteKind::cliff,
     &W::cliff_delete_mode,
     SymbolText{"Удаление обрыва: ЛКМ — выбрать/удалить, ПКМ — выход.", "Delete cliff: LMB delete, RMB exit.",
                "刪除懸崖：左鍵刪除，右鍵退出。"},
     {S::cliff, S::slope_fort, S::slope, S::rock, S::stone, S::bush, S::grass, S::lawn, S::forest}},
    {SymbolDeleteKind::rock,
     &W::rock_delete_mode,
     SymbolText{"Удаление скалы: ЛКМ — удалить, ПКМ — выход.", "Delete rock: LMB delete, RMB exit.",
                "刪除岩石：左鍵刪除，右鍵退出。"},
     {S::rock, S::slope_fort, S::slope, S::cliff, S::stone, S::bush, S::grass, S::lawn, S::forest}},
    {SymbolDeleteKind::slope,
     &W::slope_delete_mode,
     SymbolText{"Удаление откоса: ЛКМ — удалить, ПКМ — выход.", "Delete slope: LMB delete, RMB exit.",
                "刪除坡面：左鍵刪除，右鍵退出。"},
     {S::slope_fort, S::slope, S::cliff, S::rock, S::stone, S::bush, S::grass, S::lawn, S::forest}},
}};

const DeleteModeRow& row_of(SymbolDeleteKind kind) { return kDeleteModes[static_cast<std::size_t>(kind)]; }

QStatusBar* status_bar(W& w) { return w.parent_window ? w.parent_window->statusBar() : nullptr; }

void start_delete(W& w, SymbolDeleteKind kind) {
    const DeleteModeRow& row = row_of(kind);
    w._deactivate_all_modes();
    w.*row.flag = true;
    w.setCursor(Qt::CrossCursor);
    if (row.status)
        if (QStatusBar* bar = status_bar(w)) bar->showMessage(symbol_text(w.parent_window, *row.status));
    w.refresh_view();
}

void stop_delete(W& w, SymbolDeleteKind kind) {
    const DeleteModeRow& row = row_of(kind);
    w.*row.flag = false;
    w.setCursor(Qt::ArrowCursor);
    if (row.status)
        if (QStatusBar* bar = status_bar(w)) bar->clearMessage();
    w.refresh_view();
}

}  // namespace

void DrawingWidget::start_delete_forest_mode() { start_delete(*this, SymbolDeleteKind::forest); }
void DrawingWidget::start_delete_grass_mode() { start_delete(*this, SymbolDeleteKind::grass); }
void DrawingWidget::start_delete_bush_mode() { start_delete(*this, SymbolDeleteKind::bush); }
void DrawingWidget::start_delete_stone_mode() { start_delete(*this, SymbolDeleteKind::stone); }
void DrawingWidget::start_delete_lawn_mode() { start_delete(*this, SymbolDeleteKind::lawn); }
void DrawingWidget::start_delete_cliff_mode() { start_delete(*this, SymbolDeleteKind::cliff); }
void DrawingWidget::start_delete_rock_mode() { start_delete(*this, SymbolDeleteKind::rock); }
void DrawingWidget::start_delete_slope_mode() { start_delete(*this, SymbolDeleteKind::slope); }

void DrawingWidget::stop_delete_forest_mode() { stop_delete(*this, SymbolDeleteKind::forest); }
void DrawingWidget::stop_delete_grass_mode() { stop_delete(*this, SymbolDeleteKind::grass); }
void DrawingWidget::stop_delete_bush_mode() { stop_delete(*this, SymbolDeleteKind::bush); }
void DrawingWidget::stop_delete_stone_mode() { stop_delete(*this, SymbolDeleteKind::stone); }
void DrawingWidget::stop_delete_lawn_mode() { stop_delete(*this, SymbolDeleteKind::lawn); }
void DrawingWidget::stop_delete_cliff_mode() { stop_delete(*this, SymbolDeleteKind::cliff); }
void DrawingWidget::stop_delete_rock_mode() { stop_delete(*this, SymbolDeleteKind::rock); }
void DrawingWidget::stop_delete_slope_mode() { stop_delete(*this, SymbolDeleteKind::slope); }

void DrawingWidget::symbol_delete_press(SymbolDeleteKind kind, const QPoint& click) {
    for (Sym sym : row_of(kind).order) {
        const SymbolOps& ops = kSymbolOps[static_cast<std::size_t>(sym)];
        const std::optional<std::size_t> index = (this->*ops.pick)(click);
        if (!index) continue;
        // A failing deletion is swallowed; the mode ends all the same.
        try {
            ops.remove(*this, *index);
        } catch (const std::exception&) {
        } catch (...) {
        }
        stop_delete(*this, kind);
        return;
    }
    // Nothing under the click: the mode stays armed.
}

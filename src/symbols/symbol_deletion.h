#pragma once
// "Delete symbol": which deletion mode the command arms, the order in
// which each mode tries the kinds under the click, and the delete command
// of a picked symbol.
//
// Usage (the canvas, on a left click in the armed mode):
//   std::optional<korvel::DeleteMode> mode = korvel::choose_delete_mode(scene);  // absent: no symbols at all
//   ...
//   if (auto hit = korvel::pick_symbol_for_delete(*mode, scene, pick_view, x, y)) {
//       if (korvel::CommandPtr cmd = korvel::make_symbol_delete_command(hit->kind, scene, project, hit->index,
//       repaint))
//           history.execute_command(std::move(cmd));
//       stop the mode;
//   }   // no hit: the mode stays armed
#include <functional>
#include <optional>
#include <span>

#include "model/command.h"
#include "symbols/symbol_kinds.h"
#include "symbols/symbol_picking.h"

namespace korvel {

// The first mode that applies: lawns exist → Lawn; else slopes of either
// kind → Slope; else cliffs, rocks, stones, bushes, grass, forest. Absent
// when all nine lists are empty.
std::optional<DeleteMode> choose_delete_mode(const Scene& scene);

// The kinds a mode tries, in order (not every mode tries all nine).
std::span<const SymbolKind> delete_try_order(DeleteMode mode);

// The index of the symbol of `kind` under the click, by the kind's picker.
std::optional<std::size_t> pick_symbol(SymbolKind kind, const Scene& scene, const PickView& view, double x, double y);

struct SymbolHit {
    SymbolKind kind;
    std::size_t index;
};
// The first kind of the mode's order whose picker finds a symbol.
std::optional<SymbolHit> pick_symbol_for_delete(DeleteMode mode, const Scene& scene, const PickView& view, double x,
                                                double y);

// The kind's delete command for `index`. For the area kinds but forest an
// index outside the list gives no command (nothing to run); the linear
// kinds and forest always give one (it changes nothing for such an index).
CommandPtr make_symbol_delete_command(SymbolKind kind, Scene& scene, ProjectState& project, std::size_t index,
                                      std::function<void()> repaint = {});

}  // namespace korvel

#pragma once
// The undoable creation and deletion of map symbols.
//
// Usage (a finished capture; see linear_strokes.h for make_linear_symbol):
//   history.execute_command(std::make_unique<korvel::CliffCreateCommand>(scene, project, *symbol, repaint));
//   history.execute_command(std::make_unique<korvel::AreaSymbolAddCommand>(
//       korvel::AreaKind::Forest, scene, project, korvel::AreaSymbol{contour}, repaint));
// Usage (deleting a picked symbol):
//   history.execute_command(std::make_unique<korvel::SlopeDeleteCommand>(scene, project, index, repaint));
//   // or, for any kind, make_symbol_delete_command in symbol_deletion.h
//
// Every execute and undo marks the project modified and calls `repaint`
// (may be empty). A delete command holds the record it removed and undo
// puts it back at the same index, so redo removes the very same record.
// Creating a cliff also appends its edge record (type "cliff", the very
// edge lists) to structural_lines; deleting it removes that record too and
// undo puts the record back where it was.
#include <functional>

#include "model/scene.h"
#include "model/scene_command.h"
#include "symbols/symbol_kinds.h"

namespace korvel {

class LinearSymbolCreateCommand : public SceneCommand {
public:
    LinearSymbolCreateCommand(LinearKind kind, Scene& scene, ProjectState& project, LinearSymbol symbol,
                              std::function<void()> repaint = {});
    void execute() override;
    void undo() override;
    LinearKind kind() const { return kind_; }
    const LinearSymbol& symbol() const { return symbol_; }

protected:
    std::string class_name() const override;

private:
    LinearKind kind_;
    LinearSymbol symbol_;
    std::size_t index_ = 0;
};

class LinearSymbolDeleteCommand : public SceneCommand {
public:
    LinearSymbolDeleteCommand(LinearKind kind, Scene& scene, ProjectState& project, std::size_t index,
                              std::function<void()> repaint = {});
    void execute() override;
    void undo() override;
    LinearKind kind() const { return kind_; }
    std::size_t index() const { return index_; }

protected:
    std::string class_name() const override;

private:
    LinearKind kind_;
    std::size_t index_;
    std::optional<LinearSymbol> held_;
    std::optional<std::pair<std::size_t, StructuralLine>> held_record_;  // cliffs: the edge record and its index
};

// The eight linear-symbol commands by their own names.
struct CliffCreateCommand : LinearSymbolCreateCommand {
    CliffCreateCommand(Scene& s, ProjectState& p, LinearSymbol sym, std::function<void()> r = {})
        : LinearSymbolCreateCommand(LinearKind::Cliff, s, p, std::move(sym), std::move(r)) {}
};
struct RockCreateCommand : LinearSymbolCreateCommand {
    RockCreateCommand(Scene& s, ProjectState& p, LinearSymbol sym, std::function<void()> r = {})
        : LinearSymbolCreateCommand(LinearKind::Rock, s, p, std::move(sym), std::move(r)) {}
};
struct SlopeCreateCommand : LinearSymbolCreateCommand {
    SlopeCreateCommand(Scene& s, ProjectState& p, LinearSymbol sym, std::function<void()> r = {})
        : LinearSymbolCreateCommand(LinearKind::Slope, s, p, std::move(sym), std::move(r)) {}
};
struct SlopeFortifiedCreateCommand : LinearSymbolCreateCommand {
    SlopeFortifiedCreateCommand(Scene& s, ProjectState& p, LinearSymbol sym, std::function<void()> r = {})
        : LinearSymbolCreateCommand(LinearKind::SlopeFortified, s, p, std::move(sym), std::move(r)) {}
};
struct CliffDeleteCommand : LinearSymbolDeleteCommand {
    CliffDeleteCommand(Scene& s, ProjectState& p, std::size_t i, std::function<void()> r = {})
        : LinearSymbolDeleteCommand(LinearKind::Cliff, s, p, i, std::move(r)) {}
};
struct RockDeleteCommand : LinearSymbolDeleteCommand {
    RockDeleteCommand(Scene& s, ProjectState& p, std::size_t i, std::function<void()> r = {})
        : LinearSymbolDeleteCommand(LinearKind::Rock, s, p, i, std::move(r)) {}
};
struct SlopeDeleteCommand : LinearSymbolDeleteCommand {
    SlopeDeleteCommand(Scene& s, ProjectState& p, std::size_t i, std::function<void()> r = {})
        : LinearSymbolDeleteCommand(LinearKind::Slope, s, p, i, std::move(r)) {}
};
struct SlopeFortifiedDeleteCommand : LinearSymbolDeleteCommand {
    SlopeFortifiedDeleteCommand(Scene& s, ProjectState& p, std::size_t i, std::function<void()> r = {})
        : LinearSymbolDeleteCommand(LinearKind::SlopeFortified, s, p, i, std::move(r)) {}
};

// Adding an area ("Лес", "Трава", "Кусты", "Газон", "Камни"): appended to
// the kind's list; undo removes the last record holding the same point
// references in the same order.
class AreaSymbolAddCommand : public SceneCommand {
public:
    AreaSymbolAddCommand(AreaKind kind, Scene& scene, ProjectState& project, AreaSymbol area,
                         std::function<void()> repaint = {});
    void execute() override;
    void undo() override;
    AreaKind kind() const { return kind_; }

protected:
    std::string class_name() const override;  // "_AddForest" …

private:
    AreaKind kind_;
    AreaSymbol area_;
};

// Deleting an area ("Удалить условный знак"); an index outside the list
// changes nothing.
class AreaSymbolDeleteCommand : public SceneCommand {
public:
    AreaSymbolDeleteCommand(AreaKind kind, Scene& scene, ProjectState& project, std::size_t index,
                            std::function<void()> repaint = {});
    void execute() override;
    void undo() override;
    AreaKind kind() const { return kind_; }
    std::size_t index() const { return index_; }

protected:
    std::string class_name() const override;  // "_DelForest" …

private:
    AreaKind kind_;
    std::size_t index_;
    std::optional<AreaSymbol> held_;
};

// The name of every area kind's delete command (the other names stand in
// the kinds' rows, symbols/symbol_kinds.h).
inline constexpr const char* kAreaDeleteName = "Удалить условный знак";

}  // namespace korvel

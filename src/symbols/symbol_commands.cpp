#include "symbols/symbol_commands.h"

#include <algorithm>
#include <cstdio>

namespace korvel {

namespace {

bool is_edge_record_of(const StructuralLine& r, const LinearSymbol& s) {
    return r.is_cliff_record() && r.upper == s.upper && r.lower == s.lower;
}

// Room for one more element, growing geometrically, so that two lists
// changed together either both change or neither does.
template <class T>
void make_room(std::vector<T>& v) {
    if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(4, 2 * v.size()));
}

template <class T>
void insert_at(std::vector<T>& v, std::size_t index, const T& value) {
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(std::min(index, v.size())), value);
}

}  // namespace

// ---------------------------------------------------------------------------

LinearSymbolCreateCommand::LinearSymbolCreateCommand(LinearKind kind, Scene& scene, ProjectState& project,
                                                     LinearSymbol symbol, std::function<void()> repaint)
    : SceneCommand(linear_info(kind).create_name, scene, &project, std::move(repaint)),
      kind_(kind),
      symbol_(std::move(symbol)) {}

std::string LinearSymbolCreateCommand::class_name() const { return linear_info(kind_).create_class; }

void LinearSymbolCreateCommand::execute() {
    auto& list = linear_symbols(scene_, kind_);
    // Room first, so that the symbol and its edge record go in together.
    make_room(list);
    if (kind_ == LinearKind::Cliff) make_room(scene_.structural_lines);
    index_ = list.size();
    list.push_back(symbol_);
    if (kind_ == LinearKind::Cliff) {
        StructuralLine record;
        record.type = "cliff";
        record.upper = symbol_.upper;
        record.lower = symbol_.lower;
        scene_.structural_lines.push_back(std::move(record));
    }
    changed();
}

void LinearSymbolCreateCommand::undo() {
    auto& list = linear_symbols(scene_, kind_);
    if (index_ < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index_));
    if (kind_ == LinearKind::Cliff) {
        auto& lines = scene_.structural_lines;
        const auto it = std::find_if(lines.rbegin(), lines.rend(),
                                     [&](const StructuralLine& r) { return is_edge_record_of(r, symbol_); });
        if (it != lines.rend()) lines.erase(std::next(it).base());
    }
    changed();
}

// ---------------------------------------------------------------------------

LinearSymbolDeleteCommand::LinearSymbolDeleteCommand(LinearKind kind, Scene& scene, ProjectState& project,
                                                     std::size_t index, std::function<void()> repaint)
    : SceneCommand(linear_info(kind).delete_name, scene, &project, std::move(repaint)), kind_(kind), index_(index) {}

std::string LinearSymbolDeleteCommand::class_name() const { return linear_info(kind_).delete_class; }

void LinearSymbolDeleteCommand::execute() {
    auto& list = linear_symbols(scene_, kind_);
    held_.reset();
    held_record_.reset();
    if (index_ >= list.size()) return;  // nothing changes, nothing is reported
    held_ = list[index_];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index_));
    if (kind_ == LinearKind::Cliff) {
        // The deleted cliff's own edge record; a cliff without one (read from
        // a project file, where the records come back as empty lines) takes
        // the first cliff record, so that one record goes per cliff.
        auto& lines = scene_.structural_lines;
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const StructuralLine& r) { return is_edge_record_of(r, *held_); });
        if (it == lines.end())
            it = std::find_if(lines.begin(), lines.end(), [](const StructuralLine& r) { return r.is_cliff_record(); });
        if (it != lines.end()) {
            held_record_.emplace(static_cast<std::size_t>(it - lines.begin()), *it);
            lines.erase(it);
        }
    }
    if (kind_ == LinearKind::SlopeFortified)
        std::printf("DEBUG: SlopeFortifiedDeleteCommand removed index=%zu; remaining=%zu\n", index_, list.size());
    changed();
}

void LinearSymbolDeleteCommand::undo() {
    if (!held_) return;  // the index was outside the list: undo changes nothing
    auto& list = linear_symbols(scene_, kind_);
    make_room(list);
    if (held_record_) make_room(scene_.structural_lines);
    insert_at(list, index_, *held_);
    if (held_record_) insert_at(scene_.structural_lines, held_record_->first, held_record_->second);
    changed();
}

// ---------------------------------------------------------------------------

AreaSymbolAddCommand::AreaSymbolAddCommand(AreaKind kind, Scene& scene, ProjectState& project, AreaSymbol area,
                                           std::function<void()> repaint)
    : SceneCommand(area_info(kind).title.ru, scene, &project, std::move(repaint)),
      kind_(kind),
      area_(std::move(area)) {}

std::string AreaSymbolAddCommand::class_name() const { return std::string("_Add") + area_info(kind_).class_word; }

void AreaSymbolAddCommand::execute() {
    area_symbols(scene_, kind_).push_back(area_);
    changed();
}

void AreaSymbolAddCommand::undo() {
    auto& list = area_symbols(scene_, kind_);
    const auto it =
        std::find_if(list.rbegin(), list.rend(), [&](const AreaSymbol& a) { return a.contour == area_.contour; });
    if (it != list.rend()) list.erase(std::next(it).base());
    changed();
}

// ---------------------------------------------------------------------------

AreaSymbolDeleteCommand::AreaSymbolDeleteCommand(AreaKind kind, Scene& scene, ProjectState& project, std::size_t index,
                                                 std::function<void()> repaint)
    : SceneCommand(kAreaDeleteName, scene, &project, std::move(repaint)), kind_(kind), index_(index) {}

std::string AreaSymbolDeleteCommand::class_name() const { return std::string("_Del") + area_info(kind_).class_word; }

void AreaSymbolDeleteCommand::execute() {
    auto& list = area_symbols(scene_, kind_);
    held_.reset();
    if (index_ >= list.size()) return;
    held_ = list[index_];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index_));
    changed();
}

void AreaSymbolDeleteCommand::undo() {
    if (!held_) return;
    insert_at(area_symbols(scene_, kind_), index_, *held_);
    changed();
}

}  // namespace korvel

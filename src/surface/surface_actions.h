#pragma once
// What the Surface menu entries "Create boundary automatically" and
// "Build/Rebuild TIN surface" decide and tell the user, without any widget:
// a handler (or the batch tool) shows the texts and executes the command.
//
// Usage in a handler:
//   if (!check_project_exists()) return;
//   auto plan = korvel::plan_auto_boundary(scene, project, repaint);
//   if (plan.outcome != korvel::AutoBoundaryPlan::Outcome::Ready) { show(plan.message); return; }
//   if (!history.execute_command(std::move(plan.command))) { show(auto_boundary_error_message(...)); return; }
//   set_last_command(plan.last_command_label, /*repeat after undo*/ false);
//   show(plan.message);  // "Done", with the number of ring points
//
//   status(korvel::build_tin_start_status());
//   auto tin = korvel::plan_build_tin(scene, project, repaint);
//   if (tin.outcome != korvel::BuildTinPlan::Outcome::Ready) { show(tin.message); return; }
//   if (!history.execute_command(std::move(tin.command))) { show(build_tin_error_message(...)); return; }
//   set_last_command(tin.last_command_label, false); project.project_dirty = true;
//   status(tin.done_status);
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "model/language.h"
#include "model/scene.h"
#include "surface/build_tin_command.h"
#include "surface/create_contour_command.h"

namespace korvel {

enum class MessageKind { None, Information, Warning, Critical };

struct UserMessage {
    MessageKind kind = MessageKind::None;
    Tr3 title;
    Tr3 text;
};

// The warning shown when no project is open.
UserMessage project_not_open_message();

struct AutoBoundaryPlan {
    enum class Outcome { ProjectNotOpen, NotEnoughPoints, HullFailed, Error, Ready };
    Outcome outcome = Outcome::Error;
    // For Ready, the information box to show once the command has run;
    // otherwise the warning or error that ends the entry.
    UserMessage message;
    PointList ring;
    std::unique_ptr<CreateContourCommand> command;  // Ready only
    Tr3 last_command_label;                         // Ready only; repeat after undo not allowed
};
AutoBoundaryPlan plan_auto_boundary(Scene& scene, const ProjectState& project, std::function<void()> repaint = {});
// The error box of the entry with a failure's text.
UserMessage auto_boundary_error_message(const std::string& what);

struct BuildTinPlan {
    enum class Outcome { ProjectNotOpen, NotEnoughPoints, NoBoundary, NoTriangles, Failed, Ready };
    Outcome outcome = Outcome::Failed;
    UserMessage message;                       // the box that ends the entry (not for Ready)
    std::unique_ptr<BuildTINCommand> command;  // Ready only
    std::size_t triangle_count = 0;
    std::size_t area_count = 0;  // boundaries of at least 3 points
    Tr3 done_status;             // status bar text after the command ran (Russian in every language)
    Tr3 last_command_label;      // repeat after undo not allowed
};
// The status bar text shown while the build runs.
Tr3 build_tin_start_status();
BuildTinPlan plan_build_tin(Scene& scene, ProjectState& project, std::function<void()> repaint = {});
// The error box of the build with a failure's text (Russian in every language).
UserMessage build_tin_error_message(const std::string& what);

// "{n}" in every language of the text replaced by the value.
Tr3 fill_placeholder(const Tr3& text, const std::string& placeholder, const std::string& value);

}  // namespace korvel

#pragma once
// A project as the batch tool holds it between reading and writing: the
// scene, the project state, the view toggles and settings that go back into
// the file, and a command history so that every change runs as the same
// command the editor would execute.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/project_document.h"
#include "model/command.h"
#include "model/language.h"

namespace korvel::batch {

struct BatchProject {
    ProjectDocument doc;     // scene, project state, view toggles, settings
    CommandHistory history;  // every change runs as the editor's command
    std::string last_error;  // of the last command whose execution failed

    BatchProject();
    Scene& scene() { return doc.scene; }
    ProjectState& project() { return doc.project; }
};

// Reads a project file as the editor's Open does. On failure prints the
// editor's load-error text and returns false.
bool load_batch_project(const std::string& path, BatchProject& p, Language lang, std::ostream& err);

// Writes the project as the editor's Save does (contours computed first when
// the TIN has none), atomically. On failure prints the save-error text.
bool save_batch_project(BatchProject& p, const std::filesystem::path& target, Language lang, std::ostream& err);

// The `key: value` lines of `korvel-batch info`.
std::string project_info_text(const Scene& scene, const ProjectState& project);

// Whether the scene is large enough for progress lines.
bool progress_is_large(const Scene& scene);

}  // namespace korvel::batch

#pragma once
// What the commands that edit the scene hold: the scene, the project whose
// modified flag they set (not every command has one: the history's hook
// marks the project modified after every command in any case), and the
// repaint they call after each execute and undo (may be empty).
#include <functional>
#include <string>
#include <utility>

#include "model/command.h"
#include "model/scene.h"

namespace korvel {

class SceneCommand : public Command {
protected:
    SceneCommand(std::string name, Scene& scene, ProjectState* project, std::function<void()> repaint)
        : Command(std::move(name)), scene_(scene), project_(project), repaint_(std::move(repaint)) {}

    void repaint() const {
        if (repaint_) repaint_();
    }
    // Marks the project modified and repaints.
    void changed() {
        if (project_) project_->project_dirty = true;
        repaint();
    }

    Scene& scene_;
    ProjectState* const project_;  // null: a command without a project

private:
    std::function<void()> repaint_;
};

}  // namespace korvel

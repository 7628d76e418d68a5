#pragma once
// Lets the shortcut of one action of a window reach the action wherever the
// keyboard focus is in that window. A text field that would take the same
// keys for itself (with the X11 key bindings Ctrl+E moves to the end of the
// line) does not get them; outside the window nothing changes.
//
//   new ShortcutAnywhere(main_window, edit_edge_action);   // owned by the window
#include <QObject>

class QAction;
class QWidget;

namespace korvel_shell {

class ShortcutAnywhere : public QObject {
public:
    ShortcutAnywhere(QWidget* window, QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QAction* action_;
};

}  // namespace korvel_shell

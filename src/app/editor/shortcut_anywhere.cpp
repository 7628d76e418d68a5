#include "app/editor/shortcut_anywhere.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace korvel_shell {

ShortcutAnywhere::ShortcutAnywhere(QWidget* window, QAction* action)
    : QObject(window), window_(window), action_(action) {
    // Before the focus widget's own handling of the key.
    qApp->installEventFilter(this);
}

bool ShortcutAnywhere::eventFilter(QObject* watched, QEvent* event) {
    // A widget that accepts the override keeps the keys from every shortcut;
    // left unaccepted, the shortcut map hands them to the action.
    if (event->type() != QEvent::ShortcutOverride || !action_ || !action_->isEnabled()) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(static_cast<int>(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    if (action_->shortcut().isEmpty() || action_->shortcut().matches(pressed) != QKeySequence::ExactMatch)
        return false;
    event->ignore();
    return true;
}

}  // namespace korvel_shell

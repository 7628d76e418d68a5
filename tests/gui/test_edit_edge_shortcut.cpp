// Ctrl+E, the shortcut of "Edit edge", works anywhere in the window: before
// the canvas ever had the keyboard focus, and while a toolbar field has it.
// A text field's own Ctrl+E does not swallow it: with the X11 key bindings
// (xcb, as on a Linux desktop) a line edit takes Ctrl+E for the end of the
// line; offscreen it has no such binding, so the test gives the fields one
// that behaves alike. CTest runs the test both offscreen and under Xvfb.
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "surface_fixture.h"

namespace {

// A line edit's X11 binding of Ctrl+E: it claims the keys before any
// shortcut (ShortcutOverride accepted) and moves the cursor to the end.
struct EndOfLineOnCtrlE : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_E || key->modifiers() != Qt::ControlModifier) return false;
        if (event->type() == QEvent::KeyPress) static_cast<QLineEdit*>(watched)->end(false);
        event->accept();
        return true;
    }
};

struct EditEdgeShortcut : SurfaceFlow {
    EndOfLineOnCtrlE end_of_line;
    void SetUp() override {
        SurfaceFlow::SetUp();
        for (QLineEdit* field : {w->scale_input, w->height_input, w->step_input}) field->installEventFilter(&end_of_line);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
};

}  // namespace

TEST_F(EditEdgeShortcut, WorksWhereverTheKeyboardFocusIs) {
    open_project();
    QSignalSpy fired(w->edit_edge_action, &QAction::triggered);
    struct Case {
        const char* where;
        QWidget* focus;  // nullptr: no widget has the focus
    } cases[] = {
        {"no focus", nullptr},
        {"scale field", w->scale_input},
        {"contour interval field", w->height_input},
        {"index step field", w->step_input},
        {"canvas", canvas},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        if (c.focus) {
            c.focus->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), c.focus);
        } else if (QWidget* f = QApplication::focusWidget()) {
            f->clearFocus();
        }
        QWidget* target = c.focus ? c.focus : static_cast<QWidget*>(w.get());
        auto* field = qobject_cast<QLineEdit*>(c.focus);
        if (field) {
            field->setText("1000");
            field->setCursorPosition(1);
        }
        QTest::keyClick(target, Qt::Key_E, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(fired.count(), ++expected);
        if (field) {
            EXPECT_EQ(field->text(), "1000");
            EXPECT_EQ(field->cursorPosition(), 1);  // the field's own Ctrl+E did not run
        }
        canvas->stop_all_modes();
    }
}

// Outside the shortcut's own keys the fields keep theirs.
TEST_F(EditEdgeShortcut, TheFieldsKeepTheirOtherKeys) {
    open_project();
    QSignalSpy fired(w->edit_edge_action, &QAction::triggered);
    w->scale_input->setFocus(Qt::OtherFocusReason);
    w->scale_input->setText("1000");
    w->scale_input->setCursorPosition(0);
    QTest::keyClick(w->scale_input, Qt::Key_End);
    QTest::keyClicks(w->scale_input, "5");
    EXPECT_EQ(w->scale_input->text(), "10005");
    QTest::keyClick(w->scale_input, Qt::Key_A, Qt::ControlModifier);  // select all, the field's own
    QTest::keyClicks(w->scale_input, "500");
    EXPECT_EQ(w->scale_input->text(), "500");
    EXPECT_EQ(fired.count(), 0);
}

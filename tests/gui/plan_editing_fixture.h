#pragma once
// A main window with an open project and its own canvas at a fixed 800 × 600
// (the window is not shown, so no layout moves it). Message boxes, the
// canvas's context menus and the modes' dialogs are answered by the test:
// boxes from a queue of buttons, menus by the text of the entry to choose
// (none: dismissed), dialogs by a function. Clicks are real mouse events at
// the screen positions of world points.
//
// The plan: east 1000…1100, north 2000…2050, so the base scale is 7 pixels
// per metre and a whole world metre lands on a whole pixel; (1000, 2000)
// sits at (50, 550).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

#include "app/editor/main_window.h"
#include "canvas/editor/drawing_widget.h"
#include "surface/surface_actions.h"

struct PlanBox {
    QString title, text;
    QMessageBox::Icon icon;
};

struct PlanEditing : ::testing::Test {
    QTemporaryDir dir;
    QString old_cwd = QDir::currentPath();
    std::unique_ptr<MainWindow> w;
    DrawingWidget* canvas = nullptr;
    std::vector<PlanBox> boxes;
    std::deque<int> answers;           // buttons for the boxes, in order (else Ok / No)
    std::deque<QString> menu_choices;  // entries to choose in the next menus
    std::vector<QStringList> menus;    // every menu shown: its entries, " [off]" when disabled
    std::function<int(QInputDialog&)> on_dialog = [](QInputDialog&) { return int(QDialog::Rejected); };
    int dialogs = 0;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        w = std::make_unique<MainWindow>();
        canvas = w->drawing_widget;
        canvas->resize(800, 600);
        w->message_box_hook = [this](QMessageBox& box) {
            boxes.push_back({box.windowTitle(), box.text(), box.icon()});
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            return int(box.icon() == QMessageBox::Question ? QMessageBox::No : QMessageBox::Ok);
        };
        w->context_menu_hook = [this](QMenu& menu) -> QAction* {
            QStringList entries;
            for (QAction* a : menu.actions())
                entries << (a->isSeparator() ? QStringLiteral("---") : a->text() + (a->isEnabled() ? "" : " [off]"));
            menus.push_back(entries);
            if (menu_choices.empty()) return nullptr;
            const QString wanted = menu_choices.front();
            menu_choices.pop_front();
            for (QAction* a : menu.actions())
                if (a->text() == wanted) return a;
            ADD_FAILURE() << "no entry " << wanted.toStdString();
            return nullptr;
        };
        w->dialog_hook = [this](QDialog& dialog) {
            ++dialogs;
            auto* input = qobject_cast<QInputDialog*>(&dialog);
            EXPECT_TRUE(input);
            return input ? on_dialog(*input) : int(QDialog::Rejected);
        };
        w->project.project_name = "Участок";
        w->project.project_folder = dir.path().toStdString();
    }
    void TearDown() override {
        w.reset();
        QDir::setCurrent(old_cwd);
    }

    korvel::Scene& scene() { return w->scene; }
    korvel::PointRef add(const char* name, double north, double east, double height) {
        auto p = korvel::make_point(name, north, east, height);
        scene().points.push_back(p);
        return p;
    }
    // The corners that fix the extent: (2000, 1000) and (2050, 1100).
    void add_extent() {
        add("SW", 2000, 1000, 0);
        add("NE", 2050, 1100, 0);
    }
    QPoint at(double north, double east) {
        auto pos = canvas->world_to_screen_coordinates(std::pair{north, east});
        EXPECT_TRUE(pos);
        return pos.value_or(QPoint(-1, -1));
    }
    QPoint at(const korvel::PointRef& p) { return at(p->north, p->east); }
    void click(QPoint pos, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(canvas, button, {}, pos); }
    void move(QPoint pos) {
        QMouseEvent event(QEvent::MouseMove, pos, canvas->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    QString status() { return w->statusBar()->currentMessage(); }

    // The automatic boundary and the TIN inside it, as the Surface menu makes them.
    void build_tin() {
        auto ring = korvel::plan_auto_boundary(scene(), w->project);
        ASSERT_EQ(ring.outcome, korvel::AutoBoundaryPlan::Outcome::Ready);
        ASSERT_TRUE(w->execute_command(std::move(ring.command)));
        rebuild_tin();
    }
    void rebuild_tin() {
        auto tin = korvel::plan_build_tin(scene(), w->project);
        ASSERT_EQ(tin.outcome, korvel::BuildTinPlan::Outcome::Ready);
        ASSERT_TRUE(w->execute_command(std::move(tin.command)));
    }
    bool in_points(const korvel::PointRef& p) {
        return std::find(scene().points.begin(), scene().points.end(), p) != scene().points.end();
    }
};

// Surface → "Volume against a level": the entry follows the TIN, the dialog
// computes as the level is typed and the region chosen, and Copy puts the
// figures on the clipboard.
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "surface/editor/volume_dialog.h"
#include "surface/volume_plan.h"
#include "look_support.h"
#include "surface_fixture.h"

namespace {

// Helpers shared by the volume tests. Both go through the window's own menu and entries rather
// than setting the scene by hand.
struct VolumeFlow : SurfaceFlow {
    // Opens the Surface menu as the user would and reports whether the
    // volume entry is enabled.
    bool entry_enabled() {
        // popup() returns at once, where exec() would wait for the user. The events are then
        // processed so that the menu has really opened before the entry's state is read.
        w->surface_menu->popup(w->mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
        const bool enabled = w->volume_action->isEnabled();
        w->surface_menu->hide();
        return enabled;
    }
    void build_surface() {
        open_project();
        load_sample();
        // The boundary has to come first, as the TIN build refuses without one.
        w->menu_surface_create_contour_auto();
        w->menu_surface_build_tin();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_FALSE(w->scene.tin_triangles.empty());
        boxes.clear();
    }
};

TEST_F(VolumeFlow, EntryNeedsATinAndRefusesWithoutOne) {
    open_project();
    load_sample();
    EXPECT_FALSE(entry_enabled());
    boxes.clear();
    // The direct call goes round the disabled menu entry, so the handler's own check is what
    // answers.
    w->menu_surface_volume();  // reached another way, it still refuses
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Нет поверхности"));

    w->menu_surface_create_contour_auto();
    w->menu_surface_build_tin();
    EXPECT_TRUE(entry_enabled());
}

TEST_F(VolumeFlow, DialogFollowsTheLevelAndTheRegionAndCopies) {
    build_surface();
    std::vector<korvel::VolumePlan> seen;
    QString copied;
    QString default_level;
    QStringList regions;
    // The hook stands in for the user and runs inside menu_surface_volume(). What it sees is
    // stored in the variables above and checked once the call has returned.
    w->dialog_hook = [&](QDialog& dialog) {
        auto* v = qobject_cast<VolumeDialog*>(&dialog);
        EXPECT_NE(v, nullptr);
        // ASSERT cannot be used here, because it returns nothing while the lambda must return an
        // int. Hence an EXPECT and a plain return.
        if (!v) return 0;
        default_level = v->level_edit()->text();
        seen.push_back(v->plan());
        for (int i = 0; i < v->region_box()->count(); ++i) regions << v->region_box()->itemText(i);

        v->level_edit()->selectAll();
        QTest::keyClicks(v->level_edit(), "12,5x");  // not a number: no figures, Copy disabled
        seen.push_back(v->plan());
        EXPECT_FALSE(v->copy_button()->isEnabled());
        // Removes the x and leaves "12,5", which is read as 12.5: a comma serves as the decimal
        // sign.
        QTest::keyClick(v->level_edit(), Qt::Key_Backspace);
        seen.push_back(v->plan());

        v->region_box()->setCurrentIndex(1);
        seen.push_back(v->plan());
        QTest::mouseClick(v->copy_button(), Qt::LeftButton);
        copied = QApplication::clipboard()->text();
        return 1;
    };
    w->menu_surface_volume();
    // In order: the default level, the bad text, 12.5 over the whole TIN, 12.5 within the
    // boundary. The assert also stops the test if the hook left early, before seen[3] is read.
    ASSERT_EQ(seen.size(), 4u);

    const double lowest = *korvel::lowest_tin_height(w->scene.tin_triangles);
    EXPECT_EQ(default_level.toDouble(), lowest);
    ASSERT_TRUE(seen[0].ready);
    EXPECT_NEAR(seen[0].figures.fill, 0.0, 1e-6);  // nothing lies below the lowest corner
    EXPECT_GT(seen[0].figures.cut, 0.0);

    EXPECT_FALSE(seen[1].ready);
    ASSERT_TRUE(seen[2].ready);
    EXPECT_EQ(seen[2].level, 12.5);
    // Computed from "12.5" with a point. The figures must match exactly, not nearly, since the
    // dialog should reach the same plan from the same level.
    const auto whole = korvel::plan_volume(w->scene, "12.5");
    EXPECT_EQ(seen[2].figures.cut, whole.figures.cut);
    EXPECT_EQ(seen[2].figures.fill, whole.figures.fill);

    ASSERT_EQ(regions.size(), 2);  // the whole TIN, then the one boundary with its area
    EXPECT_EQ(regions[0], QStringLiteral("Вся TIN-поверхность"));
    EXPECT_TRUE(regions[1].startsWith(QStringLiteral("Контур 1 ("))) << regions[1].toStdString();
    // Region 1 is the first boundary, matching index 1 of the region box; without the argument the
    // whole TIN is measured.
    const auto in_boundary = korvel::plan_volume(w->scene, "12.5", 1);
    EXPECT_EQ(seen[3].figures.cut, in_boundary.figures.cut);

    EXPECT_TRUE(copied.contains(QStringLiteral("Уровень, м: 12.500"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QString::number(in_boundary.figures.cut, 'f', 3)));
    EXPECT_EQ(copied.count(QLatin1Char('\n')), 8);
}

TEST_F(VolumeFlow, TextsFollowTheInterfaceLanguage) {
    build_surface();
    for (auto [language, title, copy] : {std::tuple{"English", "Volume against a level", "Copy"},
                                         std::tuple{"中文", "相對於標高的體積", "複製"}}) {
        w->language = QString::fromUtf8(language);
        QString shown_title, shown_copy;
        // Set anew on each pass, because it refers to the strings declared in this pass.
        w->dialog_hook = [&](QDialog& dialog) {
            shown_title = dialog.windowTitle();
            shown_copy = static_cast<VolumeDialog&>(dialog).copy_button()->text();
            // Shown and given its events before the grab, so that the picture is of a laid-out
            // dialog. The pixel count then rules out an empty one.
            dialog.show();
            QApplication::processEvents();
            const QImage shot = dialog.grab().toImage();
            EXPECT_GT(look_test::drawn_pixels(shot), 200);
            look_test::keep_shot(shot, QStringLiteral("volume_dialog_") + (w->is_dark_theme ? "dark_" : "light_") +
                                           QString::fromUtf8(language));
            dialog.hide();
            return 1;
        };
        // Toggled before each dialog, so the two passes cover both themes, one language in each.
        w->toggle_theme();
        w->menu_surface_volume();
        EXPECT_EQ(shown_title, QString::fromUtf8(title));
        EXPECT_EQ(shown_copy, QString::fromUtf8(copy));
    }
}

}  // namespace

// The context menu of a right press without a mode: its two entries, the
// rewrites of the undo entry's name and the display table.
#include <QAction>
#include <QMenu>

#include "canvas/editor/view_commands.h"
#include "test_canvas_fixture.h"

namespace {

// Carries nothing but a name, so a test can put any text on the undo stack without a real edit
// behind it.
struct Named : korvel::Command {
    explicit Named(std::string n) : Command(std::move(n)) {}
};

// Builds a new menu on each call, so a change of language, history or last command shows in the
// next result. Disabled entries get the suffix " [off]"; index 0 is the repeat entry and index 1
// the undo entry.
QStringList entries(DrawingWidget& canvas) {
    QMenu menu;
    canvas.build_context_menu(menu);
    QStringList texts;
    for (QAction* a : menu.actions()) texts << a->text() + (a->isEnabled() ? "" : " [off]");
    return texts;
}

}  // namespace

TEST_F(CanvasTest, MenuWithNothingToRepeatOrUndo) {
    const struct {
        const char* language;
        QStringList texts;
    } cases[] = {
        {"Русский", {"Повторить: - [off]", "Отменить: - [off]"}},
        {"English", {"Repeat: - [off]", "Undo: - [off]"}},
        {"中文", {"重做：- [off]", "撤銷：- [off]"}},
    };
    for (const auto& c : cases) {
        // Setting the field is enough, because the texts are chosen while the menu is built.
        window->language = QString::fromUtf8(c.language);
        EXPECT_EQ(entries(*canvas), c.texts) << c.language;
    }
    // An empty name is no command to repeat either.
    window->language = "Русский";
    window->set_last_command("", [] {});
    EXPECT_EQ(entries(*canvas).at(0), QStringLiteral("Повторить: - [off]"));
}

TEST_F(CanvasTest, UndoEntryAfterAWheelZoom) {
    add_plan();
    window->language = "English";
    canvas->zoom_at_point(1, QPoint(200, 200));
    EXPECT_EQ(entries(*canvas).at(1), QStringLiteral("Undo: zoom"));
    // The command on the stack is still the same zoom; only its wording changes, so the name is
    // translated for the menu and not when the command is made.
    window->language = "Русский";
    EXPECT_EQ(entries(*canvas).at(1), QStringLiteral("Отменить: масштабировать"));
}

TEST_F(CanvasTest, UndoEntryRewrites) {
    struct Case {
        const char* name;
        const char* last;  // last_command_name, or null
        const char* english;
    };
    // Counts and numbers in a name do not reach the English text: "Удалить 3 выбранных точек"
    // becomes "Delete point". The surface boundary command has one name for both ways of creating
    // it, so last_command_name decides between manually and automatically; an unrelated or absent
    // one gives the plain "Create boundary". A name with no translation appears unchanged.
    const Case cases[] = {
        {"Создать точку 17", nullptr, "Create new point"},
        {"Удалить 3 выбранных точек", nullptr, "Delete point"},
        {"Удалить 4 точек в контуре", nullptr, "Delete points in contour"},
        {"Удалить 2 контур(ов)", nullptr, "Delete boundary"},
        {"Удалить TIN в контуре", nullptr, "Delete TIN"},
        {"Создать контур поверхности", "Создать контур вручную", "Create boundary manually"},
        {"Создать контур поверхности", "Create boundary automatically", "Create boundary automatically"},
        {"Создать контур поверхности", "Лес", "Create boundary"},
        {"Создать контур поверхности", nullptr, "Create boundary"},
        {"Построить/Перестроить TIN-поверхность", nullptr, "Build/Rebuild TIN surface"},
        {"Панорамирование", nullptr, "pan"},
        {"Создать обрыв", nullptr, "create cliff"},
        {"Лес", nullptr, "Forest"},
        {"Загрузить 12 точек", nullptr, "Загрузить 12 точек"},
    };
    window->language = "English";
    for (const auto& c : cases) {
        // Each row starts from an empty history, and the command is pushed onto the stack without
        // being executed.
        window->history.clear();
        window->history.undo_stack.push_back(std::make_unique<Named>(c.name));
        if (c.last)
            window->last_command_name = QString::fromUtf8(c.last);
        else
            window->last_command_name.reset();
        // last_command_name was set or reset just above for every row, so a value from the row
        // before cannot affect this text.
        EXPECT_EQ(entries(*canvas).at(1), QStringLiteral("Undo: ") + QString::fromUtf8(c.english)) << c.name;
    }
}

TEST_F(CanvasTest, RepeatEntry) {
    window->language = "English";
    int runs = 0;
    window->set_last_command(
        QStringLiteral("Показать в рамке"), [&runs] { ++runs; }, true);
    // The menu is built here and not through entries(), because its action must still exist to be
    // triggered.
    QMenu menu;
    canvas->build_context_menu(menu);
    ASSERT_EQ(menu.actions().size(), 2);
    QAction* repeat = menu.actions().at(0);
    EXPECT_EQ(repeat->text(), QStringLiteral("Repeat: Zoom window"));
    EXPECT_TRUE(repeat->isEnabled());
    // Triggering only queues the handler: the count stays 0 until processEvents runs the event
    // loop, then becomes 1.
    repeat->trigger();
    EXPECT_EQ(runs, 0);  // runs after the menu has closed
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
    // A name without a handler cannot be repeated.
    window->set_last_command(QStringLiteral("Загрузить из txt"), nullptr);
    EXPECT_EQ(entries(*canvas).at(0), QStringLiteral("Repeat: Загрузить из txt [off]"));
}

TEST_F(CanvasTest, UndoEntryUndoes) {
    canvas->zoom_in_view();
    QMenu menu;
    canvas->build_context_menu(menu);
    // Unlike the repeat entry, undo acts at once, so the checks follow without processing events.
    // The zoom was the only command, which leaves the stack empty and the factor back at exactly
    // 1.0.
    menu.actions().at(1)->trigger();
    EXPECT_TRUE(window->history.undo_stack.empty());
    EXPECT_EQ(canvas->zoom_factor, 1.0);
}

// The main window's furniture: status bar, window title, the project
// helpers, the language cycle, the themes, the About boxes and the exit path.
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>

#include "canvas/editor/drawing_widget.h"
#include "gui/dialogs/settings_dialog_qt5.h"
#include "shell_fixture.h"
#include "test_dialogs_support.h"

using shell_test::ShellWindow;

namespace {
// The whole title when no named project is open; otherwise " - " and the project name follow it.
const QString kBase = QStringLiteral("Korvel - Surface creator v.2.0");
}

TEST_F(ShellWindow, StatusBarAtStart) {
    write_settings(false, "English");
    make_window();
    EXPECT_EQ(w->nord_label->text(), QStringLiteral("North: 0.000"));
    EXPECT_EQ(w->east_label->text(), QStringLiteral("East: 0.000"));
    EXPECT_EQ(w->project_label->text(), QStringLiteral("Название проекта"));  // Russian in every language
    EXPECT_EQ(w->nord_label->width(), 140);
    EXPECT_TRUE(w->nord_label->styleSheet().contains("'Consolas', 'Courier New', monospace"));
    EXPECT_TRUE(w->nord_label->styleSheet().contains("#000000"));
    ASSERT_NE(w->slogan_label, nullptr);
    EXPECT_FALSE(w->slogan_label->text().isEmpty());
    // Left to right: the two coordinates, the project label, the slogan.
    QStatusBar* bar = w->statusBar();
    EXPECT_EQ(w->nord_label->parentWidget(), bar);
    // The labels get their real positions only once the window is shown and the pending layout
    // events have run, so the x() comparisons have to come after both.
    w->show();
    QApplication::processEvents();
    EXPECT_LT(w->nord_label->x(), w->east_label->x());
    EXPECT_LT(w->east_label->x(), w->project_label->x());
    EXPECT_LT(w->project_label->x(), w->slogan_label->x());
    EXPECT_EQ(w->project_label->alignment(), Qt::AlignCenter);
}

// Values are shown with three decimals, rounded: 7456123.4567 reads 7456123.457. A small negative
// keeps its sign, so -0.0004 reads -0.000, and an absent value reads 0.000. No settings file is
// written, hence the Russian prefixes.
TEST_F(ShellWindow, StatusBarCoordinates) {
    make_window();
    struct Case {
        std::optional<double> north, east;
        const char* nord_text;
        const char* east_text;
    } cases[] = {
        {1.5, 2.25, "Север: 1.500", "Восток: 2.250"},
        {7456123.4567, 512345.0004, "Север: 7456123.457", "Восток: 512345.000"},
        {-0.0004, -12.3456, "Север: -0.000", "Восток: -12.346"},
        {std::nullopt, std::nullopt, "Север: 0.000", "Восток: 0.000"},
    };
    for (const Case& c : cases) {
        w->update_statusbar_coords(c.north, c.east);
        EXPECT_EQ(w->nord_label->text(), QString::fromUtf8(c.nord_text));
        EXPECT_EQ(w->east_label->text(), QString::fromUtf8(c.east_text));
    }
    // The width is measured from a seven-digit sample with the current prefix plus 10 pixels, not
    // from the value on display, so it stays the same while the figures change.
    const int expected = w->east_label->fontMetrics().horizontalAdvance(QStringLiteral("Восток: 9999999.999")) + 10;
    EXPECT_EQ(w->east_label->width(), expected);

    // Non-zero values go in first; otherwise the zeros expected after the language change could
    // simply be the starting ones.
    w->update_statusbar_coords(5.0, 6.0);
    w->cycle_language();  // the coordinates read zero until the pointer moves
    EXPECT_EQ(w->nord_label->text(), QStringLiteral("North: 0.000"));
    EXPECT_EQ(w->east_label->text(), QStringLiteral("East: 0.000"));
    EXPECT_EQ(w->east_label->width(),
              w->east_label->fontMetrics().horizontalAdvance(QStringLiteral("East: 9999999.999")) + 10);
    w->cycle_language();
    EXPECT_EQ(w->nord_label->text(), QStringLiteral("北: 0.000"));
    EXPECT_EQ(w->east_label->text(), QStringLiteral("東: 0.000"));
}

// The name joins the title only when a project folder is set and the name is not the Russian
// placeholder. The English "New project" is treated as an ordinary name, and "Site" without a
// folder leaves the bare title.
TEST_F(ShellWindow, WindowTitle) {
    make_window();
    EXPECT_EQ(w->windowTitle(), kBase);
    struct Case {
        const char* name;
        bool folder;
        QString title;
    } cases[] = {
        {"Участок 5", true, kBase + QStringLiteral(" - Участок 5")},
        {"Новый проект", true, kBase},
        {"New project", true, kBase + QStringLiteral(" - New project")},
        {"Site", false, kBase},
    };
    for (const Case& c : cases) {
        // Assigning the project fields does not touch the title by itself, so each case calls
        // update_window_title before looking.
        w->project.project_name = c.name;
        w->project.project_folder = c.folder ? dir.path().toStdString() : std::string();
        w->update_window_title();
        EXPECT_EQ(w->windowTitle(), c.title) << c.name;
    }
    // A language change sets the title again.
    open_project("Карьер");
    w->cycle_language();
    EXPECT_EQ(w->windowTitle(), kBase + QStringLiteral(" - Карьер"));
}

TEST_F(ShellWindow, WindowIconAndSize) {
    make_window();
    EXPECT_FALSE(w->windowIcon().isNull());
    // value(0) gives an invalid QSize for an empty list, so an icon without sizes fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(w->windowIcon().availableSizes().value(0), QSize(48, 48));
    EXPECT_EQ(w->centralWidget(), static_cast<QWidget*>(w->drawing_widget));
}

TEST_F(ShellWindow, WindowIconMissingLogo) {
    // The logo has to go before the window is built, since the icon is set during construction.
    // Either a null icon or one without sizes is accepted afterwards.
    QFile::remove(dir.filePath("icons/logo.svg"));
    make_window();
    EXPECT_TRUE(w->windowIcon().isNull() || w->windowIcon().availableSizes().isEmpty());
}

TEST_F(ShellWindow, CheckProjectExists) {
    const char* titles[] = {"Проект не открыт", "Project not open", "未打開項目"};
    const char* texts[] = {
        "Сначала нужно создать новый проект или открыть существующий.\n\nИспользуйте команды:\n• Файл → Новый\n"
        "• Файл → Открыть",
        "You need to create a new project or open an existing one first.\n\nUse commands:\n• File → New\n"
        "• File → Open",
        "請先創建新項目或打開現有項目。\n\n使用命令：\n• 文件 → 新建\n• 文件 → 打開"};
    make_window();
    // The arrays follow the cycle order from the Russian start, so the index and the window's
    // language advance together; after three presses the window is Russian again.
    for (int lang = 0; lang < 3; ++lang) {
        // The recorded boxes pile up, so they are cleared to let each round expect exactly one.
        boxes.clear();
        EXPECT_FALSE(w->check_project_exists());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QString::fromUtf8(titles[lang]));
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(texts[lang]));
        EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
        w->cycle_language();
    }
    boxes.clear();
    // A folder alone does not make a project: with the placeholder name the check still warns. The
    // later successful check adds no box, which is why the count stays at one.
    w->project.project_name = "Новый проект";
    w->project.project_folder = dir.path().toStdString();
    EXPECT_FALSE(w->check_project_exists());
    open_project();
    EXPECT_TRUE(w->check_project_exists());
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ShellWindow, InitialDirectory) {
    make_window();
    const QString project_dir = dir.filePath("Project");
    // Construction already made the Project folder.
    EXPECT_TRUE(QFileInfo(project_dir).isDir());
    // Compared as QDir rather than as strings, so differences in how the same directory is spelled
    // do not matter.
    EXPECT_EQ(QDir(w->get_initial_directory()), QDir(project_dir));

    // An existing project folder wins.
    QDir(dir.path()).mkpath("work/site");
    w->project.project_folder = dir.filePath("work/site").toStdString();
    EXPECT_EQ(QDir(w->get_initial_directory()), QDir(dir.filePath("work/site")));

    // A project folder that does not exist does not.
    w->project.project_folder = dir.filePath("gone").toStdString();
    EXPECT_EQ(QDir(w->get_initial_directory()), QDir(project_dir));

    // A missing Project folder is created.
    QDir(project_dir).removeRecursively();
    EXPECT_EQ(QDir(w->get_initial_directory()), QDir(project_dir));
    EXPECT_TRUE(QFileInfo(project_dir).isDir());

    // When it cannot be created, the user's Documents folder.
    QDir(project_dir).removeRecursively();
    // A plain file with the folder's name makes creating the directory fail. The expected result
    // is compared as a string, so Documents need not exist on the test machine.
    shell_test::write_file(project_dir, "a file in the way");
    EXPECT_EQ(w->get_initial_directory(), QDir::home().filePath("Documents"));
}

TEST_F(ShellWindow, LanguageCycleWritesSettingsAndReturns) {
    make_window();
    const char* order[] = {"English", "中國人", "Русский"};
    for (const char* next : order) {
        // Removing the file before each press proves that this very press wrote it, not an earlier
        // one. The text looked for includes the space after the colon, so it depends on the JSON
        // formatting.
        QFile::remove(dir.filePath("korvel_settings.json"));
        w->cycle_language();
        EXPECT_EQ(w->language, QString::fromUtf8(next));
        EXPECT_TRUE(settings_text().contains(QStringLiteral("\"language\": \"%1\"").arg(QString::fromUtf8(next))))
            << settings_text().toStdString();
    }
}

// Display and cycling read the stored value differently. The label and menus accept variants:
// "english" in lower case or with spaces around it shows EN, and "Deutsch" falls back to RU. The
// cycle needs an exact match, so a press on "english" gives "English", while a press on "English"
// moves on to Chinese. Even "中文", shown as CH, goes to "English" rather than "Русский".
TEST_F(ShellWindow, LanguageValuesOutsideTheCycle) {
    struct Case {
        const char* value;
        const char* code;
        const char* file_menu;
        const char* after_press;
    } cases[] = {
        {"english", "EN", "File", "English"},     {"Deutsch", "RU", "Файл", "English"},
        {"  English  ", "EN", "File", "English"}, {"", "RU", "Файл", "English"},
        {"中文", "CH", "文件", "English"},        {"Китайский", "CH", "文件", "English"},
        {"Russian", "RU", "Файл", "English"},     {"English", "EN", "File", "中國人"},
    };
    for (const Case& c : cases) {
        write_settings(false, c.value);
        make_window();
        EXPECT_EQ(w->_lang_code(), QString::fromUtf8(c.code)) << c.value;
        EXPECT_EQ(w->lang_code_label->text(), QString::fromUtf8(c.code)) << c.value;
        EXPECT_EQ(w->file_menu->title(), QString::fromUtf8(c.file_menu)) << c.value;
        w->cycle_language();
        EXPECT_EQ(w->language, QString::fromUtf8(c.after_press)) << c.value;
        // Destroys this window before the next case writes its settings and builds another.
        w.reset();
    }
}

TEST_F(ShellWindow, LanguageChangeMarksAnOpenProjectDirty) {
    make_window();
    // Without an open project a language change leaves nothing to save, so the dirty flag stays
    // down.
    w->cycle_language();
    EXPECT_FALSE(w->project.project_dirty);
    open_project();
    // Opening leaves saving disabled, so the enabled action seen below can only come from the
    // language change.
    EXPECT_FALSE(w->save_action->isEnabled());
    w->cycle_language();
    EXPECT_TRUE(w->project.project_dirty);
    EXPECT_TRUE(w->save_action->isEnabled());  // the menus' state was updated
    // The project label is not refreshed by a language change.
    EXPECT_EQ(w->project_label->text(), QStringLiteral("Название проекта"));
}

TEST_F(ShellWindow, NoSettingsFileStartsRussianAndLight) {
    make_window();
    EXPECT_EQ(w->language, QStringLiteral("Русский"));
    EXPECT_FALSE(w->is_dark_theme);
    EXPECT_EQ(w->file_menu->title(), QStringLiteral("Файл"));
    // The theme lives in two places, the window's style sheet and the application's palette. Both
    // must hold the same grey: hex F0 is 240, so #F0F0F0 equals QColor(240, 240, 240).
    EXPECT_TRUE(w->styleSheet().contains("#F0F0F0"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(240, 240, 240));
}

namespace {

// In cycle order, Russian, English, Chinese, so a press of the language button moves the index on
// by one and from 2 back to 0.
const char* const kSlogans[] = {"Точки — в рельеф, рельеф — в план", "From points to relief, from relief to plan",
                                "從點到地形，從地形到圖紙"};

}  // namespace

// The slogan speaks the interface language like the Help box: at start,
// after the language button, after opening a project in another language
// and after the settings dialog.
TEST_F(ShellWindow, SloganFollowsTheLanguage) {
    write_settings(false, "English");
    make_window();
    EXPECT_EQ(w->slogan_label->text(), QString::fromUtf8(kSlogans[1]));
    w->cycle_language();
    EXPECT_EQ(w->slogan_label->text(), QString::fromUtf8(kSlogans[2]));
    w->cycle_language();
    EXPECT_EQ(w->slogan_label->text(), QString::fromUtf8(kSlogans[0]));

    // The window is Russian at this point, so a Chinese slogan after opening can only come from
    // the language stored in this project file.
    shell_test::write_file(dir.filePath("zh.json"),
                           "{\"project_info\": {\"name\": \"zh\"}, \"settings\": {\"language\": \"中國人\"}}");
    // Answers with the path in place of a real file dialog, which would wait for a user.
    w->file_dialog_hook = [&](bool, const QString&, const QString&, const QString&) { return dir.filePath("zh.json"); };
    w->open_project();
    // Asserted first, because the slogan check says nothing if the project's language was not
    // taken over.
    ASSERT_EQ(w->language, QStringLiteral("中國人"));
    EXPECT_EQ(w->slogan_label->text(), QString::fromUtf8(kSlogans[2]));

    QDir().mkpath(dir.filePath("AutoSave"));
    dialogs_test::MessageRecorder recorder;
    ASSERT_TRUE(dialogs_test::drive_modal<SettingsDialog>([&] { w->open_settings(); },
                                                          [](SettingsDialog* d) {
                                                              d->language_combo->setCurrentText("Русский");
                                                              d->ok_button->click();
                                                          }));
    EXPECT_EQ(w->slogan_label->text(), QString::fromUtf8(kSlogans[0]));
}

// Seven-digit survey coordinates stay apart in the status bar: between the
// last figure of the north value and the east prefix there is room for at
// least two more figures, in every language and after a theme toggle (which
// gives the labels the default font).
TEST_F(ShellWindow, SevenDigitCoordinatesStayApart) {
    make_window();
    w->resize(1600, 900);
    w->show();
    // Six passes cover three languages in two themes. Three presses of the language button bring
    // back Russian just as pass 3 switches the theme, so the second half repeats the same
    // languages. The coordinates are set on every pass because a language change resets them to
    // zero.
    for (int pass = 0; pass < 6; ++pass) {
        if (pass == 3) w->toggle_theme();
        w->update_statusbar_coords(5499997.791, 7456123.457);
        // Lets the layout settle after the new texts and widths, before positions are read.
        QApplication::processEvents();
        const std::string what = w->nord_label->text().toStdString() + (w->is_dark_theme ? " (dark)" : "");
        // Where the ink of the figures ends and begins.
        const QFontMetrics north_font = w->nord_label->fontMetrics();
        // Measures the drawn figures rather than the label's box, which may have empty space at
        // its sides. The offsets count from the left edge of the contents, so this holds for
        // left-aligned text. Both labels sit in the status bar, which makes their x() values
        // comparable.
        const QRect north_ink = north_font.tightBoundingRect(w->nord_label->text());
        const QRect north_box = w->nord_label->contentsRect();
        const int north_end = w->nord_label->x() + north_box.left() + north_ink.right();
        const int east_start = w->east_label->x() + w->east_label->contentsRect().left() +
                               w->east_label->fontMetrics().tightBoundingRect(w->east_label->text()).left();
        // The room is counted in digit widths of the current font, so the limit scales with it:
        // with digits 8 pixels wide the gap must be at least 16.
        EXPECT_GE(east_start - north_end, 2 * north_font.horizontalAdvance(QLatin1Char('0'))) << what;
        // section(' ', 1) drops the prefix, whose length differs by language, and checks that the
        // east value is still written in full.
        EXPECT_EQ(w->east_label->text().section(' ', 1), QStringLiteral("7456123.457")) << what;
        w->cycle_language();
    }
    // The theme toggle changed the application's palette, which outlives the window. The window
    // goes first, then the default palette is put back, so that later tests in the same process do
    // not start with these colours.
    w.reset();
    QApplication::setPalette(QPalette());
}

// Themes, the About boxes, the exit question and the start-up helpers.
#include <QScreen>
#include <QSplashScreen>
#include <QStatusBar>
#include <cctype>

#include "app/editor/startup.h"
#include "shell_fixture.h"

using shell_test::ShellWindow;

namespace {

// Drives a real main window through theme switches, the About boxes and the exit question, then
// checks how the data folder is chosen and how the splash is sized. The window tests prepare files
// and settings first, build the window, act on it and read back style sheets, icons, settings and
// recorded message boxes. Their shared state is the fixture's window, folder, box list and queued
// answers, plus the application palette, which outlives the window and is put back by the tests
// that end in the dark theme. Icons are compared as images rendered at one size, since QIcon has
// no equality operator.
QImage icon_image(const QIcon& icon) { return icon.pixmap(24, 24).toImage(); }

// One palette role with the exact colour expected in each theme.
struct PaletteRow {
    QPalette::ColorRole role;
    QColor light, dark;
};

// The two tooltip roles are absent because expect_palette treats them separately: exact colours in
// the light theme, only a contrast in the dark one. BrightText and HighlightedText are the same in
// both themes.
const PaletteRow kPalette[] = {
    {QPalette::Window, {240, 240, 240}, {45, 45, 48}},
    {QPalette::WindowText, {0, 0, 0}, {255, 255, 255}},
    {QPalette::Base, {255, 255, 255}, {30, 30, 30}},
    {QPalette::AlternateBase, {233, 233, 233}, {45, 45, 48}},
    {QPalette::Text, {0, 0, 0}, {255, 255, 255}},
    {QPalette::Button, {240, 240, 240}, {45, 45, 48}},
    {QPalette::ButtonText, {0, 0, 0}, {255, 255, 255}},
    {QPalette::BrightText, {255, 0, 0}, {255, 0, 0}},
    {QPalette::Link, {0, 0, 255}, {42, 130, 218}},
    {QPalette::Highlight, {0, 120, 215}, {42, 130, 218}},
    {QPalette::HighlightedText, {255, 255, 255}, {255, 255, 255}},
};

// Reads the application-wide palette and not the window's own, so it must run after the theme has
// been applied and before a test resets the palette.
void expect_palette(bool dark) {
    const QPalette p = QApplication::palette();
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong role, and the
    // role number tells which row failed.
    for (const PaletteRow& row : kPalette)
        EXPECT_EQ(p.color(row.role), dark ? row.dark : row.light) << "role " << int(row.role);
    // The dark branch asks for a lightness gap above 120 on a scale of 0 to 255. White text (255)
    // on a tip of 45, 45, 48 (about 46) would pass with a gap of about 209.
    if (!dark) {
        EXPECT_EQ(p.color(QPalette::ToolTipBase), QColor(255, 255, 255));
        EXPECT_EQ(p.color(QPalette::ToolTipText), QColor(0, 0, 0));
    } else {
        // A readable pair: light text on a dark tip.
        EXPECT_GT(p.color(QPalette::ToolTipText).lightness() - p.color(QPalette::ToolTipBase).lightness(), 120);
    }
}

}  // namespace

// Goes light, dark and light again in one window, so it also proves that the second toggle leaves
// nothing of the dark style behind.
TEST_F(ShellWindow, ThemeToggleSwitchesStylesPaletteAndIcons) {
    make_window();
    w->update_statusbar_coords(1.0, 2.0);
    expect_palette(false);
    // In the light theme the button takes the file theme_dark.svg; in the dark theme it takes
    // theme.svg. Both the folder and the file name change with the theme.
    EXPECT_EQ(icon_image(w->theme_action->icon()), icon_image(QIcon(dir.filePath("icons/theme_dark.svg"))));

    w->toggle_theme();
    EXPECT_TRUE(w->is_dark_theme);
    expect_palette(true);
    const QString sheet = w->styleSheet();
    // Matched as literal substrings, so spacing and the case of the hex digits count. The expected
    // rules keep menus, message boxes and input fields light even in the dark theme.
    for (const char* rule :
         {"QMainWindow { background-color: #1E1E1E; }", "QStatusBar { background-color: #2D2D30; color: #FFFFFF; }",
          "QMenu { background-color: #FFFFFF; color: #000000; }",
          "QMenuBar::item:selected { background-color: #707070; }",
          "QMessageBox { background-color: #F0F0F0; color: #000000; }",
          "QInputDialog QLineEdit { background-color: #FFFFFF; color: #000000; border: 1px solid "
          "#CCCCCC; padding: 2px; }"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(rule))) << rule;
    // The menu bar and the toolbar carry style sheets of their own, so the window's sheet alone
    // would not show whether they followed the theme.
    EXPECT_TRUE(
        w->menu_bar->styleSheet().contains("QMenuBar, QMenuBar::item { background-color: #2D2D30; color: "
                                           "#FFFFFF; }"));
    EXPECT_TRUE(w->toolbar->styleSheet().contains(
        "QToolButton { background-color: #2D2D30; border: none; padding: 2px; color: #FFFFFF; }"));
    EXPECT_TRUE(w->toolbar->styleSheet().contains(
        "QLineEdit { background-color: #3E3E42; color: #FFFFFF; border: 1px solid #555555; padding: 2px; }"));
    // Labels outside the toolbar lose the monospace font; the toolbar's
    // inputs keep their own light style.
    EXPECT_EQ(w->nord_label->styleSheet(), QStringLiteral("font-size: 9pt; color: #FFFFFF;"));
    EXPECT_EQ(w->project_label->styleSheet(), QStringLiteral("font-size: 9pt; color: #FFFFFF;"));
    for (QLabel* l : {w->scale_label, w->height_label, w->step_label})
        EXPECT_EQ(l->styleSheet(), QStringLiteral("font-size: 9pt; color: #FFFFFF;"));
    EXPECT_TRUE(w->scale_input->styleSheet().contains("background-color: #FFFFFF"));
    // This style names no colour and is the same string the toolbar tests expect in the light
    // theme, so a toggle must leave it unchanged.
    EXPECT_EQ(w->lang_code_label->styleSheet(), QStringLiteral("font-size: 9pt; font-weight: bold; padding: 0 6px;"));
    // The theme button shows the sun from the dark folder; the other buttons
    // take their icons from there too.
    EXPECT_EQ(icon_image(w->theme_action->icon()), icon_image(QIcon(dir.filePath("icons_dark/theme.svg"))));
    // Read through the window after the toggle, not from a pointer kept earlier: switching the
    // theme rebuilds the toolbar and replaces its buttons.
    EXPECT_EQ(icon_image(w->edit_tin_edge_btn->icon()),
              icon_image(QIcon(dir.filePath("icons_dark/edit_tin_edge.svg"))));
    // The choice must be stored as soon as the toggle returns, with no close in between. The match
    // includes the single space after the colon.
    EXPECT_TRUE(settings_text().contains("\"dark_theme\": true")) << settings_text().toStdString();

    w->toggle_theme();
    EXPECT_FALSE(w->is_dark_theme);
    expect_palette(false);
    EXPECT_TRUE(w->styleSheet().contains("QMainWindow { background-color: #F0F0F0; }"));
    // The light sheet has no message box rule, while the dark one does, so this fails if the new
    // sheet is appended to the old one and does not replace it.
    EXPECT_FALSE(w->styleSheet().contains("QMessageBox"));
    EXPECT_EQ(w->nord_label->styleSheet(), QStringLiteral("font-size: 9pt; color: #000000;"));
    EXPECT_EQ(icon_image(w->theme_action->icon()), icon_image(QIcon(dir.filePath("icons/theme_dark.svg"))));
    EXPECT_TRUE(settings_text().contains("\"dark_theme\": false"));
}

TEST_F(ShellWindow, DarkThemeFromSettingsAtStart) {
    // Must come before make_window, because the theme and language are taken from the settings
    // while the window is being built.
    write_settings(true, "English");
    make_window();
    EXPECT_TRUE(w->is_dark_theme);
    expect_palette(true);
    EXPECT_TRUE(w->styleSheet().contains("#1E1E1E"));
    // Created after the theme: the status labels carry its colour and keep
    // the monospace font.
    EXPECT_TRUE(w->nord_label->styleSheet().contains("monospace"));
    EXPECT_TRUE(w->nord_label->styleSheet().contains("#FFFFFF"));
    EXPECT_EQ(w->scale_label->styleSheet(), QStringLiteral("font-size: 9pt; color: #FFFFFF;"));
    EXPECT_EQ(icon_image(w->theme_action->icon()), icon_image(QIcon(dir.filePath("icons_dark/theme.svg"))));
    // The window goes first, so the palette change is not delivered to a live dark window. The
    // reset itself keeps the dark colours from staying in the application after this test.
    w.reset();
    QApplication::setPalette(QPalette());
}

TEST_F(ShellWindow, UpdateThemeIconFallsBackToLightFolder) {
    // Removed before the window exists, so that building the toolbar already meets the missing
    // file; the later direct call repeats the lookup.
    QFile::remove(dir.filePath("icons_dark/theme.svg"));
    write_settings(true, "Русский");
    make_window();
    w->update_theme_icon();
    // The fall-back changes the folder and keeps the name: icons/theme.svg is expected, not the
    // theme_dark.svg that the light theme uses.
    EXPECT_EQ(icon_image(w->theme_action->icon()), icon_image(QIcon(dir.filePath("icons/theme.svg"))));
    w.reset();
    QApplication::setPalette(QPalette());
}

// The box list is not cleared between languages, so the Russian, English and Chinese boxes are
// found at indexes 0, 1 and 2.
TEST_F(ShellWindow, AboutDescription) {
    make_window();
    w->show_about_description();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Описание"));
    EXPECT_EQ(boxes[0].format, Qt::RichText);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
    // Sections are parted by a double break. A single break inside a section, as after its bold
    // heading, does not split it; eleven sections therefore mean ten double breaks.
    const QStringList sections = boxes[0].text.split("<br/><br/>");
    ASSERT_EQ(sections.size(), 11);
    // The comparison is exact down to the hyphen: the Russian text has the non-breaking hyphen
    // U+2011 here, and an ordinary one would fail.
    EXPECT_EQ(sections[0],
              QStringLiteral("<b>Korvel</b> — инструмент для создания TIN‑поверхностей и оформления плана."));
    EXPECT_EQ(sections[10], QStringLiteral("<b>Дополнительно:</b><br/>локализация интерфейса, статус‑строка координат, "
                                           "контекстное меню (повтор/отмена)."));
    w->cycle_language();
    w->show_about_description();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, QStringLiteral("Description"));
    const QStringList english = boxes[1].text.split("<br/><br/>");
    ASSERT_EQ(english.size(), 11);
    EXPECT_EQ(english[3], QStringLiteral("<b>Save & Export:</b><br/>project (JSON), DXF (layers: points, labels, "
                                         "contours, TIN), export OBJ/GeoJSON/PDF."));
    w->cycle_language();
    w->show_about_description();
    EXPECT_EQ(boxes[2].title, QStringLiteral("說明"));
    EXPECT_TRUE(boxes[2].text.startsWith(QStringLiteral("<b>Korvel</b>——用於創建 TIN 表面與製圖。<br/><br/>")));
}

TEST_F(ShellWindow, AboutHelp) {
    make_window();
    // These three arrays are indexed by the order in which cycle_language moves: Russian, English,
    // Chinese. A change of that order needs all three changed.
    const char* titles[] = {"Справка", "Help", "幫助"};
    const char* versions[] = {"Топографический редактор - версия 2.01", "Topographic editor - version 2.01",
                              "地形編輯器 - 版本 2.01"};
    const char* dates[] = {"Дата: 07.09.2025", "Date: 07.09.2025", "日期：07.09.2025"};
    for (int lang = 0; lang < 3; ++lang) {
        // Emptied on each pass so that index 0 is the box of the current language.
        boxes.clear();
        w->show_about_help();
        ASSERT_EQ(boxes.size(), 1u);
        const QString& html = boxes[0].text;
        EXPECT_EQ(boxes[0].title, QString::fromUtf8(titles[lang]));
        EXPECT_EQ(boxes[0].format, Qt::RichText);
        EXPECT_TRUE(html.contains("font-family: Arial,Helvetica,sans-serif; font-size: 10pt;"));
        EXPECT_TRUE(html.contains("#2e7d32"));
        // The slogan is escaped before the search because the box holds HTML, where characters
        // such as & or quotes appear as entities.
        EXPECT_TRUE(html.contains(w->_slogan().toHtmlEscaped()));
        const int program = html.indexOf("Korvel - Surface creator");
        const int version = html.indexOf(QString::fromUtf8(versions[lang]));
        const int date = html.indexOf(QString::fromUtf8(dates[lang]));
        // indexOf gives -1 for a missing text, so these three checks prove both presence and
        // order: program name, version, date. Position 0 is refused too, as markup has to come
        // before the name.
        EXPECT_GT(program, 0);
        EXPECT_GT(version, program);
        EXPECT_GT(date, version);
        w->cycle_language();
    }
}

namespace {

// The first flags set up the project, the answer is what the question box is given, and the rest
// is the expected outcome.
struct ExitCase {
    const char* label;
    bool dirty, points, open;
    int answer;          // -1: no question expected
    bool window_closes;  // close event accepted
    bool settings_written;
    bool project_saved;
};

// The question needs all three of dirty, points and open, and each of the first three rows
// switches one of them off. The other four vary the answer: Escape must act like Cancel, and No
// closes without saving the project. Settings are written exactly in the rows where the window
// closes.
const ExitCase kExitCases[] = {
    {"clean project", false, true, true, -1, true, true, false},
    {"dirty, no points", true, false, true, -1, true, true, false},
    {"dirty, not open", true, true, false, -1, true, true, false},
    {"cancel", true, true, true, QMessageBox::Cancel, false, false, false},
    {"escape", true, true, true, QMessageBox::Escape, false, false, false},
    {"no", true, true, true, QMessageBox::No, true, true, false},
    {"yes", true, true, true, QMessageBox::Yes, true, true, true},
};

// The case by its label, so that test listings stay the same from build to
// build (the default prints the bytes of the record, a pointer among them).
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.label; }

}  // namespace

// Joins the window fixture with the parameter interface, so a test body can use both the window
// and GetParam().
class ExitPath : public ShellWindow, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitPath, WindowCloseAndExitBehaveAlike) {
    const ExitCase& c = GetParam();
    // Pass 0 closes the window, pass 1 calls the exit handler. Both start from a fresh window and
    // must leave the same files.
    for (int via_menu = 0; via_menu < 2; ++via_menu) {
        make_window();
        w->show();
        open_project("Участок");
        // An empty project folder is what stands for "not open" here; it has to be cleared after
        // open_project, which would otherwise set it again.
        if (!c.open) w->project.project_folder.clear();
        if (c.points) w->scene.points.push_back(korvel::make_point("1", 100, 200, 10));
        // Set after opening and adding the point, so the flag has the value of the case whatever
        // those steps did to it.
        w->project.project_dirty = c.dirty;
        // Both files are deleted just before the exit, so their presence afterwards proves that
        // this exit wrote them and not the set-up or the first pass.
        QFile::remove(dir.filePath("korvel_settings.json"));
        QFile::remove(dir.filePath("Участок.json"));
        boxes.clear();
        if (c.answer >= 0) answers = {c.answer};
        // Has a meaning in the window pass alone; the menu pass is judged by the question and the
        // files.
        bool closed = false;
        if (via_menu)
            w->exit_application();
        else
            closed = w->close();
        if (c.answer < 0) {
            EXPECT_TRUE(boxes.empty()) << c.label;
        } else {
            // Stops the test before index 0 is read from an empty list.
            ASSERT_FALSE(boxes.empty()) << c.label;
            const shell_test::Box& q = boxes[0];
            EXPECT_EQ(q.title, QStringLiteral("Сохранить изменения?"));
            EXPECT_EQ(q.text, QStringLiteral("Сохранить изменения в проекте 'Участок' перед выходом?"));
            EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_EQ(q.default_button, QMessageBox::Yes);
        }
        if (!via_menu) EXPECT_EQ(closed, c.window_closes) << c.label;
        EXPECT_EQ(QFileInfo::exists(dir.filePath("korvel_settings.json")), c.settings_written) << c.label;
        if (c.project_saved) EXPECT_TRUE(QFileInfo::exists(dir.filePath("Участок.json"))) << c.label;
        if (!c.project_saved) EXPECT_FALSE(QFileInfo::exists(dir.filePath("Участок.json"))) << c.label;
        w.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitPath, ::testing::ValuesIn(kExitCases),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes an underscore: "dirty, no points" gives
                             // "dirty__no_points". Labels must stay distinct after this change.
                             std::string name;
                             for (const char* c = info.param.label; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(ShellWindow, ExitQuestionInEnglish) {
    write_settings(false, "English");
    make_window();
    open_project("Pit");
    w->scene.points.push_back(korvel::make_point("1", 1, 2, 3));
    w->project.project_dirty = true;
    // Cancel has to keep the window open, which is why close() returns false below.
    answers = {QMessageBox::Cancel};
    EXPECT_FALSE(w->close());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Save changes?"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Save changes to project 'Pit' before exit?"));
}

// The first argument is the bundle folder, empty when there is none, and the second the program's
// folder. With a bundle given, a folder qualifies by having an "icons" entry, and the bundle is
// tried first.
TEST(DataDirectory, ChoiceOfTheWorkingDirectory) {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("bundle/icons");
    QDir(tmp.path()).mkpath("exe/icons");
    QDir(tmp.path()).mkpath("bare");
    QDir(tmp.path()).mkpath("bare2");
    const QString bundle = tmp.filePath("bundle"), exe = tmp.filePath("exe"), bare = tmp.filePath("bare"),
                  bare2 = tmp.filePath("bare2");
    using korvel_shell::choose_data_directory;
    EXPECT_EQ(choose_data_directory(QString(), bare), bare);  // not a bundle: the program's folder, no test
    // Both folders qualify here, so this settles the priority.
    EXPECT_EQ(choose_data_directory(bundle, exe), bundle);
    EXPECT_EQ(choose_data_directory(bare, exe), exe);
    EXPECT_EQ(choose_data_directory(bare, bare2), QString());  // neither: stay where we are
    // An entry named "icons" that is a file also counts.
    shell_test::write_file(tmp.filePath("bare2/icons"), "x");
    // Same arguments as the check that gave an empty result; only the new entry differs, so the
    // file must not be created earlier.
    EXPECT_EQ(choose_data_directory(bare, bare2), bare2);
}

TEST_F(ShellWindow, SplashScreenFromBanner) {
    shell_test::write_file(dir.filePath("banner.png"), QByteArray());
    QFile::remove(dir.filePath("banner.png"));
    {
        auto splash = korvel_shell::show_splash();  // missing banner: an empty splash, no failure
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(splash->pixmap().isNull());
    }
    // Twice as wide as high, so the height check below can tell a scaled banner from a stretched
    // one.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(dir.filePath("banner.png")));
    auto splash = korvel_shell::show_splash();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(splash->pixmap().width(), screen.width() / 2);
    // Integer arithmetic throughout: a screen 1366 wide gives a width of 683 and a height of 200 *
    // 683 / 400 = 341, the half pixel being dropped.
    EXPECT_EQ(splash->pixmap().height(), 200 * (screen.width() / 2) / 400);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    // Centred on the primary screen. On 1920 x 1080 the picture is 960 x 480 and its corner lies
    // at (480, 300).
    EXPECT_EQ(splash->pos(), QPoint((screen.width() - splash->pixmap().width()) / 2,
                                    (screen.height() - splash->pixmap().height()) / 2));
}

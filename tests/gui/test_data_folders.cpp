// Where the program reads its data files and where it writes: the installed
// layout, the build tree, and a data folder the user may not write, whose
// writable files then go to the user's XDG data folder.
//
// As root every folder is writable, so the read-only case skips there; CTest
// runs these tests a second time as an ordinary user (run_as_user.sh), where
// KORVEL_EXPECT_READ_ONLY makes the case fail instead of skipping.
#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <QSplashScreen>
#include <QToolBar>

#include "app/editor/data_folders.h"
#include "app/editor/startup.h"
#include "shell_fixture.h"

namespace {

struct ScopedEnv {
    QByteArray name, old;
    bool had;
    ScopedEnv(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n)) {
        if (value.isNull())
            qunsetenv(n);
        else
            qputenv(n, value);
    }
    ~ScopedEnv() {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

// Where the icons come from: the source tree, or the copy run_as_user.sh
// made for a user who cannot read the source tree.
QString icon_source() {
    const QString copy = qEnvironmentVariable("KORVEL_TEST_ICONS");
    return copy.isEmpty() ? shell_test::source_root() : copy;
}

void make_data_folder(const QString& folder) {
    shell_test::copy_folder(icon_source() + "/icons", folder + "/icons");
    shell_test::copy_folder(icon_source() + "/icons_dark", folder + "/icons_dark");
    QImage banner(40, 20, QImage::Format_RGB32);
    banner.fill(Qt::darkCyan);
    ASSERT_TRUE(banner.save(folder + "/banner.png"));
}

}  // namespace

TEST(DataFolder, InstalledLayoutBuildTreeAndBundle) {
    QTemporaryDir tmp;
    const ScopedEnv appdir("APPDIR", QByteArray());
    const QDir t(tmp.path());
    for (const char* sub : {"usr/bin", "usr/share/korvel/icons", "build/icons", "odd/bin/icons", "odd/share/korvel",
                            "bare/bin", "lost/bin", "lost/share/korvel", "cwd"})
        t.mkpath(sub);
    const QString cwd = t.filePath("cwd"), user = t.filePath("home/.local/share/korvel");
    struct Case {
        const char* exe;
        QString data;
    };
    const Case cases[] = {
        {"usr/bin", t.filePath("usr/share/korvel")},  // installed: ../share/korvel
        {"build", t.filePath("build")},               // build tree: no share/korvel, the program's folder
        {"odd/bin", t.filePath("odd/bin")},           // share/korvel without icons: the program's folder second
        {"bare/bin", t.filePath("bare/bin")},         // no package: the program's folder, without a test
        {"lost/bin", cwd},                            // a package without icons anywhere: the folder stays
    };
    for (const Case& c : cases) {
        const korvel_shell::StartFolders f = korvel_shell::choose_start_folders(t.filePath(c.exe), cwd, user);
        EXPECT_EQ(f.data, c.data) << c.exe;
        EXPECT_EQ(f.working, c.data) << c.exe;  // the user may write there
    }
    EXPECT_FALSE(QFileInfo::exists(user));  // choosing creates nothing
}

TEST(DataFolder, TheUserFolderFollowsXdgDataHome) {
    const ScopedEnv home("HOME", "/home/surveyor");
    struct Case {
        QByteArray xdg;
        const char* folder;
    };
    for (const Case& c :
         {Case{QByteArray(), "/home/surveyor/.local/share/korvel"}, Case{"", "/home/surveyor/.local/share/korvel"},
          Case{"relative/data", "/home/surveyor/.local/share/korvel"},  // invalid: ignored
          Case{"/srv/xdg", "/srv/xdg/korvel"}}) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(korvel_shell::user_data_directory(), QString(c.folder)) << c.xdg.constData();
    }
}

// A run started from an installed copy: the program's folders applied, then
// the main window built, used, closed and built again.
struct DataFolderRun : shell_test::ShellWindow {
    QString data, user;
    void TearDown() override {
        shell_test::ShellWindow::TearDown();
        korvel_shell::set_data_directory(QString());
        chmod(QFile::encodeName(data).constData(), 0755);  // so that the temporary folder can go
    }

    void install(bool writable) {
        const QDir t(dir.path());
        t.mkpath("prefix/bin");
        data = t.filePath("prefix/share/korvel");
        user = t.filePath("home/.local/share/korvel");
        make_data_folder(data);
        if (!writable) ASSERT_EQ(chmod(QFile::encodeName(data).constData(), 0555), 0);
    }

    // The names in `folder` (recursively), sorted.
    static QStringList entries(const QString& folder) {
        QStringList names;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
        names.sort();
        return names;
    }

    void run_and_check(const QString& expected_working) {
        const korvel_shell::StartFolders folders =
            korvel_shell::choose_start_folders(dir.filePath("prefix/bin"), dir.path(), user);
        EXPECT_EQ(folders.data, data);
        EXPECT_EQ(folders.working, expected_working);
        const QStringList data_before = entries(data);
        korvel_shell::apply_start_folders(folders);
        EXPECT_EQ(QDir::currentPath(), expected_working);

        // The data files come from the data folder...
        EXPECT_FALSE(korvel_shell::show_splash()->pixmap().isNull());
        make_window();
        EXPECT_FALSE(w->windowIcon().isNull());
        ASSERT_FALSE(w->toolbar->actions().isEmpty());
        EXPECT_FALSE(w->toolbar->actions().front()->icon().isNull());

        // ...and everything written goes to the working directory.
        EXPECT_EQ(w->get_initial_directory(), QDir(expected_working).filePath("Project"));
        w->language = QStringLiteral("English");
        w->is_dark_theme = true;
        open_project("Site");
        w->perform_autosave();
        w->history.trace("trace line");
        w->save_settings();  // as at exit
        for (const char* name : {"korvel_settings.json", "AutoSave/Site.js$", "Project", "edgeflip_debug.log"})
            EXPECT_TRUE(QFileInfo::exists(QDir(expected_working).filePath(name))) << name;
        if (expected_working != data) EXPECT_EQ(entries(data), data_before);

        // A second start finds the settings again.
        w.reset();
        make_window();
        EXPECT_EQ(w->language, QStringLiteral("English"));
        EXPECT_TRUE(w->is_dark_theme);
    }
};

TEST_F(DataFolderRun, APortableCopyWritesIntoItsOwnFolder) {
    install(true);
    run_and_check(data);
    EXPECT_FALSE(QFileInfo::exists(user));
}

TEST_F(DataFolderRun, WithoutWriteRightsTheUserFolderTakesTheWrites) {
    install(false);
    if (access(QFile::encodeName(data).constData(), W_OK) == 0) {
        if (qEnvironmentVariableIsSet("KORVEL_EXPECT_READ_ONLY")) FAIL() << "the data folder is writable";
        GTEST_SKIP() << "this user may write everywhere; CTest runs the case again as an ordinary user";
    }
    run_and_check(user);
}

// The program's command line: --help and --version answer without a window,
// a project file named on it opens as File → Open does once the window is up.
#include <QProcess>
#include <QProcessEnvironment>
#include <QSplashScreen>
#include <QTest>

#include "app/editor/command_line.h"
#include "shell_fixture.h"

namespace {

// Sets an environment variable for the life of the object.
struct ScopedEnv {
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so `had`
    // keeps the difference for the destructor. Both are read in the initializer list, before the
    // body changes the variable.
    QByteArray name, old;
    bool had;
    ScopedEnv(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n)) {
        // A null array asks for the variable to be removed; an empty but non-null one takes the
        // other branch.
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

}  // namespace

// An empty optional means that the program should go on and start its window. The version option
// is found even after a file name.
TEST(CommandLine, HelpAndVersionAnswerBeforeAnyWindow) {
    using korvel_shell::answer_without_window;
    const QString version = QStringLiteral("korvel " KORVEL_PROJECT_VERSION "\n");
    EXPECT_EQ(korvel_shell::program_version(), QStringLiteral(KORVEL_PROJECT_VERSION));
    EXPECT_EQ(answer_without_window({"korvel", "--version"}), version);
    EXPECT_EQ(answer_without_window({"korvel", "plan.json", "-v"}), version);
    // None of these may be answered here: no argument, a plain file, "--help" after "--", where it
    // counts as a file name, and an option meant for Qt itself.
    for (const QStringList& args : {QStringList{"korvel"}, QStringList{"korvel", "plan.json"},
                                    QStringList{"korvel", "--", "--help"}, QStringList{"korvel", "-platform", "xcb"}})
        EXPECT_FALSE(answer_without_window(args)) << args.join(' ').toStdString();

    // The help follows the environment's locale, English by default.
    const ScopedEnv all("LC_ALL", QByteArray()), messages("LC_MESSAGES", QByteArray());
    struct Case {
        const char* lang;
        const char* first_line;
    };
    for (const Case& c :
         {Case{"C", "Usage: korvel [FILE.json]"}, Case{"en_GB.UTF-8", "Usage: korvel [FILE.json]"},
          Case{"ru_RU.UTF-8", "Использование: korvel [ФАЙЛ.json]"}, Case{"zh_TW.UTF-8", "用法：korvel [文件.json]"}}) {
        // LANG decides the language only because LC_ALL and LC_MESSAGES, which outrank it, are
        // unset above. Being local to the loop body, the object restores the old value before the
        // next case sets its own.
        const ScopedEnv lang("LANG", c.lang);
        for (const char* option : {"--help", "-h"}) {
            const std::optional<QString> help = answer_without_window({"korvel", option});
            // The assertion guards the dereferences of `help` below.
            ASSERT_TRUE(help) << c.lang;
            EXPECT_EQ(help->section('\n', 0, 0), QString::fromUtf8(c.first_line)) << c.lang;
            EXPECT_TRUE(help->contains("--version")) << c.lang;
        }
    }
}

// A request holds either a file or an error in these cases, never both. Relative names come back
// as absolute paths, and after "--" a name may begin with a dash.
TEST(CommandLine, TheStartRequestNamesOneProjectFile) {
    QTemporaryDir dir;
    const QString old_cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // Keeps the error texts in English, as the table expects them.
    const ScopedEnv lang("LANG", "C"), all("LC_ALL", QByteArray());
    struct Case {
        QStringList args;
        QString file, error;
    };
    const Case cases[] = {
        {{"korvel"}, {}, {}},
        {{"korvel", "plan.json"}, dir.filePath("plan.json"), {}},  // against the folder the program was started in
        {{"korvel", "/srv/a b/Участок.json"}, "/srv/a b/Участок.json", {}},
        {{"korvel", "--", "-odd.json"}, dir.filePath("-odd.json"), {}},
        {{"korvel", "--bogus"}, {}, "korvel: unknown option '--bogus' (try --help)"},
        {{"korvel", "a.json", "b.json"}, {}, "korvel: only one project file can be opened (try --help)"},
    };
    for (const Case& c : cases) {
        const korvel_shell::StartRequest r = korvel_shell::read_start_request(c.args);
        EXPECT_EQ(r.project_file, c.file) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.error, c.error) << c.args.join(' ').toStdString();
    }
    QDir::setCurrent(old_cwd);
}

// The real program, as a process: --version and --help need no display at
// all, a wrong option exits 2 before any window.
TEST(CommandLine, TheProgramAnswersWithoutADisplay) {
    // The child starts without any display or platform setting, so an answer that needed a display
    // could not pass unnoticed on a desktop machine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES"})
        env.remove(name);
    env.insert("LANG", "C");
    struct Case {
        QStringList args;
        int code;
        QString out_start, err;
        // Gives the child Qt's offscreen platform. Only the wrong option gets it; the other two
        // cases must succeed with no platform named.
        bool offscreen;
    };
    const Case cases[] = {
        {{"--version"}, 0, "korvel " KORVEL_PROJECT_VERSION "\n", {}, false},
        {{"--help"}, 0, "Usage: korvel [FILE.json]\n", {}, false},
        {{"--bogus"}, 2, {}, "korvel: unknown option '--bogus' (try --help)\n", true},
    };
    for (const Case& c : cases) {
        // A copy for each case, so the platform set for one does not leak into the next.
        QProcessEnvironment e = env;
        if (c.offscreen) e.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(KORVEL_EXE), c.args);
        // This also fails when the program could not be started, not only when it runs longer than
        // 20 seconds.
        ASSERT_TRUE(p.waitForFinished(20000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.code) << c.args.join(' ').toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(c.out_start)) << out.toStdString();
        // startsWith with an empty string is true for every output, so silence needs a check of
        // its own.
        if (c.out_start.isEmpty()) EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (c.err.isEmpty())
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        else
            EXPECT_TRUE(err.endsWith(c.err)) << err.toStdString();  // after what Qt's platform may say
    }
}

using CommandLineWindow = shell_test::ShellWindow;

TEST_F(CommandLineWindow, AFileArgumentOpensTheProjectOnceTheWindowIsShown) {
    const QString plan = dir.filePath("plan.json");
    // The project is opened from a copy, which leaves the shared test data untouched.
    ASSERT_TRUE(QFile::copy(shell_test::source_root() + "/tests/data/project/small_expected.json", plan));
    make_window();
    w->show();
    QSplashScreen splash(QPixmap(64, 64), Qt::WindowStaysOnTopHint);
    splash.show();
    // The call only schedules the opening; the file is read when the event loop runs in qWaitFor
    // below. The splash is already visible, so its disappearance can be observed.
    korvel_shell::open_when_shown(*w, &splash, plan);
    EXPECT_TRUE(w->scene.points.empty());  // nothing before the event loop turns
    // The message box comes at the end of the opening, so its arrival is the signal that the scene
    // and the title can be checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 5000));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(splash.isVisible());  // gone before the boxes of the opening
    // The project carries the English interface, taken over as it is read.
    EXPECT_EQ(boxes[0].title, QStringLiteral("Load complete"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Project loaded successfully:\nplan.json\n")))
        << boxes[0].text.toStdString();
    EXPECT_EQ(w->project.project_name, "Участок 7");
    EXPECT_FALSE(w->scene.points.empty());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - Участок 7")));
    EXPECT_TRUE(w->save_action->isEnabled());
}

// Covers two ways to fail, a file that does not parse and one that does not exist. Both give the
// same critical box and leave the window without a project. There is no splash here, so a null
// pointer is passed for it.
TEST_F(CommandLineWindow, ABadFileArgumentGetsTheLoadErrorBox) {
    shell_test::write_file(dir.filePath("broken.json"), "{ this is not a project");
    for (const QString& name : {QStringLiteral("broken.json"), QStringLiteral("missing.json")}) {
        // The wait below ends as soon as `boxes` is not empty; with the first pass's box still
        // there, the second pass would check the old result.
        boxes.clear();
        make_window();
        w->show();
        korvel_shell::open_when_shown(*w, nullptr, dir.filePath(name));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 5000));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Ошибка загрузки")) << name.toStdString();
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Не удалось загрузить проект:\n")))
            << boxes[0].text.toStdString();
        EXPECT_FALSE(w->project.is_open());
        EXPECT_TRUE(w->scene.points.empty());
    }
    // A failed load must not write to the file it could not read.
    EXPECT_EQ(shell_test::read_file(dir.filePath("broken.json")), QStringLiteral("{ this is not a project"));
}

// A project copied or moved to another folder and opened there: Save writes
// the file that was opened, and the file in the folder stored in it stays
// as it is.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "test_project_flow_fixture.h"

namespace {

TEST_F(ProjectFlow, SaveAfterOpenWritesInTheFolderOfTheFileOpened) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("old"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("copy"));
    open_project_state("p");
    w->project.project_folder = path("old").toStdString();
    w->scene.points = {korvel::make_point("A", 10.0, 20.0, 1.0), korvel::make_point("B", 11.0, 21.0, 2.0)};
    ASSERT_TRUE(w->save_project());
    w->project.project_dirty = false;
    w->close_project();
    // Copied by hand; the stored folder still names the old one.
    ASSERT_TRUE(QFile::copy(path("old/p.json"), path("copy/p.json")));
    const QByteArray old_file = read("old/p.json");
    ASSERT_TRUE(old_file.contains(("\"folder\": \"" + path("old") + "\"").toUtf8()));

    chosen.push_back(path("copy/p.json"));
    w->open_project();
    ASSERT_EQ(w->scene.points.size(), 2u);
    EXPECT_EQ(w->project.project_name, "p");
    EXPECT_EQ(QString::fromStdString(w->project.project_folder), path("copy"));
    w->scene.points.pop_back();
    w->project.project_dirty = true;
    answers.push_back(QMessageBox::Yes);  // the overwrite question names the file opened
    ASSERT_TRUE(w->save_project());
    EXPECT_EQ(last_box().text, "Проект успешно сохранен:\n" + path("copy/p.json"));
    EXPECT_EQ(read("old/p.json"), old_file);
    const QByteArray saved = read("copy/p.json");
    EXPECT_TRUE(saved.contains(("\"folder\": \"" + path("copy") + "\"").toUtf8())) << saved.toStdString();
    EXPECT_FALSE(saved.contains("\"name\": \"B\""));
}

}  // namespace

namespace {

// A save that fails on the file system names the file and says why in the
// interface language.
TEST_F(ProjectFlow, ASaveErrorSaysWhyInTheInterfaceLanguage) {
    open_project_state("loop");
    w->scene.points = {korvel::make_point("A", 10.0, 20.0, 1.0)};
    ASSERT_TRUE(QFile::link(path("loop2.json"), path("loop.json")));
    ASSERT_TRUE(QFile::link(path("loop.json"), path("loop2.json")));
    const struct {
        const char *language, *title, *reason;
    } cases[] = {
        {"Русский", "Ошибка сохранения", "символические ссылки на пути образуют петлю"},
        {"English", "Save error", "Too many levels of symbolic links"},
        {"中文", "保存錯誤", "路徑上的符號連結形成迴圈"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        w->language = QString::fromUtf8(c.language);
        EXPECT_FALSE(w->save_project());
        EXPECT_EQ(last_box().title, QString::fromUtf8(c.title));
        EXPECT_TRUE(last_box().text.endsWith(path("loop.json") + ": " + QString::fromUtf8(c.reason)))
            << last_box().text.toStdString();
        EXPECT_TRUE(QFileInfo(path("loop.json")).isSymLink());
    }
}

}  // namespace

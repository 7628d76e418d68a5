// Replacing files safely: several files replaced together (every one or
// none, whichever rename fails), the temporary files of killed writers
// cleared by the next write of the same target, and failures that name the
// file and say what went wrong in the interface language.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "export/dxf_writer.h"
#include "model/file_errors.h"
#include "model/file_replace.h"
#include "model/project_file_writer.h"
#include "test_export_support.h"

namespace {

using namespace export_test;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string write_text(const fs::path& path, const std::string& text) {
    return replace_file(path, [&](std::FILE* f) { std::fputs(text.c_str(), f); });
}

// The message language for one test.
struct Speaking {
    Language before = message_language();
    explicit Speaking(Language lang) { set_message_language(lang); }
    ~Speaking() { set_message_language(before); }
};

// Four targets, two of them existing: whichever rename of the commit fails
// (also the renames that move an old file aside on a file system without
// hard links), every target is left as it was and nothing else remains.
TEST(FileSetReplace, EveryFileOrNoneWhicheverRenameFails) {
    const std::vector<std::string> names = {"a.dxf", "b.pdf", "c.geojson", "d.obj"};
    for (const bool hard_links : {true, false}) {
        // The number of renames a commit makes when none fails.
        const int renames = hard_links ? 4 : 6;
        for (int failing = 1; failing <= renames + 1; ++failing) {
            SCOPED_TRACE("links " + std::to_string(hard_links) + ", rename " + std::to_string(failing) + " fails");
            TempDir dir;
            spit(dir / "b.pdf", "old b");
            spit(dir / "d.obj", "old d");
            int calls = 0;
            std::string error;
            {
                FileSetReplace set;
                const FileOps system;
                set.ops.rename = [&](const fs::path& from, const fs::path& to) {
                    return ++calls == failing ? EIO : system.rename(from, to);
                };
                if (!hard_links) set.ops.link = [](const fs::path&, const fs::path&) { return EPERM; };
                for (const std::string& n : names) ASSERT_EQ(write_text(dir / n, "new " + n), "");
                EXPECT_EQ(set.staged(), 4u);
                // Nothing is replaced before the commit.
                EXPECT_EQ(slurp(dir / "b.pdf"), "old b");
                EXPECT_FALSE(fs::exists(dir / "a.dxf"));
                error = set.commit();
            }
            if (failing > renames) {
                EXPECT_EQ(error, "");
                for (const std::string& n : names) EXPECT_EQ(slurp(dir / n), "new " + n);
                EXPECT_EQ(names_in(dir.path), names);
                continue;
            }
            EXPECT_NE(error.find(dir.path.string()), std::string::npos) << error;
            EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;
            EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"b.pdf", "d.obj"}));
            EXPECT_EQ(slurp(dir / "b.pdf"), "old b");
            EXPECT_EQ(slurp(dir / "d.obj"), "old d");
        }
    }
}

TEST(FileSetReplace, AFailingWriterLeavesEveryTargetAndNoStagedFile) {
    TempDir dir;
    spit(dir / "a.dxf", "old a");
    {
        FileSetReplace set;
        ASSERT_EQ(write_text(dir / "a.dxf", "new a"), "");
        const std::string e = replace_file(dir / "b.pdf", [](std::FILE*) { throw std::runtime_error("no page"); });
        EXPECT_EQ(e, "no page");
    }  // not committed
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"a.dxf"}));
    EXPECT_EQ(slurp(dir / "a.dxf"), "old a");
    // Outside a set, a write replaces its target at once again.
    ASSERT_EQ(write_text(dir / "a.dxf", "newer a"), "");
    EXPECT_EQ(slurp(dir / "a.dxf"), "newer a");
}

// A child process that starts writing `target` and is killed in the middle.
void killed_writer(const fs::path& target) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        replace_file(target, [&](std::FILE* f) {
            std::fputs("half of it", f);
            std::fflush(f);
            (void)!::write(ready[1], "x", 1);
            ::pause();
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(DeadWriters, AtMostOneTemporaryFileIsLeftPerTargetAndASaveRemovesIt) {
    TempDir dir;
    const fs::path target = dir / "p.json";
    spit(target, "good");
    spit(dir / "other.json", "other");
    for (int kill = 0; kill < 3; ++kill) {
        killed_writer(target);
        EXPECT_EQ(writer_files(target).size(), 1u) << "after kill " << kill;
        EXPECT_EQ(slurp(target), "good");
    }
    killed_writer(dir / "other.json");
    // A live writer's file stays; so do the files of other targets.
    const fs::path live = dir / (".p.json.korvel-" + std::to_string(::getppid()) + ".tmp");
    spit(live, "being written");
    ASSERT_EQ(write_text(target, "saved"), "");
    EXPECT_EQ(slurp(target), "saved");
    ASSERT_EQ(writer_files(target).size(), 1u);
    EXPECT_EQ(writer_files(target)[0].path, live);
    EXPECT_EQ(writer_files(dir / "other.json").size(), 1u);
    // The project file writer and the export writers clear them as well.
    killed_writer(target);
    killed_writer(dir / "plan.dxf");
    ProjectFileHeader h;
    h.project.project_name = "p";
    h.project.project_folder = dir.path.string();
    h.timestamp = "2026-01-01 00:00:00";
    ASSERT_EQ(save_project_file(target, Scene{}, h), "");
    ASSERT_EQ(write_dxf(Scene{}, ExportOptions{}, dir / "plan.dxf"), "");
    EXPECT_EQ(writer_files(target).size(), 1u);  // the live one
    EXPECT_TRUE(writer_files(dir / "plan.dxf").empty());
}

TEST(DeadWriters, OnlyNamesOfTheirOwnFormCount) {
    TempDir dir;
    for (const char* name : {".p.json.korvel-12x.tmp", ".p.json.korvel-.tmp", ".p.json.korvel-7.tmp~", "p.json.korvel-7.tmp",
                             ".p.json.tmp123456", ".p.jsonx.korvel-7.tmp"})
        spit(dir / name, "not ours");
    spit(dir / ".p.json.korvel-7-2.tmp", "ours");
    spit(dir / ".p.json.korvel-8.old", "ours");
    const auto files = writer_files(dir / "p.json");
    ASSERT_EQ(files.size(), 2u);
    for (const WriterFile& f : files) EXPECT_TRUE(f.pid == 7 || f.pid == 8) << f.path;
}

struct OwnMount {
    TempDir dir;
    bool mounted = false;
    explicit OwnMount(const char* options) {
        if (::geteuid() != 0) return;
        mounted = ::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, options) == 0;
    }
    ~OwnMount() {
        if (mounted) ::umount(dir.path.c_str());
    }
};

// A full disk and a loop of symbolic links: the message names the file and
// says what went wrong in the interface language.
TEST(FileErrors, AFullDiskAndALinkLoopAreToldInTheInterfaceLanguage) {
    OwnMount disk("size=64k");
    TempDir plain;
    const fs::path loop = plain / "loop.json";
    fs::create_symlink(plain / "loop2.json", loop);
    fs::create_symlink(loop, plain / "loop2.json");
    Scene big;
    for (int i = 0; i < 3000; ++i) big.points.push_back(make_point("R" + std::to_string(i), i, i, i));
    ProjectFileHeader h;
    h.project.project_name = "p";
    h.timestamp = "2026-01-01 00:00:00";
    struct Case {
        Language lang;
        const char *full, *loop;
    } cases[] = {
        {Language::Russian, "на диске не хватает места", "символические ссылки на пути образуют петлю"},
        {Language::English, "No space left on device", "Too many levels of symbolic links"},
        {Language::Chinese, "磁碟空間不足", "路徑上的符號連結形成迴圈"},
    };
    for (const Case& c : cases) {
        Speaking speaking(c.lang);
        const std::string looped = save_project_file(loop, big, h);
        EXPECT_EQ(looped, loop.string() + ": " + c.loop);
        EXPECT_TRUE(fs::is_symlink(loop));
        if (!disk.mounted) continue;
        const fs::path target = disk.dir / "p.json";
        EXPECT_EQ(save_project_file(target, big, h), target.string() + ": " + c.full);
        EXPECT_TRUE(names_in(disk.dir.path).empty());
        EXPECT_EQ(write_dxf(big, ExportOptions{}, disk.dir / "plan.dxf"),
                  (disk.dir / "plan.dxf").string() + ": " + c.full);
    }
    if (!disk.mounted) GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root); the loop was checked";
}

}  // namespace

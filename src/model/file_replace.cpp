/*
 * Writes a file by way of a hidden sibling that takes the target's name only after its content has
 * been produced, closed and given the old permissions. replace_file does that work, and
 * replace_file_from_stream feeds it through a stream buffer. While a FileSetReplace lives on the
 * thread, found through a thread-local pointer, the last rename becomes an entry in its list, and
 * commit later performs it. A process-wide registry under a mutex holds the hidden names in use,
 * and the cleanup at the start of a write consults it for names that carry this process's own id.
 */
#include "model/file_replace.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <initializer_list>
#include <set>
#include <string_view>
#include <stdexcept>
#include <streambuf>
#include <system_error>

#include "model/file_errors.h"

namespace korvel {

namespace fs = std::filesystem;

namespace {

// An output stream buffer straight onto a C file; remembers why a write failed.
class FileOutBuf : public std::streambuf {
public:
    // The C file stays owned by the caller. No put area is set, so characters go straight to
    // fwrite and nothing is pending when the buffer is destroyed.
    explicit FileOutBuf(std::FILE* f) : f_(f) {}
    int error = 0;

protected:
    int_type overflow(int_type c) override {
        // An eof argument means there is no character to write; not_eof answers success, where eof
        // itself would mark the stream as bad.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        char ch = traits_type::to_char_type(c);
        if (std::fwrite(&ch, 1, 1, f_) == 1) return c;
        error = errno;
        return traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const size_t done = std::fwrite(s, 1, static_cast<size_t>(n), f_);
        if (done != static_cast<size_t>(n)) error = errno;
        return static_cast<std::streamsize>(done);
    }

private:
    std::FILE* f_;
};

// The hidden files this process holds open or staged right now; the others
// with its process id were left by an earlier process that had the same id.
class ActiveFiles {
public:
    void add(const fs::path& p) {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.insert(p.string());
    }
    void remove(const fs::path& p) {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.erase(p.string());
    }
    bool contains(const fs::path& p) {
        std::lock_guard<std::mutex> lock(mutex_);
        return paths_.count(p.string()) != 0;
    }

private:
    std::mutex mutex_;
    std::set<std::string> paths_;
};

ActiveFiles& active_files() {
    static ActiveFiles files;
    return files;
}

// The innermost set alive on this thread. Other threads have their own pointer, so their writes
// are not staged by it.
thread_local FileSetReplace* t_file_set = nullptr;

const char* const kTemporarySuffix = ".tmp";
const char* const kAsideSuffix = ".old";

// The pieces one after the other. Built by appending: GCC 12 warns (falsely,
// -Wrestrict) about the inlined copy of a literal put in front of a string.
std::string cat(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out.append(p.data(), p.size());
    return out;
}

std::string writer_prefix(const fs::path& target) { return cat({".", target.filename().string(), ".korvel-"}); }

// ".{name}.korvel-{pid}[-{n}]{suffix}" in the target's folder.
fs::path writer_file_name(const fs::path& target, int n, const char* suffix) {
    std::string name = cat({writer_prefix(target), std::to_string(::getpid())});
    if (n > 0) name = cat({name, "-", std::to_string(n)});
    name += suffix;
    return target.parent_path() / name;
}

// The process id in a name of writer_file_name's form, or -1.
long writer_pid(const std::string& name, const std::string& prefix) {
    // The whole name must fit the pattern, because a match can lead to the file's removal. After
    // the prefix ".plan.dxf.korvel-", the remainder "4711-2.old" gives 4711, skips "-2" and is
    // left with ".old"; "4711-.old" gives -1.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    std::string rest = name.substr(prefix.size());
    size_t i = 0;
    long pid = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i < 10) pid = pid * 10 + (rest[i++] - '0');
    // Zero must not pass: kill with process id 0 addresses the caller's own process group and
    // would report it as alive.
    if (i == 0 || pid <= 0) return -1;
    if (i < rest.size() && rest[i] == '-') {
        size_t j = ++i;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
        if (i == j) return -1;
    }
    rest.erase(0, i);
    return rest == kTemporarySuffix || rest == kAsideSuffix ? pid : -1;
}

// Signal 0 only tests for existence. EPERM means the process exists but belongs to another user,
// so its files must stay.
bool process_alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

int error_of(const std::error_code& ec) { return ec.value() ? ec.value() : EIO; }

}  // namespace

std::vector<WriterFile> writer_files(const fs::path& target) {
    std::vector<WriterFile> out;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = writer_prefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = writer_pid(it->path().filename().string(), prefix);
        // Rebuilt from target.parent_path() so that it is spelled as writer_file_name spells it.
        // For the target "a.pdf" the iterator yields a path starting with "./", which ActiveFiles,
        // comparing strings, would not find.
        if (pid > 0) out.push_back({target.parent_path() / it->path().filename(), pid});
    }
    return out;
}

std::size_t remove_dead_writers_files(const fs::path& target) {
    std::size_t removed = 0;
    const long self = ::getpid();
    for (const WriterFile& f : writer_files(target)) {
        const bool dead = f.pid == self ? !active_files().contains(f.path) : !process_alive(f.pid);
        std::error_code ec;
        if (dead && fs::remove(f.path, ec)) ++removed;
    }
    return removed;
}

FileOps::FileOps()
    : rename([](const fs::path& from, const fs::path& to) {
          return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
      }),
      link([](const fs::path& existing, const fs::path& link) {
          return ::link(existing.c_str(), link.c_str()) == 0 ? 0 : errno;
      }) {}

std::string replace_file(const fs::path& path_in, const std::function<void(std::FILE*)>& produce) {
    std::error_code ec;
    fs::path path = path_in;
    // Resolving the link first puts the temporary file beside the real one, and the link itself
    // survives. When canonical fails for a reason other than a loop, as with a dangling link, path
    // stays the link's own and the rename replaces the link.
    if (fs::is_symlink(path, ec)) {
        fs::path target = fs::canonical(path, ec);
        if (!ec)
            path = target;
        else if (ec.value() == ELOOP)
            return file_error_text(path_in, ELOOP);
    }
    const std::string file_name = path.filename().string();
    if (file_name.empty() || file_name == "." || file_name == "..")
        return message_text({cat({"«", path_in.string(), "» — это не имя файла"}),
                             cat({"'", path_in.string(), "' is not a file name"}),
                             cat({"「", path_in.string(), "」不是檔案名稱"})});
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        const fs::file_status st = fs::status(folder, ec);
        if (ec && ec.value() != ENOENT) return file_error_text(folder, error_of(ec));
        if (!fs::is_directory(st))
            return message_text({cat({"папка «", folder.string(), "» не существует"}),
                                 cat({"the folder '", folder.string(), "' does not exist"}),
                                 cat({"資料夾「", folder.string(), "」不存在"})});
    }

    remove_dead_writers_files(path);

    // A hidden temporary name in the same folder, so the final rename
    // replaces the target in one step on the same file system.
    fs::path tmp;
    std::FILE* f = nullptr;
    // EEXIST means the name is taken, for instance by another thread writing the same target, so
    // the next number is tried. Other errors end the loop with errno left for the message.
    for (int attempt = 0; attempt < 100 && !f; ++attempt) {
        tmp = writer_file_name(path, attempt, kTemporarySuffix);
        f = std::fopen(tmp.c_str(), "wbx");  // never an existing file
        if (!f && errno != EEXIST) break;
    }
    if (!f) return file_error_text(path, errno);
    active_files().add(tmp);
    // The removal overwrites ec and may change errno, so callers copy the error code before
    // calling this.
    auto drop_tmp = [&] {
        fs::remove(tmp, ec);
        active_files().remove(tmp);
    };
    try {
        produce(f);
        // Catches failed writes that produce did not check. The handler for FileWriteError must
        // stay ahead of the one for std::exception, its base, or the message would lose the path.
        if (std::ferror(f)) throw_write_error(errno);
    } catch (const FileWriteError& e) {
        std::fclose(f);
        drop_tmp();
        return file_error_text(path, e.code());
    } catch (const std::exception& e) {
        std::fclose(f);
        drop_tmp();
        return e.what();
    }
    // Buffered text may be written only now, so a full disk can show up here first. The file
    // counts as closed even on failure and must not be closed again.
    if (std::fclose(f) != 0) {
        const int err = errno;
        drop_tmp();
        return file_error_text(path, err);
    }
    const fs::file_status old = fs::status(path, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(tmp, old.permissions(), ec);
    if (FileSetReplace* set = t_file_set) {
        // The name stays registered, since the file remains on disk until commit or discard deals
        // with it.
        set->staged_.push_back({tmp, path});
        return {};
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        const int err = error_of(ec);
        drop_tmp();
        return file_error_text(path, err);
    }
    active_files().remove(tmp);
    return {};
}

std::string replace_file_from_stream(const fs::path& path, const std::function<void(std::ostream&)>& produce) {
    return replace_file(path, [&](std::FILE* f) {
        FileOutBuf buf(f);
        std::ostream out(&buf);
        produce(out);
        out.flush();
        // The stream can be bad without a failed fwrite; error is then 0 and throw_write_error
        // uses EIO.
        if (!out) throw_write_error(buf.error);
    });
}

// Sets nest like a stack, so they must be destroyed in reverse order on the thread that made them.
FileSetReplace::FileSetReplace() : outer_(t_file_set) { t_file_set = this; }

FileSetReplace::~FileSetReplace() {
    discard();
    t_file_set = outer_;
}

void FileSetReplace::discard() {
    for (const Staged& s : staged_) {
        std::error_code ec;
        fs::remove(s.temporary, ec);
        active_files().remove(s.temporary);
    }
    staged_.clear();
}

std::string FileSetReplace::commit() {
    struct Placed {
        fs::path target, aside;  // aside: empty when there was no old file
    };
    std::vector<Placed> placed;
    std::string error;
    std::error_code ec;
    for (const Staged& s : staged_) {
        fs::path aside;
        bool moved_away = false;  // the old file was renamed aside, not linked
        int e = 0;
        // symlink_status does not follow links, so even a dangling link at the target counts as
        // something to keep.
        if (fs::exists(fs::symlink_status(s.target, ec))) {
            for (int n = 0; n < 100; ++n) {
                aside = writer_file_name(s.target, n, kAsideSuffix);
                if (!fs::exists(fs::symlink_status(aside, ec))) break;
            }
            active_files().add(aside);
            // With a second link the target's name never goes missing, as the rename below swaps
            // it in one step. The fallback leaves a short gap in which only the aside name exists.
            e = ops.link(s.target, aside);
            if (e) {
                // A file system without hard links: the old file moves aside.
                moved_away = true;
                e = ops.rename(s.target, aside);
            }
            if (e) {
                active_files().remove(aside);
                error = file_error_text(s.target, e);
                break;
            }
        }
        e = ops.rename(s.temporary, s.target);
        if (e) {
            error = file_error_text(s.target, e);
            // This target is not in placed yet, so it is put right here: a moved file goes back,
            // while a linked one still sits at the target and only loses its extra name.
            if (!aside.empty()) {
                if (moved_away)
                    ops.rename(aside, s.target);
                else
                    fs::remove(aside, ec);
                active_files().remove(aside);
            }
            break;
        }
        active_files().remove(s.temporary);
        placed.push_back({s.target, aside});
    }
    if (error.empty()) {
        for (const Placed& p : placed)
            if (!p.aside.empty()) {
                fs::remove(p.aside, ec);
                active_files().remove(p.aside);
            }
        staged_.clear();
        return {};
    }
    // Every target replaced so far gets its old file back.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        // Undoing runs newest first, which matters when one target was staged twice: the second
        // aside holds the first new version, and only the first aside, restored last, holds the
        // original.
        if (it->aside.empty()) {
            fs::remove(it->target, ec);
            continue;
        }
        // On failure the aside file holds the old content, so it stays registered and a later
        // write in this process does not clear it away.
        if (const int e = ops.rename(it->aside, it->target); e != 0)
            error += cat({"\n", file_problem_text(it->target, {cat({"прежний файл сохранён как ", it->aside.string()}),
                                                                cat({"the previous file is kept as ", it->aside.string()}),
                                                                cat({"原檔案保留為 ", it->aside.string()})})});
        else
            active_files().remove(it->aside);
    }
    // Those placed are gone from their temporary names; the rest are removed.
    std::vector<Staged> rest;
    for (const Staged& s : staged_)
        if (fs::exists(fs::symlink_status(s.temporary, ec))) rest.push_back(s);
    staged_ = std::move(rest);
    // Leaves the set empty, so another commit would return an empty string without writing
    // anything; the files have to be produced again first.
    discard();
    return error;
}

}  // namespace korvel

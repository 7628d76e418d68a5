/*
 * Turns system error codes and ready three-language texts into messages in the user's language.
 * The language is one process-wide value, which the window sets before it starts a read or a save,
 * so the code doing the file work needs no language argument. A code is looked up in a table of
 * translated reasons and falls back to the system's own text; the path can then be put in front.
 * Failed writes travel as an exception that carries both the reason and the code.
 */
#include "model/file_errors.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace korvel {

namespace {

// Atomic because the GUI thread sets it while file work on another thread may read it. Relaxed
// order is enough, as the value stands alone and announces no other data.
std::atomic<Language> g_language{Language::English};

// The errors a user meets when saving or opening, in Russian and Chinese;
// in English, and for the rest, the system's text.
struct Reason {
    int code;
    Tr3 text;
};
const Reason kReasons[] = {
    {ENOSPC, {"на диске не хватает места", "there is not enough space on the disk", "磁碟空間不足"}},
    {EDQUOT, {"исчерпана дисковая квота", "the disk quota is used up", "磁碟配額已用完"}},
    {ELOOP,
     {"символические ссылки на пути образуют петлю", "the symbolic links on the path form a loop",
      "路徑上的符號連結形成迴圈"}},
    {EACCES, {"нет прав доступа", "permission denied", "沒有存取權限"}},
    {EPERM, {"операция не разрешена", "the operation is not permitted", "不允許此操作"}},
    {EROFS, {"файловая система доступна только для чтения", "the file system is read-only", "檔案系統為唯讀"}},
    {ENOENT, {"нет такого файла или папки", "no such file or folder", "沒有此檔案或資料夾"}},
    {ENOTDIR, {"часть пути не является папкой", "a part of the path is not a folder", "路徑的一部分不是資料夾"}},
    {EISDIR, {"это папка", "is a folder", "是資料夾"}},
    {ENAMETOOLONG, {"слишком длинное имя", "the name is too long", "名稱過長"}},
    {EFBIG, {"файл слишком велик", "the file is too large", "檔案過大"}},
    {EIO, {"ошибка ввода-вывода", "input/output error", "輸入/輸出錯誤"}},
    {EXDEV, {"файлы на разных файловых системах", "the files are on different file systems", "檔案位於不同的檔案系統"}},
};

}  // namespace

void set_message_language(Language lang) { g_language.store(lang, std::memory_order_relaxed); }
Language message_language() { return g_language.load(std::memory_order_relaxed); }

// ENOSPC gives the table's text in Russian or Chinese, but strerror's in English, where the table
// is not searched. A code without a row gets strerror's text in every language.
std::string file_error_reason(int code) {
    const Language lang = message_language();
    if (lang != Language::English)
        for (const Reason& r : kReasons)
            if (r.code == code) return r.text.in(lang);
    return std::strerror(code);
}

namespace {

// Built by appending: GCC 12 warns (falsely, -Wrestrict) about the inlined
// copy of a literal put in front of a string.
std::string path_and(const std::filesystem::path& path, const std::string& what) {
    std::string out = path.string();
    out += ": ";
    out += what;
    return out;
}

}  // namespace

std::string file_error_text(const std::filesystem::path& path, int code) {
    return path_and(path, file_error_reason(code));
}

// For problems that have no system code: the caller brings the text in all three languages.
std::string file_problem_text(const std::filesystem::path& path, const Tr3& problem) {
    return path_and(path, problem.in(message_language()));
}

std::string message_text(const Tr3& text) { return text.in(message_language()); }

// The reason is put into words here, so what() keeps the language of the moment of the throw, even
// if the setting changes later.
FileWriteError::FileWriteError(int code) : std::runtime_error(file_error_reason(code)), code_(code) {}

// A failure that left errno at 0 is reported as EIO; otherwise the message would describe a
// success.
void throw_write_error(int code) { throw FileWriteError(code ? code : EIO); }

}  // namespace korvel

#include "model/file_replace.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <streambuf>
#include <system_error>

namespace korvel {

namespace fs = std::filesystem;

namespace {

// The text in single quotes. Built by appending: GCC 12 warns (falsely,
// -Wrestrict) about the inlined copy of a literal put in front of a string.
std::string quoted(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

// An output stream buffer straight onto a C file.
class FileOutBuf : public std::streambuf {
public:
    explicit FileOutBuf(std::FILE* f) : f_(f) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        char ch = traits_type::to_char_type(c);
        return std::fwrite(&ch, 1, 1, f_) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), f_));
    }

private:
    std::FILE* f_;
};

}  // namespace

std::string replace_file(const fs::path& path_in, const std::function<void(std::FILE*)>& produce) {
    std::error_code ec;
    fs::path path = path_in;
    if (fs::is_symlink(path, ec)) {
        fs::path target = fs::canonical(path, ec);
        if (!ec) path = target;
    }
    const std::string file_name = path.filename().string();
    if (file_name.empty() || file_name == "." || file_name == "..")
        return quoted(path.string()) + " is not a file name";
    const fs::path folder = path.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return "the folder " + quoted(folder.string()) + " does not exist";

    // A hidden temporary name in the same folder, so the final rename
    // replaces the target in one step on the same file system.
    std::random_device rd;
    fs::path tmp;
    std::FILE* f = nullptr;
    for (int attempt = 0; attempt < 20 && !f; ++attempt) {
        tmp = folder / ("." + file_name + ".tmp" + std::to_string(rd() % 1000000));
        f = std::fopen(tmp.c_str(), "wbx");  // never an existing file
        if (!f && errno != EEXIST) break;
    }
    if (!f) return path.string() + ": " + std::strerror(errno);
    try {
        produce(f);
        if (std::ferror(f)) throw std::runtime_error(path.string() + ": " + std::strerror(errno));
    } catch (const std::exception& e) {
        std::fclose(f);
        fs::remove(tmp, ec);
        return e.what();
    }
    if (std::fclose(f) != 0) {
        std::string err = std::strerror(errno);
        fs::remove(tmp, ec);
        return path.string() + ": " + err;
    }
    const fs::file_status old = fs::status(path, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(tmp, old.permissions(), ec);
    fs::rename(tmp, path, ec);
    if (ec) {
        std::string err = ec.message();
        fs::remove(tmp, ec);
        return path.string() + ": " + err;
    }
    return {};
}

std::string replace_file_from_stream(const fs::path& path, const std::function<void(std::ostream&)>& produce) {
    return replace_file(path, [&](std::FILE* f) {
        FileOutBuf buf(f);
        std::ostream out(&buf);
        produce(out);
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + path.string());
    });
}

}  // namespace korvel

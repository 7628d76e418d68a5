/*
 * Turns the text of a point file into a PointList and loads such files from disk.
 * read_point_text_file fetches the raw bytes through read_file_bytes and hands them to the
 * decoder; the caller then passes the decoded text to parse_points_from_text. The parser trims
 * each line, cuts it into at most five fields that are views into the text, and converts fields
 * two to four to numbers. A bad line costs only a warning, while a file that cannot be read yields
 * an empty optional.
 */
#include "model/point_import.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "model/file_errors.h"
#include "model/io/text_decoding.h"

namespace korvel {

namespace {

// Byte classes: 0 part of a field, 1 separator (comma, semicolon, ASCII
// white space), 2 the start of a multi-byte character that may be white space.
struct ByteClasses {
    unsigned char c[256] = {};
    constexpr ByteClasses() {
        for (int i = 0x09; i <= 0x0D; ++i) c[i] = 1;
        for (int i = 0x1C; i <= 0x1F; ++i) c[i] = 1;
        c[static_cast<unsigned char>(' ')] = c[static_cast<unsigned char>(',')] = c[static_cast<unsigned char>(';')] =
            1;
        // These lead bytes also start ordinary characters, so class 2 only means that space_len
        // must look at the bytes that follow.
        c[0xC2] = c[0xE1] = c[0xE2] = c[0xE3] = 2;
    }
};
constexpr ByteClasses kClass;

// A number field: optional sign, decimal digits, optional exponent; NaN and
// infinities are refused.
inline std::optional<double> number_field(std::string_view f) {
    const char* b = f.data();
    const char* e = b + f.size();
    if (b < e && *b == '+') {
        ++b;
        if (b < e && (*b == '-' || *b == '+')) return std::nullopt;
    }
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(b, e, v);
    // Tested before ec, so trailing characters refuse the field even when its number is out of
    // range; b == e covers an empty field and a lone "+".
    if (ptr != e || b == e) return std::nullopt;
    if (ec == std::errc()) return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    // With finite_only set, "1e-400" becomes 0 and "1e400" is refused.
    return parse_real(f, true);  // out of range: the general reader decides
}

// Byte length of the white-space character at p (Unicode white space, as
// the text of a point file may come from any editor), 0 when there is none.
inline size_t space_len(const char* p, const char* end) {
    auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F)) ? 1 : 0;
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    size_t avail = static_cast<size_t>(end - p);
    if (c == 0xC2 && avail >= 2) return (u[1] == 0x85 || u[1] == 0xA0) ? 2 : 0;
    // A sequence cut off by the end of the text counts as no space, which keeps u[1] and u[2]
    // inside the buffer.
    if (avail < 3) return 0;
    if (c == 0xE1 && u[1] == 0x9A && u[2] == 0x80) return 3;  // U+1680
    if (c == 0xE2 && u[1] == 0x80 && (u[2] <= 0x8A || u[2] == 0xA8 || u[2] == 0xA9 || u[2] == 0xAF))
        return 3;                                             // U+2000..200A, 2028, 2029, 202F
    if (c == 0xE2 && u[1] == 0x81 && u[2] == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && u[1] == 0x80 && u[2] == 0x80) return 3;  // U+3000
    return 0;
}

// Length of the trailing white-space character ending at `end`, 0 if none.
inline size_t trailing_space_len(const char* begin, const char* end) {
    for (size_t len = 1; len <= 3 && static_cast<size_t>(end - begin) >= len; ++len) {
        const char* p = end - len;
        // For the bytes E2 80 83 the first two steps land on continuation bytes, and the third
        // reaches E2 with len 3.
        if ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) continue;  // inside a character: look further back
        size_t l = space_len(p, end);
        // The space has to end exactly at `end`; a shorter match would leave stray bytes behind
        // it.
        return l == len ? l : 0;
    }
    return 0;
}

std::string_view trim(std::string_view s) {
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e) {
        size_t l = space_len(b, e);
        if (!l) break;
        b += l;
    }
    while (e > b) {
        size_t l = trailing_space_len(b, e);
        if (!l) break;
        e -= l;
    }
    return {b, static_cast<size_t>(e - b)};
}

}  // namespace

PointList parse_points_from_text(std::string_view text) { return parse_points_from_text(text, std::cout); }

PointList parse_points_from_text(std::string_view text, std::ostream& diagnostics) {
    PointList result;
    // Leading blank lines go here, before counting starts, so line_number is 1 for the first line
    // that holds text.
    text = trim(text);
    const char* p = text.data();
    const char* const end = p + text.size();
    size_t line_number = 0;
    std::string_view fields[5];
    while (p <= end && !text.empty()) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* line_end = nl ? nl : end;
        ++line_number;
        std::string_view line = trim(std::string_view(p, static_cast<size_t>(line_end - p)));
        // After the last line this lies past end, so both ways out of the loop body test nl before
        // p is used again.
        p = line_end + 1;
        if (line.empty() || line.front() == '#') {
            if (!nl) break;
            continue;
        }
        // Fields: runs of anything but commas, semicolons and white space.
        size_t count = 0;
        const char* q = line.data();
        const char* const qe = q + line.size();
        // Stops at the fifth field and ignores the rest of the line: "7 10 20 30 big oak" keeps
        // only "big" as annotation.
        while (q < qe && count < 5) {
            for (;;) {  // separators
                if (q >= qe) break;
                unsigned char k = kClass.c[static_cast<unsigned char>(*q)];
                if (k == 1) {
                    ++q;
                    continue;
                }
                // A class 2 byte that starts no space ends the separator run and becomes the first
                // byte of the field.
                size_t l = k == 2 ? space_len(q, qe) : 0;
                if (!l) break;
                q += l;
            }
            if (q >= qe) break;
            const char* f = q;
            for (;;) {  // the field
                if (q >= qe) break;
                unsigned char k = kClass.c[static_cast<unsigned char>(*q)];
                if (k == 0) {
                    ++q;
                    continue;
                }
                if (k == 1 || space_len(q, qe)) break;
                // Steps over the lead byte alone; the continuation bytes after it are class 0 and
                // pass as field bytes.
                ++q;
            }
            fields[count++] = std::string_view(f, static_cast<size_t>(q - f));
        }
        if (count >= 4) {
            std::optional<double> v[3];
            int bad = -1;
            // Stops at the first bad number, and bad is its index in fields (1 north, 2 east, 3
            // height), so the warning quotes that text.
            for (int k = 0; k < 3 && bad < 0; ++k) {
                v[k] = number_field(fields[k + 1]);
                if (!v[k]) bad = k + 1;
            }
            if (bad >= 0) {
                diagnostics << "Warning: Invalid line " << line_number << ": " << line
                            << " - could not convert string to float: '" << fields[bad] << "'\n";
            } else {
                std::string annotation;
                if (count == 5) annotation = std::string(utf8_prefix(fields[4], kMaxAnnotationChars));
                // The name is copied into its own string, since the fields point into the caller's
                // text and the points may outlive it.
                result.push_back(make_point(std::string(fields[0]), *v[0], *v[1], *v[2], std::move(annotation)));
            }
        }
        if (!nl) break;
    }
    diagnostics.flush();
    return result;
}

std::optional<std::string> read_file_bytes(const std::string& path, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = file_error_reason(errno);
        return std::nullopt;
    }
    std::string bytes;
    struct stat st {};
    if (fstat(fileno(f), &st) == 0) {
        // Opening a directory for reading can succeed, so it is turned away here with the matching
        // error instead of at the first read.
        if (S_ISDIR(st.st_mode)) {
            std::fclose(f);
            if (error) *error = file_error_reason(EISDIR);
            return std::nullopt;
        }
        // The size is only a hint to avoid regrowth. The loop below reads until fread returns
        // nothing, so pipes and files that grew meanwhile are read to their end.
        if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    }
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    bool failed = std::ferror(f) != 0;
    // Saved before fclose, which may overwrite errno.
    int err = errno;
    std::fclose(f);
    if (failed) {
        if (error) *error = file_error_reason(err);
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> read_point_text_file(const std::string& path, std::string* error) {
    auto bytes = read_file_bytes(path, error);
    if (!bytes) return std::nullopt;
    return decode_point_file_buffer(std::move(*bytes));
}

}  // namespace korvel

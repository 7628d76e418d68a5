/*
 * Builds indented JSON in `buf_` and, when there is a file, moves it there in large blocks. Values
 * and keys pass through element_prefix, which uses `first_` and `after_key_` to choose between no
 * separator, a newline, or a comma and newline. Each begin call pushes a flag that the matching
 * end call pops, so the calls must balance. Fragment writers produce text with the same
 * indentation for raw_value or raw_elements to insert. finish() must come last, to write the
 * remaining tail.
 */
#include "model/io/json_stream_writer.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "model/file_errors.h"
#include "model/io/number_format.h"

namespace korvel {

namespace {
constexpr size_t kFlushAt = 1 << 20;
const std::string kSpaces(256, ' ');
}  // namespace

JsonStreamWriter::JsonStreamWriter(std::FILE* file) : file_(file) {
    // The extra 64 KiB lets the buffer run somewhat past the flush mark without reallocating.
    if (file_) buf_.reserve(kFlushAt + 64 * 1024);
}

JsonStreamWriter JsonStreamWriter::fragment(size_t depth) {
    JsonStreamWriter w;
    // The enclosing containers are simulated so that indentation matches the destination: in
    // fragment(2), members of an object are indented by 12 spaces. The set `after_key_` keeps the
    // first value free of a prefix.
    w.first_.assign(depth, false);
    w.after_key_ = true;
    return w;
}

JsonStreamWriter JsonStreamWriter::elements(size_t depth, bool first) {
    JsonStreamWriter w;
    w.first_.assign(depth, false);
    // Decides whether the text opens with a newline or a comma and newline. Only the piece that
    // starts the array may pass true.
    if (depth) w.first_.back() = first;
    return w;
}

void JsonStreamWriter::raw_elements(std::string_view text) {
    // Returning before the flag is cleared lets an array that received only empty pieces still
    // close as [].
    if (text.empty()) return;
    if (!first_.empty()) first_.back() = false;
    if (!file_) {
        buf_.append(text.data(), text.size());
        return;
    }
    // Large texts go to the file as they are, after what is buffered.
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size())
        throw_write_error(errno);
    buf_.clear();
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        throw_write_error(errno);
}

void JsonStreamWriter::raw_value(std::string_view text) {
    element_prefix();
    buf_.append(text.data(), text.size());
    maybe_flush();
}

void JsonStreamWriter::indent(size_t depth) {
    size_t n = depth * 4;
    // Depth 70 needs 280 spaces: one full block of 256, then 24.
    while (n > kSpaces.size()) {
        buf_.append(kSpaces);
        n -= kSpaces.size();
    }
    buf_.append(kSpaces.data(), n);
}

// Must run once before each key or value. The value after a key stays on the key's line, and a
// top-level value gets no prefix.
void JsonStreamWriter::element_prefix() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (first_.empty()) return;
    if (first_.back()) {
        first_.back() = false;
        buf_ += '\n';
    } else {
        buf_ += ",\n";
    }
    indent(first_.size());
}

// Called after a container closes or a raw value is added, so a run of scalars stays in memory
// until then.
void JsonStreamWriter::maybe_flush() {
    if (file_ && buf_.size() >= kFlushAt) {
        if (std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size())
            throw_write_error(errno);
        buf_.clear();
    }
}

void JsonStreamWriter::begin_object() {
    element_prefix();
    buf_ += '{';
    first_.push_back(true);
}

void JsonStreamWriter::begin_array() {
    element_prefix();
    buf_ += '[';
    first_.push_back(true);
}

void JsonStreamWriter::end_object() {
    bool empty = first_.back();
    // Popped before indenting, so the closing brace lines up with the line that opened the object.
    first_.pop_back();
    if (!empty) {
        buf_ += '\n';
        indent(first_.size());
    }
    buf_ += '}';
    maybe_flush();
}

void JsonStreamWriter::end_array() {
    bool empty = first_.back();
    first_.pop_back();
    if (!empty) {
        buf_ += '\n';
        indent(first_.size());
    }
    buf_ += ']';
    maybe_flush();
}

void JsonStreamWriter::key(std::string_view k) {
    element_prefix();
    // Keys are the format's own ASCII names: nothing to escape.
    buf_ += '"';
    buf_.append(k.data(), k.size());
    buf_ += "\": ";
    after_key_ = true;
}

void JsonStreamWriter::empty_array(std::string_view k) {
    key(k);
    // The brackets are written directly, without element_prefix, so the flag must be cleared by
    // hand or the next key would lose its separator.
    after_key_ = false;
    buf_ += "[]";
}

void JsonStreamWriter::write_string(std::string_view s) {
    buf_ += '"';
    // Start of the stretch not yet copied. For a"b the quote at index 1 first copies a, then `run`
    // becomes 2 and the last append adds b.
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        buf_.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                buf_ += "\\\"";
                break;
            case '\\':
                buf_ += "\\\\";
                break;
            case '\n':
                buf_ += "\\n";
                break;
            case '\r':
                buf_ += "\\r";
                break;
            case '\t':
                buf_ += "\\t";
                break;
            case '\b':
                buf_ += "\\b";
                break;
            case '\f':
                buf_ += "\\f";
                break;
            default: {
                static const char hex[] = "0123456789abcdef";
                buf_ += "\\u00";
                buf_ += hex[c >> 4];
                buf_ += hex[c & 15];
            }
        }
    }
    buf_.append(s.data() + run, s.size() - run);
    buf_ += '"';
}

void JsonStreamWriter::value(std::string_view text) {
    element_prefix();
    write_string(text);
}

void append_json_real(std::string& out, double v) {
    const double a = std::fabs(v);
    if (a >= 1e-4 && a < 1e15) {
        // In this range the shortest round-trip text is the fixed form.
        char buf[48];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        const size_t n = static_cast<size_t>(r.ptr - buf);
        out.append(buf, n);
        // Whole numbers come out without a point: 100 becomes 100.0, so it still reads as a real.
        if (!std::memchr(buf, '.', n)) out += ".0";
        return;
    }
    append_real(out, v);
}

void JsonStreamWriter::value(double real) {
    // Checked before the prefix, so a rejected number adds nothing to the buffer.
    if (!std::isfinite(real)) throw std::runtime_error("a coordinate or value is not a finite number");
    element_prefix();
    append_json_real(buf_, real);
}

void JsonStreamWriter::value_int(long long integer) {
    element_prefix();
    buf_ += std::to_string(integer);
}

void JsonStreamWriter::value_bool(bool b) {
    element_prefix();
    buf_ += b ? "true" : "false";
}

void JsonStreamWriter::finish() {
    if (!file_) return;
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size())
        throw_write_error(errno);
    buf_.clear();
    // stdio holds data of its own, so a write failure may first show up here. The file stays open
    // for its owner to close.
    if (std::fflush(file_) != 0) throw_write_error(errno);
}

}  // namespace korvel

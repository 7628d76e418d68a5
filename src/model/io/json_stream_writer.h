#pragma once
// A pretty-printing JSON writer that streams to a file in large chunks:
// 4-space indentation, one member or element per line, ": " after keys,
// non-ASCII text as it is, reals in their shortest round-trip form with a
// fraction (100.0), integers without. Empty containers are written as []
// and {}. Used by the project file writer.
//
//   JsonStreamWriter w(file);      // FILE* opened for writing, or nullptr for a string
//   w.begin_object(); w.key("a"); w.value(1.5); w.end_object(); w.finish();
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The shortest round-trip text of a finite real with a fraction, exactly as
// append_real writes it (a faster path for the usual range of coordinates).
void append_json_real(std::string& out, double value);

class JsonStreamWriter {
public:
    // With a file, text is flushed to it whenever the buffer passes 1 MiB;
    // without one, the whole text stays in text().
    explicit JsonStreamWriter(std::FILE* file = nullptr);
    // A writer for a fragment that will stand as a member value `depth`
    // containers deep (see raw_value).
    static JsonStreamWriter fragment(size_t depth);

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view k);  // an ASCII name without characters to escape
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(double real);  // throws std::runtime_error for NaN and infinities
    void value_int(long long integer);
    void value_bool(bool b);
    void empty_array(std::string_view k);  // "k": []
    // "k": value, for any kind `value` takes.
    template <class T>
    void member(std::string_view k, const T& v) {
        key(k);
        value(v);
    }
    // A value whose text was written before by a fragment writer of this depth.
    void raw_value(std::string_view text);

    // Elements of an array made apart (on other threads, say): a writer for
    // elements of the array open `depth` containers deep, the first of them
    // being the array's first element when `first`; and the taking of its
    // text into the array at that place, as if written here.
    static JsonStreamWriter elements(size_t depth, bool first);
    void raw_elements(std::string_view text);
    // Open containers.
    size_t depth() const { return first_.size(); }

    // Writes out what is buffered; throws std::runtime_error when the file
    // cannot be written.
    void finish();
    const std::string& text() const { return buf_; }

private:
    void element_prefix();
    void write_string(std::string_view s);
    void maybe_flush();
    void indent(size_t depth);

    std::FILE* file_;
    std::string buf_;
    std::vector<bool> first_;  // per open container: no element written yet
    bool after_key_ = false;
};

}  // namespace korvel

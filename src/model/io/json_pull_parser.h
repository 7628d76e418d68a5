#pragma once
// A pull parser for JSON that reads a file in chunks, so documents of any
// size are read without a tree of the whole text. The caller walks the
// document: begin_object()/next_member(key), begin_array()/next_element(),
// and reads scalars; skip_value() passes over what it does not need.
//
//   JsonPullParser p(file);              // or JsonPullParser p(text)
//   p.begin_object();
//   std::string key;
//   while (p.next_member(key)) { if (key == "n") x = p.read_number(); else p.skip_value(); }
//   p.finish();
//
// Text that is not JSON throws JsonSyntaxError. Reading a value of a kind
// other than the one asked for throws JsonKindError and leaves the value
// unread, so recover_to(depth) can skip to the end of an enclosing container.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct JsonSyntaxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct JsonKindError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class JsonPullParser {
public:
    enum class Kind { Object, Array, String, Number, Bool, Null, End };

    // Reads the file `chunk_size` bytes at a time (the result never depends
    // on the chunk size; small ones serve tests).
    explicit JsonPullParser(std::FILE* file, size_t chunk_size = size_t{1} << 20);
    explicit JsonPullParser(std::string_view text);

    Kind peek_kind();
    void begin_object();
    // Next key of the current object; false (and the object closed) at '}'.
    bool next_member(std::string& key);
    void begin_array();
    // True when another element follows; false (and the array closed) at ']'.
    bool next_element();

    void read_string(std::string& out);
    std::string read_string() {
        std::string s;
        read_string(s);
        return s;
    }
    double read_number();
    // The number's text as written (to tell integers from reals).
    const std::string& read_number_text();
    bool read_bool();
    void read_null();
    // Skips one whole value; with `capture`, appends its text there.
    void skip_value(std::string* capture = nullptr);

    // Inside an object: checks and skips its remaining members and closes
    // it, without keeping keys or converting numbers.
    void skip_object_rest();

    // Number of open containers.
    size_t depth() const { return stack_.size(); }
    // After a JsonKindError: skips what is left until only `depth` containers are open.
    void recover_to(size_t depth);
    // Only white space may follow the document.
    void finish();

    std::string where() const;  // "line L column C (char N)"

    // For readers that check long stretches of the text elsewhere (on other
    // threads): the unread text, at least `want` bytes of it where the
    // document goes on that far (the buffer grows to hold them). Only
    // between values, outside a captured skip_value.
    std::string_view unread_text(size_t want);
    // Takes the first `n` bytes of that text as read; they hold `newlines`
    // line ends, the last `last_newline` bytes from its start. They must
    // leave the parser where it was, one level: after complete elements.
    void consume_text(size_t n, size_t newlines, size_t last_newline);

private:
    enum class Ctx : char { Object, Array };
    struct Frame {
        Ctx ctx;
        bool first;
    };

    int peek_char() {
        if (pos_ == len_ && !refill()) return -1;
        return static_cast<unsigned char>(buf_[pos_]);
    }
    int get_char() {
        if (pos_ == len_ && !refill()) return -1;
        char c = buf_[pos_++];
        if (c == '\n') {
            ++line_;
            line_start_ = offset_ + pos_;
        }
        return static_cast<unsigned char>(c);
    }
    bool refill();
    // The next non-blank character, not taken (-1 at the end).
    int skip_ws() {
        if (started_ && pos_ < len_) {
            const auto c = static_cast<unsigned char>(buf_[pos_]);
            if (c > ' ') return c;
        }
        return skip_ws_slow();
    }
    int skip_ws_slow();
    [[noreturn]] void syntax(const std::string& what) const;
    void expect_literal(const char* word);
    void value_taken() { pending_ = false; }
    void parse_string(std::string* out);
    void parse_number_text();
    void scan_number();  // checks a number without keeping its text
    bool skip_flat_object_rest_in_buffer();
    void capture_char(int c);

    std::FILE* file_ = nullptr;
    std::vector<char> storage_;
    const char* buf_ = nullptr;
    size_t len_ = 0, pos_ = 0;
    size_t offset_ = 0;  // file offset of buf_[0]
    size_t line_ = 1, line_start_ = 0;
    std::vector<Frame> stack_;
    bool pending_ = true;  // a value is expected next (document start, after key, before element)
    bool started_ = false;
    std::string number_;
    std::string* capture_ = nullptr;
};

}  // namespace korvel

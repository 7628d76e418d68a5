/*
 * Walks JSON text token by token, from a view in memory or from a file through a buffer that is
 * refilled as it runs out. The stack of frames holds the open containers, and pending_ tells
 * whether a value is due: next_member and next_element set it, reading a value clears it, and a
 * value left unread is skipped on the following call. Each read first peeks at the kind, taking
 * nothing but white space, so a mismatch leaves the value in place. The buffer offset, line number
 * and line start advance together with the text, which lets errors give a position in the whole
 * document.
 */
#include "model/io/json_pull_parser.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "model/io/text_decoding.h"

namespace korvel {

namespace {
// The limit is tested before a frame is pushed: 512 containers may be open at once, and opening
// one more is a syntax error.
constexpr size_t kMaxDepth = 512;

// Bytes that end the plain run of a string: the quote, the backslash,
// control characters and the lead bytes of multi-byte characters.
struct StringStops {
    bool stop[256] = {};
    constexpr StringStops() {
        for (int c = 0; c < 0x20; ++c) stop[c] = true;
        // Stopping at each byte from 0x80 up sends every multi-byte character through the UTF-8
        // check in parse_string.
        for (int c = 0x80; c < 0x100; ++c) stop[c] = true;
        stop[static_cast<unsigned char>('"')] = stop[static_cast<unsigned char>('\\')] = true;
    }
};
constexpr StringStops kStringStops;

// Checks the JSON grammar, which is narrower than what number converters accept: "-0.5e+3" passes,
// while "01", "+1", ".5", "1." and "1e" fail.
bool valid_json_number(std::string_view s) {
    size_t i = 0, n = s.size();
    if (i < n && s[i] == '-') ++i;
    if (i >= n) return false;
    // A leading zero ends the integer part, so in "01" the 1 is left over and the final length
    // test fails.
    if (s[i] == '0') {
        ++i;
    } else if (s[i] >= '1' && s[i] <= '9') {
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    } else {
        return false;
    }
    if (i < n && s[i] == '.') {
        ++i;
        size_t d = i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == d) return false;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t d = i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == d) return false;
    }
    return i == n;
}
}  // namespace

// A chunk size of 0 becomes 1, since a read into an empty buffer would look like the end of the
// file. The parser does not close the file; that stays with the caller.
JsonPullParser::JsonPullParser(std::FILE* file, size_t chunk_size)
    : file_(file), storage_(chunk_size ? chunk_size : 1) {
    buf_ = storage_.data();
}

// The text is not copied, so it must outlive the parser. With no file set, refill reports the end
// as soon as the view is used up.
JsonPullParser::JsonPullParser(std::string_view text) : buf_(text.data()), len_(text.size()) {}

// Replaces the whole buffer, so callers use it only when pos_ has reached len_ and after saving
// any run they were collecting. Once the end is reached len_ is 0, and further calls leave the
// offset unchanged.
bool JsonPullParser::refill() {
    if (!file_) return false;
    offset_ += len_;
    len_ = std::fread(storage_.data(), 1, storage_.size(), file_);
    pos_ = 0;
    buf_ = storage_.data();
    // A read of zero bytes means either the end or a failure; only ferror tells them apart.
    if (len_ == 0 && std::ferror(file_))
        throw JsonSyntaxError(std::string("cannot read the file: ") + std::strerror(errno));
    return len_ > 0;
}

// Moves the unread rest to the front of the buffer and fills up behind it. With 10 bytes unread, a
// buffer of 16 and a want of 64, the buffer grows to 64 and up to 54 more bytes are read. The view
// points into the buffer, so it holds only until the parser refills or moves it.
std::string_view JsonPullParser::unread_text(size_t want) {
    if (file_ && len_ - pos_ < want) {
        const size_t rest = len_ - pos_;
        if (storage_.size() < want) {
            std::vector<char> bigger(want);
            // The rest is copied before the swap because buf_ still points into the old storage.
            std::memcpy(bigger.data(), buf_ + pos_, rest);
            storage_.swap(bigger);
        } else {
            // The two ranges may overlap, hence memmove.
            std::memmove(storage_.data(), buf_ + pos_, rest);
        }
        // The offset takes in the consumed bytes before pos_ is reset, otherwise later positions
        // would be too small.
        offset_ += pos_;
        pos_ = 0;
        len_ = rest;
        buf_ = storage_.data();
        while (len_ < storage_.size()) {
            const size_t n = std::fread(storage_.data() + len_, 1, storage_.size() - len_, file_);
            if (n == 0) {
                if (std::ferror(file_))
                    throw JsonSyntaxError(std::string("cannot read the file: ") + std::strerror(errno));
                break;
            }
            len_ += n;
        }
    }
    return {buf_ + pos_, len_ - pos_};
}

// The new line start is worked out before pos_ moves, as last_newline counts from the old
// position. With offset_ 1000, pos_ 20 and last_newline 5 the line starts at 1026, so byte 1030 is
// column 5. The caller must pass no more bytes than unread_text returned.
void JsonPullParser::consume_text(size_t n, size_t newlines, size_t last_newline) {
    if (newlines) {
        line_ += newlines;
        line_start_ = offset_ + pos_ + last_newline + 1;
    }
    pos_ += n;
}

// Columns count from 1 and the char position from 0; both count bytes, so a two-byte letter moves
// them by two.
std::string JsonPullParser::where() const {
    size_t at = offset_ + pos_;
    return "line " + std::to_string(line_) + " column " + std::to_string(at - line_start_ + 1) + " (char " +
           std::to_string(at) + ")";
}

void JsonPullParser::syntax(const std::string& what) const { throw JsonSyntaxError(what + ": " + where()); }

// Passes over white space and returns the next byte without taking it, or -1 at the end. Lines are
// counted here by hand because the bytes do not go through get_char.
int JsonPullParser::skip_ws_slow() {
    if (!started_) {
        started_ = true;
        // A UTF-8 byte-order mark before the document is tolerated.
        if (peek_char() == 0xEF) {
            get_char();
            if (get_char() != 0xBB || get_char() != 0xBF) syntax("Expecting value");
        }
    }
    for (;;) {
        if (pos_ == len_ && !refill()) return -1;
        const size_t start = pos_;
        while (pos_ < len_) {
            const char c = buf_[pos_];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '\n') {
                ++pos_;
                ++line_;
                line_start_ = offset_ + pos_;
                // Indentation comes in runs of spaces: take eight at a time.
                static constexpr uint64_t kEightSpaces = 0x2020202020202020ULL;
                // The eight bytes are all alike, so the comparison holds in either byte order, and
                // memcpy allows any alignment. Shorter rests go through the byte loop.
                while (pos_ + 8 <= len_) {
                    uint64_t word;
                    std::memcpy(&word, buf_ + pos_, 8);
                    if (word != kEightSpaces) break;
                    pos_ += 8;
                }
            } else {
                break;
            }
        }
        // The run is saved before the next turn can refill the buffer and overwrite it.
        if (capture_) capture_->append(buf_ + start, pos_ - start);
        if (pos_ < len_) return static_cast<unsigned char>(buf_[pos_]);
    }
}

void JsonPullParser::capture_char(int c) {
    if (capture_) capture_->push_back(static_cast<char>(c));
}

// Judges by the first character alone and may be called repeatedly. A misspelt word such as "tru"
// still counts as Bool here and fails only when it is read.
JsonPullParser::Kind JsonPullParser::peek_kind() {
    int c = skip_ws();
    switch (c) {
        case '{':
            return Kind::Object;
        case '[':
            return Kind::Array;
        case '"':
            return Kind::String;
        case 't':
        case 'f':
            return Kind::Bool;
        case 'n':
            return Kind::Null;
        case -1:
            return Kind::End;
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return Kind::Number;
            syntax("Expecting value");
    }
}

namespace {
const char* kind_name(JsonPullParser::Kind k) {
    switch (k) {
        case JsonPullParser::Kind::Object:
            return "an object";
        case JsonPullParser::Kind::Array:
            return "an array";
        case JsonPullParser::Kind::String:
            return "a string";
        case JsonPullParser::Kind::Number:
            return "a number";
        case JsonPullParser::Kind::Bool:
            return "a boolean";
        case JsonPullParser::Kind::Null:
            return "null";
        default:
            return "the end of the text";
    }
}
}  // namespace

// The check comes before anything but white space is taken and leaves pending_ set, which is what
// makes recovery after a JsonKindError possible. The end of the text is a syntax error, not a
// wrong kind.
#define KORVEL_EXPECT_KIND(k, what)                                                                                   \
    do {                                                                                                              \
        Kind got_ = peek_kind();                                                                                      \
        if (got_ == Kind::End) syntax("Expecting value");                                                             \
        if (got_ != (k))                                                                                              \
            throw JsonKindError(std::string("expected ") + (what) + ", found " + kind_name(got_) + " at " + where()); \
    } while (0)

void JsonPullParser::begin_object() {
    KORVEL_EXPECT_KIND(Kind::Object, "an object");
    if (stack_.size() >= kMaxDepth) syntax("Nesting too deep");
    capture_char(get_char());
    stack_.push_back({Ctx::Object, true});
    // Right inside a new container no value is due; left set, the flag would make the first
    // next_member try to skip one.
    pending_ = false;
}

void JsonPullParser::begin_array() {
    KORVEL_EXPECT_KIND(Kind::Array, "an array");
    if (stack_.size() >= kMaxDepth) syntax("Nesting too deep");
    capture_char(get_char());
    stack_.push_back({Ctx::Array, true});
    pending_ = false;
}

// The innermost open container must be an object. In {"a":1,"b":2} the first call takes the key
// and its colon, the second also takes the comma before "b", and the third takes the brace and
// pops the frame.
bool JsonPullParser::next_member(std::string& key) {
    if (pending_) skip_value();
    Frame& f = stack_.back();
    int c = skip_ws();
    // The brace is accepted only before a comma; after one a quote must follow, so {"a":1,} is
    // rejected.
    if (c == '}') {
        capture_char(get_char());
        stack_.pop_back();
        return false;
    }
    if (!f.first) {
        if (c != ',') syntax("Expecting ',' delimiter");
        capture_char(get_char());
        c = skip_ws();
    }
    f.first = false;
    if (c != '"') syntax("Expecting property name enclosed in double quotes");
    parse_string(&key);
    if (skip_ws() != ':') syntax("Expecting ':' delimiter");
    capture_char(get_char());
    pending_ = true;
    return true;
}

// Takes only the comma and leaves the element to the caller. For [1,] it returns true after the
// comma, and peek_kind then rejects the bracket.
bool JsonPullParser::next_element() {
    if (pending_) skip_value();
    Frame& f = stack_.back();
    int c = skip_ws();
    if (c == ']') {
        capture_char(get_char());
        stack_.pop_back();
        return false;
    }
    if (!f.first) {
        if (c != ',') syntax("Expecting ',' delimiter");
        capture_char(get_char());
    }
    f.first = false;
    pending_ = true;
    return true;
}

// Expects the opening quote as the next character. With a null `out` the string is checked in the
// same way but not kept.
void JsonPullParser::parse_string(std::string* out) {
    if (out) out->clear();
    capture_char(get_char());  // opening quote
    for (;;) {
        if (pos_ == len_ && !refill()) syntax("Unterminated string");
        const size_t start = pos_;
        while (pos_ < len_ && !kStringStops.stop[static_cast<unsigned char>(buf_[pos_])]) ++pos_;
        if (pos_ > start) {
            if (out) out->append(buf_ + start, pos_ - start);
            if (capture_) capture_->append(buf_ + start, pos_ - start);
        }
        // The run reached the end of the buffer, not of the string; the next turn refills and
        // carries on.
        if (pos_ == len_) continue;
        int c = get_char();
        capture_char(c);
        if (c == '"') return;
        if (c < 0x20) syntax("Invalid control character in string");
        if (c >= 0x80) {
            // One UTF-8 sequence, checked.
            int len = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
            // Stray continuation bytes, 0xC0, 0xC1 and everything above 0xF4 cannot start a
            // character and have length 0.
            if (!len) syntax("Invalid UTF-8 in string");
            // Keeps the payload bits of the lead byte; each further byte adds six. For C3 A9 that
            // is 3, then 3 * 64 + 0x29 = 0xE9.
            uint32_t cp = static_cast<uint32_t>(c) & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            char seq[4] = {static_cast<char>(c)};
            for (int k = 1; k < len; ++k) {
                // Read through get_char, since the sequence may continue in the next chunk.
                int d = get_char();
                if (d < 0 || (d & 0xC0) != 0x80) syntax("Invalid UTF-8 in string");
                capture_char(d);
                seq[k] = static_cast<char>(d);
                cp = (cp << 6) | (static_cast<uint32_t>(d) & 0x3F);
            }
            // Rejects overlong forms, values past the Unicode range and encoded surrogates: E0 80
            // 80 gives 0 and ED A0 80 gives 0xD800. Two-byte forms need no test because their lead
            // starts at 0xC2.
            if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                (cp >= 0xD800 && cp <= 0xDFFF))
                syntax("Invalid UTF-8 in string");
            if (out) out->append(seq, static_cast<size_t>(len));
            continue;
        }
        // Escape.
        int e = get_char();
        capture_char(e);
        char plain = 0;
        switch (e) {
            case '"':
                plain = '"';
                break;
            case '\\':
                plain = '\\';
                break;
            case '/':
                plain = '/';
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u':
                break;
            default:
                syntax("Invalid \\escape");
        }
        if (plain) {
            if (out) *out += plain;
            continue;
        }
        // Takes exactly four digits in either case: "00e9" gives 14 * 16 + 9 = 233. The end of the
        // text counts as a bad digit.
        auto hex4 = [&]() -> uint32_t {
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k) {
                int h = get_char();
                capture_char(h);
                int d = (h >= '0' && h <= '9')   ? h - '0'
                        : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                        : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                 : -1;
                if (d < 0) syntax("Invalid \\uXXXX escape");
                v = v * 16 + static_cast<uint32_t>(d);
            }
            return v;
        };
        uint32_t cp = hex4();
        // The backslash is only peeked at; if something else follows, the high surrogate stands
        // alone and becomes U+FFFD below.
        if (cp >= 0xD800 && cp <= 0xDBFF && peek_char() == '\\') {
            // A surrogate pair makes one character.
            capture_char(get_char());
            int n2 = get_char();
            capture_char(n2);
            if (n2 == 'u') {
                uint32_t lo = hex4();
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                } else {
                    if (out) append_utf8(*out, 0xFFFD);
                    cp = lo;
                }
            } else {
                // The backslash of the next escape is already taken, so a one-letter escape after
                // a lone high surrogate must be resolved here. The two tables share one order, so
                // an index in kEsc selects the character in kPlain.
                if (out) append_utf8(*out, 0xFFFD);
                static const char kEsc[] = "\"\\/bfnrt";
                const char* simple = std::strchr(kEsc, n2);
                // strchr also finds the terminating zero, so a zero byte has to be refused
                // separately.
                if (n2 <= 0 || !simple) syntax("Invalid \\escape");
                static const char kPlain[] = "\"\\/\b\f\n\r\t";
                if (out) *out += kPlain[simple - kEsc];
                continue;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
        if (out) append_utf8(*out, cp);
    }
}

void JsonPullParser::read_string(std::string& out) {
    KORVEL_EXPECT_KIND(Kind::String, "a string");
    parse_string(&out);
    value_taken();
}

// Collects every character that can occur in a number and judges the whole afterwards, so "1-2" is
// one invalid number. The text is gathered in number_ because it may span chunks.
void JsonPullParser::parse_number_text() {
    number_.clear();
    for (;;) {
        // The end of the text also ends a number, as in a document that is just 42.
        if (pos_ == len_ && !refill()) break;
        const size_t start = pos_;
        while (pos_ < len_) {
            const char c = buf_[pos_];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')
                ++pos_;
            else
                break;
        }
        number_.append(buf_ + start, pos_ - start);
        if (capture_) capture_->append(buf_ + start, pos_ - start);
        if (pos_ < len_) break;
    }
    if (!valid_json_number(number_)) syntax("Invalid number");
}

// The reference is to number_, which the next number read overwrites; copy it to keep it.
const std::string& JsonPullParser::read_number_text() {
    KORVEL_EXPECT_KIND(Kind::Number, "a number");
    parse_number_text();
    value_taken();
    return number_;
}

double JsonPullParser::read_number() {
    const std::string& t = read_number_text();
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars reports overflow and underflow alike, so the sign of the exponent decides: 1e-400
    // becomes 0, -1e-400 becomes -0.0, and 1e400 throws. The search for the minus starts at the
    // exponent so that the number's own sign does not count. The number is already taken when this
    // throws.
    if (ec == std::errc::result_out_of_range) {
        size_t e = t.find_first_of("eE");
        if (e != std::string::npos && t.find('-', e) != std::string::npos) return t.front() == '-' ? -0.0 : 0.0;
        throw JsonKindError("number out of range: " + t + " at " + where());
    }
    if (ec != std::errc()) syntax("Invalid number");
    return v;
}

// Compares only the word itself; in "truex" the x fails later, where a comma, a closing bracket or
// the end is expected.
void JsonPullParser::expect_literal(const char* word) {
    for (const char* w = word; *w; ++w) {
        int c = get_char();
        capture_char(c);
        if (c != *w) syntax("Expecting value");
    }
}

bool JsonPullParser::read_bool() {
    KORVEL_EXPECT_KIND(Kind::Bool, "true or false");
    // One look is enough, as the kind check lets through only t or f.
    bool v = peek_char() == 't';
    expect_literal(v ? "true" : "false");
    value_taken();
    return v;
}

void JsonPullParser::read_null() {
    KORVEL_EXPECT_KIND(Kind::Null, "null");
    expect_literal("null");
    value_taken();
}

// To be called once the outermost value has been read and its container closed.
void JsonPullParser::finish() {
    if (skip_ws() != -1) syntax("Extra data");
}

}  // namespace korvel

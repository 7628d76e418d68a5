// The skipping half of the pull parser: values passed over without being
// converted (optionally captured as text), fast scans over the rest of flat
// objects, and recovery to an outer level after a value of the wrong kind.
#include <cstring>

#include "model/io/json_pull_parser.h"

namespace korvel {

// Passes over one value without recursion, using the depth at entry as the mark to return to. A
// scalar finishes in one round because the stack never rises above `base`. For {"a":[1]} the stack
// goes up two levels and comes back down as each container ends. With no value pending at entry,
// nothing is consumed.
void JsonPullParser::skip_value(std::string* capture) {
    std::string* outer = capture_;
    // A null `capture` leaves an outer capture running, so a nested skip still adds its text to
    // the string already being filled.
    if (capture) capture_ = capture;
    const size_t base = stack_.size();
    std::string key;
    try {
        do {
            if (pending_) {
                switch (peek_kind()) {
                    case Kind::Object:
                        begin_object();
                        break;
                    case Kind::Array:
                        begin_array();
                        break;
                    case Kind::String:
                        parse_string(nullptr);
                        value_taken();
                        break;
                    case Kind::Number:
                        parse_number_text();
                        value_taken();
                        break;
                    case Kind::Bool:
                        expect_literal(peek_char() == 't' ? "true" : "false");
                        value_taken();
                        break;
                    case Kind::Null:
                        expect_literal("null");
                        value_taken();
                        break;
                    case Kind::End:
                        syntax("Expecting value");
                }
            }
            // Climbs out of finished containers. The loop relies on a false result meaning the
            // innermost frame is gone, and stops as soon as another value is pending or the
            // starting depth is reached.
            while (stack_.size() > base && !pending_) {
                bool more = stack_.back().ctx == Ctx::Object ? next_member(key) : next_element();
                if (more) break;
            }
        } while (stack_.size() > base);
    } catch (...) {
        // The target string belongs to the caller, so the old pointer must return on the error
        // path too, or later reads would write into a string that may no longer exist.
        capture_ = outer;
        throw;
    }
    capture_ = outer;
}

// Follows the JSON number grammar one character at a time, passing each through capture_char. It
// leaves `pending_` alone, which lets skip_object_rest call it directly.
void JsonPullParser::scan_number() {
    auto take = [this] { capture_char(get_char()); };
    auto digit = [this] {
        int c = peek_char();
        return c >= '0' && c <= '9';
    };
    if (peek_char() == '-') take();
    // A leading zero stands alone: in 012 only the 0 is taken, and skip_object_rest then meets the
    // 1 where it expects a comma or brace.
    if (peek_char() == '0') {
        take();
    } else if (digit()) {
        while (digit()) take();
    } else {
        syntax("Invalid number");
    }
    if (peek_char() == '.') {
        take();
        if (!digit()) syntax("Invalid number");
        while (digit()) take();
    }
    if (peek_char() == 'e' || peek_char() == 'E') {
        take();
        if (peek_char() == '+' || peek_char() == '-') take();
        if (!digit()) syntax("Invalid number");
        while (digit()) take();
    }
}

// The rest of an object of scalars that lies wholly in the buffer, checked
// in one pass over the bytes. False (and nothing taken) for anything else:
// the general path then reads it, and reports what is wrong with it.
bool JsonPullParser::skip_flat_object_rest_in_buffer() {
    // This path moves past bytes without calling capture_char, so an active capture would lose
    // text. A pending value would put the scan in the middle of a member. An object must be open,
    // since its frame is read next.
    if (capture_ || pending_) return false;
    const char* p = buf_ + pos_;
    const char* const e = buf_ + len_;
    // Position, first flag and newline count are kept in locals until the closing brace is found,
    // so each early return leaves the parser unchanged.
    bool first = stack_.back().first;
    size_t newlines = 0;
    const char* last_nl = nullptr;
    auto ws = [&] {
        while (p < e && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) {
            if (*p == '\n') {
                ++newlines;
                last_nl = p;
                // Indentation comes in runs of spaces: take eight at a time.
                ++p;
                static constexpr uint64_t kEightSpaces = 0x2020202020202020ULL;
                // memcpy permits an unaligned load, and since the eight bytes are equal the test
                // does not depend on byte order. Twelve spaces take one such step and four single
                // ones.
                for (uint64_t word; e - p >= 8 && (std::memcpy(&word, p, 8), word == kEightSpaces);) p += 8;
                continue;
            }
            ++p;
        }
    };
    auto string = [&]() -> bool {  // at the opening quote
        ++p;
        while (p < e) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;  // escapes and UTF-8: the general path
            ++p;
        }
        return false;
    };
    auto digits = [&] {
        const char* d = p;
        while (p < e && *p >= '0' && *p <= '9') ++p;
        return p > d;
    };
    for (;;) {
        ws();
        if (p >= e) return false;
        if (*p == '}') {
            ++p;
            break;
        }
        if (!first) {
            if (*p != ',') return false;
            ++p;
            ws();
            if (p >= e) return false;
        }
        first = false;
        if (*p != '"' || !string()) return false;
        ws();
        if (p >= e || *p != ':') return false;
        ++p;
        ws();
        if (p >= e) return false;
        if (*p == '"') {
            if (!string()) return false;
        } else if (*p == '-' || (*p >= '0' && *p <= '9')) {
            if (*p == '-') ++p;
            if (p < e && *p == '0')
                ++p;
            else if (!digits())
                return false;
            if (p < e && *p == '.') {
                ++p;
                if (!digits()) return false;
            }
            if (p < e && (*p == 'e' || *p == 'E')) {
                ++p;
                if (p < e && (*p == '+' || *p == '-')) ++p;
                if (!digits()) return false;
            }
            // A number touching the end of the buffer may go on in the next chunk, as 12 followed
            // by 3, so it cannot be accepted here.
            if (p >= e) return false;
        } else {
            return false;  // literals and containers: the general path
        }
    }
    pos_ = static_cast<size_t>(p - buf_);
    if (newlines) {
        line_ += newlines;
        // The line starts just after the last newline: with `offset_` 4096 and that newline at
        // index 99, it becomes 4196.
        line_start_ = offset_ + static_cast<size_t>(last_nl - buf_) + 1;
    }
    stack_.pop_back();
    return true;
}

void JsonPullParser::skip_object_rest() {
    if (skip_flat_object_rest_in_buffer()) return;
    // A key already read still has its value waiting, which must go before the loop looks for a
    // comma or brace.
    if (pending_) skip_value();
    for (;;) {
        // The frame is looked up again each round and not used after skip_value, whose nested
        // containers change the stack.
        Frame& f = stack_.back();
        int c = skip_ws();
        if (c == '}') {
            capture_char(get_char());
            stack_.pop_back();
            return;
        }
        if (!f.first) {
            if (c != ',') syntax("Expecting ',' delimiter");
            capture_char(get_char());
            c = skip_ws();
        }
        // Cleared before the key is checked. After a trailing comma, as in {"a":1,}, the brace is
        // not a quote and is reported as a missing property name.
        f.first = false;
        if (c != '"') syntax("Expecting property name enclosed in double quotes");
        parse_string(nullptr);
        if (skip_ws() != ':') syntax("Expecting ':' delimiter");
        capture_char(get_char());
        c = skip_ws();
        if (c == '-' || (c >= '0' && c <= '9')) {
            scan_number();
        } else {
            // skip_value consumes something only when a value is marked pending, so the flag has
            // to be set first.
            pending_ = true;
            skip_value();
        }
    }
}

// Finishes the innermost containers one after another until `depth` remain open. From depth 3 to
// 1, it reads out the rest of two containers. The skipped text is still parsed, so a syntax error
// in it is still reported.
void JsonPullParser::recover_to(size_t depth) {
    if (pending_) skip_value();
    std::string key;
    while (stack_.size() > depth) {
        bool more = stack_.back().ctx == Ctx::Object ? next_member(key) : next_element();
        if (more) skip_value();
    }
}

}  // namespace korvel

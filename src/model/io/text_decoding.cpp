/*
 * Converts bytes of uncertain encoding to UTF-8 with LF line ends. The two point-file functions
 * first test for valid UTF-8, and only if that fails map each byte through the Windows-1251 table
 * or take it as ISO 8859-1. Validation and lossy decoding share utf8_char_len, so they agree on
 * what a character is. The fixed-encoding decoders stand apart and do not touch line ends.
 */
#include "model/io/text_decoding.h"

#include <cstdint>

namespace korvel {

namespace {

// Windows-1251 bytes 0x80..0xFF as Unicode code points; 0 marks the one
// byte (0x98) that has no character in that code page.
constexpr uint16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Length of the UTF-8 character at s[i] (n bytes in all), 0 when the bytes
// there are not one.
size_t utf8_char_len(const unsigned char* s, size_t i, size_t n) {
    unsigned char c = s[i];
    if (c < 0x80) return 1;
    size_t len;
    uint32_t cp;
    // Leads C0 and C1 could only start overlong two-byte forms, so leaving them out here spares a
    // length-2 check below. Leads above F4 would pass U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A character cut off by the end of the text counts as invalid, and the check keeps the loop
    // inside the buffer.
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

std::string decode_windows1251(std::string_view bytes) {
    std::string out;
    // Cyrillic letters take two bytes each; for the few three-byte characters the string can still
    // grow.
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            append_utf8(out, kCp1251High[c - 0x80] ? kCp1251High[c - 0x80] : 0xFFFD);
    }
    return out;
}

std::string decode_utf8_lossy(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        size_t len = utf8_char_len(s, i, n);
        if (len) {
            out.append(bytes.data() + i, len);
            i += len;
        } else {
            append_utf8(out, 0xFFFD);
            // Moves on by a single byte so that a good character after a broken one survives: E2
            // 82 41 yields two replacement characters and then A.
            ++i;
        }
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Fast path over ASCII, eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            __builtin_memcpy(&word, s + i, 8);
            // A set high bit means a non-ASCII byte somewhere in the word. One character is then
            // checked the slow way before the fast loop is tried again.
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        // The fast loop may have ended exactly at the end, where utf8_char_len would read past the
        // text.
        if (i >= n) break;
        const size_t len = utf8_char_len(s, i, n);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string normalize_line_ends(std::string text) {
    if (text.find('\r') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += '\n';
            // Swallows the LF of a CR LF pair, so CR LF CR gives two line ends, not three.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string decode_point_file_buffer(std::string&& bytes, TextEncoding* used) {
    if (!is_valid_utf8(bytes)) return decode_point_file_bytes(std::string_view(bytes), used);
    if (used) *used = TextEncoding::Utf8;
    // Works on the caller's buffer in place. compare copes with fewer than three bytes, so empty
    // input needs no special case.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    return normalize_line_ends(std::move(bytes));
}

std::string decode_point_file_bytes(std::string_view bytes, TextEncoding* used) {
    if (is_valid_utf8(bytes)) {
        if (used) *used = TextEncoding::Utf8;
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        return normalize_line_ends(std::string(bytes));
    }
    // One 0x98 anywhere rules out Windows-1251 for the whole text, so the table's zero entry is
    // not reached in the loop below.
    bool cp1251 = true;
    for (char ch : bytes)
        if (static_cast<unsigned char>(ch) == 0x98) {
            cp1251 = false;
            break;
        }
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            append_utf8(out, cp1251 ? kCp1251High[c - 0x80] : c);
    }
    if (used) *used = cp1251 ? TextEncoding::Windows1251 : TextEncoding::Latin1;
    return normalize_line_ends(std::move(out));
}

}  // namespace korvel

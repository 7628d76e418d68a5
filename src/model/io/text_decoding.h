#pragma once
// Decoding of point files whose encoding is not known in advance.
//
//   std::string text = korvel::decode_point_file_bytes(bytes);  // UTF-8 out
//
// The bytes are read as UTF-8 when they are valid UTF-8, else as
// Windows-1251 when every byte has a character there, else as ISO 8859-1
// (which always succeeds). CR LF and lone CR become LF.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

enum class TextEncoding { Utf8, Windows1251, Latin1 };

bool is_valid_utf8(std::string_view bytes);

// Decodes `bytes` by the fall-back order above; `used`, when given, tells
// which encoding was taken. A UTF-8 byte-order mark at the start is dropped.
std::string decode_point_file_bytes(std::string_view bytes, TextEncoding* used = nullptr);
// The same, reusing the buffer when the bytes are UTF-8 already.
std::string decode_point_file_buffer(std::string&& bytes, TextEncoding* used = nullptr);

// Appends the UTF-8 form of the code point `cp` (at most U+10FFFF).
inline void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Every byte read as Windows-1251 (the one byte without a character there,
// 0x98, becomes U+FFFD); line ends are left as they are.
std::string decode_windows1251(std::string_view bytes);
// UTF-8 bytes with U+FFFD for each byte that is not part of a character;
// line ends are left as they are.
std::string decode_utf8_lossy(std::string_view bytes);

// Replaces CR LF and lone CR by LF.
std::string normalize_line_ends(std::string text);

// The first `max_chars` characters (code points) of a UTF-8 text.
inline std::string_view utf8_prefix(std::string_view s, std::size_t max_chars) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == max_chars) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

}  // namespace korvel

#pragma once
// Pieces the four writers share: the survey scale read from its text, the
// names of the points generated along structural lines, the check that the
// exported records hold only finite numbers, and a buffered text sink.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "model/language.h"
#include "model/project_file_format.h"
#include "model/scene.h"

namespace korvel {

// The survey scale denominator S read from its text: 1000 when the text is
// not a finite number.
double survey_scale_number(const std::string& text);
// S for the sizes of labels: as above, and 1000 as well for a value that is
// not positive (a label of no height or turned over cannot be drawn).
double label_scale_number(const std::string& text);

// The names of the generated points of every structural line (cliff edge
// records have none).
std::unordered_set<std::string> generated_point_names(const Scene& scene);

// Which records a writer reads, for the finiteness check.
struct ExportedParts {
    bool points = true, boundaries = true, tin = true, contours = true, structural_lines = true, symbols = true,
         grid = true;
};
// The parts a page drawing the stored View toggles shows: always the points
// and the boundaries (they make its extent), the rest by their toggles.
inline ExportedParts page_parts(const ViewSettings& v, bool grid) {
    ExportedParts p;
    p.tin = v.show_tin_surface;
    p.contours = v.show_contours;
    p.structural_lines = v.show_structure_lines;
    p.symbols = v.show_symbols;
    p.grid = grid;
    return p;
}
// The first record of the exported parts that holds a number which is not
// finite, as a message in `lang`; empty when there is none. Missing point
// references are not numbers and are skipped by the writers.
std::string non_finite_problem(const Scene& scene, const ExportedParts& parts, Language lang);

// Appends the shortest text that reads back to the finite v, always with a
// fraction or an exponent (1000.0, 0.25, 1e-05), as format_real does; fast
// for numbers of at most three decimals.
void append_export_real(std::string& out, double v);
// The same into a buffer of at least kMaxRealChars; returns the end.
inline constexpr size_t kMaxRealChars = 32;
char* write_export_real(char* p, double v);

// A text buffer that goes to a file in chunks of about a megabyte. A failed
// write throws std::runtime_error with the system's reason.
class TextSink {
public:
    explicit TextSink(std::FILE* file) : file_(file) { buf_.reserve(kChunk + 4096); }
    std::string& buffer() { return buf_; }
    // A long text (a label of megabytes) goes straight to the file, after
    // what is buffered, instead of into the buffer.
    void put(std::string_view s) {
        if (s.size() >= kChunk) return put_long(s);
        buf_.append(s.data(), s.size());
    }
    void put(char c) { buf_.push_back(c); }
    // Shortest round-trip real with a fraction (1000.0, 0.25, 1e-05); throws
    // for a value that is not finite.
    void real(double v);
    void integer(long long v);
    // What is buffered, then `text`, straight to the file.
    void write(std::string_view text);
    // Call between records: writes the buffer out once it is full.
    void maybe_flush() {
        if (buf_.size() >= kChunk) flush();
    }
    void flush();

private:
    void put_long(std::string_view s);
    static constexpr size_t kChunk = 1u << 20;
    std::FILE* file_;
    std::string buf_;
};

// The error thrown for a number that is not finite.
[[noreturn]] void throw_non_finite();

// Writes a file through a sink, atomically (see model/file_replace.h). The
// result is empty on success, else "{path}: {reason}".
std::string write_export_file(const std::filesystem::path& path, const std::function<void(TextSink&)>& produce);

}  // namespace korvel

namespace korvel {

// `text` when it is valid UTF-8, else a copy with every invalid byte
// replaced by U+FFFD, so that no writer emits a broken character.
std::string_view valid_utf8(std::string_view text, std::string& scratch);

// Calls `f` with the pieces of `text`, each of about `piece` bytes, cut
// only before a byte that starts a character, and each made valid UTF-8 as
// valid_utf8 does: together the same text as valid_utf8 of the whole, without
// a copy of the whole. Stops early when `f` returns false.
template <class F>
void for_each_utf8_piece(std::string_view text, size_t piece, F f) {
    std::string scratch;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.size() - at <= piece ? text.size() : at + piece;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        if (!f(valid_utf8(text.substr(at, end - at), scratch))) return;
        at = end;
    }
}

}  // namespace korvel

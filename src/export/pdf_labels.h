#pragma once
// Point labels on the PDF page, each in one face that has all its glyphs:
// the Helvetica-like face for Latin (and Cyrillic) text, otherwise a face
// that holds the other scripts as well (Chinese), with Pango falling back
// glyph by glyph only where no face has the whole label. Every face used is
// embedded. Labels of printable ASCII, by far the most common (names,
// heights), are set from a glyph table of the Latin face, with their text
// kept for extraction.
#include <cairo.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFont PangoFont;

namespace korvel::pdf {

class LabelWriter {
public:
    LabelWriter(cairo_t* cr, double font_size);
    ~LabelWriter();
    LabelWriter(const LabelWriter&) = delete;
    LabelWriter& operator=(const LabelWriter&) = delete;

    // The text with the left end of its base line at device (x, y).
    void draw(double x, double y, std::string_view text);
    // How far the text advances, in device units.
    double advance(std::string_view text);
    // Between these, labels of printable ASCII are gathered and shown in one
    // run of glyphs (far fewer bytes for many labels); the others at once.
    void begin_run();
    void end_run();

private:
    // Labels longer than this are drawn in pieces of about this many bytes.
    static constexpr size_t kPiece = 4096;
    void draw_long(double x, double y, std::string_view text);
    void draw_one(double x, double y, std::string_view text);
    bool draw_ascii(double x, double y, std::string_view text);

    cairo_t* cr_;
    PangoLayout* layout_ = nullptr;
    PangoFontDescription* desc_ = nullptr;       // Latin first
    PangoFontDescription* wide_desc_ = nullptr;  // a face with Chinese first
    PangoFont* latin_font_ = nullptr;
    cairo_scaled_font_t* latin_ = nullptr;  // the face Pango takes for Latin text
    std::array<unsigned long, 128> glyph_{};
    std::array<double, 128> advance_{};
    std::array<bool, 128> known_{};
    std::vector<cairo_glyph_t> glyphs_;
    std::vector<cairo_text_cluster_t> clusters_;
    bool gathering_ = false;
    std::string gathered_;  // the text of the gathered glyphs
};

}  // namespace korvel::pdf

/*
 * Sets one-line labels on a cairo context by two routes. The constructor fills a table of glyphs
 * and advances for printable ASCII, and draw_ascii sets a label from it without any layout; text
 * that the table cannot cover goes through a Pango layout that the later calls reuse. Within a run
 * the table's labels only collect in glyphs_, clusters_ and gathered_ until end_run shows them,
 * while Pango labels appear at once. A run must therefore be ended before the writer is destroyed,
 * and its labels take the source colour in force at that end.
 */
#include "export/pdf_labels.h"

#include <pango/pangocairo.h>

#include <string>

#include "export/export_support.h"

namespace korvel::pdf {

namespace {

// Families in order of preference: a Helvetica face or its metric twins,
// then faces that hold Cyrillic and Chinese; Pango takes each glyph from
// the first that has it.
const char* const kFamilies =
    "Helvetica, Liberation Sans, Nimbus Sans, Arial, DejaVu Sans, WenQuanYi Zen Hei, sans-serif";
// For labels the Latin face cannot show whole.
const char* const kWideFamilies = "WenQuanYi Zen Hei, Noto Sans CJK SC, DejaVu Sans, Liberation Sans, sans-serif";

// Each character of valid UTF-8 text.
template <class F>
void for_each_char(std::string_view s, F f) {
    // The step relies on each lead byte for the length, so text that is not valid UTF-8 could
    // carry p past the end.
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        f(g_utf8_get_char(p));
        p = g_utf8_next_char(p);
    }
}

}  // namespace

LabelWriter::LabelWriter(cairo_t* cr, double font_size) : cr_(cr) {
    layout_ = pango_cairo_create_layout(cr);
    PangoContext* context = pango_layout_get_context(layout_);
    // Exact outlines and advances: the page is printed, not shown on a pixel grid.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    desc_ = pango_font_description_from_string(kFamilies);
    // An absolute size is in device units and ignores the resolution; a font_size of 4.0 becomes 4
    // * 1024 = 4096 Pango units.
    pango_font_description_set_absolute_size(desc_, font_size * PANGO_SCALE);
    wide_desc_ = pango_font_description_from_string(kWideFamilies);
    pango_font_description_set_absolute_size(wide_desc_, font_size * PANGO_SCALE);
    pango_layout_set_font_description(layout_, desc_);
    // The layout has to be told that its context's font options were changed after it was created.
    pango_layout_context_changed(layout_);

    PangoFont* font = pango_context_load_font(context, desc_);
    if (font && PANGO_IS_CAIRO_FONT(font)) {
        // The scaled font belongs to the Pango font, so a reference of its own is taken and later
        // dropped in the destructor.
        if (cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)))
            if (cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS) latin_ = cairo_scaled_font_reference(sf);
    }
    latin_font_ = font;
    // Without a scaled font the table stays empty and every non-empty label goes through Pango.
    if (!latin_) return;
    for (int c = 32; c < 127; ++c) {
        const char ch = static_cast<char>(c);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        // Glyph index 0 is the face's missing glyph, so such a character stays unknown and sends
        // its label to Pango; a blank may have it, as it shows nothing.
        if (cairo_scaled_font_text_to_glyphs(latin_, 0, 0, &ch, 1, &glyphs, &count, nullptr, nullptr, nullptr) ==
                CAIRO_STATUS_SUCCESS &&
            count == 1 && (glyphs[0].index != 0 || c == ' ')) {
            cairo_text_extents_t e;
            cairo_scaled_font_glyph_extents(latin_, glyphs, 1, &e);
            glyph_[c] = glyphs[0].index;
            advance_[c] = e.x_advance;
            known_[c] = true;
        }
        cairo_glyph_free(glyphs);
    }
}

LabelWriter::~LabelWriter() {
    if (latin_) cairo_scaled_font_destroy(latin_);
    if (latin_font_) g_object_unref(latin_font_);
    if (desc_) pango_font_description_free(desc_);
    if (wide_desc_) pango_font_description_free(wide_desc_);
    if (layout_) g_object_unref(layout_);
}

// Returns false before anything is drawn or gathered, so the caller can set the whole label
// through Pango instead.
bool LabelWriter::draw_ascii(double x, double y, std::string_view text) {
    if (!latin_) return false;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 128 || !known_[c]) return false;
    }
    if (gathering_) {
        double pen = x;
        for (char ch : text) {
            const unsigned char c = static_cast<unsigned char>(ch);
            glyphs_.push_back({glyph_[c], pen, y});
            // One byte of text to one glyph: the clusters must cover text and glyphs exactly,
            // which holds because only ASCII gets here.
            clusters_.push_back({1, 1});
            pen += advance_[c];
        }
        gathered_.append(text);
        return true;
    }
    // Outside a run the vectors are overwritten and keep their old contents afterwards.
    glyphs_.resize(text.size());
    clusters_.assign(text.size(), cairo_text_cluster_t{1, 1});
    double pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        glyphs_[i] = {glyph_[c], pen, y};
        pen += advance_[c];
    }
    cairo_set_scaled_font(cr_, latin_);
    cairo_show_text_glyphs(cr_, text.data(), static_cast<int>(text.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(), static_cast<int>(clusters_.size()),
                           cairo_text_cluster_flags_t(0));
    return true;
}

void LabelWriter::begin_run() {
    // Shows a run still open, or drops the glyphs left by a label drawn outside a run, which would
    // otherwise be counted into the new one.
    end_run();
    gathering_ = true;
}

void LabelWriter::end_run() {
    gathering_ = false;
    // Glyphs without gathered text are leftovers of a directly drawn label, already on the page,
    // so they are cleared and not shown again.
    if (glyphs_.empty() || gathered_.empty()) {
        glyphs_.clear(), clusters_.clear(), gathered_.clear();
        return;
    }
    cairo_set_scaled_font(cr_, latin_);
    cairo_show_text_glyphs(cr_, gathered_.data(), static_cast<int>(gathered_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(), static_cast<int>(clusters_.size()),
                           cairo_text_cluster_flags_t(0));
    glyphs_.clear(), clusters_.clear(), gathered_.clear();
}

double LabelWriter::advance(std::string_view raw) {
    std::string scratch;
    const std::string_view text = valid_utf8(raw, scratch);
    if (latin_) {
        // The sum of the table's advances is just how far draw_ascii moves its pen, so the two
        // agree.
        double w = 0.0;
        bool all = true;
        for (char ch : text) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (c >= 128 || !known_[c]) {
                all = false;
                break;
            }
            w += advance_[c];
        }
        if (all) return w;
    }
    bool latin_has_all = latin_font_ != nullptr;
    if (latin_has_all)
        for_each_char(text, [&](gunichar c) { latin_has_all = latin_has_all && pango_font_has_char(latin_font_, c); });
    // The layout keeps the face of the previous label, so it is set anew each time; a single
    // character missing from the Latin face moves the whole label to the wide one.
    pango_layout_set_font_description(layout_, latin_has_all ? desc_ : wide_desc_);
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    int width = 0, height = 0;
    pango_layout_get_size(layout_, &width, &height);
    return width / static_cast<double>(PANGO_SCALE);
}

void LabelWriter::draw(double x, double y, std::string_view raw) {
    // A label of exactly kPiece bytes is still drawn whole.
    if (raw.size() > kPiece) return draw_long(x, y, raw);
    draw_one(x, y, raw);
}

// A label longer than a page is wide is set piece by piece from its left
// end up to the right edge of the page, so that neither its text nor its
// glyphs are ever held whole.
void LabelWriter::draw_long(double x, double y, std::string_view raw) {
    double left, top, right, bottom;
    // The clip's right edge stands for the page's, in the same user coordinates as the pen.
    cairo_clip_extents(cr_, &left, &top, &right, &bottom);
    double pen = x;
    for_each_utf8_piece(raw, kPiece, [&](std::string_view piece) {
        draw_one(pen, y, piece);
        pen += advance(piece);
        // Tested after drawing, so the piece that crosses the edge is still set: from x = 50 with
        // right = 600, a first piece 2000 wide brings the pen to 2050 and ends the label.
        return pen <= right;
    });
}

void LabelWriter::draw_one(double x, double y, std::string_view raw) {
    if (raw.empty()) return;
    // `text` may end up viewing either string, so both must live until the label is drawn.
    std::string scratch, line;
    std::string_view text = valid_utf8(raw, scratch);
    // A label is one line: control characters become blanks.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            // Replacing byte by byte keeps the length and cannot split a character, since the
            // bytes of a multi-byte UTF-8 character are all 0x80 or above.
            line.assign(text);
            for (char& d : line)
                if (static_cast<unsigned char>(d) < 0x20 || d == 0x7F) d = ' ';
            text = line;
            break;
        }
    if (draw_ascii(x, y, text)) return;
    bool latin_has_all = latin_font_ != nullptr;
    if (latin_has_all)
        for_each_char(text, [&](gunichar c) { latin_has_all = latin_has_all && pango_font_has_char(latin_font_, c); });
    pango_layout_set_font_description(layout_, latin_has_all ? desc_ : wide_desc_);
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    const double baseline = pango_layout_get_baseline(layout_) / static_cast<double>(PANGO_SCALE);
    // Pango places a layout by its top left corner: for a base line at y = 100 and a baseline
    // offset of 3.5 the top goes to 96.5.
    cairo_move_to(cr_, x, y - baseline);
    pango_cairo_show_layout(cr_, layout_);
    // Drops the current point left by the move, so that it does not join the path drawn next.
    cairo_new_path(cr_);
}

}  // namespace korvel::pdf

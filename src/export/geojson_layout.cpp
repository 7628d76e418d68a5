/*
 * Produces the JSON text of a feature collection piece by piece, without building a document in
 * memory. A caller opens the collection, writes features and closes it; each feature runs through
 * open_feature, its coordinates and close_feature. The separators depend on first_feature_, so one
 * writer serves one collection. Text properties are repaired to valid UTF-8 and escaped on the way
 * to the sink.
 */
#include "export/geojson_layout.h"

#include <cstdio>

namespace korvel::geojson {

void FeatureWriter::begin_collection() { out_.put("{\n  \"type\": \"FeatureCollection\",\n  \"features\": ["); }

// With no features the bracket closes on the same line, giving an empty array.
void FeatureWriter::end_collection() { out_.put(first_feature_ ? "]\n}\n" : "\n  ]\n}\n"); }

void FeatureWriter::open_feature(std::string_view geometry_type) {
    // The buffer is emptied between features, which keeps it near its reserved size however many
    // there are.
    out_.maybe_flush();
    // The comma goes before each feature but the first, so no feature needs to know whether
    // another follows.
    out_.put(first_feature_ ? "\n    {\n      \"type\": \"Feature\",\n      \"geometry\": {\n        \"type\": \""
                            : ",\n    {\n      \"type\": \"Feature\",\n      \"geometry\": {\n        \"type\": \"");
    first_feature_ = false;
    out_.put(geometry_type);
    out_.put("\",\n        \"coordinates\":");
}

// The callers pass their "first" flag as empty: it is still true when the loop wrote no position,
// and then the bracket closes at once.
void FeatureWriter::close_array(int depth, bool empty) {
    if (empty) {
        out_.put(']');
        return;
    }
    out_.put('\n');
    indent(depth);
    out_.put(']');
}

void FeatureWriter::position(const Pos& p, int depth, bool first) {
    out_.put(first ? "\n" : ",\n");
    // The deepest indentation is 14, for polygon coordinates; indent takes its text from a string
    // of 32 spaces, so a depth must not exceed that.
    indent(depth);
    out_.put("[\n");
    indent(depth + 2);
    out_.real(p.e);
    out_.put(",\n");
    indent(depth + 2);
    out_.real(p.n);
    if (p.has_h) {
        out_.put(",\n");
        indent(depth + 2);
        out_.real(p.h);
    }
    out_.put('\n');
    indent(depth);
    out_.put(']');
}

void FeatureWriter::point(const Pos& p, std::initializer_list<Prop> props) {
    open_feature("Point");
    out_.put(" [\n          ");
    out_.real(p.e);
    out_.put(",\n          ");
    out_.real(p.n);
    if (p.has_h) {
        out_.put(",\n          ");
        out_.real(p.h);
    }
    out_.put("\n        ]");
    close_feature(props);
}

void FeatureWriter::string_value(std::string_view raw) {
    out_.put('"');
    // In pieces, so that a text of megabytes is never copied whole.
    for_each_utf8_piece(raw, 1u << 16, [&](std::string_view s) {
        escaped(s);
        // Flushing between pieces keeps a long text from piling up in the buffer within a single
        // feature.
        out_.maybe_flush();
        return true;
    });
    out_.put('"');
}

void FeatureWriter::escaped(std::string_view s) {
    // Start of the pending run of bytes that need no escape. Runs are copied whole: for a"b the
    // output is a, then the escaped quote, then b.
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The unsigned c lets the bytes of multi-byte characters, 0x80 and above, pass unchanged.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out_.put(s.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"':
                out_.put("\\\"");
                break;
            case '\\':
                out_.put("\\\\");
                break;
            case '\n':
                out_.put("\\n");
                break;
            case '\r':
                out_.put("\\r");
                break;
            case '\t':
                out_.put("\\t");
                break;
            case '\b':
                out_.put("\\b");
                break;
            case '\f':
                out_.put("\\f");
                break;
            default: {
                char tmp[8];
                std::snprintf(tmp, sizeof tmp, "\\u%04x", c);
                out_.put(tmp);
            }
        }
    }
    out_.put(s.substr(run));
}

void FeatureWriter::close_feature(std::initializer_list<Prop> props) {
    out_.put("\n      },\n      \"properties\": {");
    bool first = true;
    for (const Prop& p : props) {
        out_.put(first ? "\n        \"" : ",\n        \"");
        first = false;
        // Keys are written without escaping, unlike text values, so they must be plain literals
        // free of quotes, backslashes and control characters.
        out_.put(p.key);
        out_.put("\": ");
        switch (p.kind) {
            case Prop::Kind::Text:
                string_value(p.text);
                break;
            case Prop::Kind::Real:
                out_.real(p.real);
                break;
            case Prop::Kind::Ints: {
                out_.put('[');
                bool first_int = true;
                for (int v : p.ints) {
                    out_.put(first_int ? "\n          " : ",\n          ");
                    first_int = false;
                    out_.integer(v);
                }
                // Still true when the list was empty, which then gives [] on one line.
                out_.put(first_int ? "]" : "\n        ]");
                break;
            }
        }
    }
    out_.put(first ? "}\n    }" : "\n      }\n    }");
}

}  // namespace korvel::geojson

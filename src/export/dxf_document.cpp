/*
 * Writes the parts of a DXF file that surround its entities, as pairs of lines holding a group
 * code and a value. write_head has to run first and leaves the ENTITIES section open; the caller
 * adds the entities, and write_tail closes the section and ends the file. The two calls share no
 * state, only the fixed handle constants. Records refer to one another by these handles across
 * sections, so a handle changed in one place has to match wherever it is referred to.
 */
#include "export/dxf_document.h"

#include <algorithm>
#include <string>
#include <utility>

namespace korvel::dxf {

// The first point replaces the initial zeros, which would otherwise stay in the box as if the
// origin were part of the plan.
void Extent::add(double x, double y) {
    if (empty) {
        minx = maxx = x;
        miny = maxy = y;
        empty = false;
        return;
    }
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
}

namespace {

// Writes one code line and one value line per pair and returns itself, so that pairs chain in file
// order. It holds only a reference, so the sink has to outlive it.
class Groups {
public:
    explicit Groups(TextSink& out) : out_(out) {}
    Groups& operator()(int code, std::string_view value) {
        out_.integer(code);
        out_.put('\n');
        out_.put(value);
        out_.put('\n');
        return *this;
    }
    Groups& operator()(int code, const std::string& value) { return (*this)(code, std::string_view(value)); }
    // Without this overload a literal would convert equally well to string_view and to
    // std::string, and the call would be ambiguous.
    Groups& operator()(int code, const char* value) { return (*this)(code, std::string_view(value)); }
    Groups& num(int code, double v) {
        out_.integer(code);
        out_.put('\n');
        out_.real(v);
        out_.put('\n');
        return *this;
    }
    Groups& i(int code, long long v) {
        out_.integer(code);
        out_.put('\n');
        out_.integer(v);
        out_.put('\n');
        return *this;
    }
    // DXF handles are hexadecimal text, so they must not go through i(), which writes decimal.
    Groups& h(int code, uint64_t handle) { return (*this)(code, hex(handle)); }
    // DXF keeps the coordinates of a point ten codes apart: base 10 writes 10, 20 and 30, base 11
    // writes 11, 21 and 31.
    Groups& point(int base, double x, double y, double z) { return num(base, x).num(base + 10, y).num(base + 20, z); }
    Groups& point2(int base, double x, double y) { return num(base, x).num(base + 10, y); }

private:
    TextSink& out_;
};

// The handle seed stands here, ahead of every entity, so it has to be known before any entity is
// written. It tells readers the next free handle and therefore has to lie above all handles used
// in the file.
void header(Groups& g, const Extent& e, uint64_t seed) {
    g(0, "SECTION")(2, "HEADER");
    g(9, "$ACADVER")(1, "AC1024");
    g(9, "$ACADMAINTVER").i(70, 6);
    g(9, "$DWGCODEPAGE")(3, "ANSI_65001");  // UTF-8: what GDAL needs to read the text as it is
    g(9, "$INSBASE").point(10, 0.0, 0.0, 0.0);
    // An extent to which nothing was added still holds zeros, so both corners then fall on the
    // origin.
    g(9, "$EXTMIN").point(10, e.minx, e.miny, 0.0);
    g(9, "$EXTMAX").point(10, e.maxx, e.maxy, 0.0);
    g(9, "$LIMMIN").point2(10, e.minx, e.miny);
    g(9, "$LIMMAX").point2(10, e.maxx, e.maxy);
    g(9, "$LTSCALE").num(40, 1.0);
    g(9, "$TEXTSTYLE")(7, "Standard");
    g(9, "$CLAYER")(8, "0");
    g(9, "$CELTYPE")(6, "ByLayer");
    g(9, "$CECOLOR").i(62, 256);
    g(9, "$CELWEIGHT").i(370, -1);
    g(9, "$DIMSTYLE")(2, "Standard");
    g(9, "$LUNITS").i(70, 2);
    g(9, "$INSUNITS").i(70, 6);  // metres
    g(9, "$MEASUREMENT").i(70, 1);
    g(9, "$HANDSEED").h(5, seed);
    g(0, "ENDSEC");
}

void classes(Groups& g) {
    g(0, "SECTION")(2, "CLASSES");
    struct Class {
        const char *dxf, *cpp;
        int flags;
    };
    // These are the object types that objects() writes beyond the basic ones; the names here and
    // there have to agree.
    for (const Class& c : {Class{"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", 0},
                           Class{"ACDBPLACEHOLDER", "AcDbPlaceHolder", 0}, Class{"LAYOUT", "AcDbLayout", 0}})
        g(0, "CLASS")(1, c.dxf)(2, c.cpp)(3, "ObjectDBX Classes").i(90, c.flags).i(91, 0).i(280, 0).i(281, 0);
    g(0, "ENDSEC");
}

// `entries` is written before the records, so each caller has to state the number it is about to
// write.
void table_head(Groups& g, const char* name, uint64_t handle, int entries) {
    g(0, "TABLE")(2, name).h(5, handle).h(330, 0)(100, "AcDbSymbolTable").i(70, entries);
}

// `owner` is the handle of the table the record stands in, the same one its table_head call was
// given.
void record_head(Groups& g, const char* type, uint64_t handle, uint64_t owner, const char* subclass) {
    g(0, type).h(5, handle).h(330, owner)(100, "AcDbSymbolTableRecord")(100, subclass);
}

void tables(Groups& g, const Extent& e) {
    g(0, "SECTION")(2, "TABLES");

    // The active viewport frames the plan.
    const double cx = e.empty ? 0.0 : (e.minx + e.maxx) / 2, cy = e.empty ? 0.0 : (e.miny + e.maxy) / 2;
    // The view height leaves a tenth of extra room and is also checked against the width through
    // the aspect ratio 1.5 written below as group 41. A plan 300 wide and 100 high gives max(110,
    // 220, 1) = 220, hence a view 330 wide. The floor of 1 keeps a single point from giving a
    // height of zero.
    const double height = e.empty ? 100.0 : std::max({(e.maxy - e.miny) * 1.1, (e.maxx - e.minx) * 1.1 / 1.5, 1.0});
    table_head(g, "VPORT", kVportTable, 1);
    record_head(g, "VPORT", kVportActive, kVportTable, "AcDbViewportTableRecord");
    g(2, "*Active").i(70, 0).point2(10, 0.0, 0.0).point2(11, 1.0, 1.0).point2(12, cx, cy).point2(13, 0.0, 0.0);
    g.point2(14, 0.5, 0.5).point2(15, 0.5, 0.5).point(16, 0.0, 0.0, 1.0).point(17, 0.0, 0.0, 0.0);
    g.num(40, height).num(41, 1.5).num(42, 50.0).num(43, 0.0).num(44, 0.0).num(50, 0.0).num(51, 0.0);
    g.i(71, 0).i(72, 1000).i(73, 1).i(74, 3).i(75, 0).i(76, 0).i(77, 0).i(78, 0).i(281, 0).i(65, 1);
    g(0, "ENDTAB");

    table_head(g, "LTYPE", kLtypeTable, 4);
    for (auto [name, handle] : {std::pair{"ByBlock", kLtypeByBlock}, std::pair{"ByLayer", kLtypeByLayer},
                                std::pair{"Continuous", kLtypeContinuous}}) {
        record_head(g, "LTYPE", handle, kLtypeTable, "AcDbLinetypeTableRecord");
        // The string_view makes this compare characters; two plain pointers would compare
        // addresses.
        g(2, name).i(70, 0)(3, name == std::string_view("Continuous") ? "Solid line" : "").i(72, 65).i(73, 0);
        g.num(40, 0.0);
    }
    record_head(g, "LTYPE", kLtypeDashed, kLtypeTable, "AcDbLinetypeTableRecord");
    // Group 73 counts the elements that follow and group 40 is their total length: a dash of 12
    // and a gap of 6, written as −6, make 18.
    g(2, "DASHED").i(70, 0)(3, "Dashed __ __").i(72, 65).i(73, 2).num(40, 18.0);
    g.num(49, 12.0).i(74, 0).num(49, -6.0).i(74, 0);
    g(0, "ENDTAB");

    table_head(g, "LAYER", kLayerTable, 1 + static_cast<int>(std::size(kLayers)));
    auto layer = [&](uint64_t handle, const char* name, int color, int lineweight) {
        record_head(g, "LAYER", handle, kLayerTable, "AcDbLayerTableRecord");
        // Group 390 points ahead to the plot style placeholder that objects() writes at the end of
        // the file.
        g(2, name).i(70, 0).i(62, color)(6, "Continuous").i(370, lineweight).h(390, kPlotStyleNormal);
    };
    layer(kFirstLayer, "0", 7, -3);
    // Layers take consecutive handles after layer "0", so with 19 entries the last one is
    // kFirstLayer + 19. A layer added to kLayers takes the next handle, which must not be in use
    // elsewhere.
    for (size_t i = 0; i < std::size(kLayers); ++i)
        layer(kFirstLayer + 1 + i, kLayers[i].name, kLayers[i].color, kLayers[i].lineweight);
    g(0, "ENDTAB");

    table_head(g, "STYLE", kStyleTable, 2);
    for (const auto& [handle, name] : {std::pair{kStyleStandard, "Standard"}, std::pair{kStyleLabels, kLabelStyleName}}) {
        record_head(g, "STYLE", handle, kStyleTable, "AcDbTextStyleTableRecord");
        // A height of 0 in group 40 means that the style fixes none and each text brings its own.
        g(2, name).i(70, 0).num(40, 0.0).num(41, 1.0).num(50, 0.0).i(71, 0).num(42, 2.5)(3, "arial.ttf")(4, "");
    }
    g(0, "ENDTAB");

    table_head(g, "VIEW", kViewTable, 0);
    g(0, "ENDTAB");
    table_head(g, "UCS", kUcsTable, 0);
    g(0, "ENDTAB");

    table_head(g, "APPID", kAppidTable, 1);
    record_head(g, "APPID", kAppidAcad, kAppidTable, "AcDbRegAppTableRecord");
    g(2, "ACAD").i(70, 0);
    g(0, "ENDTAB");

    table_head(g, "DIMSTYLE", kDimstyleTable, 1);
    g(100, "AcDbDimStyleTable").i(71, 0);
    // Written out instead of using record_head because a DIMSTYLE record carries its handle under
    // group 105, not 5.
    g(0, "DIMSTYLE").h(105, kDimstyleStandard).h(330, kDimstyleTable)(100, "AcDbSymbolTableRecord");
    g(100, "AcDbDimStyleTableRecord")(2, "Standard").i(70, 0);
    g.num(40, 1.0).num(41, 2.5).num(42, 0.625).num(43, 3.75).num(44, 1.25).num(140, 2.5).num(141, 2.5);
    g.num(147, 0.625).i(77, 1).i(78, 8).i(271, 2).i(272, 2).h(340, kStyleStandard);
    g(0, "ENDTAB");

    table_head(g, "BLOCK_RECORD", kBlockRecordTable, 2);
    record_head(g, "BLOCK_RECORD", kModelSpaceRecord, kBlockRecordTable, "AcDbBlockTableRecord");
    // Group 340 names the layout of this block, and layout() names this record in return; both
    // links have to agree.
    g(2, "*Model_Space").h(340, kModelLayout).i(70, 0).i(280, 1).i(281, 0);
    record_head(g, "BLOCK_RECORD", kPaperSpaceRecord, kBlockRecordTable, "AcDbBlockTableRecord");
    g(2, "*Paper_Space").h(340, kPaperLayout).i(70, 0).i(280, 1).i(281, 0);
    g(0, "ENDTAB");

    g(0, "ENDSEC");
}

void blocks(Groups& g) {
    g(0, "SECTION")(2, "BLOCKS");
    // Each block closes right after it opens, since the entities of the plan go to the ENTITIES
    // section.
    auto block = [&](const char* name, uint64_t record, uint64_t begin, uint64_t end) {
        g(0, "BLOCK").h(5, begin).h(330, record)(100, "AcDbEntity")(8, "0")(100, "AcDbBlockBegin")(2, name);
        g.i(70, 0).point(10, 0.0, 0.0, 0.0)(3, name)(1, "");
        g(0, "ENDBLK").h(5, end).h(330, record)(100, "AcDbEntity")(8, "0")(100, "AcDbBlockEnd");
    };
    block("*Model_Space", kModelSpaceRecord, kModelSpaceBlock, kModelSpaceEnd);
    block("*Paper_Space", kPaperSpaceRecord, kPaperSpaceBlock, kPaperSpaceEnd);
    g(0, "ENDSEC");
}

// Each item becomes a name and a handle; an empty list leaves just the head, as for the group
// dictionary.
void dictionary(Groups& g, uint64_t handle, uint64_t owner,
                std::initializer_list<std::pair<const char*, uint64_t>> items) {
    g(0, "DICTIONARY").h(5, handle).h(330, owner)(100, "AcDbDictionary").i(281, 1);
    for (auto [name, h] : items) g(3, name).h(350, h);
}

void layout(Groups& g, uint64_t handle, const char* name, int flags, int tab, uint64_t record) {
    g(0, "LAYOUT").h(5, handle).h(330, kLayoutDictionary)(100, "AcDbPlotSettings")(1, "")(2, "none_device")(4, "");
    g(6, "").num(40, 0.0).num(41, 0.0).num(42, 0.0).num(43, 0.0).num(44, 0.0).num(45, 0.0).num(46, 0.0);
    g.num(47, 0.0).num(48, 0.0).num(49, 0.0).num(140, 0.0).num(141, 0.0).num(142, 1.0).num(143, 1.0);
    g.i(70, flags).i(72, 1).i(73, 0).i(74, 5)(7, "").i(75, 16).num(147, 1.0).num(148, 0.0).num(149, 0.0);
    g(100, "AcDbLayout")(1, name).i(70, 1).i(71, tab).point2(10, 0.0, 0.0).point2(11, 420.0, 297.0);
    // The minimum of 1e20 lies above the maximum of −1e20, an inverted box that stands for no
    // extent.
    g.point(12, 0.0, 0.0, 0.0).point(14, 1e20, 1e20, 1e20).point(15, -1e20, -1e20, -1e20).num(146, 0.0);
    // This second 330 belongs to the AcDbLayout part and names the block record, while the first
    // one names the owner, so the order matters.
    g.point(13, 0.0, 0.0, 0.0).point(16, 1.0, 0.0, 0.0).point(17, 0.0, 1.0, 0.0).i(76, 0).h(330, record);
}

void objects(Groups& g) {
    g(0, "SECTION")(2, "OBJECTS");
    // DXF readers take the first dictionary in OBJECTS as the root, so it has to come before the
    // others. Its owner is 0 because nothing contains it.
    dictionary(g, kRootDictionary, 0,
               {{"ACAD_GROUP", kGroupDictionary},
                {"ACAD_LAYOUT", kLayoutDictionary},
                {"ACAD_MLINESTYLE", kMlineStyleDictionary},
                {"ACAD_PLOTSTYLENAME", kPlotStyleDictionary}});
    dictionary(g, kGroupDictionary, kRootDictionary, {});
    dictionary(g, kLayoutDictionary, kRootDictionary, {{"Model", kModelLayout}, {"Layout1", kPaperLayout}});
    dictionary(g, kMlineStyleDictionary, kRootDictionary, {{"Standard", kMlineStyleStandard}});
    // dictionary() cannot write this one: it has another type name and ends with a default entry,
    // here the same placeholder as "Normal".
    g(0, "ACDBDICTIONARYWDFLT").h(5, kPlotStyleDictionary).h(330, kRootDictionary)(100, "AcDbDictionary").i(281, 1);
    g(3, "Normal").h(350, kPlotStyleNormal)(100, "AcDbDictionaryWithDefault").h(340, kPlotStyleNormal);
    g(0, "ACDBPLACEHOLDER").h(5, kPlotStyleNormal).h(330, kPlotStyleDictionary);
    g(0, "MLINESTYLE").h(5, kMlineStyleStandard).h(330, kMlineStyleDictionary)(100, "AcDbMlineStyle");
    // Group 71 announces the two line elements that follow, at offsets 0.5 and −0.5.
    g(2, "Standard").i(70, 0)(3, "").i(62, 256).num(51, 90.0).num(52, 90.0).i(71, 2);
    g.num(49, 0.5).i(62, 256)(6, "BYLAYER").num(49, -0.5).i(62, 256)(6, "BYLAYER");
    layout(g, kModelLayout, "Model", 1024, 0, kModelSpaceRecord);
    layout(g, kPaperLayout, "Layout1", 0, 1, kPaperSpaceRecord);
    g(0, "ENDSEC");
}

}  // namespace

void write_head(TextSink& out, const Extent& extent, uint64_t handle_seed) {
    Groups g(out);
    header(g, extent, handle_seed);
    classes(g);
    tables(g, extent);
    blocks(g);
    g(0, "SECTION")(2, "ENTITIES");
}

void write_tail(TextSink& out) {
    Groups g(out);
    g(0, "ENDSEC");
    objects(g);
    g(0, "EOF");
}

}  // namespace korvel::dxf

#pragma once
// Group-code output of the DXF writer. The sink runs twice over the same
// entity code: first only counting handles (so that the header can name the
// handle seed before any entity is written), then writing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_support.h"

namespace korvel::dxf {

// Handles of the drawing's fixed objects; entities take the ones after
// kFirstEntityHandle.
enum FixedHandle : uint64_t {
    kLayerTable = 0x1,
    kLtypeTable,
    kAppidTable,
    kDimstyleTable,
    kStyleTable,
    kUcsTable,
    kViewTable,
    kVportTable,
    kBlockRecordTable,
    kRootDictionary,
    kGroupDictionary,
    kLayoutDictionary,
    kMlineStyleDictionary,
    kPlotStyleDictionary,
    kPlotStyleNormal,
    kMlineStyleStandard,
    kModelSpaceRecord,
    kModelSpaceBlock,
    kModelSpaceEnd,
    kModelLayout,
    kPaperSpaceRecord,
    kPaperSpaceBlock,
    kPaperSpaceEnd,
    kPaperLayout,
    kVportActive,
    kLtypeByBlock,
    kLtypeByLayer,
    kLtypeContinuous,
    kLtypeDashed,
    kStyleStandard,
    kAppidAcad,
    kDimstyleStandard,
    kFirstLayer,  // layer "0", then the plan's layers in table order
    kFirstEntityHandle = 0x40,
    kStyleLabels = kFirstEntityHandle - 1,  // after the layers, whatever their number
};

// The text style of every TEXT entity. LibreCAD takes a text's style name
// for the name of one of its own stroke fonts (and the standard one, with
// Latin letters only, for a name it has not), whatever font the style names;
// "azomix" is its font with Cyrillic and Chinese letters. For every other
// reader it is a style like Standard, on the same font file.
inline constexpr const char* kLabelStyleName = "azomix";

// Colour, linetype and lineweight of one entity; unset members are BYLAYER.
struct Style {
    std::string_view layer;
    int color = -1;        // ACI, -1: BYLAYER
    long true_color = -1;  // 0xRRGGBB, -1: none
    int lineweight = -1;   // hundredths of a millimetre, -1: BYLAYER
    bool dashed = false;   // linetype "DASHED" with linetype scale 0.05
};

struct XY {
    double x, y;
};

class Sink {
public:
    // `out` is null while counting.
    explicit Sink(TextSink* out) : out_(out) {}
    bool counting() const { return out_ == nullptr; }
    uint64_t entities() const { return next_ - kFirstEntityHandle; }

    void line(const Style& s, double x1, double y1, double x2, double y2);
    void circle(const Style& s, double x, double y, double r);
    void point(const Style& s, double x, double y, double z);
    void text(const Style& s, double x, double y, double z, double height, std::string_view value);
    // A text whose middle is at (x, y, z), turned by `rotation` degrees.
    void text_centred(const Style& s, double x, double y, double z, double height, double rotation,
                      std::string_view value);
    void face(const Style& s, const double (&corners)[4][3]);  // 3DFACE
    void solid(const Style& s, const XY (&corners)[4]);        // SOLID, corners in DXF order
    // Open unless the caller repeats the first point.
    void lwpolyline(const Style& s, const std::vector<XY>& pts, double elevation);
    // A solid-filled HATCH with closed polyline paths; hatch style 0, 1 or 2.
    void hatch(const Style& s, int hatch_style, const std::vector<const std::vector<XY>*>& paths);

private:
    void text_start(const Style& s, double x, double y, double z, double height, std::string_view value);
    void begin(std::string_view type, const Style& s);
    void group(int code, std::string_view value);
    void real(int code, double v);
    void integer(int code, long long v);
    void xyz(int base, double x, double y, double z);
    void xy(int base, double x, double y);

    TextSink* out_;
    uint64_t next_ = kFirstEntityHandle;
    std::string scratch_;
};

// The handle as DXF writes it: upper-case hex.
std::string hex(uint64_t handle);

}  // namespace korvel::dxf

// The contour labels in the DXF drawing, read back by ezdxf: one TEXT per
// label on the layer "Contour_labels" after every other entity, each at the
// text height, middle-centre aligned on an index contour of its height,
// turned along it and upright, no two of them overlapping.
#include "contour_label_scene.h"
#include "export/dxf_writer.h"
#include "surface/contour_labels.h"
#include "test_export_support.h"

using namespace export_test;

namespace {

// Takes the drawing and the text height as arguments; a failed assert ends it with a non-zero
// status, and a drawing without labels already fails at min(). Each label is held against the
// index contours at its own z, grouped by elevation rounded to six digits. Rotation and segment
// direction are compared modulo 180 because a line may run either way: 30 against -150 gives a
// turn of 0, and -89 against 89 gives 2, not 178. Two boxes are apart when one of their four side
// directions separates them.
const char* const kCheck = R"PY(
import math, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
h = float(sys.argv[2])
audit = doc.audit()
assert not audit.errors and not audit.fixes, [e.message for e in audit.errors]
names = [l.dxf.name for l in doc.layers]
assert names.index('Contour_labels') == names.index('Grid') + 1, names
layer = doc.layers.get('Contour_labels')
assert layer.dxf.color == 33 and layer.dxf.lineweight == 0, (layer.dxf.color, layer.dxf.lineweight)
msp = list(doc.modelspace())
first = min(i for i, e in enumerate(msp) if e.dxf.layer == 'Contour_labels')
assert all(e.dxf.layer == 'Contour_labels' and e.dxftype() == 'TEXT' for e in msp[first:]), 'labels come last'
lines = {}
for e in msp:
    if e.dxftype() == 'LWPOLYLINE' and e.dxf.layer == 'Index_contours':
        lines.setdefault(round(e.dxf.elevation, 6), []).append([(p[0], p[1]) for p in e.get_points('xy')])
def nearest(x, y, polylines):
    best = (1e300, 0.0)
    for pts in polylines:
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            dx, dy = bx - ax, by - ay
            L = dx * dx + dy * dy
            t = 0 if L == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / L))
            d = math.hypot(ax + t * dx - x, ay + t * dy - y)
            if d < best[0]: best = (d, math.degrees(math.atan2(dy, dx)))
    return best
boxes = []
for e in msp[first:]:
    x, y, z = e.dxf.align_point
    assert e.dxf.halign == 1 and e.dxf.valign == 2, 'middle centre'
    assert abs(e.dxf.height - h) < 1e-9, e.dxf.height
    r = e.dxf.rotation
    assert -90 < r <= 90, r
    assert float(e.dxf.text) == z, (e.dxf.text, z)
    d, direction = nearest(x, y, lines[round(z, 6)])
    assert d <= h / 2, ('off its line', e.dxf.text, d)
    turn = (r - direction) % 180
    assert min(turn, 180 - turn) < 20, ('not along its line', r, direction)
    w = 0.8 * h * len(e.dxf.text)  # a generous width: every digit as wide as 0.8 h
    boxes.append((x, y, math.radians(r), w / 2, h / 2))
def overlap(p, q):
    axes = [(math.cos(p[2]), math.sin(p[2])), (-math.sin(p[2]), math.cos(p[2])),
            (math.cos(q[2]), math.sin(q[2])), (-math.sin(q[2]), math.cos(q[2]))]
    def reach(b, ax, ay):
        c, s = math.cos(b[2]), math.sin(b[2])
        return b[3] * abs(c * ax + s * ay) + b[4] * abs(-s * ax + c * ay)
    for ax, ay in axes:
        if abs((q[0] - p[0]) * ax + (q[1] - p[1]) * ay) > reach(p, ax, ay) + reach(q, ax, ay): return False
    return True
for i in range(len(boxes)):
    for j in range(i + 1, len(boxes)):
        assert not overlap(boxes[i], boxes[j]), ('overlap', boxes[i], boxes[j])
print('labels', len(boxes))
)PY";

}  // namespace

// Writes a hill at two scales with no labels handed in, so that the writer places its own, and
// compares the count the script prints with a separate placement from the same scene.
TEST(ExportContourLabels, EzdxfReadsTheLabelsOnTheirLinesUprightAndApart) {
    if (!have_ezdxf()) GTEST_SKIP() << "/usr/bin/python3 with ezdxf is missing (Debian package python3-ezdxf)";
    for (const char* scale : {"500", "1000"}) {
        const ProjectState p = label_test::hill_project(scale);
        // Points 5 mm apart on the paper: room between their labels.
        const Scene s = label_test::hill_scene(p, 41, 5.0 * std::stod(scale) / 500);
        // The writer sees only the scene and these options; with values other than the project's,
        // its labels could differ from those placed below.
        ExportOptions o;
        o.survey_scale = p.survey_scale;
        o.contour_height = p.contour_height;
        o.thick_contour_step = p.thick_contour_step;
        TempDir dir;
        ASSERT_EQ(write_dxf(s, o, dir / "plan.dxf"), "");
        spit(dir / "check.py", kCheck);
        // Letters are 1.6 mm high on paper: 0.8 m at 1:500 and 1.6 m at 1:1000. Both survive the
        // six decimals of to_string, which the script's tolerance of 1e-9 needs.
        const double h = 1.6 * std::stod(scale) / 1000;
        ToolRun r = run_tool("/usr/bin/python3 " + quoted(dir / "check.py") + " " + quoted(dir / "plan.dxf") + " " +
                             std::to_string(h));
        EXPECT_EQ(r.status, 0) << scale << ": " << r.out;
        const std::size_t placed = place_contour_labels(s, contour_label_settings(p)).labels.size();
        EXPECT_GT(placed, 3u);
        EXPECT_NE(r.out.find("labels " + std::to_string(placed)), std::string::npos) << r.out;
    }
}

// Writes one scene twice, first with an empty label set, then with a null pointer, for which the
// writer places the labels itself.
TEST(ExportContourLabels, TheDrawingIsUnchangedButForTheLayerAndItsTexts) {
    // Labels handed in by the caller are the ones written; none, no texts.
    const ProjectState p = label_test::hill_project();
    const Scene s = label_test::hill_scene(p);
    ExportOptions o;
    o.survey_scale = "500";
    o.contour_height = "0.5";
    o.thick_contour_step = "2.5";
    ContourLabels none;
    none.text_height = 0.8;
    // Only the address is handed over, so the label set has to live until write_dxf returns.
    o.contour_labels = &none;
    TempDir dir;
    ASSERT_EQ(write_dxf(s, o, dir / "bare.dxf"), "");
    o.contour_labels = nullptr;
    ASSERT_EQ(write_dxf(s, o, dir / "labelled.dxf"), "");
    const std::string bare = slurp(dir / "bare.dxf"), labelled = slurp(dir / "labelled.dxf");
    // Group code 1 carries the string of a TEXT. Index contours every 2.5 m give labels one
    // decimal, hence 125.0.
    EXPECT_EQ(bare.find("\n1\n125.0\n"), std::string::npos);
    // The entity section of the labelled drawing starts with the bare one's
    // entities, texts of the labels follow.
    const std::size_t a = bare.find("ENTITIES"), b = bare.find("\n0\nENDSEC\n", a);
    // The cut ends before the ENDSEC pair, since more entities follow there in the labelled
    // drawing. Handles are part of the compared text, so labels must not shift those of the other
    // entities.
    const std::string body = bare.substr(a, b - a);
    EXPECT_NE(labelled.find(body), std::string::npos);
    EXPECT_GT(labelled.size(), bare.size());
}

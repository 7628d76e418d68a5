// The point names of a DXF drawing in Cyrillic and Chinese, as the readers
// surveyors use get them: GDAL (QGIS) without any option, by the UTF-8 code
// page of the header; ezdxf, with a clean audit; and every TEXT in one text
// style of the drawing, whose name LibreCAD takes for its stroke font with
// these letters.
#include <gtest/gtest.h>

#include <regex>

#include "export/dxf_sink.h"
#include "export/dxf_writer.h"
#include "test_export_support.h"

namespace {

using namespace export_test;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

fs::path plan_with_names(const TempDir& dir) {
    Scene s;
    s.points = {make_point("Репер-7", 100, 200, 10.5, "угол забора"), make_point("測點九", 110, 210, 11.25),
                make_point("P3", 105, 220, 12)};
    const fs::path path = dir / "names.dxf";
    EXPECT_EQ(write_dxf(s, ExportOptions{}, path), "");
    return path;
}

TEST(ExportDxfText, TheHeaderNamesTheUtf8CodePage) {
    TempDir dir;
    const std::string text = slurp(plan_with_names(dir));
    EXPECT_NE(text.find("\n9\n$DWGCODEPAGE\n3\nANSI_65001\n"), std::string::npos);
    // Every TEXT names the label style, and the style table holds it.
    const std::regex style_of_text("\nAcDbText\n10\n[^]*?\n1\n[^\n]*\n7\n([^\n]*)\n100\nAcDbText\n");
    size_t texts = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), style_of_text), end; it != end; ++it, ++texts)
        EXPECT_EQ((*it)[1].str(), dxf::kLabelStyleName);
    EXPECT_EQ(texts, 7u);  // three names, three heights, one description
    EXPECT_NE(text.find("\n0\nSTYLE\n5\n3F\n330\n5\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n2\n" +
                        std::string(dxf::kLabelStyleName) + "\n"),
              std::string::npos);
}

TEST(ExportDxfText, GdalReadsTheNamesWithoutAnyOption) {
    KORVEL_NEED_PROGRAM("/usr/bin/ogrinfo", "gdal-bin");
    TempDir dir;
    const fs::path path = plan_with_names(dir);
    ToolRun r = run_tool("/usr/bin/ogrinfo -ro -al " + quoted(path));
    EXPECT_EQ(r.status, 0) << r.out;
    for (const char* name : {"Репер-7", "測點九", "угол забора"})
        EXPECT_NE(r.out.find(std::string("Text (String) = ") + name), std::string::npos) << name << "\n" << r.out;
}

TEST(ExportDxfText, EzdxfReadsTheNamesAndItsAuditIsClean) {
    if (!have_ezdxf()) GTEST_SKIP() << "/usr/bin/python3 with ezdxf is missing (Debian package python3-ezdxf)";
    TempDir dir;
    const fs::path path = plan_with_names(dir);
    const fs::path py = dir / "names.py";
    spit(py,
         "import sys, ezdxf\n"
         "doc = ezdxf.readfile(sys.argv[1])\n"
         "a = doc.audit()\n"
         "for e in a.errors: print('ERROR', e.code, e.message)\n"
         "for f in a.fixes: print('FIX', f.code, f.message)\n"
         "texts = [t for t in doc.modelspace().query('TEXT')]\n"
         "print('names', ' '.join(t.dxf.text for t in texts if t.dxf.layer == 'Elevation_points_num'))\n"
         "print('styles', sorted(set(t.dxf.style for t in texts)), all(t.dxf.style in doc.styles for t in texts))\n"
         "sys.exit(1 if a.errors or a.fixes else 0)\n");
    ToolRun r = run_tool("/usr/bin/python3 " + quoted(py) + " " + quoted(path));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("names Репер-7 測點九 P3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("styles ['") + dxf::kLabelStyleName + "'] True"), std::string::npos) << r.out;
}

}  // namespace

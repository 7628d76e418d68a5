// DXF point import: any bytes give either a DxfError or points named "1",
// "2", ... in order with finite coordinates and a non-zero height; reading
// the same bytes through a file gives the same points, or none and one
// "Error parsing DXF file: {}" line with the same error.
#include <cmath>
#include <sstream>

#include "fuzz_support.h"
#include "model/dxf_points.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    korvel::PointList pts;
    std::string error;
    try {
        pts = korvel::read_dxf_points(bytes);
    } catch (const korvel::DxfError& e) {
        error = e.what();
        FUZZ_CHECK(!error.empty());
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        const korvel::Point& p = *pts[i];
        FUZZ_CHECK(p.name == std::to_string(i + 1));
        FUZZ_CHECK(std::isfinite(p.north) && std::isfinite(p.east) && std::isfinite(p.height));
        FUZZ_CHECK(p.height != 0.0);
        FUZZ_CHECK(p.annotation.empty());
    }

    fuzz::MemoryFile file(bytes);
    std::ostringstream diag;
    const korvel::PointList via_file = korvel::parse_points_from_dxf(file.path(), diag);
    if (!error.empty()) {
        FUZZ_CHECK(via_file.empty());
        FUZZ_CHECK(diag.str() == "Error parsing DXF file: " + error + "\n");
    } else {
        FUZZ_CHECK(diag.str().empty());
        FUZZ_CHECK(via_file.size() == pts.size());
        for (size_t i = 0; i < pts.size(); ++i)
            FUZZ_CHECK(via_file[i]->name == pts[i]->name && via_file[i]->north == pts[i]->north &&
                       via_file[i]->east == pts[i]->east && via_file[i]->height == pts[i]->height);
    }
    return 0;
}

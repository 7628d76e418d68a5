/*
 * Decides which contours are index contours and reads the two numbers behind that from the project
 * texts.
 */
#include "model/contour_settings.h"

#include <algorithm>
#include <cmath>

namespace korvel {

bool index_contour_rule(double elevation, double index_step) {
    if (!(index_step > 0)) return false;
    // For 0.3 and 0.1 the quotient rounds to just under 3, leaving r near 0.1; the second test
    // catches this.
    const double r = elevation - index_step * std::floor(elevation / index_step);
    return r < 1e-6 || std::fabs(r - index_step) < 1e-6;
}

bool read_contour_settings(const ProjectState& project, ContourRegeneration form, ContourSettings& out) {
    // Non-finite spellings ("nan", "inf") are not usable numbers here.
    std::optional<double> interval = parse_real(project.contour_height, true);
    std::optional<double> step = parse_real(project.thick_contour_step, true);
    if (form == ContourRegeneration::Strict) {
        if (!interval || !step) return false;
        out = {*interval, *step};
        return true;
    }
    out.interval = interval.value_or(0.5);
    // Interval 2 gives step 10; interval 0.5 gives 5.
    out.index_step = step ? *step : std::max(5.0, 5.0 * out.interval);
    return true;
}

}  // namespace korvel

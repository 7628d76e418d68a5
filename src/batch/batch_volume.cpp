// korvel-batch volume: the figures of "Volume against a level".
#include <filesystem>
#include <ostream>

#include "batch/batch_commands.h"
#include "batch/batch_project.h"
#include "surface/volume_plan.h"

namespace korvel::batch {

// Works on the loaded project without saving it; a refusal goes to `err`, so `out` receives
// figures only.
int run_volume(const Request& r, std::ostream& out, std::ostream& err) {
    if (const int status = check_input(r.input, err); status != 0) return status;
    BatchProject p;
    if (!load_batch_project(r.input, p, r.lang, err)) return 1;
    // A level not given is passed as empty text, while a boundary not given stays an empty
    // optional.
    const VolumePlan plan = plan_volume(p.scene(), r.level.value_or(""), r.boundary);
    if (!plan.ready) {
        err << plan.message.text.in(r.lang) << "\n";
        return 1;
    }
    out << volume_report_lines(plan.figures);
    return 0;
}

}  // namespace korvel::batch

#include "batch/batch_commands.h"

#include <ostream>

namespace korvel::batch {

int run_import(const Request&, std::ostream&, std::ostream& err) {
    err << "korvel-batch: import is not available yet\n";
    return 1;
}
int run_boundary(const Request&, std::ostream&, std::ostream& err) {
    err << "korvel-batch: boundary is not available yet\n";
    return 1;
}
int run_tin(const Request&, std::ostream&, std::ostream& err) {
    err << "korvel-batch: tin is not available yet\n";
    return 1;
}
int run_info(const Request&, std::ostream&, std::ostream& err) {
    err << "korvel-batch: info is not available yet\n";
    return 1;
}

}  // namespace korvel::batch

#pragma once
// The four commands of korvel-batch. Each returns the process exit status:
// 0 on success, 1 when the editor would have refused or failed (its message
// is printed), 2 for wrong arguments.
#include <iosfwd>

#include "batch/batch_cli.h"

namespace korvel::batch {

int run_import(const Request& request, std::ostream& out, std::ostream& err);
int run_boundary(const Request& request, std::ostream& out, std::ostream& err);
int run_tin(const Request& request, std::ostream& out, std::ostream& err);
int run_info(const Request& request, std::ostream& out, std::ostream& err);

}  // namespace korvel::batch

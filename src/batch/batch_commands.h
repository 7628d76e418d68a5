#pragma once
// The commands of korvel-batch. Each returns the process exit status:
// 0 on success, 1 when the editor would have refused or failed (its message
// is printed), 2 for wrong arguments.
#include <iosfwd>
#include <string>

#include "batch/batch_cli.h"
#include "model/point.h"

namespace korvel::batch {

int run_import(const Request& request, std::ostream& out, std::ostream& err);
int run_boundary(const Request& request, std::ostream& out, std::ostream& err);
int run_tin(const Request& request, std::ostream& out, std::ostream& err);
int run_info(const Request& request, std::ostream& out, std::ostream& err);
int run_export(const Request& request, std::ostream& out, std::ostream& err);
int run_plan(const Request& request, std::ostream& out, std::ostream& err);
int run_volume(const Request& request, std::ostream& out, std::ostream& err);

// Refuses, before anything is read or written, an output that is the same
// file as the input or as another output (the same device and inode, or the
// same canonical path), and an existing output of `import` without --force.
// Returns 2 after printing why, else 0.
int check_outputs(const Request& request, std::ostream& err);

// The points of a text file read by `request.columns`; bad rows are listed
// on `err`. Returns the read error, empty when the file was read.
std::string import_point_columns(const Request& request, PointList& points, std::ostream& err);

// Shared by the commands: whether an input is large enough for progress
// lines, and the message for an input that does not exist (returns 1).
bool is_large_file(const std::string& path);
int missing_file(const std::string& path, std::ostream& err);
// 0 when the input can be looked at, else the message of missing_file or
// of the system's error (a loop of links, no permission) and 1.
int check_input(const std::string& path, std::ostream& err);

}  // namespace korvel::batch

/*
 * Times one step at a time: step() closes the open step before starting the next, and an empty
 * `current_` means none is open, so a repeated done() or the destructor prints nothing more.
 */
#include "batch/batch_progress.h"

#include <cstdio>
#include <ostream>

namespace korvel::batch {

void Progress::step(const std::string& what) {
    done();
    current_ = what;
    start_ = std::chrono::steady_clock::now();
    if (large_) err_ << "korvel-batch: " << what << "..." << std::endl;
}

void Progress::done() {
    if (current_.empty()) return;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (large_ || seconds > 1.0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", seconds);
        err_ << "korvel-batch: " << current_ << ": " << buf << " s" << std::endl;
    }
    current_.clear();
}

}  // namespace korvel::batch

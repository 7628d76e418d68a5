#pragma once
// Progress lines on standard error for the steps of a large run: a step that
// takes more than a second announces itself and reports its time.
#include <chrono>
#include <iosfwd>
#include <string>

namespace korvel::batch {

class Progress {
public:
    // `large`: the input is big enough that steps may take seconds.
    Progress(std::ostream& err, bool large) : err_(err), large_(large) {}
    void set_large(bool large) { large_ = large; }
    // Starts a step; the previous one (if any) is finished first.
    void step(const std::string& what);
    void done();
    ~Progress() { done(); }

private:
    std::ostream& err_;
    bool large_;
    std::string current_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace korvel::batch

#pragma once
// Instructions retired by the calling thread (user space), counted by the
// kernel: a measure of work that the other processes of a shared machine do
// not disturb, as they disturb times. Where counting is not allowed the
// counter reports nothing.
//
//   InstructionCounter count;
//   for (auto _ : state) { ... }
//   count.report(state);   // counters["instructions"] per iteration
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace korvel_bench {

class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        start_ = read();
    }
    ~InstructionCounter() {
        if (fd_ >= 0) close(fd_);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    // Instructions per iteration since construction, as a counter of `state`.
    void report(benchmark::State& state) const {
        if (fd_ < 0 || state.iterations() == 0) return;
        state.counters["instructions"] = static_cast<double>(read() - start_) / static_cast<double>(state.iterations());
    }

    bool available() const { return fd_ >= 0; }
    // Instructions so far (0 when counting is not allowed).
    std::uint64_t read() const {
        std::uint64_t value = 0;
        if (fd_ < 0 || ::read(fd_, &value, sizeof value) != sizeof value) return 0;
        return value;
    }

private:
    int fd_ = -1;
    std::uint64_t start_ = 0;
};

}  // namespace korvel_bench

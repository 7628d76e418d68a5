/*
 * Each call of run_batch sends both output streams to files in a folder of its own, reads them
 * back with slurp and removes the folder before it returns.
 */
#pragma once
// Runs korvel-batch as a child process and collects its output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct BatchRun {
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// `args` is passed through the shell: quote paths with blanks yourself.
inline BatchRun run_batch(const std::string& args) {
    static int counter = 0;
    // The process id keeps parallel test programs apart, the counter the calls within one.
    auto dir = std::filesystem::temp_directory_path() /
               ("korvel-batch-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    std::string cmd = std::string("'") + KORVEL_BATCH_EXE + "' " + args + " >'" + (dir / "out").string() + "' 2>'" +
                      (dir / "err").string() + "' </dev/null";
    int raw = std::system(cmd.c_str());
    BatchRun r;
    // WEXITSTATUS has a meaning only after a normal exit; other endings give -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    std::filesystem::remove_all(dir);
    return r;
}

// korvel-batch run as a process: arguments, help and errors.
#include "batch_process.h"

TEST(BatchCli, HelpForTheToolAndEachCommand) {
    for (const char* args : {"--help", "import --help", "boundary --help", "tin --help", "info --help"}) {
        auto r = run_batch(args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_NE(r.out.find("usage: korvel-batch"), std::string::npos) << args;
    }
}

TEST(BatchCli, WrongArgumentsGiveOneLineOnStandardError) {
    const char* cases[] = {
        "",                         // no command
        "frobnicate x.json",        // unknown command
        "tin p.json --bogus",       // unknown option
        "info p.json -o out.json",  // option of another command
        "import pts.txt",           // import without -o
        "boundary p.json",          // boundary without --hull
        "tin",                      // no project file
        "import pts.txt -o",        // option without value
        "tin p.json --lang de",     // unknown language
    };
    for (const char* args : cases) {
        auto r = run_batch(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        ASSERT_FALSE(r.err.empty()) << args;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
    }
}

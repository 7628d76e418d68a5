// korvel-batch on project files nested to any depth: the load-error text
// and a failing exit status, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch_process.h"

// The --lang en option is given to tin and not to info, yet both must print the same English
// parser text.
TEST(BatchNesting, DeeplyNestedProjectGivesTheLoadError) {
    const auto dir = std::filesystem::temp_directory_path() / ("korvel-batch-nesting-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // 200000 opening brackets closed by 200000 more are well-formed JSON, so depth is the only
    // thing to refuse. The texts put it at the root, in a contour's points and in the settings.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string texts[] = {
        deep,
        "{\"graphics\": {\"contours\": [{\"points\": " + deep + "}], \"points\": []}}",
        "{\"settings\": {\"language\": " + deep + "}}",
    };
    int k = 0;
    for (const std::string& text : texts) {
        const auto path = dir / ("deep" + std::to_string(k++) + ".json");
        {
            std::ofstream out(path, std::ios::binary);
            out << text;
        }
        for (const std::string args : {"info '" + path.string() + "'", "tin '" + path.string() + "' --lang en"}) {
            auto r = run_batch(args);
            EXPECT_GT(r.status, 0) << args;
            EXPECT_NE(r.err.find("Nesting too deep"), std::string::npos) << r.err.substr(0, 300);
            // Each input is over 400000 bytes, so a message that quoted the document would break
            // this limit.
            EXPECT_LT(r.err.size(), 1000u);
        }
    }
    std::filesystem::remove_all(dir);
}

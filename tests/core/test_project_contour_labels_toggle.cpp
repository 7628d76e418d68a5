// The contour labels' View toggle in the project file: written only when
// off, as the last member of view_settings; a file without it reads as on
// and is written again byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/point_import.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(__FILE__).parent_path().parent_path() / "data" / "project";

korvel::ProjectFileData read(const std::string& text) {
    korvel::ProjectFileData d;
    auto r = korvel::read_project_text(text, "/tmp", d);
    EXPECT_TRUE(r.ok()) << r.error;
    return d;
}

std::string write_again(korvel::ProjectFileData d) {
    korvel::Scene s;
    korvel::ProjectState ps;
    korvel::ProjectFileHeader h;
    h.view = d.view;
    if (d.settings && d.settings->language) h.settings.language = *d.settings->language;
    korvel::apply_project_file_data(std::move(d), s, ps);
    h.project = ps;
    h.timestamp = "2026-12-20 23:59:00";
    return korvel::project_to_json(s, h);
}

}  // namespace

TEST(ProjectContourLabelsToggle, AFileWithoutItReadsAsOnAndKeepsItsBytes) {
    const std::string original = korvel::read_file_bytes((kData / "small_expected.json").string()).value();
    ASSERT_EQ(original.find("show_contour_labels"), std::string::npos);
    korvel::ProjectFileData d = read(original);
    EXPECT_TRUE(d.view.show_contour_labels);
    EXPECT_EQ(write_again(std::move(d)), original);
}

TEST(ProjectContourLabelsToggle, OffIsWrittenLastInTheViewSettingsAndReadBack) {
    const std::string original = korvel::read_file_bytes((kData / "small_expected.json").string()).value();
    korvel::ProjectFileData d = read(original);
    d.view.show_contour_labels = false;
    const std::string off = write_again(std::move(d));
    const std::size_t symbols = off.find("\"show_symbols\": ");
    ASSERT_NE(symbols, std::string::npos);
    const std::size_t line_end = off.find('\n', symbols);
    EXPECT_EQ(off.substr(line_end + 1, off.find('\n', line_end + 1) - line_end - 1),
              "        \"show_contour_labels\": false");
    EXPECT_EQ(off.substr(symbols, line_end - symbols), "\"show_symbols\": false,");  // a comma now
    korvel::ProjectFileData again = read(off);
    EXPECT_FALSE(again.view.show_contour_labels);
    EXPECT_EQ(write_again(std::move(again)), off);
    // Switched on again: the bytes of the file without it.
    korvel::ProjectFileData on = read(off);
    on.view.show_contour_labels = true;
    EXPECT_EQ(write_again(std::move(on)), original);
}

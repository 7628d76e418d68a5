// The editor starts whatever its settings file holds: values nested some
// 200,000 levels deep, where any setting or section is expected, leave the
// defaults for what could not be read and the window opens as usual.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "app/editor/main_window.h"
#include "test_dialogs_support.h"

using dialogs_test::WorkingDir;

namespace {

constexpr int kDeep = 200000;

struct DeepStartCase {
    const char* name;
    QByteArray text;
    bool dark;   // expected theme
    int cursor;  // expected cursor size
};
void PrintTo(const DeepStartCase& c, std::ostream* os) { *os << c.name; }

QByteArray deep_arrays() { return QByteArray(kDeep, '[') + QByteArray(kDeep, ']'); }

class SettingsDeepStart : public ::testing::TestWithParam<DeepStartCase> {};

}  // namespace

TEST_P(SettingsDeepStart, WindowOpensWithTheDefaultsForWhatCouldNotBeRead) {
    const DeepStartCase& c = GetParam();
    WorkingDir wd;
    {
        QFile f(wd.path("korvel_settings.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
    }
    ::testing::internal::CaptureStdout();
    auto w = std::make_unique<MainWindow>();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error loading settings: "), std::string::npos) << out.substr(0, 300);
    EXPECT_LT(out.size(), 1000u);  // the wrong value is shown cut, not whole
    EXPECT_EQ(w->is_dark_theme, c.dark);
    EXPECT_EQ(w->cross_cursor_size, c.cursor);
    EXPECT_EQ(w->autosave_interval, 10);
    EXPECT_EQ(w->language, "Русский");
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsDeepStart,
    ::testing::Values(DeepStartCase{"application", "{\"application\": " + deep_arrays() + "}", false, 15},
                      DeepStartCase{"dark_theme",
                                    "{\"application\": {\"dark_theme\": " + deep_arrays() +
                                        "}, \"global_settings\": {\"cursor_size\": 33}}",
                                    false, 33},
                      DeepStartCase{
                          "cursor_size",
                          "{\"application\": {\"dark_theme\": true}, \"global_settings\": {\"cursor_size\": " +
                              deep_arrays() + "}}",
                          true, 15},
                      DeepStartCase{"unclosed", "{\"global_settings\": " + QByteArray(kDeep, '['), false, 15}),
    [](const ::testing::TestParamInfo<DeepStartCase>& info) { return std::string(info.param.name); });

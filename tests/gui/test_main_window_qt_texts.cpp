// Qt's own texts (standard buttons of message boxes and button boxes, the
// labels of Qt's file dialog) speak the interface language and follow it
// when it changes. They come from the translations installed with Qt
// (Debian: qttranslations5-l10n); without them Qt speaks English, which
// these tests then cannot check.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>

#include "app/editor/qt_translations.h"
#include "gui/dialogs/settings_dialog_qt5.h"
#include "shell_fixture.h"
#include "test_dialogs_support.h"

using shell_test::ShellWindow;

namespace {

// One row of expected labels per language, kept as UTF-8 and decoded with QString::fromUtf8 only
// when compared. The cancel text serves twice, for the message box and for the button box, so both
// must carry the same wording.
struct QtTexts {
    const char* yes;
    const char* no;
    const char* cancel;
    const char* ok;
    const char* look_in;  // Qt's own file dialog
};

// The ampersand marks the keyboard mnemonic and is part of what text() returns, so it belongs in
// the expected string.
const QtTexts kRussian{"&Да", "&Нет", "Отмена", "OK", "Перейти к:"};
const QtTexts kEnglish{"&Yes", "&No", "Cancel", "OK", "Look in:"};
const QtTexts kChinese{"是(&Y)", "否(&N)", "取消", "確定", "尋找於："};

// Builds new widgets on each call, so they take their texts from whatever translation is in force
// at that moment; none of them has to be shown. The language argument only labels a failure.
// ASSERT_NE needs a void function and leaves just this helper, so the calling test carries on
// after it.
void expect_texts(const QtTexts& t, const char* language) {
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(t.yes)) << language;
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8(t.no)) << language;
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8(t.cancel)) << language;
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QString::fromUtf8(t.ok)) << language;
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(t.cancel)) << language;
    QFileDialog files;
    // The label searched for below is a child widget of Qt's own dialog; a native platform dialog
    // would not offer it.
    files.setOption(QFileDialog::DontUseNativeDialog);
    auto* look_in = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(look_in, nullptr);
    EXPECT_EQ(look_in->text(), QString::fromUtf8(t.look_in)) << language;
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would end
// the helper and let the test run on. It skips when either file is absent, since both tests using
// it go through Russian or Chinese texts.
#define SKIP_WITHOUT_QT_TRANSLATIONS()                                                        \
    if (korvel_shell::qt_translation_file(korvel::Language::Russian).isEmpty() ||             \
        korvel_shell::qt_translation_file(korvel::Language::Chinese).isEmpty())               \
    GTEST_SKIP() << "Qt's translations (qtbase_ru.qm, qtbase_zh_TW.qm) are not installed in " \
                 << QLibraryInfo::location(QLibraryInfo::TranslationsPath).toStdString()      \
                 << " (Debian package qttranslations5-l10n); Qt's own texts stay English"

}  // namespace

// Goes once round the cycle, Russian, English, Chinese, and back to Russian. The last step shows
// that a language can be put in force again after others have replaced it.
TEST_F(ShellWindow, QtButtonTextsSpeakTheInterfaceLanguage) {
    SKIP_WITHOUT_QT_TRANSLATIONS();
    make_window();  // Russian without a settings file
    expect_texts(kRussian, "at start");
    w->cycle_language();
    expect_texts(kEnglish, "English");
    w->cycle_language();
    expect_texts(kChinese, "Chinese");
    w->cycle_language();
    expect_texts(kRussian, "Russian again");
}

TEST_F(ShellWindow, QtButtonTextsFollowTheSettingsFileAndTheSettingsDialog) {
    SKIP_WITHOUT_QT_TRANSLATIONS();
    // Written before make_window, because the window takes its starting language from this file.
    write_settings(false, "中國人");
    make_window();
    expect_texts(kChinese, "from the settings file");

    QDir().mkpath(dir.filePath("AutoSave"));
    dialogs_test::MessageRecorder boxes;
    // The dialog is modal, so open_settings does not return until it is closed; the second
    // callable works on it while it is open. The result is asserted afterwards, as the English
    // check means nothing if no dialog came up.
    const bool found = dialogs_test::drive_modal<SettingsDialog>([&] { w->open_settings(); },
                                                                 [](SettingsDialog* d) {
                                                                     d->language_combo->setCurrentText("English");
                                                                     d->ok_button->click();
                                                                 });
    ASSERT_TRUE(found);
    expect_texts(kEnglish, "chosen in the settings dialog");
}

// Needs no installed translations and so has no skip. English succeeds without a file, since Qt's
// built-in texts are English, while another language without its file reports false and leaves the
// English texts standing.
TEST(QtTranslations, EnglishNeedsNoFileAndAMissingFileLeavesEnglish) {
    EXPECT_TRUE(korvel_shell::qt_translation_file(korvel::Language::English).isEmpty());
    EXPECT_TRUE(korvel_shell::use_qt_translations(korvel::Language::English));
    expect_texts(kEnglish, "English");

    // An empty directory passed as the place to search makes the Russian file missing even on a
    // machine that has Qt's translations installed.
    QTemporaryDir empty;
    EXPECT_TRUE(korvel_shell::qt_translation_file(korvel::Language::Russian, empty.path()).isEmpty());
    EXPECT_FALSE(korvel_shell::use_qt_translations(korvel::Language::Russian, empty.path()));
    expect_texts(kEnglish, "Russian without its file");
    EXPECT_TRUE(korvel_shell::use_qt_translations(korvel::Language::English));
}

// "Print plan to scale…": the dialog with its sheet count, then the file
// dialog, then the sheets written and reported; refusals write nothing.
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/dialogs/plan_sheet_dialog.h"
#include "test_project_flow_fixture.h"

namespace {

// Opens a project whose plan is one triangle, 200 m by 100 m, and stands in for the user while the
// print entry runs. answer() must be called before the entry is triggered, because it installs the
// hook that fills in the modal dialog and logs its label texts in sheet_texts. A path queued in
// chosen then serves the file dialog that follows an accepted plan dialog. The tests compare the
// logged texts, dialog titles, message boxes and files; the last one uses the same project to save
// and reopen the contour labels toggle.
struct PlanSheetMenu : ProjectFlow {
    std::vector<QString> sheet_texts;  // what the dialog's count said, in order
    void SetUp() override {
        ProjectFlow::SetUp();
        open_project_state("участок");
        w->project.survey_scale = "500";
        // 200 m east by 100 m north.
        auto a = korvel::make_point("P1", 0.0, 0.0, 10.0), b = korvel::make_point("P2", 0.0, 200.0, 12.0),
             c = korvel::make_point("P3", 100.0, 100.0, 15.0);
        w->scene.points = {a, b, c};
        w->scene.tin_triangles = {{a, b, c}};
        w->update_menu_state();
    }
    // Answers the dialog: the paper, orientation and scale, then OK or Cancel.
    void answer(int paper, bool landscape, const QString& scale, bool ok) {
        // Copies paper, landscape, scale and ok, since the hook runs after answer() has returned
        // and its arguments are gone.
        w->dialog_hook = [=, this](QDialog& d) {
            auto* dialog = dynamic_cast<PlanSheetDialog*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            // Logged before any field is touched, so entry 0 shows the dialog's own starting
            // paper, orientation and scale.
            sheet_texts.push_back(dialog->sheets_label->text());
            dialog->paper_combo->setCurrentIndex(paper);
            dialog->orientation_combo->setCurrentIndex(landscape ? 1 : 0);
            // An unreadable scale goes in before the real one, so entry 1 holds the refusal and
            // entry 2 shows whether the count and the OK button recover from it.
            dialog->scale_input->setText(QStringLiteral("abc"));
            sheet_texts.push_back(dialog->sheets_label->text() +
                                  (dialog->ok_button->isEnabled() ? " (ok)" : " (no ok)"));
            dialog->scale_input->setText(scale);
            sheet_texts.push_back(dialog->sheets_label->text() +
                                  (dialog->ok_button->isEnabled() ? " (ok)" : " (no ok)"));
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        };
    }
};

}  // namespace

TEST_F(PlanSheetMenu, TheDialogCountsTheSheetsThenTheFileIsWritten) {
    ASSERT_TRUE(w->print_plan_action->isEnabled());
    // The plan needs 200 / 133.5, rounded up to 2 columns, and 100 / 80, rounded up to 2 rows,
    // hence 4 sheets in entry 2.
    answer(0, true, "500", true);  // A4 landscape at 1:500: 133.5 × 80 m of plan a sheet
    // Given without a suffix; the file is read back as sheets.pdf, so the export has to add it.
    chosen.push_back(path("sheets"));
    w->print_plan_action->trigger();
    ASSERT_EQ(sheet_texts.size(), 3u);
    EXPECT_EQ(sheet_texts[0], "Листов: 3 (3 × 1)");  // A4 portrait at 1:500: 90 × 123.5 m
    EXPECT_EQ(sheet_texts[1], "Масштаб должен быть числом от 1 до 10000000 (no ok)");
    EXPECT_EQ(sheet_texts[2], "Листов: 4 (2 × 2) (ok)");
    EXPECT_EQ(dialog_titles, (std::vector<QString>{"Печать плана в масштабе"}));
    const QByteArray pdf = read("sheets.pdf");
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(last_box().title, "Экспорт");
    EXPECT_EQ(last_box().text, "Файл успешно сохранён:\n" + path("sheets.pdf"));
}

TEST_F(PlanSheetMenu, TooManySheetsDisableOkAndCancelWritesNothing) {
    w->language = "English";
    // An A4 portrait sheet covers 0.18 × 0.247 m at 1:1, so the plan would take about 1112 × 405
    // sheets, far beyond 500.
    answer(0, false, "1", false);  // 1:1
    w->print_plan_action->trigger();
    ASSERT_EQ(sheet_texts.size(), 3u);
    EXPECT_EQ(sheet_texts[0], "Sheets: 3 (3 × 1)");
    EXPECT_TRUE(sheet_texts[2].startsWith("At this scale the plan needs more than 500 sheets")) << sheet_texts[2].toStdString();
    EXPECT_TRUE(sheet_texts[2].endsWith("(no ok)"));
    // No title was logged, so the cancelled dialog never led on to the file dialog.
    EXPECT_TRUE(dialog_titles.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.pdf"}, QDir::Files).isEmpty());
}

TEST_F(PlanSheetMenu, TheDialogInBothThemes) {
    // With KORVEL_SCREENSHOT_DIR set, the dialog is saved there in each theme.
    const QByteArray out = qgetenv("KORVEL_SCREENSHOT_DIR");
    for (bool dark : {false, true}) {
        w->is_dark_theme = dark;
        // Capturing dark and out by reference works because the dialog opens and closes inside the
        // menu call of the same pass.
        w->dialog_hook = [&](QDialog& d) {
            auto* dialog = dynamic_cast<PlanSheetDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            d.adjustSize();
            EXPECT_EQ(d.styleSheet().isEmpty(), false);
            if (!out.isEmpty()) d.grab().save(QString::fromUtf8(out) + (dark ? "/plan_dialog_dark.png" : "/plan_dialog_light.png"));
            return int(QDialog::Rejected);
        };
        w->menu_file_print_plan();
    }
    EXPECT_TRUE(dialog_titles.empty());
}

TEST_F(PlanSheetMenu, WithoutAProjectOnlyTheWarning) {
    w->project.project_folder.clear();
    answer(0, false, "500", true);
    // Called directly rather than through the action, so the refusal inside the entry itself is
    // tested.
    w->menu_file_print_plan();
    EXPECT_TRUE(sheet_texts.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(last_box().title, "Проект не открыт");
}

TEST_F(PlanSheetMenu, TheLabelsToggleIsSavedOnlyWhenOffAndOpenedAgain) {
    w->action_contour_labels->setChecked(false);
    answers.push_back(QMessageBox::Yes);
    ASSERT_TRUE(w->save_project());
    EXPECT_TRUE(read("участок.json").contains("\"show_contour_labels\": false"));
    // Switched back on before reopening, so an unchecked action afterwards can only come from the
    // file.
    w->action_contour_labels->setChecked(true);
    chosen.push_back(path("участок.json"));
    w->open_project();
    EXPECT_FALSE(w->action_contour_labels->isChecked());
    w->action_contour_labels->setChecked(true);
    answers.push_back(QMessageBox::Yes);
    ASSERT_TRUE(w->save_project());
    // On is the default and is not written, so the second save has to drop the key the first one
    // left.
    EXPECT_FALSE(read("участок.json").contains("show_contour_labels"));
}

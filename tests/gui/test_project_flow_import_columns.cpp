// Points → "Import with column order": the dialog driven with real key and
// mouse events, its preview following the options, the import of the rows
// it previewed as one command, the report, and the remembered options.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "app/settings_file.h"
#include "canvas/editor/drawing_widget.h"
#include "gui/dialogs/column_import_dialog.h"
#include "look_support.h"
#include "test_project_flow_fixture.h"

namespace {

// Semicolons, decimal commas, a header line, CR LF, one bad row.
const QByteArray kPenzd =
    "Name;E;N;H;Code\r\n"
    "P1;6789000,5;5432100,25;101,5;fence\r\n"
    "P2;6789001;5432101;102;\r\n"
    "P3;6789002;5432102;x;well\r\n"
    "P4;6789003;5432103;103,75;post\r\n";

QString cell(const ColumnImportDialog& d, int row, int column) {
    const QTableWidgetItem* item = d.preview_table->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// Ctrl+A selects the old number so that the typed text replaces it instead of being added to it;
// Tab then moves the focus on and ends the editing.
void type_into(QSpinBox* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// answer_dialog() fills both lists after the test's steps have run. They are appended to and not
// cleared, so a second dialog in the same test adds its rows to those of the first.
struct ImportColumns : ProjectFlow {
    std::vector<korvel::PointRef> previewed;  // the good rows' points the dialog showed
    QStringList table_names;

    // Answers the column dialog by `drive`, then returns its result code.
    void answer_dialog(std::function<void(ColumnImportDialog&)> drive) {
        // Stands in for running the dialog modally: it is shown without blocking, so `drive` can
        // send events and check widgets in plain sequence.
        w->dialog_hook = [this, drive](QDialog& dialog) {
            auto* d = dynamic_cast<ColumnImportDialog*>(&dialog);
            EXPECT_NE(d, nullptr);
            // Some other dialog fails the test but is answered as cancelled, so the window can
            // carry on.
            if (!d) return static_cast<int>(QDialog::Rejected);
            d->show();
            // Lets the dialog be shown and laid out before key and mouse events are sent to it.
            QApplication::processEvents();
            drive(*d);
            // Read after `drive`, so the rows are those of the final options. Bad rows have no
            // point and are skipped.
            for (const korvel::ColumnRow& row : d->reading().preview)
                if (row.point) previewed.push_back(row.point);
            for (int r = 0; r < d->preview_table->rowCount(); ++r) table_names << cell(*d, r, 1);
            // Set by the click on OK or Cancel inside `drive`; the window acts on it as on the
            // result of a modal run.
            return d->result();
        };
    }
};

// Follows one file from wrong default options to a clean reading, then through import, undo, redo
// and a second, cancelled import. The dialog's steps build on each other, so their order can't be
// changed freely.
TEST_F(ImportColumns, TheDialogFollowsTheOptionsAndOkImportsWhatItShowed) {
    open_project_state();
    w->language = "English";
    write("field.csv", kPenzd);
    chosen.push_back(path("field.csv"));
    answer_dialog([](ColumnImportDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Import with column order — field.csv");
        // The defaults: PNEZD, found separator, decimal point, no header.
        EXPECT_EQ(d.preset_combo->currentText(), "PNEZD");
        EXPECT_EQ(d.detected_label->text(), "Found: separator: semicolon; encoding: UTF-8");
        // With a decimal point expected, the header, P1 and P4 fail on text or commas and P3 on
        // its "x"; P2 has whole numbers and is the one good row.
        EXPECT_EQ(d.counts_label->text(), "Rows: 5; good: 1; bad: 4");  // P2 has no decimals
        // The header's second field is "E", and PNEZD reads the second column as north.
        EXPECT_EQ(cell(d, 0, ColumnImportDialog::StatusColumn), "not a number in column 2 (north): 'E'");

        QTest::keyClick(d.preset_combo, Qt::Key_Down);  // PENZD
        EXPECT_EQ(d.preset_combo->currentText(), "PENZD");
        // The role boxes count from 0, so index 1 is the file's second column, which the new
        // preset turns from north into east.
        EXPECT_EQ(d.role_combos[1]->currentData().toString(), "E");
        QTest::keyClick(d.decimal_combo, Qt::Key_Down);  // decimal comma
        type_into(d.skip_input, "1");
        EXPECT_EQ(d.skip_input->value(), 1);
        // Skipping the header leaves four rows. The comma setting makes P1 and P4 readable, so P3
        // with its "x" is the one still bad.
        EXPECT_EQ(d.counts_label->text(), "Rows: 4; good: 3; bad: 1");
        ASSERT_EQ(d.preview_table->rowCount(), 4);
        EXPECT_EQ(cell(d, 0, ColumnImportDialog::LineColumn), "2");
        EXPECT_EQ(cell(d, 0, ColumnImportDialog::NameColumn), "P1");
        // The file has 5432100,25 in its third column; the preview shows the number that was read,
        // with a point.
        EXPECT_EQ(cell(d, 0, ColumnImportDialog::NorthColumn), "5432100.25");
        EXPECT_EQ(cell(d, 0, ColumnImportDialog::EastColumn), "6789000.5");
        EXPECT_EQ(cell(d, 0, ColumnImportDialog::DescriptionColumn), "fence");
        EXPECT_EQ(cell(d, 2, ColumnImportDialog::HeightColumn), "x");
        EXPECT_EQ(cell(d, 2, ColumnImportDialog::StatusColumn), "not a number in column 4 (height): 'x'");

        // A role changed by hand makes a custom order: the description is skipped.
        QTest::keyClick(d.role_combos[4], Qt::Key_Down);
        EXPECT_EQ(d.preset_combo->currentText(), "Custom order");
        // A "-" stands for a skipped column. The letters follow the file's columns from left to
        // right.
        EXPECT_EQ(d.options().columns, "PENZ-");
        EXPECT_EQ(cell(d, 0, ColumnImportDialog::DescriptionColumn), "");
        QTest::keyClick(d.role_combos[4], Qt::Key_Up);  // back to D: the preset again
        // The preset is found again from the roles themselves: once they spell PENZD, the box
        // leaves "Custom order" without being touched.
        EXPECT_EQ(d.preset_combo->currentText(), "PENZD");

        EXPECT_TRUE(d.ok_button->isEnabled());
        QTest::mouseClick(d.ok_button, Qt::LeftButton);
    });
    w->menu_points_import_columns();

    // The points are the very ones the preview showed, in its order.
    ASSERT_EQ(w->scene.points.size(), 3u);
    ASSERT_EQ(previewed.size(), 3u);
    // Compares the point references, not the names or coordinates, so a second reading of the file
    // at import time would not pass.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(w->scene.points[i], previewed[i]);
    EXPECT_EQ(w->scene.points[2]->name, "P4");
    EXPECT_DOUBLE_EQ(w->scene.points[2]->height, 103.75);
    EXPECT_EQ(last_box().title, "Import finished");
    EXPECT_EQ(last_box().text,
              "Points loaded: 3\nBad rows: 1\n\nFirst bad rows:\n"
              "line 4: not a number in column 4 (height): 'x'\n    P3;6789002;5432102;x;well");
    ASSERT_EQ(w->history.undo_stack.size(), 1u);
    EXPECT_EQ(w->history.undo_stack.back()->name(), "Загрузить 3 точек");
    ASSERT_TRUE(w->last_command_name);
    EXPECT_EQ(*w->last_command_name, "Import with column order");
    EXPECT_TRUE(w->project.project_dirty);
    // The repeat entry follows the interface language.
    EXPECT_EQ(DrawingWidget::display_command_name(*w->last_command_name, w.get()), "Import with column order");
    // The stored command name isn't changed here, just the window's language; the translation
    // happens when the name is displayed.
    w->language = "中國人";
    EXPECT_EQ(DrawingWidget::display_command_name(*w->last_command_name, w.get()), "按列順序導入");
    w->language = "English";

    // The options are kept in the settings file under their own key.
    const QByteArray settings = read("korvel_settings.json");
    // Nothing has closed the window or saved the settings by hand, so the import itself wrote the
    // file. The separator is kept as the chosen "auto" and not as the semicolon found in this
    // file. The text is compared with its indentation and key order.
    EXPECT_TRUE(
        settings.contains("\"column_import\": {\n        \"columns\": \"PENZD\",\n"
                          "        \"separator\": \"auto\",\n        \"decimal_comma\": true,\n"
                          "        \"skip_lines\": 1,\n"))
        << settings.toStdString();

    w->undo_last_action();
    EXPECT_TRUE(w->scene.points.empty());
    w->redo_last_action();
    EXPECT_EQ(w->scene.points.size(), 3u);

    // The next import starts from the remembered options; Cancel changes nothing.
    chosen.push_back(path("field.csv"));
    answer_dialog([](ColumnImportDialog& d) {
        EXPECT_EQ(d.preset_combo->currentText(), "PENZD");
        EXPECT_EQ(d.skip_input->value(), 1);
        // Index 1 is the decimal comma, one step below the decimal point.
        EXPECT_EQ(d.decimal_combo->currentIndex(), 1);
        EXPECT_EQ(d.counts_label->text(), "Rows: 4; good: 3; bad: 1");
        QTest::mouseClick(d.cancel_button, Qt::LeftButton);
    });
    // Counted before the call, so an equal count afterwards shows that Cancel brings up no
    // message.
    const size_t shown = boxes.size();
    w->menu_points_import_columns();
    EXPECT_EQ(w->scene.points.size(), 3u);
    EXPECT_EQ(w->history.undo_stack.size(), 1u);
    EXPECT_EQ(boxes.size(), shown);
}

// The new names start at 11, one past the existing 10, and not at 3, the first gap. The second row
// must also take account of the first, hence 12.
TEST_F(ImportColumns, UnnamedRowsTakeTheNextFreeNamesOfThePlan) {
    open_project_state();
    for (const char* name : {"1", "2", "A7", "10"}) w->scene.points.push_back(korvel::make_point(name, 0, 0, 0));
    write("nez.txt", "100 200 10\n101 201 11\n");
    chosen.push_back(path("nez.txt"));
    answer_dialog([](ColumnImportDialog& d) {
        // Starts from PNEZD, the default, as no options have been remembered in this window; four
        // steps down reach NEZ. Adding or moving a preset changes this count.
        for (int i = 0; i < 4; ++i) QTest::keyClick(d.preset_combo, Qt::Key_Down);  // NEZ
        EXPECT_EQ(d.preset_combo->currentText(), "NEZ");
        QTest::mouseClick(d.ok_button, Qt::LeftButton);
    });
    w->menu_points_import_columns();
    EXPECT_EQ(table_names, (QStringList{"11", "12"}));  // the preview shows the names given
    ASSERT_EQ(w->scene.points.size(), 6u);
    EXPECT_EQ(w->scene.points[4]->name, "11");
    EXPECT_EQ(w->scene.points[5]->name, "12");
    // The language isn't set in this test, so the report is in Russian. Without bad rows the list
    // of them is left out.
    EXPECT_EQ(last_box().text, "Загружено точек: 2\nСтрок с ошибками: 0");
}

// Two separate reasons keep OK disabled: first no row can be read, then the order itself lacks a
// coordinate.
TEST_F(ImportColumns, AnOrderWithoutACoordinateOrAFileWithoutAGoodRowCannotBeImported) {
    open_project_state();
    w->language = "English";
    write("bad.txt", "A x 2 3\nB 1 2\n");
    chosen.push_back(path("bad.txt"));
    answer_dialog([](ColumnImportDialog& d) {
        EXPECT_EQ(d.counts_label->text(), "Rows: 2; good: 0; bad: 2");
        EXPECT_FALSE(d.ok_button->isEnabled());
        // "B 1 2" ends after three fields, while the height is expected in the fourth.
        EXPECT_EQ(cell(d, 1, ColumnImportDialog::StatusColumn), "missing column 4 (height)");
        // End jumps to the last entry of the role list, which is "skip"; this takes east out of
        // the order.
        QTest::keyClick(d.role_combos[2], Qt::Key_End);  // east: skip
        EXPECT_EQ(d.options().columns, "PN-ZD");
        EXPECT_EQ(d.counts_label->text(), "The column order needs N, E and Z");
        // Without all three coordinates no row is read at all, so the table is emptied instead of
        // filled with bad rows.
        EXPECT_EQ(d.preview_table->rowCount(), 0);
        EXPECT_FALSE(d.ok_button->isEnabled());
        // More columns than the preset: the new ones start as skipped.
        d.column_count->setFocus();
        QTest::keyClick(d.column_count, Qt::Key_Up);
        EXPECT_EQ(d.options().columns, "PN-ZD-");
        QTest::mouseClick(d.cancel_button, Qt::LeftButton);
    });
    w->menu_points_import_columns();
    EXPECT_TRUE(w->scene.points.empty());
    EXPECT_TRUE(w->history.undo_stack.empty());
}

// A settings file without the import's options is written back byte for
// byte; one with them keeps them through a run that does not import.
TEST_F(ImportColumns, SettingsFilesKeepTheirBytes) {
    // Two settings texts are made, equal but for the import options. Tab and ENZ differ from the
    // defaults, so options replaced by defaults on the way would show up in the bytes.
    korvel::AppSettings plain;
    plain.language = "English";
    const std::string without = korvel::settings_to_json(plain);
    korvel::AppSettings with = plain;
    with.column_import = korvel::ColumnImportOptions{};
    with.column_import->columns = "ENZ";
    with.column_import->separator = korvel::FieldSeparator::Tab;
    const std::string kept = korvel::settings_to_json(with);
    for (const std::string& text : {without, kept}) {
        write("korvel_settings.json", QByteArray::fromStdString(text));
        // A new window is needed because the fixture's own was built before this file was written.
        auto window = std::make_unique<MainWindow>();
        // The options stay unset when the file has none. Filling in defaults here would add a key
        // on saving and change the file.
        EXPECT_EQ(window->column_import_options.has_value(), text == kept);
        window->save_settings();
        EXPECT_EQ(read("korvel_settings.json").toStdString(), text);
    }
}

// The project is checked before a file is asked for, and the file is read before the dialog is
// shown; each failure must stop at its own step.
TEST_F(ImportColumns, NeedsAProjectAndAReadableFile) {
    w->menu_points_import_columns();
    EXPECT_EQ(last_box().title, "Проект не открыт");
    EXPECT_TRUE(dialog_titles.empty());
    open_project_state();
    w->language = "English";
    chosen.push_back(path("missing.csv"));
    bool dialog_shown = false;
    // Replaces the usual answer with a record of whether the dialog came up, since an unreadable
    // file must be reported without it.
    w->dialog_hook = [&](QDialog&) {
        dialog_shown = true;
        return static_cast<int>(QDialog::Rejected);
    };
    w->menu_points_import_columns();
    EXPECT_FALSE(dialog_shown);
    EXPECT_EQ(last_box().title, "Error");
    EXPECT_TRUE(last_box().text.startsWith("Could not read the file:\n"));
    EXPECT_TRUE(w->scene.points.empty());
    // A failed import remembers no options, so it doesn't create the settings file either.
    EXPECT_FALSE(QFile::exists(path("korvel_settings.json")));
}

// Triggers the menu entry itself instead of calling the method, so the connection between them is
// covered too.
TEST_F(ImportColumns, TheEntryIsTheLastOfThePointsMenu) {
    QAction* last = w->points_menu->actions().last();
    EXPECT_EQ(last->text(), "Импорт с выбором столбцов…");
    open_project_state();
    write("a.txt", "A 1 2 3\n");
    chosen.push_back(path("a.txt"));
    // OK is accepted with the default PNEZD although "A 1 2 3" has just four fields: a missing
    // description doesn't make a row bad.
    answer_dialog([](ColumnImportDialog& d) { QTest::mouseClick(d.ok_button, Qt::LeftButton); });
    last->trigger();
    ASSERT_EQ(w->scene.points.size(), 1u);
    EXPECT_EQ(w->scene.points[0]->name, "A");
}

// Both themes: bad rows stand out from the good ones, in each language.
TEST(ColumnImportLook, BadRowsStandOutInBothThemes) {
    const korvel::PointList none;
    for (bool dark : {false, true})
        for (korvel::Language lang : {korvel::Language::Russian, korvel::Language::Chinese}) {
            // The options that fit the sample data: they give four rows, with P1 good at row 0 and
            // P3 bad at row 2, the two compared below.
            korvel::ColumnImportOptions o;
            o.columns = "PENZD";
            o.decimal_comma = true;
            o.skip_lines = 1;
            ColumnImportDialog d(nullptr, lang, dark, kPenzd.toStdString(), "field.csv", none, o);
            d.show();
            QApplication::processEvents();
            const QImage shot = d.grab().toImage();
            look_test::keep_shot(shot, QStringLiteral("column_import_%1_%2")
                                           .arg(dark ? "dark" : "light")
                                           .arg(lang == korvel::Language::Russian ? "ru" : "zh"));
            EXPECT_GT(look_test::drawn_pixels(shot), 1000);
            ASSERT_EQ(d.preview_table->rowCount(), 4);
            const QColor good = d.preview_table->item(0, 1)->background().color();
            const QColor bad = d.preview_table->item(2, 1)->background().color();
            // An item without a background returns a default brush, whose colour is black.
            // Checking the style first keeps that black from passing as a dark theme's colour.
            EXPECT_NE(d.preview_table->item(2, 1)->background().style(), Qt::NoBrush);
            EXPECT_NE(good, bad);
            // Lightness runs from 0 to 255, so the bad row's background must be in the dark half
            // in the dark theme and in the light half otherwise.
            EXPECT_EQ(bad.lightness() < 128, dark);
            const QColor text = d.preview_table->item(2, 1)->foreground().color();
            // The text has to stay readable on the coloured row, in whichever direction the
            // contrast goes.
            EXPECT_GT(std::abs(text.lightness() - bad.lightness()), 100);
        }
}

// Options the role boxes cannot show (a hand-edited settings file) give way
// to the default order; the other options are kept.
TEST(ColumnImportOptionsShown, AnOrderThatCannotBeShownGivesWayToTheDefault) {
    const korvel::PointList none;
    // Three different reasons: "PNE" has no height, the second has seventeen columns, one more
    // than can be shown, and "X" in the third is no known role.
    for (const char* columns : {"PNE", "------------NEZP-", "PNEZX"}) {
        korvel::ColumnImportOptions o;
        o.columns = columns;
        o.skip_lines = 1;
        o.separator = korvel::FieldSeparator::Semicolon;
        ColumnImportDialog d(nullptr, korvel::Language::English, false, kPenzd.toStdString(), "field.csv", none, o);
        EXPECT_EQ(d.options().columns, "PNEZD") << columns;
        // One skipped line and the semicolon both differ from the defaults, so they show that the
        // columns alone were replaced.
        EXPECT_EQ(d.options().skip_lines, 1);
        EXPECT_EQ(d.options().separator, korvel::FieldSeparator::Semicolon);
    }
    korvel::ColumnImportOptions wide;
    // The widest order that is accepted, as a counterpart to the seventeen columns above. It
    // matches no preset and must come back unchanged.
    wide.columns = "-----------NEZP-";  // sixteen columns: shown
    ColumnImportDialog d(nullptr, korvel::Language::English, false, kPenzd.toStdString(), "field.csv", none, wide);
    EXPECT_EQ(d.options().columns, wide.columns);
    EXPECT_EQ(d.preset_combo->currentText(), "Custom order");
}

}  // namespace

#pragma once
// The dialog of the import with a chosen column order: the column order (a
// preset or a role per column), the separator, the decimal separator, the
// header lines to skip and the encoding, with a preview of the first rows
// as they will be read and the counts of good and bad rows in the whole
// file, both updated at every change.
//
//   ColumnImportDialog d(this, current_language(), is_dark_theme, bytes, "survey.csv", scene.points, options);
//   if (d.exec() == QDialog::Accepted) { d.options(); d.reading().points; ... }
//
// The result is the core reader's own (model/io/column_import.h) for the
// options shown, with the unnamed rows already named after `existing`: the
// preview rows are the very rows, and hold the very points, that OK imports.
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "model/language.h"
#include "model/io/column_import.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class ColumnImportDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPreviewRows = 50;
    static constexpr int kMaxColumns = 16;
    static constexpr size_t kKeptBadRows = 10;  // the first bad rows, for the report after the import

    ColumnImportDialog(QWidget* parent, korvel::Language language, bool dark, std::string file_bytes,
                       const QString& file_name, const korvel::PointList& existing,
                       const korvel::ColumnImportOptions& options);

    korvel::ColumnImportOptions options() const;
    void set_options(const korvel::ColumnImportOptions& options);
    const korvel::ColumnImportResult& reading() const { return result_; }

    QComboBox* preset_combo = nullptr;  // the presets, then "custom order"
    QSpinBox* column_count = nullptr;
    std::vector<QComboBox*> role_combos;  // one per column, kMaxColumns of them
    QComboBox* separator_combo = nullptr;
    QComboBox* decimal_combo = nullptr;
    QSpinBox* skip_input = nullptr;
    QComboBox* encoding_combo = nullptr;
    QLabel* detected_label = nullptr;
    QLabel* counts_label = nullptr;
    QTableWidget* preview_table = nullptr;
    QPushButton *ok_button = nullptr, *cancel_button = nullptr;

    // The columns of the preview table.
    enum PreviewColumn {
        LineColumn,
        NameColumn,
        NorthColumn,
        EastColumn,
        HeightColumn,
        DescriptionColumn,
        StatusColumn
    };

private:
    QString tr3(const char* ru, const char* en, const char* zh) const;
    QString text_of(const korvel::Tr3& t) const;
    void build();
    void on_preset_chosen();
    void on_roles_changed();
    void show_roles(const std::string& columns);
    std::string roles_text() const;
    void update_preview();
    void fill_table();

    korvel::Language language_;
    bool dark_;
    std::string bytes_;
    const korvel::PointList& existing_;
    std::string text_;  // the bytes decoded by `decoded_as_`
    int decoded_as_ = -1;
    korvel::TextEncoding used_encoding_ = korvel::TextEncoding::Utf8;
    korvel::ColumnImportResult result_;
    bool updating_ = false;
};

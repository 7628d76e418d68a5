#pragma once
// The dialog of "Print plan to scale…": paper, orientation and scale, with
// the number of sheets the plan needs at that choice (OK is enabled only
// when the choice can be printed).
#include <QDialog>
#include <QString>
#include <functional>

#include "export/plan_sheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PlanSheetDialog : public QDialog {
    Q_OBJECT
public:
    // `tr` picks one of three texts (ru, en, zh); `layout` gives the sheets
    // for a choice, or the reason why it cannot be printed.
    using Tr = std::function<QString(const char*, const char*, const char*)>;
    using Layout = std::function<std::optional<korvel::PlanSheetLayout>(const korvel::PlanSheetOptions&, QString*)>;
    PlanSheetDialog(QWidget* parent, Tr tr, Layout layout, const QString& scale);

    // The choice; empty while the scale is not a usable number.
    std::optional<korvel::PlanSheetOptions> options() const;

    QComboBox* paper_combo = nullptr;
    QComboBox* orientation_combo = nullptr;
    QLineEdit* scale_input = nullptr;
    QLabel* sheets_label = nullptr;
    QPushButton* ok_button = nullptr;

private:
    void refresh();

    Tr tr_;
    Layout layout_;
};

/*
 * Turns three inputs into print options and shows at once what they cost in sheets. Each change of
 * paper, orientation or scale text runs refresh(), which reads the widgets through options() and
 * hands the result to the layout function given at construction. That function's answer decides
 * both the label text and whether OK is enabled. A caller reads options() itself, as no result is
 * stored in the dialog.
 */
#include "gui/dialogs/plan_sheet_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_support.h"

PlanSheetDialog::PlanSheetDialog(QWidget* parent, Tr tr, Layout layout, const QString& scale)
    : QDialog(parent), tr_(std::move(tr)), layout_(std::move(layout)) {
    setWindowTitle(tr_("Печать плана в масштабе", "Print plan to scale", "按比例打印平面圖"));
    // The look of the other dialogs in the window's theme.
    setStyleSheet(korvel::dialogs::dialog_style_sheet(korvel::dialogs::parent_is_dark(parent), true));
    auto* form = new QFormLayout;
    paper_combo = new QComboBox(this);
    // Items are added in kPapers order because options() uses the combo index as an index into
    // that array.
    for (korvel::Paper p : korvel::kPapers) paper_combo->addItem(QString::fromLatin1(korvel::paper_name(p)));
    orientation_combo = new QComboBox(this);
    // Portrait must stay at index 0 and landscape at index 1, which options() tests for.
    orientation_combo->addItem(tr_("Книжная", "Portrait", "縱向"));
    orientation_combo->addItem(tr_("Альбомная", "Landscape", "橫向"));
    scale_input = new QLineEdit(scale, this);
    sheets_label = new QLabel(this);
    form->addRow(tr_("Формат бумаги", "Paper", "紙張"), paper_combo);
    form->addRow(tr_("Ориентация", "Orientation", "方向"), orientation_combo);
    form->addRow(tr_("Масштаб 1:", "Scale 1:", "比例 1:"), scale_input);
    form->addRow(sheets_label);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_button = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);

    connect(paper_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PlanSheetDialog::refresh);
    connect(orientation_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PlanSheetDialog::refresh);
    connect(scale_input, &QLineEdit::textChanged, this, &PlanSheetDialog::refresh);
    // The signals are connected after the widgets are filled, so this first call sets the label
    // and the OK state for the initial choice.
    refresh();
}

std::optional<korvel::PlanSheetOptions> PlanSheetDialog::options() const {
    std::optional<double> scale = korvel::plan_scale_from_text(scale_input->text().trimmed().toStdString());
    if (!scale) return std::nullopt;
    korvel::PlanSheetOptions o;
    // An empty combo box reports index -1; max() turns that into the first paper.
    o.paper = korvel::kPapers[std::max(0, paper_combo->currentIndex())];
    o.landscape = orientation_combo->currentIndex() == 1;
    o.scale = *scale;
    return o;
}

void PlanSheetDialog::refresh() {
    const std::optional<korvel::PlanSheetOptions> o = options();
    QString problem;
    // Stays empty both for an unusable scale and for a refused layout; in the second case layout_
    // supplies the reason through `problem`.
    std::optional<korvel::PlanSheetLayout> l;
    if (!o)
        problem = tr_("Масштаб должен быть числом от 1 до 10000000", "The scale must be a number from 1 to 10000000",
                      "比例必須是 1 到 10000000 之間的數字");
    else
        l = layout_(*o, &problem);
    if (l)
        sheets_label->setText(tr_("Листов: %1 (%2 × %3)", "Sheets: %1 (%2 × %3)", "張數：%1（%2 × %3）")
                                  .arg(l->count())
                                  .arg(l->columns)
                                  .arg(l->rows));
    else
        sheets_label->setText(problem);
    ok_button->setEnabled(l.has_value());
}

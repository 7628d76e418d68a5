/*
 * Shows cut, fill and area figures for the TIN against a level the user types, over the whole
 * surface or within one completed contour. The constructor builds the widgets, and each change of
 * level or region then runs recompute(), which keeps its result in plan_. The labels, the problem
 * text and the copied text are all drawn from that one plan, so they agree with each other. The
 * figure captions and the two value arrays are matched by position and must keep the same order.
 */
#include "surface/editor/volume_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

#include "app/editor/editor_support.h"
#include "gui/dialogs/dialog_support.h"

namespace {

constexpr korvel::Text3 kTitle{"Объём относительно уровня", "Volume against a level", "相對於標高的體積"};
constexpr korvel::Text3 kLevel{"Уровень, м:", "Level, m:", "標高，m："};
constexpr korvel::Text3 kRegion{"Область:", "Region:", "範圍："};
constexpr korvel::Text3 kWholeTin{"Вся TIN-поверхность", "The whole TIN", "整個 TIN 表面"};
constexpr korvel::Text3 kBoundary{"Контур {n} ({area} м²)", "Boundary {n} ({area} m²)", "邊界 {n}（{area} m²）"};
constexpr korvel::Text3 kCopy{"Копировать", "Copy", "複製"};
constexpr korvel::Text3 kClose{"Закрыть", "Close", "關閉"};
// The six figures, in the order of the batch tool's lines.
constexpr korvel::Text3 kFigures[6] = {
    {"Выемка (выше уровня), м³:", "Cut (above the level), m³:", "挖方（高於標高），m³："},
    {"Насыпь (ниже уровня), м³:", "Fill (below the level), m³:", "填方（低於標高），m³："},
    {"Выемка − насыпь, м³:", "Cut − fill, m³:", "挖方 − 填方，m³："},
    {"Площадь в плане, м²:", "Plan area, m²:", "平面面積，m²："},
    {"Площадь выше уровня, м²:", "Area above the level, m²:", "高於標高的面積，m²："},
    {"Площадь ниже уровня, м²:", "Area below the level, m²:", "低於標高的面積，m²："},
};

// Rounding can leave a minus sign on zero: -0.0004 becomes "-0.000" and is shown as "0.000", while
// -0.0006 stays "-0.001".
QString fixed3(double v) {
    QString s = QString::number(v, 'f', 3);
    return s == QStringLiteral("-0.000") ? QStringLiteral("0.000") : s;
}

}  // namespace

VolumeDialog::VolumeDialog(const korvel::Scene& scene, korvel::Language lang, bool dark, QWidget* parent)
    : QDialog(parent), scene_(scene), lang_(lang) {
    setWindowTitle(in_language(lang_, kTitle));
    setObjectName(QStringLiteral("volume_dialog"));
    setStyleSheet(korvel::dialogs::dialog_style_sheet(dark, true));
    auto* layout = new QVBoxLayout(this);
    // Made without a parent; addLayout hands it to the dialog's layout, which then owns it. The
    // figures and buttons layouts work the same way.
    auto* form = new QFormLayout;
    layout->addLayout(form);

    level_edit_ = new QLineEdit(this);
    level_edit_->setAlignment(Qt::AlignRight);
    // The lowest corner exactly (its shortest decimal form), so that nothing
    // lies below the default level.
    if (auto lowest = korvel::lowest_tin_height(scene_.tin_triangles)) {
        // Three decimals would not do: a lowest corner at 100.1236 would become 100.124 and leave
        // part of the surface below the level. to_chars writes no terminating zero, hence the
        // explicit length, and 32 characters hold any double in its shortest form. Without a
        // lowest height the field stays empty.
        char buf[32];
        auto end = std::to_chars(buf, buf + sizeof buf, *lowest).ptr;
        level_edit_->setText(QString::fromLatin1(buf, static_cast<int>(end - buf)));
    }
    form->addRow(in_language(lang_, kLevel), level_edit_);

    region_box_ = new QComboBox(this);
    region_box_->addItem(in_language(lang_, kWholeTin));
    // Row 0 is the whole TIN, so the contour at index i lands on row i + 1 and carries that same
    // number in its label.
    for (std::size_t i = 0; i < scene_.completed_contours.size(); ++i) {
        QString label = in_language(lang_, kBoundary);
        label.replace(QStringLiteral("{n}"), QString::number(i + 1));
        label.replace(QStringLiteral("{area}"), fixed3(korvel::boundary_area(scene_.completed_contours[i])));
        region_box_->addItem(label);
    }
    form->addRow(in_language(lang_, kRegion), region_box_);

    problem_ = new QLabel(this);
    problem_->setStyleSheet(QStringLiteral("color: #D04040;"));
    problem_->setWordWrap(true);
    layout->addWidget(problem_);

    auto* figures = new QFormLayout;
    layout->addLayout(figures);
    for (int i = 0; i < 6; ++i) {
        values_[i] = new QLabel(this);
        values_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values_[i]->setMinimumWidth(140);
        figures->addRow(in_language(lang_, kFigures[i]), values_[i]);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    copy_button_ = new QPushButton(in_language(lang_, kCopy), this);
    auto* close = new QPushButton(in_language(lang_, kClose), this);
    buttons->addWidget(copy_button_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(copy_button_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(figures_text()); });
    // Connected only after the fields are filled, because setText and addItem emit these signals
    // and recompute() needs all the widgets to exist. Connecting triggers nothing by itself, so
    // the first figures come from the direct call at the end.
    connect(level_edit_, &QLineEdit::textChanged, this, &VolumeDialog::recompute);
    connect(region_box_, qOverload<int>(&QComboBox::currentIndexChanged), this, &VolumeDialog::recompute);
    recompute();
}

void VolumeDialog::recompute() {
    std::optional<std::size_t> boundary;
    // The number passed is the row, counted from 1 as in the label: the first contour, index 0 in
    // the scene, is sent as 1. Row 0 or no selection leaves it empty for the whole TIN.
    if (region_box_->currentIndex() > 0) boundary = static_cast<std::size_t>(region_box_->currentIndex());
    // The typed text goes on unparsed; a plan that is not ready brings the message shown, disables
    // copying and turns the figures into dashes.
    plan_ = korvel::plan_volume(scene_, level_edit_->text().toStdString(), boundary);
    copy_button_->setEnabled(plan_.ready);
    problem_->setText(plan_.ready ? QString() : in_language(lang_, plan_.message.text));
    problem_->setVisible(!plan_.ready);
    const korvel::VolumeFigures& f = plan_.figures;
    const double values[6] = {f.cut, f.fill, f.net(), f.area, f.area_cut, f.area_fill};
    for (int i = 0; i < 6; ++i) values_[i]->setText(plan_.ready ? fixed3(values[i]) : QStringLiteral("—"));
}

// Writes the level the plan used, to three decimals, and not the typed text: 123.4567 is copied as
// 123.457. Each line is a caption and its value, the last one also ends in a newline, and a plan
// that is not ready gives an empty string.
QString VolumeDialog::figures_text() const {
    if (!plan_.ready) return {};
    QStringList lines;
    lines << in_language(lang_, kLevel) + QLatin1Char(' ') + fixed3(plan_.level);
    lines << in_language(lang_, kRegion) + QLatin1Char(' ') + region_box_->currentText();
    const korvel::VolumeFigures& f = plan_.figures;
    const double values[6] = {f.cut, f.fill, f.net(), f.area, f.area_cut, f.area_fill};
    for (int i = 0; i < 6; ++i) lines << in_language(lang_, kFigures[i]) + QLatin1Char(' ') + fixed3(values[i]);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

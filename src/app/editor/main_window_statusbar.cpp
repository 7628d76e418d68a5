// The status bar: pointer coordinates, the project name and the slogan.
#include <QFontMetrics>
#include <QStatusBar>

#include "app/editor/main_window.h"

namespace {

const int kCoordinateGap = 16;  // pixels between the north and the east label

// White on the dark bar, black on the light one.
QString colour_of(bool dark) { return dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000"); }

}  // namespace

QString MainWindow::_slogan() const {
    return _tr("Точки — в рельеф, рельеф — в план", "From points to relief, from relief to plan",
               "從點到地形，從地形到圖紙");
}

// Does nothing until create_status_bar() has made the label.
void MainWindow::_refresh_slogan() {
    if (slogan_label) slogan_label->setText(_slogan());
}

// Builds the labels that the other methods update through their members. The colour follows
// is_dark_theme at the time of the call, so the saved theme counts only if the settings were
// loaded before.
void MainWindow::create_status_bar() {
    QStatusBar* bar = statusBar();
    const QString colour = colour_of(is_dark_theme);
    const QString mono =
        QStringLiteral("font-family: 'Consolas', 'Courier New', monospace; font-size: 9pt; color: %1;").arg(colour);
    const QString plain = QStringLiteral("font-size: 9pt; color: %1;").arg(colour);

    nord_label = new QLabel(bar);
    nord_label->setStyleSheet(mono);
    nord_label->setFixedWidth(140);
    east_label = new QLabel(bar);
    east_label->setStyleSheet(mono);
    // A placeholder until a real name arrives, as from project_properties().
    project_label = new QLabel(QStringLiteral("Название проекта"), bar);
    project_label->setStyleSheet(plain);
    project_label->setAlignment(Qt::AlignCenter);
    slogan_label = new QLabel(_slogan(), bar);
    slogan_label->setStyleSheet(plain);

    bar->addWidget(nord_label);
    // Seven-digit survey coordinates fill the north label; a gap of about
    // two figures keeps the east value from reading as its continuation.
    auto* gap = new QWidget(bar);
    gap->setObjectName(QStringLiteral("coordinate_gap"));
    gap->setFixedWidth(kCoordinateGap);
    bar->addWidget(gap);
    bar->addWidget(east_label);
    // The stretch of 2 gives the project name the spare width, since the other widgets have none.
    // The slogan is a permanent widget, so it sits at the right edge and temporary messages do not
    // cover it.
    bar->addWidget(project_label, 2);
    bar->addPermanentWidget(slogan_label);
}

// A missing coordinate is shown as 0.000; others are rounded to three decimals, so 1234.5678 reads
// 1234.568.
void MainWindow::update_statusbar_coords(std::optional<double> north, std::optional<double> east) {
    if (!nord_label || !east_label) return;
    const auto [north_prefix, east_prefix] = _coord_prefixes();
    auto value = [](std::optional<double> v) { return v ? QString::number(*v, 'f', 3) : QStringLiteral("0.000"); };
    nord_label->setText(north_prefix + QLatin1Char(' ') + value(north));
    east_label->setText(east_prefix + QLatin1Char(' ') + value(east));
    // The font comes from the style sheet, which takes effect on polishing; without this the width
    // could be measured in the default font.
    east_label->ensurePolished();
    const QString sample = _tr("Восток: 9999999.999", "East: 9999999.999", "東: 9999999.999");
    // Fixed to the longest expected text plus 10 pixels, so the labels to the right do not shift
    // as the digits change. Measuring on each call lets the width follow the language.
    east_label->setFixedWidth(east_label->fontMetrics().horizontalAdvance(sample) + 10);
}

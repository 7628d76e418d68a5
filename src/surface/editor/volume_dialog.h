#pragma once
// The dialog of "Volume against a level": the level and the region are
// chosen, the figures follow every change at once.
#include <QDialog>
#include <QString>

#include "model/language.h"
#include "model/scene.h"
#include "surface/volume_plan.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class VolumeDialog : public QDialog {
    Q_OBJECT
public:
    // `scene` must outlive the dialog and stay unchanged while it is open
    // (the dialog is modal).
    VolumeDialog(const korvel::Scene& scene, korvel::Language lang, bool dark, QWidget* parent = nullptr);

    QLineEdit* level_edit() const { return level_edit_; }
    // Entry 0 is the whole TIN, entry n the boundary n.
    QComboBox* region_box() const { return region_box_; }
    QPushButton* copy_button() const { return copy_button_; }
    // The figures as shown; empty while the level is not a number.
    const korvel::VolumePlan& plan() const { return plan_; }
    // What Copy puts on the clipboard.
    QString figures_text() const;

private:
    void recompute();

    const korvel::Scene& scene_;
    korvel::Language lang_;
    korvel::VolumePlan plan_;
    QLineEdit* level_edit_ = nullptr;
    QComboBox* region_box_ = nullptr;
    QPushButton* copy_button_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* values_[6] = {};
};

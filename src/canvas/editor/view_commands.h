#pragma once
// The two undoable view changes. They restore the three numbers of the view
// (zoom and offsets), not the picture: the mapping is anchored to the point
// extent, which may have changed in between.
#include <QPointer>

#include "model/command.h"

class DrawingWidget;

class PanCommand : public korvel::Command {
public:
    PanCommand(DrawingWidget* canvas, double old_offset_x, double old_offset_y, double new_offset_x,
               double new_offset_y);
    void execute() override;
    void undo() override;

    QPointer<DrawingWidget> canvas;
    double old_offset_x, old_offset_y, new_offset_x, new_offset_y;

protected:
    std::string class_name() const override { return "PanCommand"; }
};

class ZoomCommand : public korvel::Command {
public:
    ZoomCommand(DrawingWidget* canvas, double old_zoom, double old_offset_x, double old_offset_y, double new_zoom,
                double new_offset_x, double new_offset_y);
    void execute() override;
    void undo() override;

    QPointer<DrawingWidget> canvas;
    double old_zoom, old_offset_x, old_offset_y, new_zoom, new_offset_x, new_offset_y;

protected:
    std::string class_name() const override { return "ZoomCommand"; }
};

#pragma once
// The step every point import ends with: the points read appended to the
// plan as one undoable LoadPointsCommand.
#include "model/point.h"

class MainWindow;

// Runs the load through the command history; the canvas refreshes as the
// command executes and undoes, and the first points of a plan are shown
// whole (later loads keep the user's view). False when the command failed.
bool execute_point_load(MainWindow& w, korvel::PointList points);

#pragma once
// The nine stored View toggles as the View menu shows them (the defaults for
// toggles not built yet): what Save stores and what the PDF page honours.
#include "model/project_file_format.h"

class MainWindow;

korvel::ViewSettings current_view_toggles(const MainWindow& w);

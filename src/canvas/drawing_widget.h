#pragma once
// The canvas: view transform, painting of every layer, interaction modes.
// It reads the scene from the main window at every use.
#include <QPoint>
#include <QWidget>
#include <optional>
#include <utility>

class MainWindow;

class DrawingWidget : public QWidget {
    Q_OBJECT

public:
    explicit DrawingWidget(MainWindow* parent_window, QWidget* parent = nullptr);
    ~DrawingWidget() override;

    MainWindow* parent_window = nullptr;

    // ---- View state (canvas/drawing_widget_view.cpp) ----------------------
    double zoom_factor = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;
    int cross_cursor_size = 15;
    QPoint mouse_position;

    void refresh_view();
    void zoom_in_view();
    void zoom_out_view();
    void fit_to_content();
    void start_zoom_window();
    void cancel_zoom_window();
    void update_cursor_size(int new_size);
};

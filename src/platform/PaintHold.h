#pragma once
// While a widget paints, what it shows may have to be read from the database server, and the
// wait for the answer runs the event loop so that other windows and the timers go on. A
// repaint of the same window then would paint into the picture being painted. A PaintHold
// keeps the window's repaints back while it lasts and hands them on once the last hold of
// that window is gone.
class QWidget;

namespace platform {

class PaintHold {
public:
    explicit PaintHold(QWidget* widget);
    ~PaintHold();
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

private:
    QWidget* window_ = nullptr;
};

} // namespace platform

#pragma once
// The canvas picture: the machine's bitmap scaled into the widget, and the mouse events that a
// running program reads. CanvasPanel holds it with the ten coordinate labels around it.

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <array>

namespace skelmar::machine {
class Machine;
}

namespace skelmar::environment {

// The machine's canvas bitmap as a QImage over the same bits, not copied: valid until the
// machine next draws (copy() it to keep it).
QImage canvasQImage(machine::Machine& machine);

class CanvasView : public QWidget {
    Q_OBJECT
public:
    CanvasView(machine::Machine& machine, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void press(QMouseEvent* event, bool doubleClick);
    machine::Machine& machine_;
};

// The canvas in its 502 by 502 frame, five coordinate labels above it (left to right) and five
// at its left (top to bottom).
class CanvasPanel : public QWidget {
    Q_OBJECT
public:
    CanvasPanel(machine::Machine& machine, QWidget* parent = nullptr);

    CanvasView* view() const { return view_; }
    // Takes the canvas picture back into the frame (from the canvas window).
    void reclaimView();
    // Values left to right, then top to bottom.
    void setCoordinates(const std::array<int, 10>& values);
    QLabel* coordinateLabel(int i) const { return labels_[static_cast<size_t>(i)]; }

    static constexpr int LabelColumn = 44;
    static constexpr int LabelRow = 16;
    static constexpr int Frame = 502;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLabels();
    QWidget* frame_;
    CanvasView* view_;
    std::array<QLabel*, 10> labels_{};
};

} // namespace skelmar::environment

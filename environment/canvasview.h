#pragma once
// The canvas picture: the machine's bitmap scaled into the widget, and the mouse events that a
// running program reads. CanvasPanel holds it with the ten coordinate labels around it.

#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QWidget>

#include <array>
#include <optional>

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

    // Where the picture is shown: the widget's middle at the bitmap's proportions, times the
    // zoom (then larger than the widget, moved by the pan).
    QRect imageRect() const;
    // A position in the widget as a pixel of the shown picture (kept inside it).
    QPoint imagePoint(const QPointF& at) const;

    // ---- zoom and pan: the window's view of the picture, never the picture itself. At zoom
    // 1 the whole picture fits; Ctrl+wheel zooms about the pointer, the wheel then pans (Shift
    // for sideways).
    static constexpr double MaxZoom = 16.0;
    double zoom() const { return zoom_; }
    // `anchor`: the widget point that stays over the same pixel (the middle when none).
    void zoomBy(double factor, std::optional<QPointF> anchor = std::nullopt);
    void fitZoom();
    // Moves the view by pixels of the widget.
    void pan(double dx, double dy);
    // The part of the picture in view, as fractions of its width and height (0..1).
    QRectF visibleFraction() const;

    // ---- the turtle drawn over the picture at its place and heading, never into the bitmap
    void setTurtleShown(bool shown);
    bool turtleShown() const { return turtleShown_; }
    // x, y in canvas coordinates, the direction in the machine's angle units (0 up, clockwise).
    void setTurtle(int x, int y, int direction);
    // Where the turtle is drawn in the widget, and its heading in degrees.
    QPointF turtlePoint() const;
    double turtleDegrees() const;

signals:
    // The zoom, the pan or the size changed: the rulers follow.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void press(QMouseEvent* event, bool doubleClick);
    void viewMoved();
    void paintTurtle(QPainter& p);
    machine::Machine& machine_;
    double zoom_ = 1.0;
    QPointF centre_{0.5, 0.5}; // the picture's point (as fractions) at the widget's middle
    bool turtleShown_ = false;
    bool turtleKnown_ = false;
    int turtleX_ = 0, turtleY_ = 0, turtleD_ = 0;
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
    void showCoordinates();
    std::array<int, 10> coordinates_{};
    QWidget* frame_;
    CanvasView* view_;
    std::array<QLabel*, 10> labels_{};
};

} // namespace skelmar::environment

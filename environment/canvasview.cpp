/*
 * Paints the machine's canvas bitmap scaled into a widget, passes mouse events to the machine, and
 * frames the picture with ten coordinate labels. The geometry rests on imageRect(), which derives
 * the picture's rectangle from the widget size, the bitmap's resolution, zoom_ and centre_;
 * painting, mouse conversion, the turtle and visibleFraction() read it. Zooming and panning change
 * only zoom_ and centre_, then go through viewMoved(), which corrects the centre, tells the
 * machine the shown size and emits viewChanged. The panel answers that signal by recomputing its
 * labels.
 */
#include "canvasview.h"

#include "canvas.h"
#include "keynames.h"
#include "machine.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace skelmar::environment {

namespace {

int machineButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return machine::LeftButton;
    case Qt::RightButton: return machine::RightButton;
    case Qt::MiddleButton: return machine::MiddleButton;
    // Other buttons become 0, and the press and release handlers still pass that 0 to the machine.
    default: return 0;
    }
}

} // namespace

QImage canvasQImage(machine::Machine& m)
{
    const machine::Bitmap& b = machine::canvasImage(m);
    if (b.isNull())
        return {};
    // Rows are taken as unpadded, four bytes a pixel. The const pointer makes QImage copy the bits
    // before a write, so painting into the result cannot alter the machine's bitmap.
    return QImage(reinterpret_cast<const uchar*>(b.bits()), b.width(), b.height(),
                  static_cast<qsizetype>(b.width()) * 4, QImage::Format_RGB32);
}

CanvasView::CanvasView(machine::Machine& m, QWidget* parent) : QWidget(parent), machine_(m)
{
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent must cover the whole widget, bars
    // included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

QRect CanvasView::imageRect() const
{
    // The drawing keeps its proportions in a window of any shape: bars fill the rest.
    const int rw = machine_.canvas.rw, rh = machine_.canvas.rh;
    // Without a resolution or a widget area there are no proportions to keep, so the picture takes
    // the whole widget.
    if (rw <= 0 || rh <= 0 || width() <= 0 || height() <= 0)
        return rect();
    const QSize fitted = QSize(rw, rh).scaled(size(), Qt::KeepAspectRatio);
    if (zoom_ == 1.0)
        return {QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
    const int zw = static_cast<int>(std::lround(fitted.width() * zoom_));
    const int zh = static_cast<int>(std::lround(fitted.height() * zoom_));
    // A side larger than the widget is kept covering it; a smaller one stays in the middle.
    auto place = [](int view, int side, double centre) {
        if (side <= view)
            return (view - side) / 2;
        // With a view of 500 and a side of 1000, centre 0.5 gives -250. Centre 0.9 would give -650
        // and uncover the far edge, so it is clamped to -500.
        const int at = static_cast<int>(std::lround(view / 2.0 - centre * side));
        return std::clamp(at, view - side, 0);
    };
    return {place(width(), zw, centre_.x()), place(height(), zh, centre_.y()), zw, zh};
}

QRectF CanvasView::visibleFraction() const
{
    const QRect r = imageRect();
    if (r.width() <= 0 || r.height() <= 0)
        return {0, 0, 1, 1};
    // A picture 1000 wide at left -250 in a widget of 500 gives 0.25 to 0.75. Where there are bars
    // the raw values fall outside 0..1, and the clamp turns them into the full range.
    const double x0 = std::clamp(-r.left() / double(r.width()), 0.0, 1.0);
    const double x1 = std::clamp((width() - r.left()) / double(r.width()), 0.0, 1.0);
    const double y0 = std::clamp(-r.top() / double(r.height()), 0.0, 1.0);
    const double y1 = std::clamp((height() - r.top()) / double(r.height()), 0.0, 1.0);
    return {x0, y0, x1 - x0, y1 - y0};
}

void CanvasView::zoomBy(double factor, std::optional<QPointF> anchor)
{
    const double zoom = std::clamp(zoom_ * factor, 1.0, MaxZoom);
    // At a limit the clamp gives back the same zoom, and the view must not shift towards the
    // anchor.
    if (zoom == zoom_)
        return;
    const QPointF a = anchor.value_or(QPointF(width() / 2.0, height() / 2.0));
    // Has to be measured before zoom_ changes, because imageRect() depends on it.
    const QRect before = imageRect();
    // The picture's point under the anchor stays under it.
    const QPointF f((a.x() - before.left()) / std::max(1, before.width()), (a.y() - before.top()) / std::max(1, before.height()));
    zoom_ = zoom;
    const QSize fitted = QSize(machine_.canvas.rw, machine_.canvas.rh).scaled(size(), Qt::KeepAspectRatio);
    const double zw = fitted.width() * zoom_, zh = fitted.height() * zoom_;
    // Solves for the centre that puts f back under the anchor. For a fitted width of 500 going
    // from zoom 1 to 2 with the anchor at 100, f is 0.2 and the centre (250 - (100 - 200)) / 1000
    // = 0.35; the picture then starts at -100, and its point 0.2 is at 100 again.
    if (zw > 0 && zh > 0)
        centre_ = {(width() / 2.0 - (a.x() - f.x() * zw)) / zw, (height() / 2.0 - (a.y() - f.y() * zh)) / zh};
    viewMoved();
}

void CanvasView::fitZoom()
{
    zoom_ = 1.0;
    centre_ = {0.5, 0.5};
    viewMoved();
}

void CanvasView::pan(double dx, double dy)
{
    const QRect r = imageRect();
    if (zoom_ == 1.0 || r.width() <= 0 || r.height() <= 0)
        return;
    // Subtracted because the picture follows the movement: a dx of 40 on a picture 1000 wide
    // shifts it right and lowers the centre by 0.04.
    centre_ -= QPointF(dx / r.width(), dy / r.height());
    viewMoved();
}

void CanvasView::viewMoved()
{
    // The centre is kept where the clamped picture really is, so that panning past an edge
    // does not have to be undone before the view moves back.
    const QRect r = imageRect();
    // A requested centre of 0.9 on a picture 1000 wide in a widget of 500 was clamped to left
    // -500, so 0.75 is stored.
    if (r.width() > 0 && r.height() > 0)
        centre_ = {(width() / 2.0 - r.left()) / r.width(), (height() / 2.0 - r.top()) / r.height()};
    // Mouse positions are converted with the size the picture is shown at.
    machine_.canvas.iw = r.width();
    machine_.canvas.ih = r.height();
    update();
    emit viewChanged();
}

void CanvasView::wheelEvent(QWheelEvent* event)
{
    const QPoint steps = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // Only the sign of the step counts. The factors are reciprocals, so one step in and one
        // step out cancel, apart from rounding and the zoom limits.
        if (steps.y() != 0)
            zoomBy(steps.y() > 0 ? 1.25 : 0.8, event->position());
        event->accept();
        return;
    }
    if (zoom_ == 1.0) {
        event->ignore(); // the window's own scrolling, on a small screen
        return;
    }
    // One notch of the wheel moves the view by 40 pixels.
    const double unit = 40.0 / 120.0;
    if (event->modifiers() & Qt::ShiftModifier)
        pan(steps.y() * unit, steps.x() * unit);
    else
        pan(steps.x() * unit, steps.y() * unit);
    event->accept();
}

// ---- the turtle ----------------------------------------------------------------------------

void CanvasView::setTurtleShown(bool shown)
{
    if (shown == turtleShown_)
        return;
    turtleShown_ = shown;
    update();
}

void CanvasView::setTurtle(int x, int y, int direction)
{
    if (turtleKnown_ && x == turtleX_ && y == turtleY_ && direction == turtleD_)
        return;
    turtleKnown_ = true;
    turtleX_ = x;
    turtleY_ = y;
    turtleD_ = direction;
    // A hidden turtle is only remembered; setTurtleShown() repaints when it appears.
    if (turtleShown_)
        update();
}

QPointF CanvasView::turtlePoint() const
{
    const machine::CanvasState& c = machine_.canvas;
    const QRect r = imageRect();
    // Until setTurtle() has been called, the place comes from the machine's own canvas state, and
    // turtleDegrees() gives 0.
    const double x = turtleKnown_ ? turtleX_ : c.hx, y = turtleKnown_ ? turtleY_ : c.hy;
    // Canvas coordinates start at cx and span cw: with cx 0 and cw 1000, x 250 is a quarter of the
    // way across the shown picture, zoomed or not. A zero span puts the turtle in the middle
    // instead of dividing by zero.
    const double fx = c.cw != 0 ? (x - c.cx) / double(c.cw) : 0.5;
    const double fy = c.ch != 0 ? (y - c.cy) / double(c.ch) : 0.5;
    return {r.left() + fx * r.width(), r.top() + fy * r.height()};
}

double CanvasView::turtleDegrees() const
{
    // An angle setting of 0 counts as 360 units. With 400 units to the circle, direction 100 is 90
    // degrees.
    const int units = machine_.angles != 0 ? machine_.angles : 360;
    return turtleKnown_ ? turtleD_ * 360.0 / units : 0.0;
}

void CanvasView::paintTurtle(QPainter& p)
{
    const QPointF at = turtlePoint();
    // The arrow reaches about 10 pixels from its place, so the margin of 20 still draws one that
    // is partly in view.
    if (!QRectF(rect()).adjusted(-20, -20, 20, 20).contains(at))
        return;
    // An arrow head 16 pixels long pointing along the heading, the turtle's place at its middle.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Moving the origin before rotating makes the arrow turn about the turtle's place rather than
    // the widget's corner.
    p.translate(at);
    p.rotate(turtleDegrees());
    const QPointF shape[] = {{0, -10}, {7, 7}, {0, 3}, {-7, 7}};
    p.setPen(QPen(QColor(0, 70, 0), 1.5));
    p.setBrush(QColor(40, 200, 60, 200));
    p.drawPolygon(shape, 4);
    p.restore();
}

QPoint CanvasView::imagePoint(const QPointF& at) const
{
    const QRect r = imageRect();
    const QPoint p = at.toPoint() - r.topLeft();
    // A position over the bars goes to the nearest edge pixel: 0 to 499 for a width of 500. The
    // inner max keeps the clamp's bounds in order for an empty rectangle.
    return {std::clamp(p.x(), 0, std::max(0, r.width() - 1)), std::clamp(p.y(), 0, std::max(0, r.height() - 1))};
}

void CanvasView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage image = canvasQImage(machine_);
    const QRect target = imageRect();
    if (target != rect()) {
        const QRegion bars = QRegion(rect()).subtracted(target);
        for (const QRect& r : bars)
            p.fillRect(r, QColor(128, 128, 128));
    }
    if (image.isNull()) {
        p.fillRect(target, Qt::white);
    } else if (zoom_ == 1.0) {
        p.drawImage(target, image);
    } else {
        // Only the part in view is scaled, so a large zoom costs no more than the fit.
        const QRectF shown = QRectF(target).intersected(QRectF(rect()));
        // Converts the visible part from widget to bitmap pixels. A bitmap 1000 wide shown 2000
        // wide at left -500 in a widget of 500 has sx 0.5, so the source starts at 250 and is 250
        // wide.
        const double sx = image.width() / double(target.width()), sy = image.height() / double(target.height());
        const QRectF source((shown.left() - target.left()) * sx, (shown.top() - target.top()) * sy, shown.width() * sx,
                            shown.height() * sy);
        p.drawImage(shown, image, source);
    }
    if (turtleShown_)
        paintTurtle(p);
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect r = imageRect();
    // centre_ is left alone, so a zoomed view stays around the same picture point unless the edges
    // force it to move.
    machine_.canvas.iw = r.width();
    machine_.canvas.ih = r.height();
    emit viewChanged();
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = imagePoint(event->position());
    machine_.mouseMove(p.x(), p.y());
}

void CanvasView::press(QMouseEvent* event, bool doubleClick)
{
    const QPoint p = imagePoint(event->position());
    const Qt::KeyboardModifiers m = event->modifiers();
    machine_.mouseDown(machineButton(event->button()), p.x(), p.y(), m & Qt::ShiftModifier, m & Qt::AltModifier,
                       m & Qt::ControlModifier, doubleClick);
}

void CanvasView::mousePressEvent(QMouseEvent* event) { press(event, false); }
// Qt sends this event in place of the second press, so it has to report a button press as well.
void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, true); }
void CanvasView::mouseReleaseEvent(QMouseEvent* event) { machine_.mouseUp(machineButton(event->button())); }

CanvasPanel::CanvasPanel(machine::Machine& m, QWidget* parent) : QWidget(parent)
{
    frame_ = new QWidget(this);
    frame_->setObjectName("canvasFrame");
    frame_->setAutoFillBackground(true);
    QPalette pal = frame_->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    frame_->setPalette(pal);
    frame_->setGeometry(LabelColumn, LabelRow, Frame, Frame);
    view_ = new CanvasView(m, frame_);
    // The one pixel left free on each side lets the grey frame show as a border.
    view_->setGeometry(1, 1, Frame - 2, Frame - 2);
    for (QLabel*& l : labels_) {
        l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
    }
    for (int i = 5; i < 10; ++i)
        labels_[static_cast<size_t>(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumSize(LabelColumn + Frame + 4, LabelRow + Frame + 2);
    connect(view_, &CanvasView::viewChanged, this, &CanvasPanel::showCoordinates);
    placeLabels();
}

void CanvasPanel::reclaimView()
{
    if (view_->parentWidget() == frame_)
        return;
    // setParent() hides the widget, hence the show() below, and the geometry from its previous
    // parent has to be replaced.
    view_->setParent(frame_);
    view_->setGeometry(1, 1, Frame - 2, Frame - 2);
    view_->show();
}

void CanvasPanel::setCoordinates(const std::array<int, 10>& values)
{
    // The values for the whole picture are kept unchanged, so each zoom or pan computes from them
    // and rounding does not build up.
    coordinates_ = values;
    showCoordinates();
}

void CanvasPanel::showCoordinates()
{
    std::array<int, 10> values = coordinates_;
    // A zoomed view is labelled with the coordinates of the part in view, at the same marks.
    const QRectF seen = view_->visibleFraction();
    if (view_->parentWidget() == frame_ && view_->zoom() != 1.0) {
        auto marks = [&](size_t first, double from, double span) {
            // The first and fifth values are taken as the ends of a linear scale. From 0 to 1000
            // with a quarter hidden on each side, the marks read 250, 375, 500, 625 and 750.
            const double lo = coordinates_[first], hi = coordinates_[first + 4];
            for (size_t i = 0; i < 5; ++i)
                values[first + i] = static_cast<int>(std::lround(lo + (hi - lo) * (from + span * static_cast<double>(i) / 4.0)));
        };
        marks(0, seen.left(), seen.width());
        marks(5, seen.top(), seen.height());
    }
    for (size_t i = 0; i < labels_.size(); ++i) {
        const QString text = QString::number(values[i]);
        QFont f = labels_[i]->font();
        f.setPointSize(text.size() <= 6 ? 8 : 7);
        labels_[i]->setFont(f);
        labels_[i]->setText(text);
    }
    placeLabels();
}

void CanvasPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLabels();
}

void CanvasPanel::placeLabels()
{
    // Each label is centred on its quarter mark of the canvas's edge; the end labels stay inside.
    const int side = Frame - 2;
    const int left = LabelColumn + 1, top = LabelRow + 1;
    constexpr int w = 64;
    for (int i = 0; i < 5; ++i) {
        QLabel* l = labels_[static_cast<size_t>(i)];
        int x = left + side * i / 4 - w / 2;
        // With left 45 and side 500, the first label would start at 13 and is moved to 43, the
        // middle one stays at 263, and the last goes from 513 to 483. The end labels are aligned
        // outwards to stay near their marks.
        x = std::clamp(x, left - 2, left + side - w + 2);
        l->setAlignment((i == 0 ? Qt::AlignLeft : i == 4 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignBottom);
        l->setGeometry(x, 0, w, LabelRow);
    }
    for (int i = 0; i < 5; ++i) {
        QLabel* l = labels_[static_cast<size_t>(5 + i)];
        int y = top + side * i / 4 - LabelRow / 2;
        // The same at the left edge: with top 17, the first label moves from 9 to 17 and the last
        // from 509 to 501.
        y = std::clamp(y, top, top + side - LabelRow);
        l->setGeometry(0, y, LabelColumn - 3, LabelRow);
    }
}

} // namespace skelmar::environment

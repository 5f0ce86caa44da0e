#include "canvasview.h"

#include "canvas.h"
#include "keynames.h"
#include "machine.h"

#include <QMouseEvent>
#include <QPainter>

namespace skelmar::environment {

namespace {

int machineButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return machine::LeftButton;
    case Qt::RightButton: return machine::RightButton;
    case Qt::MiddleButton: return machine::MiddleButton;
    default: return 0;
    }
}

} // namespace

QImage canvasQImage(machine::Machine& m)
{
    const machine::Bitmap& b = machine::canvasImage(m);
    if (b.isNull())
        return {};
    return QImage(reinterpret_cast<const uchar*>(b.bits()), b.width(), b.height(),
                  static_cast<qsizetype>(b.width()) * 4, QImage::Format_RGB32);
}

CanvasView::CanvasView(machine::Machine& m, QWidget* parent) : QWidget(parent), machine_(m)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void CanvasView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage image = canvasQImage(machine_);
    if (image.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(rect(), image);
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    machine_.canvas.iw = width();
    machine_.canvas.ih = height();
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    machine_.mouseMove(p.x(), p.y());
}

void CanvasView::press(QMouseEvent* event, bool doubleClick)
{
    const QPoint p = event->position().toPoint();
    const Qt::KeyboardModifiers m = event->modifiers();
    machine_.mouseDown(machineButton(event->button()), p.x(), p.y(), m & Qt::ShiftModifier, m & Qt::AltModifier,
                       m & Qt::ControlModifier, doubleClick);
}

void CanvasView::mousePressEvent(QMouseEvent* event) { press(event, false); }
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
    view_->setGeometry(1, 1, Frame - 2, Frame - 2);
    for (QLabel*& l : labels_) {
        l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
    }
    for (int i = 5; i < 10; ++i)
        labels_[static_cast<size_t>(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumSize(LabelColumn + Frame + 4, LabelRow + Frame + 2);
    placeLabels();
}

void CanvasPanel::reclaimView()
{
    if (view_->parentWidget() == frame_)
        return;
    view_->setParent(frame_);
    view_->setGeometry(1, 1, Frame - 2, Frame - 2);
    view_->show();
}

void CanvasPanel::setCoordinates(const std::array<int, 10>& values)
{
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
        x = std::clamp(x, left - 2, left + side - w + 2);
        l->setAlignment((i == 0 ? Qt::AlignLeft : i == 4 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignBottom);
        l->setGeometry(x, 0, w, LabelRow);
    }
    for (int i = 0; i < 5; ++i) {
        QLabel* l = labels_[static_cast<size_t>(5 + i)];
        int y = top + side * i / 4 - LabelRow / 2;
        y = std::clamp(y, top, top + side - LabelRow);
        l->setGeometry(0, y, LabelColumn - 3, LabelRow);
    }
}

} // namespace skelmar::environment

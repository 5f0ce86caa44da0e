/*
 * Shows one line of message text inside a sunken frame. setText stores the whole message and asks
 * for a repaint; paintEvent then gets the part to draw from shownText, which measures against the
 * box as it is at that moment. The stored text is therefore never shortened, and a wider box shows
 * more of it.
 */
#include "errorbox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace skelmar::environment {

namespace {

constexpr int Padding = 3;

} // namespace

ErrorBox::ErrorBox(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Error message"));
}

void ErrorBox::setText(const QString& text)
{
    text_ = text;
    setToolTip(text);
    setAccessibleDescription(text);
    update();
}

QString ErrorBox::shownText() const
{
    // Padding comes off both sides, as in paintEvent: a contents width of 200 leaves 194 pixels
    // for the text.
    return fontMetrics().elidedText(text_, Qt::ElideRight, contentsRect().width() - 2 * Padding);
}

QSize ErrorBox::sizeHint() const
{
    // With a 16-pixel font and a 1-pixel frame this gives 16 + 6 + 2 = 24.
    return {200, fontMetrics().height() + 2 * Padding + 2 * frameWidth()};
}

QSize ErrorBox::minimumSizeHint() const { return {40, sizeHint().height()}; }

void ErrorBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(contentsRect().adjusted(Padding, 0, -Padding, 0), Qt::AlignLeft | Qt::AlignVCenter, shownText());
    if (hasFocus()) { // Tab stops here so that the message is read out; show where the focus is
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = contentsRect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

} // namespace skelmar::environment

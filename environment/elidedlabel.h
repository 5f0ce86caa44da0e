#pragma once
// A one-line label that shows as much of its text as fits, ending in "…" when it is cut; its
// text (and so what a screen reader reads) stays whole.

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace skelmar::environment {

class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    QString shownText() const
    {
        return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, contentsRect().width() - 2 * margin()));
    }
    bool elided() const { return shownText() != text(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        drawFrame(&p);
        const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
    }
};

} // namespace skelmar::environment

#pragma once
// The one-line error box under the editor. A long message shows its start (where the error code
// and line number are) and ends in an ellipsis; the whole message is in the tooltip.

#include <QFrame>

namespace skelmar::environment {

class ErrorBox : public QFrame {
    Q_OBJECT
public:
    explicit ErrorBox(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void clear() { setText({}); }
    // The text as it fits the box.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace skelmar::environment

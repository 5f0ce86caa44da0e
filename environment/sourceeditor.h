#pragma once
// The source editor of one program slot: a plain-text editor with a line-number gutter.

#include <QPlainTextEdit>

namespace skelmar::environment {

class SourceEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceEditor(QWidget* parent = nullptr);

    // The editor font; the tab width stays one character.
    void setEditorFont(const QFont& font);
    int gutterWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class LineNumberGutter;
    void paintGutter(QPaintEvent* event);
    void updateGutterWidth();
    void updateGutter(const QRect& rect, int dy);
    QWidget* gutter_;
};

} // namespace skelmar::environment

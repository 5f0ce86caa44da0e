#pragma once
// The two windows a learner can move parts of the main window into: the "Canvas Form", which
// holds the canvas picture filling its client area (with its own Run/Stop and Resize menu), and
// the "Tabs Form", which holds the tab set panel. Both stay on top of the main window. Closing
// one by its close box is a request to bring its content home; the main window decides.

#include <QMainWindow>
#include <QWidget>

class QAction;

namespace skelmar::environment {

class CanvasForm : public QMainWindow {
    Q_OBJECT
public:
    explicit CanvasForm(QWidget* parent);

    static constexpr int FirstSide = 542;
    static constexpr int DefaultSide = 502;
    static constexpr int FullSide = 1002;

    // Where the canvas picture goes while the canvas is detached.
    QWidget* holder() const { return holder_; }
    void setClientSize(int width, int height);
    QSize clientSize() const;
    // Whether the canvas picture is in the holder. Giving it back returns the window to the
    // default client size, the size it has when it next takes the canvas.
    void setHoldsCanvas(bool holds);

    // "&Square": the longer side shrinks to the shorter.
    void square();

signals:
    void runStop();
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* holder_;
    bool holdsCanvas_ = false;
};

class TabsForm : public QWidget {
    Q_OBJECT
public:
    explicit TabsForm(QWidget* parent);

    // Takes the panel and sizes itself around it: the panel's size plus 4 pixels of height, the
    // panel at 0, 3.
    void hold(QWidget* panel);

signals:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* panel_ = nullptr;
};

} // namespace skelmar::environment

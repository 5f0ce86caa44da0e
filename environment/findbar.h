#pragma once
// The find and replace bar under the program tabs: it searches the current editor, shades every
// match in the visible lines, and replaces one match or all of them (one undo step). It is a bar,
// not a dialog, so the program stays in view and can be edited while it is open.

#include <QTextDocument>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace skelmar::environment {

class SourceEditor;

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // The editor searched: the current slot's, or none.
    std::function<SourceEditor*()> editor;
    // Whether the text may be changed now (the machine is idle).
    std::function<bool()> mayEdit;

    // Opens the bar with the find box focused (and the replace row when asked); the editor's
    // selection, when it lies within a line, becomes the text to find.
    void open(bool withReplace);
    void close();
    // The next or previous match from the cursor, wrapping at the ends; false when none.
    bool findNext();
    bool findPrevious();
    // Replaces the selected match (when the selection is one) and moves to the next.
    bool replace();
    // Replaces every match; the number replaced.
    int replaceAll();

    QTextDocument::FindFlags flags() const;
    // Another program became current: its matches are shaded and counted instead.
    void editorChanged();
    // The number of matches in the whole text, as the bar shows it.
    int countMatches() const;

    QLineEdit* findBox() const { return find_; }
    QLineEdit* replaceBox() const { return replaceText_; }
    QCheckBox* matchCase() const { return matchCase_; }
    QCheckBox* wholeWord() const { return wholeWord_; }
    QCheckBox* highlightAll() const { return highlightAll_; }
    QLabel* status() const { return status_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool find(bool backward);
    bool selectionIsMatch(const SourceEditor* e) const;
    void updateShading();
    void updateCount();
    QLineEdit* find_;
    QLineEdit* replaceText_;
    QWidget* replaceRow_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QCheckBox* highlightAll_;
    QLabel* status_;
    QTimer* countTimer_;
    SourceEditor* shaded_ = nullptr;
};

} // namespace skelmar::environment

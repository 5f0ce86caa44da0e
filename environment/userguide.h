#pragma once
// The Help menu's "&User guide": the learner's guide (which links to the teacher's) opened in
// the desktop's browser.

#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace skelmar::environment {

// The learner's guide of this copy: share/skelmar/doc beside an installed bin folder, or the
// build folder's doc/ beside app/ (or beside tests/gui/); empty when none is there.
QString userGuideFile(const QString& applicationDir);

// Adds the item (F1) to `help` before `before`; it opens the guide, or says where it looked.
QAction* addUserGuideItem(QMenu* help, QAction* before, QWidget* window);

} // namespace skelmar::environment

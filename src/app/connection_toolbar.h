#pragma once
// What the connection control's source files share: showing or hiding one of its widgets
// on the main window's tool bar.
#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace kyr {

inline void setToolWidgetVisible(QToolBar* bar, QWidget* w, bool visible) {
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == w) a->setVisible(visible);
}

} // namespace kyr

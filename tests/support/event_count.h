#pragma once
// Counts the events of one kind that reach the widgets it is installed on (paints, style
// changes): what a test of "nothing is painted or restyled again" looks at.
#include <QEvent>
#include <QObject>

namespace kyr::test {

struct EventCount : QObject {
    explicit EventCount(QEvent::Type counted) : type(counted) {}
    QEvent::Type type;
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type) ++count;
        return false;
    }
};

} // namespace kyr::test

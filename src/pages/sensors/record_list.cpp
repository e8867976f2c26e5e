/*
 * Builds the record list beside a scrolling editor and rewrites its captions, all of them from a
 * callback or a single one during typing.
 */
#include "pages/sensors/record_list.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "widgets/page_kit.h"
#include "widgets/record_browser.h"

namespace kyr::kit {

QTreeWidget* PlaceRecordList(QWidget* tab, const QString& objectName, QWidget* editor) {
    auto* list = new QTreeWidget;
    list->setObjectName(objectName);
    list->setHeaderHidden(true);
    list->setColumnCount(1);
    list->setRootIsDecorated(false);
    list->setMinimumWidth(160);
    list->setMaximumWidth(220);
    auto* left = new QVBoxLayout;
    left->addWidget(list, 1);
    PlaceScrolledBeside(tab, left, editor);
    return list;
}

void RefreshRecordList(RecordBrowser& browser, int count, const std::function<QString(int)>& caption) {
    // The earlier state is put back, not simply switched on, so a caller that had already detached
    // the handlers keeps them detached.
    const bool attached = browser.handlersAttached();
    browser.setHandlersAttached(false);
    for (int n = 0; n < count; ++n) browser.setNodeText(n, caption(n));
    browser.setHandlersAttached(attached);
}

// n counts from 0 and the caption from 1: entry 0 with an empty name shows "1. ".
void ShowTypedName(RecordBrowser& browser, int n, const QString& name) {
    browser.setNodeText(n, name.isEmpty() ? QString::number(n + 1) + QStringLiteral(". ") : name);
}

} // namespace kyr::kit

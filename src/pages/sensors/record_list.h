#pragma once
// The list of records at the left of the sensor and thermostat tabs: the list shows each
// record's name, or its number alone when it has none; the editor scrolls beside it.
#include <functional>
#include <QString>

class QTreeWidget;
class QWidget;

namespace kyr::kit {

class RecordBrowser;

// Builds the list and puts it beside `editor`, which scrolls, onto `tab`.
QTreeWidget* PlaceRecordList(QWidget* tab, const QString& objectName, QWidget* editor);
// The captions of all `count` entries, without running the list's handlers.
void RefreshRecordList(RecordBrowser& browser, int count, const std::function<QString(int)>& caption);
// The caption of entry n while its name is typed: the name, or the number and ". ".
void ShowTypedName(RecordBrowser& browser, int n, const QString& name);

} // namespace kyr::kit

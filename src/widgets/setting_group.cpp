/*
 * Undoes the disabling that an unticked checkable group box applies to its direct child widgets,
 * once at setup and again on each toggle.
 */
#include "widgets/setting_group.h"

#include <QGroupBox>

namespace kyr::kit {

void ReenableGroupFields(QGroupBox* group) {
    if (!group || !group->isCheckable() || group->isChecked()) return;
    for (QObject* child : group->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Enabling a direct child also reaches its own descendants, except those disabled
        // explicitly.
        if (w && !w->testAttribute(Qt::WA_ForceDisabled)) w->setEnabled(true);
    }
}

void KeepGroupFieldsEnabled(QGroupBox* group) {
    if (!group) return;
    QObject::connect(group, &QGroupBox::toggled, group, [group] { ReenableGroupFields(group); });
    ReenableGroupFields(group);
}

} // namespace kyr::kit

#pragma once
// A checkable group box whose tick is a setting of its own ("thermostat active", "MQTT
// active"), not a switch for the fields inside it: the fields stay editable while it is
// unticked. Qt disables the children of an unticked checkable group box; these functions
// enable again those that the group disabled, and leave alone the ones a page disabled on
// purpose (Qt marks those with Qt::WA_ForceDisabled).
class QGroupBox;

namespace kyr::kit {

// Enables the fields again now and after every tick the user gives. A load that sets the
// tick with the signals blocked calls ReenableGroupFields afterwards.
void KeepGroupFieldsEnabled(QGroupBox* group);
void ReenableGroupFields(QGroupBox* group);

} // namespace kyr::kit

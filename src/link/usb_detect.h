#pragma once
// Finding the panel's USB virtual serial port: the system's serial ports whose USB vendor
// and product identifiers are the panel's (04D8:000A).
#include <QString>
#include <QStringList>

namespace kyr {

constexpr quint16 PanelUsbVendorId = 0x04D8;
constexpr quint16 PanelUsbProductId = 0x000A;

// The panel's ports as the system lists them, sorted by name.
QStringList ListPanelUsbPorts();

} // namespace kyr

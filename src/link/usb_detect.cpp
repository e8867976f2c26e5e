#include "link/usb_detect.h"

#include <QSerialPortInfo>

namespace kyr {

QStringList ListPanelUsbPorts() {
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.hasVendorIdentifier() && info.hasProductIdentifier() && info.vendorIdentifier() == PanelUsbVendorId &&
            info.productIdentifier() == PanelUsbProductId)
            ports << info.portName();
    }
    ports.sort();
    return ports;
}

} // namespace kyr

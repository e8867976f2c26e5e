#pragma once
// Finding the panel's USB virtual serial port: the system's serial ports whose USB vendor
// and product identifiers are the panel's (04D8:000A).
#include <functional>

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kyr {

constexpr quint16 PanelUsbVendorId = 0x04D8;
constexpr quint16 PanelUsbProductId = 0x000A;

// The panel's ports as the system lists them, sorted by name. Expensive: it looks at
// every serial device of the system (thousands of file opens).
QStringList ListPanelUsbPorts();

// Keeps the last port list while the system's device folders stay the same, so that the
// detection tick costs a few system calls instead of a full listing. A device that comes
// or goes adds or removes a node in /dev (and a link in /dev/serial/by-id); after such a
// change the list is redone at the next two looks, since the system fills in a new
// device's USB identifiers a moment after its node appears. Where the folders cannot be
// watched, every look lists.
class UsbPortWatch : public QObject {
    Q_OBJECT
public:
    using Lister = std::function<QStringList()>;

    explicit UsbPortWatch(Lister lister = ListPanelUsbPorts, QStringList folders = DeviceFolders(),
                          QObject* parent = nullptr);

    // The panel's ports, listed again only when the folders may have changed.
    QStringList ports();
    // A change was seen that the next look has not yet taken in.
    bool changePending() const { return changeSeen_; }
    // Folders watched now (those of the constructor that exist).
    QStringList watchedFolders() const { return watcher_.directories(); }

    // /dev, and /dev/serial/by-id where the system keeps links to its serial devices.
    static QStringList DeviceFolders();

Q_SIGNALS:
    void folderChanged();

private:
    void watchFolders();
    QStringList folderEntries() const;

    Lister lister_;
    QStringList folders_;
    QFileSystemWatcher watcher_;
    QStringList entries_;
    QStringList ports_;
    int looksLeft_ = 1;
    bool changeSeen_ = false;
};

} // namespace kyr

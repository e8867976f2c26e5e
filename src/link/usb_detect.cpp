#include "link/usb_detect.h"

#include <QDir>
#include <QFileInfo>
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

QStringList UsbPortWatch::DeviceFolders() {
    return {QStringLiteral("/dev"), QStringLiteral("/dev/serial/by-id")};
}

UsbPortWatch::UsbPortWatch(Lister lister, QStringList folders, QObject* parent)
    : QObject(parent), lister_(std::move(lister)), folders_(std::move(folders)) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        changeSeen_ = true;
        Q_EMIT folderChanged();
    });
    watchFolders();
    entries_ = folderEntries();
}

void UsbPortWatch::watchFolders() {
    const QStringList watched = watcher_.directories();
    QStringList missing;
    for (const QString& f : folders_)
        if (!watched.contains(f) && QFileInfo(f).isDir()) missing << f;
    if (!missing.isEmpty()) watcher_.addPaths(missing);
}

// The names in the watched folders: a change of timestamps or rights alone (a terminal
// being written, say) leaves them as they are and costs no listing.
QStringList UsbPortWatch::folderEntries() const {
    QStringList all;
    for (const QString& f : watcher_.directories()) {
        all << f + QLatin1Char(':');
        all << QDir(f).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    return all;
}

QStringList UsbPortWatch::ports() {
    // A folder that appeared since (the by-id folder comes with the first USB serial
    // device) is watched from now on; a removed one the watcher drops by itself.
    const int watchedBefore = int(watcher_.directories().size());
    watchFolders();
    if (watcher_.directories().isEmpty()) return lister_ ? lister_() : QStringList();
    if (changeSeen_ || watchedBefore != watcher_.directories().size()) {
        changeSeen_ = false;
        QStringList now = folderEntries();
        if (now != entries_) {
            entries_ = std::move(now);
            looksLeft_ = 2;
        }
    }
    if (looksLeft_ > 0) {
        --looksLeft_;
        ports_ = lister_ ? lister_() : QStringList();
    }
    return ports_;
}

} // namespace kyr

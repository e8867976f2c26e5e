#pragma once
// The panel's USB virtual serial port: opened by name with fixed settings (460800 baud,
// 8 data bits, no parity, one stop bit, no flow control). Every failure raises an
// ECommError carrying the port's error code and the system's error number.
#include <memory>
#include <stdexcept>
#include <QString>

class QSerialPort;

namespace kyr {

// Error codes of the port (2 is not used).
enum CommErrorCode : int {
    CommErrBaudRate = 1,
    CommErrStopBits = 3,
    CommErrParity = 4,
    CommErrByteSize = 5,
    CommErrRenameOpen = 6,
    CommErrNotOpen = 7,
    CommErrOpen = 8,
    CommErrWrite = 9,
    CommErrRead = 10,
    CommErrClose = 11,
    CommErrPurge = 12,
    CommErrFlush = 13,
    CommErrReadSettings = 14,
    CommErrApplySettings = 15,
    CommErrBufferSizes = 16,
    CommErrTimeouts = 17,
    CommErrStatus = 18,
};

class ECommError : public std::runtime_error {
public:
    // The system error is the errno of the moment the object is made.
    ECommError(int code, const QString& detail = {});
    int code() const { return code_; }
    int systemError() const { return systemError_; }
    QString detail() const { return detail_; }

private:
    int code_;
    int systemError_;
    QString detail_;
};

class TCommPort {
public:
    static constexpr int PanelBaudRate = 460800;

    TCommPort();
    ~TCommPort();   // closes an open port; errors are swallowed
    TCommPort(const TCommPort&) = delete;
    TCommPort& operator=(const TCommPort&) = delete;

    // Only while closed (6 on an open port; the old name stays).
    void PortSetName(const QString& name);
    // Stores the rate; on an open port applies it at once and restores the old rate on
    // failure (1).
    void PortSetBaudRate(int rate);
    // Opens exclusively and applies the settings (8 open, 15 settings). An open port is
    // left as it is.
    void PortOpen();
    void PortClose();   // 11; the port counts as open when closing failed
    void PortPutByte(uint8_t byte);                 // 7, 9
    void PortPutBytes(const uint8_t* data, int n);  // 7, 9
    int PortGetByte();                              // 7, 10; call after PortPending said a byte waits
    int PortPending();                              // 7, 18
    // Waits until the output has left, at most 2 ms a byte plus 250 ms (7, 13).
    void PortFlush();
    void PortReadBytes(int n);                      // reads and drops n bytes (7, 10)
    void PortPurge();                               // drops the driver's input (7, 12)
    // Waits up to `ms` for input; false on time-out (7; 10 when the wait failed).
    bool PortWaitReadable(int ms);

    bool isOpen() const;
    QString name() const { return name_; }
    int baudRate() const { return baudRate_; }
    // True when the system reports the port hung up (the device went away).
    bool hungUp() const;

private:
    void requireOpen() const;
    void applySettings();

    std::unique_ptr<QSerialPort> port_;
    QString name_ = QStringLiteral("COM2");
    int baudRate_ = PanelBaudRate;
};

} // namespace kyr

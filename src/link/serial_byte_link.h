#pragma once
// The USB link: the panel's virtual serial port, opened exclusively at 460800 baud,
// 8 data bits, no parity, one stop bit, no flow control.
//
// Blocking use without an event loop: queued bytes leave in flush() (and before every
// read), reads wait with waitForReadyRead. Create, use and destroy the link in one
// thread (a QThread or the main thread).
#include <memory>
#include <QString>

#include "protocol/byte_link.h"
#include "link/comm_port.h"

namespace kyr {

class SerialByteLink final : public ByteLink {
public:
    static constexpr int PanelBaudRate = 460800;

    SerialByteLink();
    ~SerialByteLink() override;

    // Opens the port (a name such as "ttyACM0" or a device path). False, with
    // errorString(), when it cannot be opened or set up; the link is then gone.
    bool open(const QString& portName, int baudRate = PanelBaudRate);
    bool isOpen() const;

    bool write(const uint8_t* data, int count) override;
    bool flush() override;
    int readByte(int timeoutMs) override;
    void purgeInput() override;
    void close() override;
    bool isGone() const override { return gone_; }
    QString errorString() const override { return error_; }
    // The port error code of the last failure (0 when none).
    int lastErrorCode() const { return lastCode_; }

private:
    void fail(const ECommError& e);

    std::unique_ptr<TCommPort> port_;
    int lastCode_ = 0;
    bool gone_ = true;
    QString error_;
};

} // namespace kyr

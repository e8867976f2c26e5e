// The serial port class on a pseudo-terminal: its operations and its error codes.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTranslator>

#include "link/comm_port.h"

using namespace kyr;

namespace {

// A pseudo-terminal pair: the port under test opens the slave end by its name, while the test
// plays the device on the master end. Both descriptors belong to this object.
struct Pty {
    int master = -1, slave = -1;
    QString name;
    Pty() {
        char buf[256] = {};
        // On failure the name stays empty, which is what the tests check before they use the pair.
        if (::openpty(&master, &slave, buf, nullptr, nullptr) != 0) return;
        // A new terminal works in lines, echoes its input and gives some control bytes a special
        // meaning. Raw mode passes each byte through as written.
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        name = QString::fromLocal8Bit(buf);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
};

// Turns an exception into a number that a test can compare: 0 means nothing was thrown. Exceptions
// of other types pass through and fail the test.
int codeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ECommError& e) {
        return e.code();
    }
    return 0;
}

} // namespace

TEST(TCommPort, OperationsOnAClosedPortRaiseCodeSeven) {
    TCommPort port;
    EXPECT_EQ(port.name(), QStringLiteral("COM2"));
    EXPECT_EQ(codeOf([&] { port.PortPutByte(1); }), CommErrNotOpen);
    EXPECT_EQ(codeOf([&] { port.PortGetByte(); }), CommErrNotOpen);
    EXPECT_EQ(codeOf([&] { port.PortPending(); }), CommErrNotOpen);
    EXPECT_EQ(codeOf([&] { port.PortFlush(); }), CommErrNotOpen);
    EXPECT_EQ(codeOf([&] { port.PortReadBytes(3); }), CommErrNotOpen);
    // A rate on a closed port is only stored.
    EXPECT_EQ(codeOf([&] { port.PortSetBaudRate(115200); }), 0);
    EXPECT_EQ(port.baudRate(), 115200);
}

TEST(TCommPort, AMissingPortRaisesCodeEightAndStaysClosed) {
    TCommPort port;
    port.PortSetName(QStringLiteral("/dev/kyr-no-such-port"));
    try {
        port.PortOpen();
        // FAIL() leaves the test at once, so an open that wrongly succeeds never reaches the
        // checks below.
        FAIL() << "opened";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.code(), CommErrOpen);
        EXPECT_NE(e.systemError(), -1);
    }
    EXPECT_FALSE(port.isOpen());
}

TEST(TCommPort, MovesBytesBothWaysAndRefusesARenameWhileOpen) {
    Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    TCommPort port;
    port.PortSetName(pty.name);
    port.PortOpen();
    ASSERT_TRUE(port.isOpen());
    EXPECT_EQ(codeOf([&] { port.PortSetName(QStringLiteral("/dev/other")); }), CommErrRenameOpen);
    EXPECT_EQ(port.name(), pty.name);

    const uint8_t out[3] = {0x00, 0x11, 0xFF};
    port.PortPutBytes(out, 3);
    port.PortPutByte(0x7E);
    port.PortFlush();
    uint8_t got[4] = {};
    int n = 0;
    QDeadlineTimer deadline(5000);
    // A read may return only part of the bytes. After one byte, the next call asks for three and
    // stores them from got[1] on.
    while (n < 4 && !deadline.hasExpired()) {
        const ssize_t r = ::read(pty.master, got + n, size_t(4 - n));
        if (r > 0) n += int(r);
    }
    ASSERT_EQ(n, 4);
    EXPECT_EQ(got[2], 0xFF);
    EXPECT_EQ(got[3], 0x7E);

    const uint8_t in[5] = {5, 6, 7, 8, 9};
    ASSERT_EQ(::write(pty.master, in, 5), 5);
    ASSERT_TRUE(port.PortWaitReadable(5000));
    // Being readable promises only that something has arrived, so the loop waits until all five
    // bytes are pending.
    QDeadlineTimer all(5000);
    while (port.PortPending() < 5 && !all.hasExpired()) port.PortWaitReadable(50);
    ASSERT_EQ(port.PortPending(), 5);
    EXPECT_EQ(port.PortGetByte(), 5);
    // Takes 6 and 7 out of the input, so the next byte is 8. That leaves 9 unread, which gives the
    // purge something to drop.
    port.PortReadBytes(2);
    EXPECT_EQ(port.PortGetByte(), 8);
    port.PortPurge();
    EXPECT_EQ(port.PortPending(), 0);
    EXPECT_FALSE(port.PortWaitReadable(0));

    port.PortClose();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(codeOf([&] { port.PortPutByte(1); }), CommErrNotOpen);
}

TEST(TCommPort, AHungUpPortRaisesAReadError) {
    auto pty = std::make_unique<Pty>();
    ASSERT_FALSE(pty->name.isEmpty());
    TCommPort port;
    port.PortSetName(pty->name);
    port.PortOpen();
    ::close(pty->master);
    // Marks the descriptor as closed, so that the destructor does not close the same number again,
    // when it might belong to another file.
    pty->master = -1;
    // The hang-up need not show in the first wait, so up to ten waits of 20 ms are made. The first
    // exception ends the loop; without one, codeOf() returns 0 and the check fails.
    EXPECT_EQ(codeOf([&] {
                  for (int k = 0; k < 10; ++k) port.PortWaitReadable(20);
              }),
              CommErrRead);
}

namespace {

// Counts the texts asked of the serial port's translation context.
struct CountingTranslator : QTranslator {
    // Mutable because Qt declares translate() const, and counting happens inside it.
    mutable int serialPortTexts = 0;
    QString translate(const char* context, const char*, const char*, int) const override {
        if (context && QByteArray(context) == "QSerialPort") ++serialPortTexts;
        // A null string means "no translation here", so the texts themselves stay as they were.
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// Reading byte by byte asks for no error text while there is no error (clearing an error
// that is not there translated "No error" for every byte).
TEST(TCommPort, ReadingWithoutErrorsAsksForNoErrorText) {
    Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    TCommPort port;
    port.PortSetName(pty.name);
    port.PortOpen();
    CountingTranslator counter;
    // Installed after the port is open and removed before it is closed, so only texts asked for
    // while reading are counted.
    QCoreApplication::installTranslator(&counter);
    const QByteArray data(64, 'x');
    ASSERT_EQ(::write(pty.master, data.constData(), size_t(data.size())), data.size());
    int read = 0;
    const QDeadlineTimer deadline(5000);
    while (read < data.size() && !deadline.hasExpired()) {
        // A byte is fetched only when one is pending. The 64 bytes thus take 64 separate calls,
        // and a text asked for on each would show as a count of at least 64.
        if (port.PortPending() > 0) {
            EXPECT_EQ(port.PortGetByte(), int('x'));
            ++read;
        } else {
            port.PortWaitReadable(100);
        }
    }
    QCoreApplication::removeTranslator(&counter);
    EXPECT_EQ(read, data.size());
    EXPECT_EQ(counter.serialPortTexts, 0);
    port.PortClose();
}

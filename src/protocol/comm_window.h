#pragma once
// What the communication thread asks of the windows. Every call runs in the window thread
// and the thread waits for it: the main window implements this with synchronous calls
// (src/app/comm_bridge.h); tests implement it with a recorder. The thread never touches a
// widget or the settings records itself.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "protocol/handshake.h"
#include "protocol/status_block.h"

namespace kyr {

enum class BusyColour { LightBlue, Green, Red, Orange };

// A settings write as the window thread prepared it: the request (code byte and header)
// and, per bank, what follows it.
struct SettingsWritePlan {
    bool send = false;                     // false: nothing goes out (build failed, refused, or the user said No)
    std::vector<uint8_t> request;          // [2][620-byte header]
    uint32_t modes[3] = {0, 0, 0};
    std::vector<uint8_t> banks[3];         // the bytes of each bank that follows (empty when unchanged)
    std::vector<uint8_t> image;            // the whole image that was built, for the baseline
    uint8_t newKey[16] = {};               // the TCP/IP key just written
    bool touchPanelsConfigured = false;    // module slots 0-3 in the module table
    bool oldRadioConfigured = false;       // module slot 4
};

// A settings read as the thread received it.
struct SettingsReadResult {
    bool good = false;                     // header and all three banks arrived and checked
    std::vector<uint8_t> image;            // the whole image (length word, header, banks, CRC)
};

class CommWindow {
public:
    virtual ~CommWindow() = default;

    // Status texts: a pop-up and the status line, or the status line only.
    virtual void ShowThreadMessage(const QString& text) = 0;
    virtual void ShowThreadStatus(const QString& text) = 0;
    virtual void StartReadProgress() = 0;
    virtual void StartWriteProgress() = 0;
    virtual void StopProgress() = 0;
    virtual void ErrorBeep() = 0;
    virtual void InfoBeep() = 0;
    virtual void SetWaitCursor(bool wait) = 0;
    virtual void SetBusyIndicator(BusyColour colour, bool visible) = 0;

    // The handshake: an answer that is not a Kyr panel, the values of a good answer
    // (stored in the window thread: image reset, identifier, jamming boxes, connection
    // label), and the link coming up.
    virtual void ShowIncompatibleDevice() = 0;
    // connectionTypeId: the text number of the link kind shown beside the antenna, 0 for none.
    virtual void StoreHandshake(const HandshakeReply& reply, int connectionTypeId) = 0;
    virtual void ShowLinkUp() = 0;
    virtual void ShowLinkLost() = 0;
    // A network connection whose handshake failed for good.
    virtual void ShowConnectionFailed() = 0;
    virtual void CloseLocalConnection() = 0;

    // After a good status poll: the block as cut, and the modem's cell text (raw).
    virtual void ShowStatusPoll(const StatusBlock& block, const QByteArray& cellInfo) = 0;

    // Settings read and write.
    virtual QByteArray CommPassword() = 0;                         // the 6-character field
    virtual SettingsWritePlan PrepareSettingsWrite() = 0;          // builds the image; may ask the user
    virtual void SettingsReadFinished(const SettingsReadResult& result) = 0;
    virtual void SettingsWriteFinished(const SettingsWritePlan& plan, bool confirmed) = 0;
    virtual void TouchPanelsWriteFailed() = 0;                     // the touch panels did not confirm
};

// Takes every call and does nothing: no password, no write, no sound. Benchmarks and fuzz
// targets override what they need.
class NullCommWindow : public CommWindow {
public:
    void ShowThreadMessage(const QString&) override {}
    void ShowThreadStatus(const QString&) override {}
    void StartReadProgress() override {}
    void StartWriteProgress() override {}
    void StopProgress() override {}
    void ErrorBeep() override {}
    void InfoBeep() override {}
    void SetWaitCursor(bool) override {}
    void SetBusyIndicator(BusyColour, bool) override {}
    void ShowIncompatibleDevice() override {}
    void StoreHandshake(const HandshakeReply&, int) override {}
    void ShowLinkUp() override {}
    void ShowLinkLost() override {}
    void ShowConnectionFailed() override {}
    void CloseLocalConnection() override {}
    void ShowStatusPoll(const StatusBlock&, const QByteArray&) override {}
    QByteArray CommPassword() override { return {}; }
    SettingsWritePlan PrepareSettingsWrite() override { return {}; }
    void SettingsReadFinished(const SettingsReadResult&) override {}
    void SettingsWriteFinished(const SettingsWritePlan&, bool) override {}
    void TouchPanelsWriteFailed() override {}
};

} // namespace kyr

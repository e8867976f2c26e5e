#pragma once
// Flags shared by the threads around one panel connection. Each is a single value read
// and written without a lock; one instance for the run, passed by reference.
#include <atomic>
#include <cstdint>

namespace kyr {

struct LinkState {
    // Set by a failed or cancelled byte transfer, by a link that has gone and by whoever
    // wants every transfer to stop; every transfer stops at its next step. Cleared only
    // when a link is opened.
    std::atomic<bool> linkAbort{false};
    // 1 exactly when the last GetByte returned -1.
    std::atomic<int32_t> byteTimedOut{0};
    // Percentage (0-100) of the running transfer; read by the main window's progress timer.
    std::atomic<int32_t> transferProgress{0};

    // Set from the connect handshake's uplink byte: 1 WiFi/LAN, 0 GPRS.
    std::atomic<int32_t> fastUplink{0};
    std::atomic<bool> ltePanel{false};
    std::atomic<uint8_t> panelFirmwareVersion{0};
    std::atomic<uint8_t> panelHardwareVersion{0};

    // Connection life cycle, owned by the communication and connection control code.
    std::atomic<bool> commThreadRunning{false};
    std::atomic<bool> panelConnected{false};
    std::atomic<bool> remoteSession{false};
    std::atomic<bool> usbPanelPresent{false};
    std::atomic<bool> autoDetectUsb{true};
    std::atomic<bool> forceFullWrite{false};
    std::atomic<bool> settingsRead{false};

    // Set at program start; cleared by a module scan requested by the user or by the
    // one automatic scan of the status poll (when searchModules is set).
    std::atomic<bool> moduleRescanPending{true};
    std::atomic<bool> searchModules{false};
    // Language index of the panel's firmware from the last handshake.
    std::atomic<uint8_t> panelLanguage{0};
};

// The two framing flags of the TCP link object. Both clear: a USB link (plain XMODEM).
// directLink: XMODEM over TCP, enciphered. bridgeLink without directLink: single frames
// through the bridge, enciphered.
struct LinkFlags {
    std::atomic<bool> directLink{false};
    std::atomic<bool> bridgeLink{false};

    bool isNetwork() const { return directLink.load() || bridgeLink.load(); }
    bool usesSingleFrames() const { return bridgeLink.load() && !directLink.load(); }
};

} // namespace kyr

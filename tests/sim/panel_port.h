#pragma once
// The panel's side of the framing, written apart from the program's transfer layer so
// that the two check each other. Applies the byte-level failure switches (wire delay,
// dropped link, spoiled CRC, NAK, noise) and counts the bytes on the wire.
#include <chrono>
#include <vector>

#include "protocol/byte_link.h"
#include "sim/panel_simulator.h"

namespace kyr::sim {

class PanelPort {
public:
    enum Result { Ok = 1, Idle = 0, Failed = -1, Gone = -2 };

    PanelPort(kyr::ByteLink& link, PanelSimulator& sim);

    // Raw bytes, paced and counted. get() gives -1 on time-out, link loss or stop.
    int get(int timeoutMs);
    bool put(const uint8_t* data, int count);
    bool put(uint8_t byte) { return put(&byte, 1); }
    void purge();
    bool gone() const { return link_.isGone(); }
    void drain(int timeoutMs);   // reads and drops bytes while any come

    // XMODEM, receiving: polls with 'C' until a block comes or `idleWaitMs` passes (Idle).
    Result xmodemReceive(std::vector<uint8_t>& out, int idleWaitMs);
    // XMODEM, sending: waits up to `startWaitMs` for the receiver's 'C' or NAK. With
    // `breakOffAfter` > 0 the sender cancels (two CAN) once that many blocks went through,
    // so the message never arrives whole.
    Result xmodemSend(const uint8_t* data, int count, int startWaitMs, int breakOffAfter = 0);
    // Single frames, receiving: polls with 'C' until a frame starts or `idleWaitMs` passes.
    Result frameReceive(std::vector<uint8_t>& out, int idleWaitMs);
    // Single frames, sending: waits for the receiver's poll burst.
    Result frameSend(const uint8_t* data, int count, int startWaitMs);

private:
    Result lost() const { return gone() ? Gone : Failed; }
    void pace(std::chrono::steady_clock::time_point& wire, long long bytes, int delayNs);
    // Paces one received byte; `waited`: it was not there yet when asked for.
    void paceReceived(bool waited, int delayNs);
    static constexpr std::chrono::milliseconds LateWakeCredit{5};
    void sendNoise(int count);

    kyr::ByteLink& link_;
    PanelSimulator& sim_;
    std::chrono::steady_clock::time_point txWire_{}, rxWire_{};
};

} // namespace kyr::sim

#pragma once
// The program's side of the connect byte and the settings read and write, as the
// communication thread runs them but without its pauses and user feedback: enough for
// tests and benchmarks to drive the simulator through the transfer layer.
#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>

#include "image/settings_image.h"
#include "protocol/transfer.h"

namespace kyr::sim {

enum class Exchange { Ok, SendFailed, PasswordRefused, HeaderFailed, BankFailed, NotConfirmed };
const char* ExchangeName(Exchange e);

// The connect byte and its reply (at most 100 bytes). False when either failed.
bool Hello(TransferLayer& transfer, std::vector<uint8_t>& reply);

// Reads header and banks into `image` (length word and image CRC set afterwards).
// `waitPasswordWord`: false through the bridge over GPRS, where no word comes.
Exchange ReadSettings(TransferLayer& transfer, const QByteArray& password, bool waitPasswordWord, ImageBytes& image);

// Writes `image`: banks equal to the same bank of `previous` (when given) go as
// unchanged, the others LZJB-compressed when `compress` and they fit, else raw. Then
// the transfer key becomes the image's TCP/IP key and the panel's word is awaited.
struct WriteReport {
    Exchange result = Exchange::Ok;
    int32_t statusWord = -1;
    int32_t panelsWord = -1;      // the touch panels' word (48), when modules 1-4 are configured
    uint32_t modes[3] = {0, 0, 0};
    long long payloadBytes = 0;   // header request and banks as handed to SendBlock
};
// The communication thread's pauses within a write: before each bank (sent or not) and
// before the panel's word is awaited. Without `sleep` the messages follow each other at
// once, as most tests want.
struct WritePauses {
    int bankMs = 500;
    int confirmMs = 2000;
    std::function<void(int ms)> sleep;
};
// `tamper` may change the finished header (tests of the panel's checks).
WriteReport WriteSettings(TransferLayer& transfer, const ImageBytes& image, const ImageBytes* previous, bool compress,
                          const std::function<void(uint8_t* header)>& tamper = {}, const WritePauses& pauses = {});

} // namespace kyr::sim

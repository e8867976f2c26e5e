#pragma once
// The command table: for every command code a window queues, the request the
// communication thread builds and the reply step it runs after the request went out.
//
// Argument blocks travel inside the queued request (CommandRequest::arguments), copied
// when the request is queued: a window that fills its block again for a second request
// can never change what an earlier one still waiting in the queue sends.
//
// Replies land in headless buffers (CommandTableData); the windows that show them plug in
// through CommandTableHooks, which the main window wraps into calls in the window thread.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "protocol/event_log.h"
#include "protocol/komunikacja.h"

namespace kyr {

// ---- sizes of the argument blocks and reply buffers -------------------------------------
constexpr int KeyfobCommandArgsSize = 10;
constexpr int PanelCommandArgsSize = 32;
constexpr int ShutterCommandArgsSize = 4;
constexpr int NfcCommandArgsSize = 2;
constexpr int IoModuleCommandArgsSize = 32;
constexpr int RequestBufferSize = 512;       // hub answers come back into it
constexpr int HubBackupSize = 3000;
constexpr int HubStatusCopySize = 118;
constexpr int HubStatusCopied = 110;
constexpr int ModuleScanSize = 1260;         // 45 module records of 28 bytes
constexpr int UserCodeBlockSize = 924;
constexpr int ScreenSetSize = 3888;          // 72 widgets, the large touch panel
constexpr int SmallScreenSetSize = 3240;     // 60 widgets
constexpr int ScreenSetCount = 4;
constexpr int CompressBufferSize = 6000;
constexpr int FirmwareInfoMax = 200;
constexpr int FirmwareInfoSize = 152;
constexpr int VoicePartSize = 1024;
constexpr int VoiceNameField = 9;
constexpr int TextCommandField = 50;         // test e-mail and test SMS
constexpr int SimulatedSmsField = 160;
constexpr int MasterCodeField = 5;           // 4 characters and a zero byte

using KeyfobCommandArgs = std::array<uint8_t, KeyfobCommandArgsSize>;
using PanelCommandArgs = std::array<uint8_t, PanelCommandArgsSize>;
using ShutterCommandArgs = std::array<uint8_t, ShutterCommandArgsSize>;
using NfcCommandArgs = std::array<uint8_t, NfcCommandArgsSize>;
using IoModuleCommandArgs = std::array<uint8_t, IoModuleCommandArgsSize>;

// I/O gateway sub-commands (byte 0 of IoModuleCommandArgs).
constexpr uint8_t IoSendSettings = 0xF3, IoLearnMode = 0xF4, IoDelete = 0xF5, IoDeleteAll = 0xFF;
// Radio hub commands (byte 1 of the hub request).
constexpr uint8_t HubReadBackup = 14, HubWriteBackup = 15;

// ---- clock ------------------------------------------------------------------------------
using ClockRecord = std::array<uint8_t, 8>;
// Year-2000 (absolute), month, day, hour, minute, second, millisecond low byte, day of the
// week 1 Sunday .. 7 Saturday.
ClockRecord BuildClockRecord(const QDateTime& local);

// ---- what windows queue with each code ---------------------------------------------------
// A text in a field of `width` bytes: Windows-1250, cut to the width, zero-padded.
std::vector<uint8_t> TextFieldArgs(const QString& text, int width);
// Codes 29, 72, 73: current master code, then (29 only) the new one, 4 characters each.
std::vector<uint8_t> MasterCodeArgs(const QString& current, const QString& newCode = QString());
// Code 41: false when the file is empty or longer than 65535 bytes, or the name is not
// "1.amr" .. "F.amr".
bool VoiceFileArgs(const QByteArray& file, const QString& name, std::vector<uint8_t>& out);
// Code 74: the touch-panel number and whether it is a large (72-widget) panel.
std::vector<uint8_t> ReadScreensArgs(int panel, bool largePanel);
// Code 75: the touch-panel number and the compressed screen set (at most 6000 bytes).
bool WriteScreensArgs(int panel, const std::vector<uint8_t>& compressed, std::vector<uint8_t>& out);
// Code 22: the hub request [length][hub command][data]; for the write-backup command the
// 3000-byte backup block follows it.
bool HubRequestArgs(const std::vector<uint8_t>& request, std::vector<uint8_t>& out,
                    const std::vector<uint8_t>& backup = {});

// ---- headless reply buffers ----------------------------------------------------------------
struct CommandTableData {
    EventBuffer events;
    std::array<uint8_t, ModuleScanSize> moduleScan{};        // ModuleScanTable
    std::array<uint8_t, RequestBufferSize> hubAnswer{};      // RequestBuffer after a hub answer
    int hubAnswerLength = 0;                                 // bytes of it the last answer filled
    std::array<uint8_t, HubStatusCopySize> hubStatusCopy{};
    std::array<uint8_t, HubBackupSize> hubBackup{};
    std::array<uint8_t, UserCodeBlockSize> userCodes{};
    std::array<uint8_t, size_t(ScreenSetSize) * ScreenSetCount> screens{};   // ScreensBlock
    std::vector<uint8_t> firmwareInfo;                       // FirmwareInfo as received
    QString modemInfoText;
};

// Calls into the windows. Each runs in the window thread (the main window wraps them);
// an empty hook does nothing.
struct CommandTableHooks {
    std::function<void()> RefreshEventList, RefreshScanWindow, DecodeHubStatus, RefreshUserCodes, RefreshScreenConfig;
    // Returns the 924 bytes of the users window's grid.
    std::function<std::array<uint8_t, UserCodeBlockSize>()> GridToUserCodes;
    // The panel confirmed the reset of all user codes: the window clears its copy.
    std::function<void()> UserCodesDeleted;
    // The backup block and the board identifier; the window asks for a file and writes it.
    std::function<void(const std::array<uint8_t, HubBackupSize>&)> SaveHubBackup;
    std::function<void(const std::vector<uint8_t>&)> ShowFirmwareInfo;
    std::function<void()> FirmwareUpdateProgress, HideUpdateBusy;
    std::function<void(const QString&)> AppendFirmwareInfo, AppendNetMonitor, AppendSmsBox, ShowBusDiagnostics;
    // Switches whose command did not take effect go back.
    std::function<void()> ClearDiagnosticSwitch;
    std::function<void(bool on)> RevertServiceSwitch;
    // The activity bar's block colour (a 0xBBGGRR value).
    std::function<void(uint32_t colour)> SetActivityColour;
};

constexpr uint32_t ActivityRest = 0xEECF00, ActivityScan = 0x00CFEE, ActivityVoice = 0x0000EE;

struct CommandTableTimings {
    int scanDelayMs = 8000;
    int pingDelayMs = 1000;
    int servicePauseMs = 1500;
    int voicePartPauseMs = 100;
    int hubBackupPauseMs = 100;
};

struct CommandTable {
    CommandTableData data;
    CommandTableHooks hooks;
    CommandTableTimings timings;
};

// Registers the request building and reply step of every code on the thread. The table
// must outlive the thread.
void InstallCommandTable(Komunikacja& thread, CommandTable& table);

} // namespace kyr

#pragma once
// Command codes of the panel protocol that the queue and the communication thread know by
// name. The queue carries a signed 32-bit code; the thread sends its low byte.
#include <cstdint>

namespace kyr {

enum PanelCommand : int32_t {
    CmdNone = 0,           // what TakeCommand yields on an empty queue
    CmdHello = 1,          // the connect byte; only the handshake sends it
    CmdWriteSettings = 2,
    CmdReadSettings = 3,
    CmdReadEvents = 4,
    CmdClearEvents = 5,
    CmdScanModules = 7,
    CmdSetClock = 13,
    CmdTestEmail = 15,
    CmdDiagnosticsOn = 16,
    CmdDiagnosticsOff = 17,
    CmdSetSimPin = 18,
    // 19 CmdTestSms and 27 CmdMonitoringTestSms: protocol/monitoring_sms.h
    CmdKeyfobReceiver = 21,
    CmdHubRequest = 22,
    CmdOldRadioRequest = 24,
    CmdSimulatedSms = 25,
    CmdSaveModules = 26,
    CmdChangeMasterCode = 29,
    CmdResetUserCodes = 30,
    CmdOpenBolt = 33,
    CmdPingTest = 35,
    CmdStatusPoll = 36,
    CmdCallTest = 38,
    CmdCheckFirmware = 39,
    CmdUpdateFirmware = 40,
    CmdSendVoiceFile = 41,
    CmdTouchPanel = 43,
    CmdOutputOn = 44,
    CmdOutputOff = 45,
    CmdRestartModem = 46,
    CmdRestartPanel = 47,
    CmdServiceMode = 49,
    CmdShutterControl = 50,
    CmdCalibrateShutters = 51,
    CmdNfcTag = 53,
    CmdNfcRelay = 54,
    CmdDeletePairedPhones = 55,
    CmdRestartNetworkModule = 70,
    CmdEndSession = 71,
    CmdReadUserCodes = 72,
    CmdWriteUserCodes = 73,
    CmdReadScreens = 74,
    CmdWriteScreens = 75,
    CmdBusDiagnostics = 76,
    CmdIoModule = 77,
};

// The highest code the thread can send: it goes out as one byte.
constexpr int32_t CmdHighest = 255;

} // namespace kyr

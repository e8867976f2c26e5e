// The command table: the step of every command code the window side may queue (what goes
// out, what is awaited and how the answer is shown), installed on the communication thread
// (the argument blocks the windows build for these codes are in command_args.cpp).
#include "protocol/command_table.h"

#include <algorithm>
#include <cstring>

#include "image/bytes.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "protocol/commands.h"
#include "protocol/lzjb.h"
#include "protocol/monitoring_sms.h"
#include "protocol/old_radio.h"

namespace kyr {

using StepEnd = Komunikacja::StepEnd;
using Message = std::vector<uint8_t>;

// ---- helpers of the steps ---------------------------------------------------------------------

namespace {

// The request's argument bytes, zero-padded or cut to `n`.
std::vector<uint8_t> argsOf(const CommandRequest& r, size_t n) {
    std::vector<uint8_t> a(n, 0);
    const size_t copied = std::min(n, r.arguments.size());
    // Skipped for an empty request, whose data() may be null: memcpy must not get a null pointer
    // even for zero bytes.
    if (copied > 0) std::memcpy(a.data(), r.arguments.data(), copied);
    return a;
}

// Puts the code byte and the payload at the start of m and returns the message length. m is not
// resized here, so it must already have room for both: an 8-byte clock record needs 9 bytes.
int putPayload(Message& m, uint8_t code, const std::vector<uint8_t>& payload) {
    m[0] = code;
    if (!payload.empty()) std::memcpy(m.data() + 1, payload.data(), payload.size());
    return int(1 + payload.size());
}

// True only when the expected word came. A missing transfer layer and any other word look the same
// to the caller, so a step that must tell them apart has to call WaitStatusWord itself.
bool waitWord(Komunikacja& k, int seconds, int32_t expected) {
    TransferLayer* t = k.transfer();
    return t && t->WaitStatusWord(seconds) == expected;
}

// Without a transfer layer the result is -1, so steps handle a lost link like a failed reception.
int receive(Komunikacja& k, uint8_t* buffer, int max) {
    TransferLayer* t = k.transfer();
    return t ? t->ReceiveBlock(buffer, max) : -1;
}

// Returns -1 without a transfer layer; steps that check the result take only a value above 0 as
// sent.
int send(Komunikacja& k, const uint8_t* data, int length) {
    TransferLayer* t = k.transfer();
    return t ? t->SendBlock(data, length) : -1;
}

// Message and beep go together here and in fail(). Neither touches the progress display, so a step
// that started it has to stop it on each of its paths.
void succeed(Komunikacja& k, const QString& text) {
    k.ShowThreadMessage(text);
    k.window().InfoBeep();
}

void fail(Komunikacja& k, const QString& text) {
    k.ShowThreadMessage(text);
    k.window().ErrorBeep();
}

// Hooks may be left unset, and calling an empty std::function throws. Hooks that take arguments or
// return a value are tested where they are called.
template <typename F> void call(const std::function<F>& hook) {
    if (hook) hook();
}

QString zeroTerminated(const uint8_t* data, int n) {
    // The text ends at the first zero byte, or after n bytes when there is none. A negative n from
    // a failed reception counts as 0 and gives an empty text.
    const uint8_t* end = std::find(data, data + std::max(n, 0), uint8_t(0));
    return FromCp1250(reinterpret_cast<const char*>(data), int(end - data));
}

// Codes without a payload.
Komunikacja::CommandStep bare(uint8_t code, std::function<StepEnd(Komunikacja&, const CommandRequest&)> reply = {}) {
    // The build function returns the message length. When `reply` is left out, the step gets an
    // empty reply function, which is how the codes without an answer are set up.
    Komunikacja::CommandStep s;
    s.build = [code](Komunikacja&, const CommandRequest&, Message& m) {
        m[0] = code;
        return 1;
    };
    s.reply = std::move(reply);
    return s;
}

// Codes whose payload is the low byte of the parameter.
Komunikacja::CommandStep withParameter(uint8_t code, std::function<StepEnd(Komunikacja&, const CommandRequest&)> reply = {}) {
    Komunikacja::CommandStep s;
    s.build = [code](Komunikacja&, const CommandRequest& r, Message& m) {
        m[0] = code;
        // Only the low byte travels: a parameter of 300 is sent as 44, and -1 as 255.
        m[1] = uint8_t(r.parameter);
        return 2;
    };
    s.reply = std::move(reply);
    return s;
}

// Codes whose payload is a fixed-size argument block.
Komunikacja::CommandStep withBlock(uint8_t code, size_t size, std::function<StepEnd(Komunikacja&, const CommandRequest&)> reply = {},
                                   std::function<void(Komunikacja&)> before = {}) {
    Komunikacja::CommandStep s;
    s.build = [code, size, before](Komunikacja& k, const CommandRequest& r, Message& m) {
        // Runs while the message is being built, so a progress display started here is up before
        // the request goes out.
        if (before) before(k);
        return putPayload(m, code, argsOf(r, size));
    };
    s.reply = std::move(reply);
    return s;
}

// The buttons of these codes do nothing on a remote link: the panel cannot be asked to
// send a test message through the connection it is using.
bool refusedOnRemote(Komunikacja& k) {
    // The refusal is reported here, so a build function that gets true only has to return 0.
    if (!k.state().remoteSession) return false;
    fail(k, TrId("MSG_cmd_not_on_remote"));
    return true;
}

StepEnd simpleWord(Komunikacja& k, int seconds, int32_t expected, const QString& good, const QString& bad) {
    // Both outcomes return AfterStep; a refused command changes the message, not the course of the
    // pass. Steps with cleanup of their own ignore the result and return AfterStep after it.
    if (waitWord(k, seconds, expected)) succeed(k, good);
    else fail(k, bad);
    return StepEnd::AfterStep;
}

} // namespace

// ---- the table ------------------------------------------------------------------------------------

void InstallCommandTable(Komunikacja& thread, CommandTable& table) {
    // The steps capture this pointer, so the table must outlive their use on the thread. Hooks,
    // timings and data are read through it when a step runs, so a hook set after installation
    // still takes effect.
    CommandTable* tab = &table;

    // startRead and startWrite are called from build functions, so the cursor and the progress
    // display change before the request is sent.
    auto startRead = [](Komunikacja& k) {
        k.window().SetWaitCursor(true);
        k.window().StartReadProgress();
    };
    auto startWrite = [](Komunikacja& k) {
        k.window().SetWaitCursor(true);
        k.window().StartWriteProgress();
    };

    // 4: event log.
    {
        auto s = withParameter(CmdReadEvents, [tab](Komunikacja& k, const CommandRequest&) {
            // The list is refreshed only when the read succeeded and brought at least one event.
            // The progress display stops either way.
            if (ReadEventLog(k, tab->data.events) && tab->data.events.count != 0) call(tab->hooks.RefreshEventList);
            k.window().StopProgress();
            return StepEnd::AfterStep;
        });
        // Takes a copy of the build function before s.build is replaced; the wrapper starts the
        // display and then calls this copy for the actual message.
        auto build = s.build;
        s.build = [build, startRead](Komunikacja& k, const CommandRequest& r, Message& m) {
            startRead(k);
            return build(k, r, m);
        };
        thread.setStep(CmdReadEvents, s);
    }

    // 5: clear the event log.
    thread.setStep(CmdClearEvents, bare(CmdClearEvents, [](Komunikacja& k, const CommandRequest&) {
                       // Word 1 within the 3-second wait confirms the deletion; any other word and
                       // no word at all both give the failure text.
                       return simpleWord(k, 3, 1, TrId("MSG_events_cleared"), TrId("MSG_events_clear_failed"));
                   }));

    // 7: module bus scan.
    thread.setStep(CmdScanModules, withParameter(CmdScanModules, [tab](Komunikacja& k, const CommandRequest&) {
                       auto& h = tab->hooks;
                       // The scan colour is put back to ActivityRest after the result is known, on
                       // success and failure alike; keep a single exit or restore it on each new
                       // one.
                       if (h.SetActivityColour) h.SetActivityColour(ActivityScan);
                       k.window().SetWaitCursor(true);
                       k.ShowThreadMessage(Ids(595));
                       // The answer is read only after this delay. The length comes from the
                       // table's timings, so it can be changed without touching the step.
                       k.pause(tab->timings.scanDelayMs);
                       // A short answer leaves the table as it was: half a table would
                       // show modules that are not there.
                       std::array<uint8_t, ModuleScanSize> scan{};
                       const int n = receive(k, scan.data(), ModuleScanSize);
                       // The block is received into a local array and replaces moduleScan only at
                       // its full size. The refresh hook runs after the copy, so it sees the new
                       // table.
                       if (n == ModuleScanSize) {
                           tab->data.moduleScan = scan;
                           succeed(k, Ids(596));
                           k.window().StopProgress();
                           call(h.RefreshScanWindow);
                       } else {
                           fail(k, Ids(597));
                           k.window().StopProgress();
                       }
                       if (h.SetActivityColour) h.SetActivityColour(ActivityRest);
                       k.window().SetWaitCursor(false);
                       return StepEnd::AfterStep;
                   }));

    // 13: set the clock.
    {
        Komunikacja::CommandStep s;
        s.build = [startWrite](Komunikacja& k, const CommandRequest& r, Message& m) {
            startWrite(k);
            // A window queues no bytes and the computer's time is taken now; a fixed
            // moment can be queued as its 8 bytes.
            std::vector<uint8_t> payload(r.arguments);
            // Any size other than 8 is replaced, not padded or cut: seven queued bytes also lead
            // to the computer's time.
            if (payload.size() != 8) {
                const ClockRecord c = BuildClockRecord(QDateTime::currentDateTime());
                payload.assign(c.begin(), c.end());
            }
            return putPayload(m, CmdSetClock, payload);
        };
        s.reply = [](Komunikacja& k, const CommandRequest&) {
            if (waitWord(k, 2, 1)) succeed(k, Ids(590));
            else fail(k, TrId("MSG_clock_failed"));
            k.window().SetWaitCursor(false);
            k.window().StopProgress();
            return StepEnd::AfterStep;
        };
        thread.setStep(CmdSetClock, s);
    }

    // 15: test e-mail.
    {
        Komunikacja::CommandStep s;
        s.build = [](Komunikacja& k, const CommandRequest&, Message& m) {
            // 0 stands for no message; refusedOnRemote has already told the user why.
            if (refusedOnRemote(k)) return 0;
            // The text is fixed, so arguments queued with this code have no effect.
            return putPayload(m, CmdTestEmail, TextFieldArgs(QStringLiteral("E-mail test"), TextCommandField));
        };
        s.reply = [](Komunikacja& k, const CommandRequest&) {
            k.window().SetWaitCursor(true);
            return simpleWord(k, 20, 1, TrId("IDS_86a"), TrId("IDS_588a"));
        };
        thread.setStep(CmdTestEmail, s);
    }

    // 16, 17: diagnostic mode.
    thread.setStep(CmdDiagnosticsOn, bare(CmdDiagnosticsOn, [tab](Komunikacja& k, const CommandRequest&) {
                       // Only switching on has a hook for failure: ClearDiagnosticSwitch lets the
                       // window take back a switch the panel did not confirm.
                       if (waitWord(k, 3, 1)) {
                           succeed(k, Ids(585));
                       } else {
                           fail(k, TrId("MSG_diagnostics_failed"));
                           call(tab->hooks.ClearDiagnosticSwitch);
                       }
                       return StepEnd::AfterStep;
                   }));
    thread.setStep(CmdDiagnosticsOff, bare(CmdDiagnosticsOff, [](Komunikacja& k, const CommandRequest&) {
                       return simpleWord(k, 3, 1, Ids(586), TrId("MSG_diagnostics_failed"));
                   }));

    // 18: SIM PIN.
    thread.setStep(CmdSetSimPin, bare(CmdSetSimPin, [](Komunikacja& k, const CommandRequest&) {
                       // The request is the code byte alone, so no PIN travels with this command.
                       return simpleWord(k, 10, 1, Ids(589), TrId("MSG_sim_pin_failed"));
                   }));

    // 19 and 27: test SMS; the monitoring test travels as a test SMS.
    auto smsReply = [](Komunikacja& k, const CommandRequest&) { return simpleWord(k, 20, 1, Ids(86), Ids(588)); };
    {
        Komunikacja::CommandStep s;
        s.build = [](Komunikacja& k, const CommandRequest& r, Message& m) {
            if (refusedOnRemote(k)) return 0;
            // The field has TextCommandField bytes whatever was queued: a shorter text is padded
            // with zeros, a longer one is cut.
            return putPayload(m, uint8_t(CmdTestSms), argsOf(r, TextCommandField));
        };
        s.reply = smsReply;
        thread.setStep(CmdTestSms, s);
        // Only the build function is replaced; s keeps smsReply, so both codes share the same wait
        // and the same messages.
        s.build = [](Komunikacja& k, const CommandRequest& r, Message& m) {
            if (refusedOnRemote(k)) return 0;
            MonitoringTestSmsText text{};
            // `text` starts as zeros and takes the smaller of the two sizes, so short arguments
            // stay padded and long ones are cut. The test keeps a null data() away from memcpy.
            if (!r.arguments.empty()) std::memcpy(text.data(), r.arguments.data(), std::min(text.size(), r.arguments.size()));
            const auto request = BuildMonitoringTestSmsRequest(text);
            // The built request is copied from m[0] on, so its own first byte serves as the code
            // byte and none is set here.
            std::memcpy(m.data(), request.data(), request.size());
            return int(request.size());
        };
        thread.setStep(CmdMonitoringTestSms, s);
    }

    // 21: keyfob receiver.
    thread.setStep(CmdKeyfobReceiver, withBlock(CmdKeyfobReceiver, KeyfobCommandArgsSize, [](Komunikacja& k, const CommandRequest&) {
                       k.window().StartWriteProgress();
                       // The result is dropped because the progress display still has to be
                       // stopped; the user has already been told the outcome.
                       simpleWord(k, 10, 48, Ids(1008), Ids(592));
                       k.window().StopProgress();
                       return StepEnd::AfterStep;
                   }, startWrite));

    // 22: radio hub request.
    {
        Komunikacja::CommandStep s;
        s.build = [startWrite](Komunikacja& k, const CommandRequest& r, Message& m) {
            const auto& a = r.arguments;
            // a[0] is the request's length counting itself. The size test must come first, since
            // a[0] cannot be read from an empty vector; together the tests guarantee that a[1]
            // exists and that a[0] bytes can be copied.
            if (a.size() < 2 || a[0] < 2 || a.size() < a[0]) return 0;
            startWrite(k);
            // With a[0] = 5 the message is the code and five bytes, 6 in all. A backup block
            // queued behind them is not part of it; the reply step sends that separately.
            std::memcpy(m.data() + 1, a.data(), a[0]);
            m[0] = CmdHubRequest;
            return 1 + int(a[0]);
        };
        s.reply = [tab](Komunikacja& k, const CommandRequest& r) {
            auto& d = tab->data;
            // Relies on the build function having accepted the request, which guarantees at least
            // two argument bytes.
            const uint8_t hubCommand = r.arguments[1];
            // Cleared because the switch below may match no case; the text of an earlier command
            // would then be shown again.
            k.statusText.clear();
            // The backup starts right behind the request, at offset arguments[0]. It goes out
            // before the status word is awaited, so the word below is read after both transfers.
            if (hubCommand == HubWriteBackup && r.arguments.size() >= size_t(r.arguments[0]) + HubBackupSize) {
                if (send(k, r.arguments.data() + r.arguments[0], HubBackupSize) > 0) {
                    k.window().InfoBeep();
                    k.statusText = TrId("MSG_hub_backup_sent");
                }
            }
            // Each hub command needs the word 48 first. Without it no answer is read, and
            // hubAnswer keeps what it held.
            if (!waitWord(k, 5, 48)) {
                fail(k, TrId("MSG_hub_write_failed"));
                k.window().StopProgress();
                return StepEnd::AfterStep;
            }
            if (hubCommand == HubReadBackup) {
                std::array<uint8_t, HubBackupSize> backup{};
                // There are three outcomes: a full block is stored and passed to SaveHubBackup, a
                // shorter one including 0 bytes is reported as incomplete, and a negative result
                // goes on to the ordinary answer below.
                const int n = receive(k, backup.data(), HubBackupSize);
                if (n == HubBackupSize) {
                    d.hubBackup = backup;
                    succeed(k, TrId("MSG_hub_backup_received"));
                    k.window().StopProgress();
                    k.pause(tab->timings.hubBackupPauseMs);
                    if (tab->hooks.SaveHubBackup) tab->hooks.SaveHubBackup(d.hubBackup);
                    k.window().StopProgress();
                    return StepEnd::AfterStep;
                }
                // A short backup is no backup: writing it to a file would restore a
                // damaged hub later.
                if (n >= 0) {
                    fail(k, TrId("MSG_hub_backup_incomplete"));
                    k.window().StopProgress();
                    return StepEnd::AfterStep;
                }
            }
            const int n = receive(k, d.hubAnswer.data(), RequestBufferSize);
            // A failed reception is recorded as length 0, so the stored length is never negative.
            d.hubAnswerLength = std::max(n, 0);
            if (n <= 0) {
                // A backup read that brought neither the block nor an answer failed.
                if (hubCommand == HubReadBackup) fail(k, TrId("MSG_hub_backup_incomplete"));
                k.window().StopProgress();
                return StepEnd::AfterStep;
            }
            k.window().InfoBeep();
            // The first byte is a character, not a number: '3' is 51. Any other value leaves
            // statusText as it is, which keeps the backup-sent text set above.
            switch (d.hubAnswer[0]) {
            case '3': k.statusText = TrId("MSG_hub_mac_read"); break;
            case '4': k.statusText = TrId("MSG_hub_settings_read"); break;
            case '5': k.statusText = TrId("MSG_hub_settings_saved"); break;
            default: break;
            }
            // The copy is made before DecodeHubStatus is called, so the hook finds the new answer
            // in hubStatusCopy.
            std::memcpy(d.hubStatusCopy.data(), d.hubAnswer.data(), HubStatusCopied);
            k.ShowThreadMessage(k.statusText);
            call(tab->hooks.DecodeHubStatus);
            k.window().StopProgress();
            return StepEnd::AfterStep;
        };
        thread.setStep(CmdHubRequest, s);
    }

    // 24: older radio module.
    thread.setStep(CmdOldRadioRequest, withBlock(CmdOldRadioRequest, 24, [](Komunikacja& k, const CommandRequest& r) {
                       k.window().StartWriteProgress();
                       if (waitWord(k, 10, 48)) {
                           k.window().InfoBeep();
                           // The text is chosen by the first argument byte, the same byte the
                           // request carried; -1 covers a request queued without arguments.
                           k.ShowThreadMessage(OldRadioConfirmationText(r.arguments.empty() ? -1 : r.arguments[0]));
                       } else {
                           fail(k, Ids(592));
                       }
                       k.window().StopProgress();
                       return StepEnd::AfterStep;
                   }, startWrite));

    // 25: SMS simulator.
    {
        Komunikacja::CommandStep s;
        s.build = [](Komunikacja& k, const CommandRequest& r, Message& m) {
            k.window().StartWriteProgress();
            return putPayload(m, CmdSimulatedSms, argsOf(r, SimulatedSmsField));
        };
        s.reply = [tab](Komunikacja& k, const CommandRequest&) {
            std::vector<uint8_t> buffer(1024, 0);
            // Up to three receptions are tried, and only a negative result leads to the next. Zero
            // bytes count as an answer and append an empty text; after three failures nothing is
            // appended and no beep sounds.
            for (int attempt = 0; attempt < 3; ++attempt) {
                const int n = receive(k, buffer.data(), 1024);
                if (n >= 0) {
                    if (tab->hooks.AppendSmsBox) tab->hooks.AppendSmsBox(zeroTerminated(buffer.data(), n));
                    k.window().InfoBeep();
                    break;
                }
            }
            k.window().StopProgress();
            return StepEnd::AfterStep;
        };
        thread.setStep(CmdSimulatedSms, s);
    }

    // Codes after which the panel sends nothing back.
    thread.setStep(CmdSaveModules, bare(CmdSaveModules));
    thread.setStep(CmdOpenBolt, bare(CmdOpenBolt));
    thread.setStep(CmdOutputOn, withParameter(CmdOutputOn));
    thread.setStep(CmdOutputOff, withParameter(CmdOutputOff));
    // Block codes go out at their fixed size even when a window queued fewer bytes; the rest is
    // zeros.
    thread.setStep(CmdShutterControl, withBlock(CmdShutterControl, ShutterCommandArgsSize));
    thread.setStep(CmdCalibrateShutters, withBlock(CmdCalibrateShutters, 2));
    thread.setStep(CmdNfcTag, withBlock(CmdNfcTag, NfcCommandArgsSize));
    thread.setStep(CmdNfcRelay, withParameter(CmdNfcRelay));
    thread.setStep(CmdDeletePairedPhones, withParameter(CmdDeletePairedPhones));

    // 29: change the master code.
    thread.setStep(CmdChangeMasterCode, withBlock(CmdChangeMasterCode, 2 * MasterCodeField, [](Komunikacja& k, const CommandRequest&) {
                       // The request always has two fields, the current code and then the new one.
                       // A single queued field would send zeros as the new code.
                       return simpleWord(k, 2, 1, TrId("MSG_master_code_changed"), TrId("MSG_master_code_failed"));
                   }));

    // 30: reset the user codes.
    thread.setStep(CmdResetUserCodes, withBlock(CmdResetUserCodes, 0, [tab](Komunikacja& k, const CommandRequest&) {
                       // The window's copy goes only once the panel has deleted its codes.
                       if (waitWord(k, 2, 1)) {
                           call(tab->hooks.UserCodesDeleted);
                           succeed(k, Ids(593));
                       } else {
                           fail(k, Ids(594));
                       }
                       // Ends the display that the function given as `before` started during the
                       // build. The block size 0 means that only the code byte is sent.
                       k.window().StopProgress();
                       return StepEnd::AfterStep;
                   }, [](Komunikacja& k) { k.window().StartWriteProgress(); }));

    // 35: ping test, answered only by an LTE panel.
    thread.setStep(CmdPingTest, bare(CmdPingTest, [tab](Komunikacja& k, const CommandRequest&) {
                       // Leaving before the reception spares other panels the delay and the wait
                       // for an answer that does not come.
                       if (!k.state().ltePanel) return StepEnd::AfterStep;
                       k.window().SetWaitCursor(true);
                       k.pause(tab->timings.pingDelayMs);
                       std::vector<uint8_t> buffer(4096, 0);
                       const int n = receive(k, buffer.data(), 4096);
                       // The buffer holds 4096 bytes, but an answer above 1000 is treated as a
                       // failure. An empty answer passes and appends an empty text.
                       if (n >= 0 && n <= 1000) {
                           tab->data.modemInfoText = zeroTerminated(buffer.data(), n);
                           if (tab->hooks.AppendNetMonitor) tab->hooks.AppendNetMonitor(tab->data.modemInfoText);
                           k.window().InfoBeep();
                       } else {
                           if (tab->hooks.AppendNetMonitor) tab->hooks.AppendNetMonitor(Ids(4));
                           k.window().ErrorBeep();
                       }
                       k.window().SetWaitCursor(false);
                       return StepEnd::AfterStep;
                   }));

    // 38: test call.
    thread.setStep(CmdCallTest, bare(CmdCallTest, [](Komunikacja& k, const CommandRequest&) {
                       k.window().SetWaitCursor(true);
                       return simpleWord(k, 30, 1, Ids(535), Ids(536));
                   }));

    // 39: firmware information.
    thread.setStep(CmdCheckFirmware, withParameter(CmdCheckFirmware, [tab](Komunikacja& k, const CommandRequest&) {
                       std::vector<uint8_t> info(FirmwareInfoMax, 0);
                       int n = -1;
                       // n stays -1 when the word 2 does not come, so the test below covers a
                       // missing word, a failed or empty reception and a block that starts with a
                       // zero byte.
                       if (waitWord(k, 30, 2)) n = receive(k, info.data(), FirmwareInfoMax);
                       if (n > 0 && info[0] != 0) {
                           // Trimmed to the received length before it is stored, so neither the
                           // table's copy nor the hook gets the padding.
                           info.resize(size_t(n));
                           tab->data.firmwareInfo = info;
                           if (tab->hooks.ShowFirmwareInfo) tab->hooks.ShowFirmwareInfo(info);
                           k.window().InfoBeep();
                       } else {
                           k.window().ErrorBeep();
                           if (tab->hooks.AppendFirmwareInfo) tab->hooks.AppendFirmwareInfo(Ids(587));
                       }
                       k.window().SetWaitCursor(false);
                       return StepEnd::AfterStep;
                   }));

    // 40: remote firmware update. Once the panel accepted it, it restarts with the new
    // firmware: the pass ends and the next one handshakes again.
    thread.setStep(CmdUpdateFirmware, withParameter(CmdUpdateFirmware, [tab](Komunikacja& k, const CommandRequest&) {
                       // At 180 seconds this is the longest wait of the table. Clearing
                       // `connected` and returning NoAfterStep belong together: the panel is
                       // restarting, so the session must not simply carry on.
                       if (waitWord(k, 180, 2)) {
                           k.connected = false;
                           call(tab->hooks.FirmwareUpdateProgress);
                           return StepEnd::NoAfterStep;
                       }
                       k.window().ErrorBeep();
                       if (tab->hooks.AppendFirmwareInfo) tab->hooks.AppendFirmwareInfo(Ids(605));
                       // Only the failure path hides the busy display; after an accepted update
                       // FirmwareUpdateProgress is called instead.
                       call(tab->hooks.HideUpdateBusy);
                       return StepEnd::AfterStep;
                   }));

    // 41: voice file: the request names length and file; the file follows in parts.
    {
        Komunikacja::CommandStep s;
        s.build = [](Komunikacja&, const CommandRequest& r, Message& m) {
            // The arguments are a 16-bit length, the name field and the file. This size is needed
            // before the length can be read, and the exact total checked next is what lets the
            // reply step read `length` bytes behind the name.
            if (r.arguments.size() < size_t(2 + VoiceNameField)) return 0;
            const size_t length = getU16(r.arguments.data());
            if (length == 0 || r.arguments.size() != 2 + VoiceNameField + length) return 0;
            std::memcpy(m.data() + 1, r.arguments.data(), 2 + VoiceNameField);
            m[0] = CmdSendVoiceFile;
            // The request ends after the name; the file bytes stay in the arguments for the reply
            // step.
            return 1 + 2 + VoiceNameField;
        };
        s.reply = [tab](Komunikacja& k, const CommandRequest& r) {
            auto colour = [&](uint32_t c) {
                if (tab->hooks.SetActivityColour) tab->hooks.SetActivityColour(c);
            };
            colour(ActivityVoice);
            const uint8_t* file = r.arguments.data() + 2 + VoiceNameField;
            const int length = getU16(r.arguments.data());
            for (int offset = 0; offset < length; offset += VoicePartSize) {
                // The last part may be shorter: a file one byte longer than VoicePartSize goes out
                // as one full part and one part of a single byte.
                const int part = std::min(VoicePartSize, length - offset);
                // The first part that fails ends the transfer. This early return has to restore
                // the colour itself.
                if (send(k, file + offset, part) <= 0) {
                    fail(k, TrId("MSG_voice_send_failed"));
                    colour(ActivityRest);
                    return StepEnd::AfterStep;
                }
                // A shorter last part is not followed by a pause. When the length is an exact
                // multiple of VoicePartSize, the last part is full and is followed by one too.
                if (part == VoicePartSize) k.pause(tab->timings.voicePartPauseMs);
            }
            colour(ActivityRest);
            // No status word is awaited for the file, so this message says that every part was
            // sent, not that the panel confirmed it.
            succeed(k, TrId("MSG_voice_sent"));
            return StepEnd::AfterStep;
        };
        thread.setStep(CmdSendVoiceFile, s);
    }

    // 43: touch panel.
    thread.setStep(CmdTouchPanel, withBlock(CmdTouchPanel, PanelCommandArgsSize, [](Komunikacja& k, const CommandRequest&) {
                       // The outcome is given by the beep alone; no text is shown.
                       if (waitWord(k, 2, 48)) k.window().InfoBeep();
                       else k.window().ErrorBeep();
                       return StepEnd::AfterStep;
                   }));

    // 46: restart the modem.
    thread.setStep(CmdRestartModem, bare(CmdRestartModem, [](Komunikacja& k, const CommandRequest&) {
                       return simpleWord(k, 10, 1, Ids(602), TrId("MSG_modem_restart_failed"));
                   }));

    // 49: service mode. A switch the panel did not confirm goes back.
    {
        auto s = withParameter(CmdServiceMode, [tab](Komunikacja& k, const CommandRequest& r) {
            if (!waitWord(k, 1, 1)) {
                fail(k, TrId("MSG_service_mode_failed"));
                // The hook receives the state that was asked for and not reached: parameter 1
                // passes true. It tests the low byte because that is what was sent.
                if (tab->hooks.RevertServiceSwitch) tab->hooks.RevertServiceSwitch(uint8_t(r.parameter) != 0);
            }
            // The pause and the end of the progress display follow on both outcomes.
            k.pause(tab->timings.servicePauseMs);
            k.window().StopProgress();
            return StepEnd::AfterStep;
        });
        // Wrapped like the event log step: the copy builds the message once the progress display
        // has started.
        auto build = s.build;
        s.build = [build](Komunikacja& k, const CommandRequest& r, Message& m) {
            k.window().StartWriteProgress();
            return build(k, r, m);
        };
        thread.setStep(CmdServiceMode, s);
    }

    // 70: restart the network module.
    thread.setStep(CmdRestartNetworkModule, bare(CmdRestartNetworkModule, [](Komunikacja& k, const CommandRequest&) {
                       return simpleWord(k, 10, 1, Ids(581), TrId("MSG_network_restart_failed"));
                   }));

    // 72: read the user codes.
    thread.setStep(CmdReadUserCodes, withBlock(CmdReadUserCodes, MasterCodeField, [tab](Komunikacja& k, const CommandRequest&) {
                       TransferLayer* t = k.transfer();
                       // waitWord would hide the difference between the word 0 and no word, and
                       // the two need different messages. Without a transfer layer -1 leads to the
                       // general failure text.
                       const int32_t word = t ? t->WaitStatusWord(2) : -1;
                       if (word != 1) {
                           // The panel answers 0 to a master code that is not its own.
                           fail(k, TrId(word == 0 ? "MSG_user_codes_wrong_master" : "MSG_user_codes_read_failed"));
                           return StepEnd::AfterStep;
                       }
                       std::array<uint8_t, UserCodeBlockSize> block{};
                       const int n = receive(k, block.data(), UserCodeBlockSize);
                       // Only a whole block replaces the codes: a short one would wipe users.
                       if (n == UserCodeBlockSize) {
                           // The table's copy is replaced before RefreshUserCodes is called, so
                           // the hook reads the new codes.
                           tab->data.userCodes = block;
                           k.statusText = TrId("MSG_user_codes_read");
                           k.window().InfoBeep();
                           call(tab->hooks.RefreshUserCodes);
                           k.ShowThreadMessage(k.statusText);
                       } else {
                           fail(k, TrId("MSG_user_codes_read_failed"));
                       }
                       return StepEnd::AfterStep;
                   }));

    // 73: write the user codes; the grid is read only once the panel took the master code.
    thread.setStep(CmdWriteUserCodes, withBlock(CmdWriteUserCodes, MasterCodeField, [tab](Komunikacja& k, const CommandRequest&) {
                       bool ok = false;
                       if (waitWord(k, 2, 1)) {
                           // Without the hook the codes already in the table are sent. With it,
                           // the grid's codes replace the table's copy before the send, so they
                           // stay there even if the send fails.
                           if (tab->hooks.GridToUserCodes) tab->data.userCodes = tab->hooks.GridToUserCodes();
                           ok = send(k, tab->data.userCodes.data(), UserCodeBlockSize) > 0;
                       }
                       // ok is false both when the master code was not confirmed and when the send
                       // failed; the two share one message.
                       if (ok) succeed(k, TrId("MSG_user_codes_written"));
                       else fail(k, TrId("MSG_user_codes_write_failed"));
                       return StepEnd::AfterStep;
                   }));

    // 74: read one touch panel's screens.
    {
        Komunikacja::CommandStep s;
        s.build = [](Komunikacja& k, const CommandRequest& r, Message& m) {
            // arguments[0] later becomes an offset into the table's screens, so it must lie below
            // ScreenSetCount. The flag in arguments[1] is not sent; the reply step uses it to
            // choose the decoded size.
            if (r.arguments.empty() || r.arguments[0] >= ScreenSetCount) return 0;
            k.window().SetWaitCursor(true);
            m[0] = CmdReadScreens;
            m[1] = r.arguments[0];
            m[2] = 1;
            return 3;
        };
        s.reply = [tab](Komunikacja& k, const CommandRequest& r) {
            k.window().StartReadProgress();
            std::vector<uint8_t> buffer(4096, 0);
            // The block is read only after the word 48. A missing word gives -1 and takes the same
            // path as an empty or failed reception.
            const int n = waitWord(k, 10, 48) ? receive(k, buffer.data(), 4096) : -1;
            if (n <= 0) {
                fail(k, Ids(567));
                k.window().StopProgress();
                return StepEnd::AfterStep;
            }
            // The answer starts with the 16-bit length of the compressed data. An answer of one
            // byte is too short to hold it, and -1 makes the check below fail.
            const int length = n >= 2 ? getU16(buffer.data()) : -1;
            const bool large = r.arguments.size() > 1 && r.arguments[1] != 0;
            // Decoded into a scratch set first: a damaged answer leaves the editor's
            // screens as they were.
            std::vector<uint8_t> set(ScreenSetSize, 0);
            uint32_t capacity = large ? ScreenSetSize : SmallScreenSetSize;
            // The stated length must fit into what arrived: of 100 received bytes at most 98 can
            // be data. This is tested before LzjbDecompress runs, so it is not started on a length
            // beyond the answer.
            const bool good = length >= 0 && length <= n - 2 &&
                              LzjbDecompress(buffer.data() + 2, set.data(), uint32_t(length), capacity) == LzjbOk;
            if (good) {
                // Slots are ScreenSetSize apart for large and small panels alike, so panel 1
                // starts at ScreenSetSize whatever its size. The refresh hook comes after the
                // copy.
                std::memcpy(tab->data.screens.data() + size_t(r.arguments[0]) * ScreenSetSize, set.data(), capacity);
                call(tab->hooks.RefreshScreenConfig);
                succeed(k, Ids(566));
            } else {
                k.ShowThreadMessage(TrId("MSG_screens_read_failed"));
            }
            k.window().StopProgress();
            return StepEnd::AfterStep;
        };
        thread.setStep(CmdReadScreens, s);
    }

    // 75: write one touch panel's screens.
    {
        Komunikacja::CommandStep s;
        s.build = [](Komunikacja& k, const CommandRequest& r, Message& m) {
            // The arguments are the panel, a 16-bit length and the compressed data. Three bytes
            // are needed to read the length, and the total must match it exactly because the reply
            // step sends that many bytes from offset 3.
            if (r.arguments.size() < 3 || r.arguments[0] >= ScreenSetCount) return 0;
            const size_t length = getU16(r.arguments.data() + 1);
            if (length == 0 || length > size_t(CompressBufferSize) || r.arguments.size() != 3 + length) return 0;
            k.window().SetWaitCursor(true);
            // The request is 4 bytes: the code, the panel and the length. The compressed data
            // follows as a transfer of its own.
            std::memcpy(m.data() + 1, r.arguments.data(), 3);
            m[0] = CmdWriteScreens;
            return 4;
        };
        s.reply = [](Komunikacja& k, const CommandRequest& r) {
            k.window().StartWriteProgress();
            // The data goes out before the status word is awaited; the word 48 then decides which
            // message is shown.
            send(k, r.arguments.data() + 3, int(getU16(r.arguments.data() + 1)));
            simpleWord(k, 10, 48, Ids(543), Ids(555));
            k.window().StopProgress();
            return StepEnd::AfterStep;
        };
        thread.setStep(CmdWriteScreens, s);
    }

    // 76: module bus statistics.
    thread.setStep(CmdBusDiagnostics, withParameter(CmdBusDiagnostics, [tab](Komunikacja& k, const CommandRequest& r) {
                       // Only a parameter whose low byte is 0 has an answer to read. For the
                       // others the step just restores the cursor, and an empty or failed
                       // reception shows nothing.
                       if (uint8_t(r.parameter) == 0) {
                           std::vector<uint8_t> buffer(1000, 0);
                           const int n = receive(k, buffer.data(), 1000);
                           if (n > 0) {
                               k.statusText = zeroTerminated(buffer.data(), n);
                               if (tab->hooks.ShowBusDiagnostics) tab->hooks.ShowBusDiagnostics(k.statusText);
                               k.window().InfoBeep();
                           }
                       }
                       k.window().SetWaitCursor(false);
                       return StepEnd::AfterStep;
                   }));

    // 77: I/O gateway.
    thread.setStep(CmdIoModule, withBlock(CmdIoModule, IoModuleCommandArgsSize, [](Komunikacja& k, const CommandRequest& r) {
                       k.window().StartWriteProgress();
                       if (waitWord(k, 10, 48)) {
                           k.window().InfoBeep();
                           // argsOf pads to two bytes, so a[0] and a[1] can be read even when
                           // fewer were queued; a missing second byte counts as 0, which gives the
                           // learn-off text for IoLearnMode.
                           const auto a = argsOf(r, 2);
                           if (a[0] == IoSendSettings) k.statusText = TrId("MSG_io_settings_sent");
                           else if (a[0] == IoLearnMode) k.statusText = TrId(a[1] ? "MSG_io_learn_on" : "MSG_io_learn_off");
                           else if (a[0] == IoDelete) k.statusText = TrId(a[1] == IoDeleteAll ? "MSG_io_deleted_all" : "MSG_io_deleted_one");
                           k.ShowThreadMessage(k.statusText);
                       } else {
                           fail(k, Ids(592));
                       }
                       k.window().StopProgress();
                       return StepEnd::AfterStep;
                   }, startWrite));

    // Codes without a step go out as their code byte (and nothing is read after them).
}

} // namespace kyr

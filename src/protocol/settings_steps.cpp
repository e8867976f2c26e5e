#include "protocol/settings_steps.h"

#include <cstring>
#include <memory>

#include "image/bytes.h"
#include "image/crc16.h"
#include "image/texts.h"
#include "protocol/commands.h"
#include "protocol/komunikacja.h"
#include "protocol/settings_transfer.h"

namespace kyr {

namespace {

using StepEnd = Komunikacja::StepEnd;

// "... (%1/3)" with the bank number; a text table without the entry still shows the count.
QString bankText(const char* id, int bank) {
    const QString text = Tr(QString::fromLatin1(id));
    return text.contains(QLatin1String("%1")) ? text.arg(bank) : text + QStringLiteral(" (%1/3)").arg(bank);
}

void endOfTransfer(Komunikacja& k) {
    k.window().StopProgress();
    k.window().SetWaitCursor(false);
    k.window().SetBusyIndicator(BusyColour::LightBlue, true);
}

StepEnd readReply(Komunikacja& k) {
    CommWindow& w = k.window();
    TransferLayer& t = *k.transfer();
    w.SetBusyIndicator(BusyColour::Green, true);
    // `settingsRead` is set by the window once the read has decoded: a refused or broken
    // read must not let a write go without the "not read yet" question.
    w.StartReadProgress();
    k.ShowThreadMessage(Ids(579));

    if (!k.flags().usesSingleFrames() && t.WaitStatusWord(k.timings().passwordWordSeconds) == 2) {
        k.ShowThreadMessage(Ids(580));
        w.ErrorBeep();
        endOfTransfer(k);
        return StepEnd::AfterStep;
    }

    w.StartReadProgress();
    SettingsReadResult result;
    result.image.assign(ImageSize, 0);
    uint8_t* image = result.image.data();
    uint8_t* header = image + HeaderOffsetInImage;
    const int h = t.ReceiveBlock(header, HeaderSize);
    bool good = h > 0 && HeaderCrcGood(header);
    // The first failure is the one reported: a bank that did not arrive is a failed
    // transfer, one that arrived and does not check is damaged.
    const char* failure = h > 0 ? nullptr : "MSG_read_header_missing";
    int badBank = 0;
    if (good) {
        std::vector<uint8_t>& reply = k.replyBuffer();
        for (int b = 0; b < BankCount; ++b) {
            k.ShowThreadMessage(bankText("MSG_read_progress", b + 1));
            // A failed bank does not stop the loop: the panel sends the others anyway.
            const int n = t.ReceiveBlock(reply.data(), BankSize);
            uint8_t* bank = image + BankOffsetInImage(b);
            const bool arrived = n > 0;
            bool incomplete = false, damaged = false;
            if (!arrived || !TakeCheckedBank(header, b, reply.data(), n, bank, &incomplete, &damaged)) {
                if (good) {
                    badBank = b + 1;
                    failure = !arrived     ? "MSG_read_bank_missing"
                              : damaged    ? "MSG_read_bank_damaged"
                              : incomplete ? "MSG_read_bank_short"
                                           : "MSG_read_bank_crc";
                }
                good = false;
            }
        }
    }
    if (good) {
        putU32(image, ImageSize);
        putU16(image + ImageCrcOffset, Crc16Xmodem(image, ImageCrcOffset));
        result.good = true;
        w.SettingsReadFinished(result);
    } else {
        k.ShowThreadMessage(Ids(582));
        if (badBank > 0) k.ShowThreadStatus(bankText(failure, badBank));
        else if (failure) k.ShowThreadStatus(Tr(QString::fromLatin1(failure)));
        w.ErrorBeep();
        result.image.clear();
        w.SettingsReadFinished(result);
    }
    endOfTransfer(k);
    return StepEnd::AfterStep;
}

StepEnd writeReply(Komunikacja& k, const SettingsWritePlan& plan) {
    CommWindow& w = k.window();
    TransferLayer& t = *k.transfer();
    w.SetBusyIndicator(BusyColour::Red, true);
    k.state().settingsRead = true;
    k.ShowThreadMessage(Ids(572));

    bool sent = true;
    for (int b = 0; b < BankCount && sent; ++b) {
        k.pause(k.timings().bankPauseMs);
        k.ShowThreadMessage(bankText("MSG_write_progress", b + 1));
        if (plan.modes[b] == BankUnchanged) continue;
        const std::vector<uint8_t>& bytes = plan.banks[b];
        if (t.SendBlock(bytes.data(), int32_t(bytes.size())) <= 0) sent = false;
    }

    bool confirmed = false;
    std::array<uint8_t, 16> oldKey = t.transferKey();
    if (sent) {
        // The panel answers with the TCP/IP key just written.
        t.SetTransferKey(plan.newKey);
        k.pause(k.timings().confirmPauseMs);
        confirmed = t.WaitStatusWord(k.timings().confirmSeconds) == 1;
    }
    if (confirmed) {
        k.ShowThreadMessage(Ids(573));
        w.InfoBeep();
        k.state().forceFullWrite = false;
        if (plan.touchPanelsConfigured) {
            if (t.WaitStatusWord(k.timings().touchPanelSeconds) == 48) {
                k.ShowThreadMessage(Ids(574));
            } else {
                k.ShowThreadMessage(Ids(575));
                w.ErrorBeep();
                k.pause(k.timings().touchPanelErrorPauseMs);
                k.state().forceFullWrite = true;
                w.TouchPanelsWriteFailed();
            }
        }
    } else {
        // An unconfirmed write may not have reached the panel: keep talking with the
        // key the link had, so that the connection is not lost on a guess.
        t.SetTransferKey(oldKey.data());
        k.statusText = Ids(578);
        w.ErrorBeep();
        k.state().forceFullWrite = true;
    }
    w.SettingsWriteFinished(plan, confirmed);
    k.ShowThreadMessage(k.statusText);
    endOfTransfer(k);
    return StepEnd::AfterStep;
}

} // namespace

void InstallSettingsSteps(Komunikacja& thread) {
    Komunikacja::CommandStep read;
    read.build = [](Komunikacja& k, const CommandRequest&, std::vector<uint8_t>& m) {
        k.window().SetWaitCursor(true);
        if (k.state().remoteSession) k.window().StartReadProgress();
        const QByteArray password = k.window().CommPassword();
        m[0] = uint8_t(CmdReadSettings);
        std::memset(m.data() + 1, 0, 6);
        std::memcpy(m.data() + 1, password.constData(), size_t(std::min<qsizetype>(password.size(), 6)));
        return 7;
    };
    read.reply = [](Komunikacja& k, const CommandRequest&) { return readReply(k); };
    thread.setStep(CmdReadSettings, read);

    // The plan travels from the request to its reply step within one pass.
    auto plan = std::make_shared<SettingsWritePlan>();
    Komunikacja::CommandStep write;
    write.build = [plan](Komunikacja& k, const CommandRequest&, std::vector<uint8_t>& m) {
        k.window().SetWaitCursor(true);
        k.window().StartWriteProgress();
        *plan = k.window().PrepareSettingsWrite();
        if (!plan->send || plan->request.empty() || plan->request.size() > m.size()) {
            k.window().StopProgress();
            k.window().SetWaitCursor(false);
            return 0;
        }
        std::memcpy(m.data(), plan->request.data(), plan->request.size());
        return int(plan->request.size());
    };
    write.reply = [plan](Komunikacja& k, const CommandRequest&) { return writeReply(k, *plan); };
    thread.setStep(CmdWriteSettings, write);
}

} // namespace kyr

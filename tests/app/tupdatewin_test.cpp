// The firmware update window: the information reply, the two requests, and the update's
// progress counted on a timer while the window stays responsive.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/windows/tupdatewin.h"
#include "image/texts.h"
#include "protocol/alarms.h"
#include "protocol/commands.h"
#include "protocol/link_state.h"
#include "support/fake_command_sink.h"
#include "support/recording_feedback.h"

using namespace kyr;
using namespace kyr::test;

namespace {
// Builds a 152-byte firmware reply, all zeros except for three fields: the version in bytes 0 and
// 1, low byte first, the description from byte 8 and the date from byte 136. Nothing checks the
// lengths, so a description may take at most 128 bytes before it runs into the date, and a date at
// most 16.
std::vector<uint8_t> Reply(int32_t version, const char* description, const char* date) {
    std::vector<uint8_t> r(152, 0);
    r[0] = uint8_t(version);
    r[1] = uint8_t(version >> 8);
    std::memcpy(r.data() + 8, description, std::strlen(description));
    std::memcpy(r.data() + 136, date, std::strlen(date));
    return r;
}
} // namespace

TEST(FirmwareInfo, LinesOfAReply) {
    const auto lines = FirmwareInfoLines(Reply(23, "Poprawki", "2026-12-01"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(0), Tr(QStringLiteral("UPD_IDS_2")) + QStringLiteral("v2.3"));
    EXPECT_EQ(lines->at(1), Tr(QStringLiteral("UPD_IDS_3")) + QStringLiteral("2026-12-01"));
    EXPECT_EQ(lines->at(2), QStringLiteral("Poprawki"));
    // Versions 0 and 0x80 give no lines at all, so an empty result is how a caller learns there is
    // nothing to offer.
    EXPECT_FALSE(FirmwareInfoLines(Reply(0, "", "")));
    EXPECT_FALSE(FirmwareInfoLines(Reply(0x80, "", "")));
    // A short reply: only what arrived is read.
    auto shortReply = Reply(41, "abc", "");
    // Ten bytes end two bytes into the description at offset 8, so "abc" arrives as "ab" and the
    // date is missing altogether.
    shortReply.resize(10);
    const auto s = FirmwareInfoLines(shortReply);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->at(2), QStringLiteral("ab"));
}

TEST(Tupdatewin, CheckShowUpdateAndProgress) {
    Tupdatewin w;
    FakeCommandSink sink;
    LinkState state;
    // A value other than the default, so that finding 3 as the request's parameter below shows it
    // was taken from this state.
    state.panelLanguage = 3;
    RecordingFeedback feedback;
    w.attach(sink, nullptr, state, feedback);

    w.checkbutton->click();
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdCheckFirmware);
    EXPECT_EQ(sink.requests[0].parameter, 3);
    EXPECT_EQ(w.firmwareinfo->toPlainText(), Tr(QStringLiteral("UPD_IDS_0")));
    EXPECT_FALSE(w.makeremoteupdate->isEnabled());

    w.ShowFirmwareInfo(Reply(23, "Nowa", "2026-12-01"));
    EXPECT_TRUE(w.makeremoteupdate->isEnabled());
    EXPECT_TRUE(w.firmwareinfo->toPlainText().contains(QStringLiteral("v2.3")));
    // A reply without a usable version takes the update button away again. The good reply after it
    // is needed because click() does nothing on a disabled button.
    w.ShowFirmwareInfo(Reply(0x90, "", ""));
    EXPECT_FALSE(w.makeremoteupdate->isEnabled());
    w.ShowFirmwareInfo(Reply(23, "Nowa", "2026-12-01"));

    feedback.answer = false;
    w.makeremoteupdate->click();
    // The count is still the one from the check: a refused question sends no request.
    EXPECT_EQ(sink.requests.size(), 1u);
    feedback.answer = true;
    w.makeremoteupdate->click();
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[1].command, CmdUpdateFirmware);
    EXPECT_FALSE(w.makeremoteupdate->isEnabled());

    // The progress runs on a timer: the call returns at once and the window keeps working.
    w.setProgressStepMs(1);
    // The spy has to exist before the progress starts, or an early finish would be missed.
    QSignalSpy done(&w, &Tupdatewin::updateFinished);
    w.FirmwareUpdateProgress();
    // No event has been handled since the call, so the update must count as running from the call
    // itself. The wait below then runs the event loop that the timer needs.
    EXPECT_TRUE(w.updateRunning());
    EXPECT_TRUE(w.firmwareinfo->toPlainText().contains(Ids(260)));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(w.firmwareinfo->toPlainText().contains(Ids(284)));
    EXPECT_FALSE(w.updateadvprogress->isVisible());
    EXPECT_EQ(feedback.infoBeeps, 1);
}

// The information lines of every check in a run: the newest are kept, not all of them.
TEST(Tupdatewin, InformationKeepsItsNewestLines) {
    Tupdatewin w;
    // Three lines more than the limit, so L0, L1 and L2 must go: L3 becomes the first and the last
    // is numbered limit + 2.
    for (int i = 0; i < OnlineMemoLineLimit + 3; ++i) w.AppendLine(QStringLiteral("L%1").arg(i));
    const QStringList lines = w.firmwareinfo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), OnlineMemoLineLimit);
    EXPECT_EQ(lines.first(), QStringLiteral("L3"));
    EXPECT_EQ(lines.last(), QStringLiteral("L%1").arg(OnlineMemoLineLimit + 2));
}

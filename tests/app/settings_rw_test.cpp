// Settings read and write end to end: the main window with its pages, the communication
// thread and the panel simulator over a pseudo-terminal and loopback TCP.
#include <gtest/gtest.h>

#include <QFile>

#include "image/bytes.h"
#include "image/texts.h"
#include "support/screenshots.h"
#include "support/settings_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// The zone records as the simulator holds them.
QByteArray panelZoneName(const ImageBytes& image, int zone) {
    // The address is the start of the bank, plus the section's offset in it, plus 34 bytes for
    // each zone before the wanted one: zone 2 starts 68 bytes into the section.
    const SectionLocation at = FindImageSection(image.data() + HeaderOffsetInImage, "STREFY");
    // A missing section gives an empty name, which then fails the comparison with the expected
    // text.
    if (!at.found) return {};
    const uint8_t* p = image.data() + BankOffsetInImage(at.bank) + at.entry.offset + 34 * zone;
    // The name field is 21 bytes. The bounded length keeps a name that fills it without a
    // terminator from running into the rest of the record.
    return QByteArray(reinterpret_cast<const char*>(p), int(strnlen(reinterpret_cast<const char*>(p), 21)));
}

// Changes the caller's copy of the image; the simulator gets it through setImage. The whole field
// is zeroed first so that a shorter name leaves no tail of the old one, and the new name has to
// fit in 21 bytes.
void setPanelZoneName(ImageBytes& image, int zone, const char* name) {
    const SectionLocation at = FindImageSection(image.data() + HeaderOffsetInImage, "STREFY");
    uint8_t* p = image.data() + BankOffsetInImage(at.bank) + at.entry.offset + 34 * zone;
    std::memset(p, 0, 21);
    std::memcpy(p, name, std::strlen(name));
}

template <class R>
bool sameBytes(const R& a, const R& b) {
    return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

// The name becomes the end of the generated test's name, so it must be unique and made of
// characters GoogleTest accepts there.
struct SettingsReadCase {
    const char* name;
    bool compressBanks;
};

class SettingsRead : public SettingsFixture, public ::testing::WithParamInterface<SettingsReadCase> {};

TEST_P(SettingsRead, ReadsThePanelOntoThePages) {
    startWindow();
    sim::SimConfig config;
    config.compressBanks = GetParam().compressBanks;
    startSimulator(config, sim::SimFraming::Xmodem);
    // The name is planted before the connection is made and is not typed into the program, so
    // finding it on the page shows that it came through the read.
    ImageBytes image = simulator->image();
    setPanelZoneName(image, 0, "Garaz od panelu");
    simulator->setImage(image);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(579)));
    EXPECT_TRUE(feedback.statuses.contains(Tr(QStringLiteral("MSG_read_progress")).arg(3)));
    EXPECT_TRUE(feedback.statuses.contains(Ids(133)));
    EXPECT_EQ(zoneName(0)->text(), QStringLiteral("Garaz od panelu"));
    EXPECT_TRUE(connection().baselineValid());
    EXPECT_TRUE(banksEqualSimulator());
    // The bar may still be up when the read has ended, so its hiding is waited for.
    EXPECT_TRUE(waitFor([&] { return !connection().progressBar()->isVisible(); }));
    EXPECT_EQ(connection().busyColour(), QColor(0, 207, 238));
    EXPECT_TRUE(connection().state().settingsRead);
}

INSTANTIATE_TEST_SUITE_P(Banks, SettingsRead,
                         ::testing::Values(SettingsReadCase{"Compressed", true}, SettingsReadCase{"Raw", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, AWrongPasswordReadsNothing) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    sim::SimFaults f;
    f.wrongPassword = true;
    simulator->setFaults(f);
    ASSERT_TRUE(connectUsb());
    const SettingsRecords before = okno->model().records;
    // The helper returns true for a refused password as well: it tells that the read came to an
    // end, and the status texts tell how.
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(580)));
    EXPECT_FALSE(feedback.statuses.contains(Ids(133)));
    EXPECT_TRUE(sameBytes(okno->model().records.zones, before.zones));
    EXPECT_TRUE(waitFor([&] { return !connection().progressBar()->isVisible(); }));
}

TEST_F(SettingsFixture, ACorruptedBankIsRefusedAndNothingIsDecoded) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ImageBytes image = simulator->image();
    setPanelZoneName(image, 0, "Nie do przyjecia");
    simulator->setImage(image);
    sim::SimFaults f;
    // Banks are counted from 1 in the fault and in the message, but from 0 in lastWriteModes: the
    // zones' bank is 1 here and entry 0 there.
    f.corruptReadBank = 2;
    simulator->setFaults(f);
    ASSERT_TRUE(connectUsb());
    const QString shown = zoneName(0)->text();
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(582)));
    EXPECT_TRUE(feedback.statuses.contains(Tr(QStringLiteral("MSG_read_bank_crc")).arg(2)));
    EXPECT_FALSE(feedback.statuses.contains(Ids(133)));
    // Bank 1 (with the zones) arrived whole, yet nothing of the read is used.
    EXPECT_EQ(zoneName(0)->text(), shown);
    // The planted name starts with N and zone 0's name is at the start of the section, so an N in
    // this byte would mean that the refused image had been decoded.
    EXPECT_NE(okno->model().records.zones.data()[0], uint8_t('N'));
    EXPECT_FALSE(connection().baselineValid());
    // After a failed read there is no known panel content to compare with, so the next write may
    // not leave out a bank as unchanged.
    EXPECT_TRUE(connection().state().forceFullWrite);
}

TEST_F(SettingsFixture, AOneFieldEditGoesAsOneCompressedBankAndTheFileKeepsIt) {
    Tokno& w = startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());

    // Saved right after the read, then reopened: the same settings.
    QString file = path("after_read.kzc");
    // The file is saved before the edit, so it keeps the earlier zone name that the last step of
    // this test relies on.
    ASSERT_TRUE(w.zapisplik(file, false));
    ASSERT_TRUE(QFile::exists(file));

    zoneName(0)->setText(QStringLiteral("Zmieniona"));
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(573)));
    // The zone's name goes into bank 0 and into the touch panels' label table in bank 2.
    EXPECT_EQ(lastWriteModes(), (std::array<uint32_t, 3>{BankCompressed, BankUnchanged, BankCompressed}));
    EXPECT_EQ(simulator->writesAccepted(), 1);
    EXPECT_EQ(panelZoneName(simulator->image(), 0), QByteArray("Zmieniona"));
    EXPECT_TRUE(banksEqualSimulator());
    EXPECT_FALSE(connection().state().forceFullWrite);

    // Read back, after the pages were changed once more: the panel's value returns.
    zoneName(0)->setText(QStringLiteral("Tylko w programie"));
    ASSERT_TRUE(readSettings());
    EXPECT_EQ(zoneName(0)->text(), QStringLiteral("Zmieniona"));

    // The file saved before still opens with the value it had.
    w.openFileDialog = [&](const QString&, const QString&) { return file; };
    w.file_readClick();
    EXPECT_NE(zoneName(0)->text(), QStringLiteral("Zmieniona"));
}

// Changes are measured against what the panel holds, not against the last saved file. If saving
// moved that baseline, the edited bank would count as unchanged and the new name would stay in the
// program.
TEST_F(SettingsFixture, ASaveBetweenTheEditAndTheWriteStillSendsTheEdit) {
    Tokno& w = startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    zoneName(1)->setText(QStringLiteral("Przed zapisem pliku"));
    QString file = path("edited.kzc");
    ASSERT_TRUE(w.zapisplik(file, false));
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(573)));
    EXPECT_EQ(lastWriteModes()[0], BankCompressed);
    EXPECT_EQ(panelZoneName(simulator->image(), 1), QByteArray("Przed zapisem pliku"));
}

TEST_F(SettingsFixture, AWriteWithNothingChangedAsksAndNoSendsNothing) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    feedback.answer = false;
    // Counted before the trigger, so the later comparison shows whether the declined question let
    // a write command out.
    const int writes = countOf(CmdWriteSettings);
    connection().writeAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return feedback.questions.contains(Ids(559) + u'\n' + Ids(421)); }));
    // Letting the polls go on gives a write sent in spite of the answer time to show up in the
    // count.
    ASSERT_TRUE(pollsGoOn());
    EXPECT_EQ(countOf(CmdWriteSettings), writes);
    // Yes sends every bank raw.
    feedback.answer = true;
    ASSERT_TRUE(writeSettings());
    EXPECT_EQ(lastWriteModes(), (std::array<uint32_t, 3>{BankRaw, BankRaw, BankRaw}));
    EXPECT_EQ(simulator->writesAccepted(), 1);
}

TEST_F(SettingsFixture, ADroppedLinkMidWriteFailsAndTheNextWriteSendsEveryBank) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    zoneName(0)->setText(QStringLiteral("Przerwany zapis"));
    sim::SimFaults f;
    f.dropInWrite = true;   // a few acknowledgements into the write
    simulator->setFaults(f);
    // As with a failed read, true means that the transfer ended. The failure itself shows in the
    // status, the lost baseline and the simulator's count of accepted writes.
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(578)));
    EXPECT_FALSE(connection().baselineValid());
    EXPECT_TRUE(connection().state().forceFullWrite);
    EXPECT_EQ(simulator->writesAccepted(), 0);

    // The panel comes back on a new port; the program reconnects by itself.
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Ids(604)); }));
    simulator->stop();
    simulator->setFaults(sim::SimFaults());
    setPort({});
    QString error;
    const QString again = simulator->startPty(&error);
    ASSERT_FALSE(again.isEmpty()) << error.toStdString();
    setPort(again);
    // Both conditions are needed: the link has to be up and the write action enabled again before
    // writeSettings can use it. Reconnecting gets a longer limit than the other waits.
    ASSERT_TRUE(waitFor([&] { return connection().state().panelConnected.load() && connection().writeAction()->isEnabled(); }, 30000));
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(573)));
    const auto modes = lastWriteModes();
    // After the broken write the panel's content is unknown, so a bank marked unchanged could
    // leave old data there. Compressed or raw are both fine, since either one carries the whole
    // bank.
    for (uint32_t mode : modes) EXPECT_TRUE(mode == BankCompressed || mode == BankRaw) << mode;
    EXPECT_EQ(panelZoneName(simulator->image(), 0), QByteArray("Przerwany zapis"));
    EXPECT_TRUE(banksEqualSimulator());
}

TEST_F(SettingsFixture, OverTcpTheKeySwitchesToTheOneJustWritten) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::XmodemEnciphered);
    ASSERT_TRUE(connectTcp());
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(133)));
    // A new TCP/IP key on the communication page, written to the panel.
    const QByteArray newKey = "fedcba9876543210";
    SettingsRecords& r = okno->model().records;
    // The key takes 16 bytes from offset 13 of the record. The text has exactly 16 characters, and
    // its terminator is not copied. The call after it brings the pages in line with the records
    // before the write.
    std::memcpy(r.commSettings.data() + 13, newKey.constData(), 16);
    okno->codecs().SettingsToGUI();
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(573)));
    const auto key = simulator->transferKey();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.data()), 16), newKey);
    // The link goes on under the new key: polls still succeed and a read works.
    const int polls = countOf(CmdStatusPoll);
    // More than three further polls means at least four, so one already on its way when the count
    // was taken cannot satisfy the wait alone.
    ASSERT_TRUE(waitFor([&] { return countOf(CmdStatusPoll) > polls + 3; }));
    EXPECT_TRUE(connection().state().panelConnected);
    ASSERT_TRUE(readSettings());
    EXPECT_EQ(feedback.statuses.count(Ids(133)), 2);
}

// The counterpart of the key switch: the panel refuses the write and stays on its old key. A
// program that changed over anyway would lose the link, so continued polls and the absence of
// status 604 show that it did not.
TEST_F(SettingsFixture, OverTcpARefusedWriteKeepsTheOldKey) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::XmodemEnciphered);
    ASSERT_TRUE(connectTcp());
    ASSERT_TRUE(readSettings());
    std::memcpy(okno->model().records.commSettings.data() + 13, "0000111122223333", 16);
    okno->codecs().SettingsToGUI();
    sim::SimFaults f;
    f.refuseWrites = true;
    simulator->setFaults(f);
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(578)));
    const int polls = countOf(CmdStatusPoll);
    ASSERT_TRUE(waitFor([&] { return countOf(CmdStatusPoll) > polls + 3; }));
    EXPECT_TRUE(connection().state().panelConnected);
    EXPECT_FALSE(feedback.statuses.contains(Ids(604)));
}

TEST_F(SettingsFixture, ANewerSettingsFormatIsReadButNotWritten) {
    startWindow();
    sim::SimConfig config;
    // The format number is shown with a point before its last digit: 28 appears as v2.8 in the
    // message on connecting.
    config.formatVersion = 28;
    startSimulator(config, sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    EXPECT_TRUE(feedback.errorBoxes.contains(Ids(552) + QStringLiteral("v2.8")));
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(133)));
    const int boxes = int(feedback.errorBoxes.size());
    connection().writeAction()->trigger();
    ASSERT_EQ(int(feedback.errorBoxes.size()), boxes + 1);
    // Just the first 20 characters are compared, so the check does not depend on what the message
    // says further on.
    EXPECT_TRUE(feedback.errorBoxes.last().startsWith(Tr(QStringLiteral("MSG_write_format_too_new")).left(20)));
    ASSERT_TRUE(pollsGoOn());
    EXPECT_EQ(countOf(CmdWriteSettings), 0);
}

TEST_F(SettingsFixture, AReadThatDoesNotDecodeBlocksTheWriteUntilAFileIsLoaded) {
    Tokno& w = startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    QString file = path("good.kzc");
    ASSERT_TRUE(w.zapisplik(file, false));
    // The panel's directory lacks "WIFI": its image cannot be decoded.
    ImageBytes image = simulator->image();
    const SectionLocation wifi = FindImageSection(image.data() + HeaderOffsetInImage, "WIFI");
    // The row found here decides which byte is overwritten next, so the test stops if the section
    // is absent. Changing the first letter to w leaves an entry that no longer matches "WIFI",
    // while the transfer itself still goes through.
    ASSERT_TRUE(wifi.found);
    image[size_t(HeaderOffsetInImage + hdr::EntryOffset(wifi.bank, wifi.row))] = 'w';
    simulator->setImage(image);
    ASSERT_TRUE(connectUsb());
    const SettingsRecords before = okno->model().records;
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(527)));
    EXPECT_TRUE(sameBytes(okno->model().records.inputs, before.inputs));
    EXPECT_TRUE(connection().settingsWriteBlocked());
    const int boxes = int(feedback.errorBoxes.size());
    connection().writeAction()->trigger();
    // The old count is the index of the first new box. If no box was added, value() returns an
    // empty string and the comparison fails instead of reading past the end.
    EXPECT_EQ(feedback.errorBoxes.value(boxes), Tr(QStringLiteral("MSG_write_blocked_decode")));
    w.openFileDialog = [&](const QString&, const QString&) { return file; };
    w.file_readClick();
    EXPECT_FALSE(connection().settingsWriteBlocked());
}

// A picture of the main window while linked and while reading, for a person to look at:
// run with KYR_SCREENSHOT_DIR set. Skipped otherwise.
TEST_F(SettingsFixture, ScreenshotOfTheLinkedWindow) {
    const QString dir = test::ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    Tokno& w = startWindow();
    w.resize(1250, 929);
    sim::SimConfig config;
    config.compressBanks = false;
    startSimulator(config, sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    QTest::qWait(300);
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(QStringLiteral("linked.png"))));
    // A read at the wire's pace, caught half-way.
    sim::SimFaults slow;
    // The delay is set after connecting, so it slows the read and not the connection.
    slow.byteDelayNs = sim::WireSpeedByteDelayNs;
    simulator->setFaults(slow);
    // The action is triggered directly because readSettings returns after the transfer has ended,
    // too late for a picture of it half-way.
    connection().readAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return connection().state().transferProgress > 40 && connection().progressBar()->isVisible(); }));
    QTest::qWait(100);
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(QStringLiteral("reading.png"))));
    // The read is allowed to finish, so the test does not end in the middle of a transfer.
    ASSERT_TRUE(waitFor([&] { return verdicts() > 0 && transferEnded(); }));
}

TEST_F(SettingsFixture, AWriteBeforeAnyReadAsksFirst) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    feedback.answer = false;
    connection().writeAction()->trigger();
    EXPECT_TRUE(feedback.questions.contains(Tr(QStringLiteral("MSG_write_not_read"))));
    ASSERT_TRUE(pollsGoOn());
    EXPECT_EQ(countOf(CmdWriteSettings), 0);
    // Yes writes: without a baseline every bank goes.
    feedback.answer = true;
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(573)));
    for (uint32_t mode : lastWriteModes()) EXPECT_NE(mode, BankUnchanged);
    EXPECT_TRUE(banksEqualSimulator());
}

TEST_F(SettingsFixture, TouchPanelsConfirmTheirShare) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    // Set straight in the records, not through a page. It comes after the read, which would
    // otherwise replace it with the panel's own value.
    okno->model().records.moduleConfig.data()[0] = 1;   // a touch panel in slot 1
    ASSERT_TRUE(writeSettings());
    // The panels' confirmation has its own status and may come after the write has ended, so it is
    // waited for separately.
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Ids(574)); }));
    EXPECT_FALSE(feedback.statuses.contains(Ids(575)));
    EXPECT_FALSE(connection().state().forceFullWrite);
}

TEST_F(SettingsFixture, ReadAfterConnectReadsWhenTheUserAgrees) {
    Tokno& w = startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ImageBytes image = simulator->image();
    setPanelZoneName(image, 2, "Po polaczeniu");
    simulator->setImage(image);
    // Must be set before connecting, because the question and the read follow from the connection
    // without a further click.
    w.autoReadSettings = true;
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Ids(133)) && transferEnded(); }));
    EXPECT_EQ(feedback.questions.count(Tr(QStringLiteral("MSG_ask_read"))), 1);
    EXPECT_EQ(zoneName(2)->text(), QStringLiteral("Po polaczeniu"));
}

TEST_F(SettingsFixture, ANewConnectionStartsWithoutABaseline) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(connection().baselineValid());
    // The same action opens and closes the connection, so triggering it while connected ends the
    // communication thread.
    connection().openCommAction()->trigger();   // close
    ASSERT_FALSE(connection().state().commThreadRunning);
    ASSERT_TRUE(connectUsb());                  // the panel on the cable may be another one
    EXPECT_FALSE(connection().baselineValid());
    zoneName(0)->setText(QStringLiteral("Po ponownym polaczeniu"));
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(573)));
    // The earlier read does not count for the new connection, so although one name was edited, no
    // bank may be marked unchanged.
    for (uint32_t mode : lastWriteModes()) EXPECT_NE(mode, BankUnchanged);
}

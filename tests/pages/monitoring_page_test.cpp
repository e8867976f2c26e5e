// The monitoring page: the station settings, the channel priority lists, the ContactID
// masks, the APN grid of the SIM page and the monitoring test SMS.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/bytes.h"
#include "image/program_defaults.h"
#include "image/text_fields.h"
#include "pages/monitoring/monitoring_page.h"
#include "protocol/monitoring_sms.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "widgets/dual_list.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

using test::copyOf;

// Each test follows the same path: write bytes into the record `m`, call MonitoringConfigToGUI to
// show them, change controls through `c` or `g()`, call GUIToMonitoringConfig, then compare the
// record again. Members are built in the order they are declared, so the holder, the record
// references and the sink have to stay above `page`, and `page` above `c`.
struct MonitoringFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    MonitoringConfig& m = r.monitoringConfig;
    test::FakeCommandSink sink;
    MonitoringPage page{*h.model, h.feedback, sink};
    kit::KitGrid apn{3, 2, 0, 1};
    const MonitoringPage::Controls& c = page.controls();
    QString boardId = QStringLiteral("0123456789ABCDEF");

    MonitoringFixture() {
        // Column 1 of the three rows takes the APN name, user and password, with the same limit of
        // 30 that the round trip uses for those fields. The cells are prepared before the grid is
        // bound to the page.
        for (int row = 0; row < 3; ++row) apn.setTextCell(row, 1, {}, 30);
        page.bindApnGrid(&apn);
        // The lambda reads `boardId` when it is called, so a test may change the identifier after
        // the page has been built.
        page.panelIdentifier = [this] { return boardId; };
    }
    kit::KitGrid* g() const { return c.gprssettings; }
    // In Qt setChecked emits no clicked signal, so the page's click handler is called by hand
    // after the button is switched.
    void chooseProtocol(int protocol) {
        c.protocol->button(protocol)->setChecked(true);
        page.protocolClick();
    }
};

using test::normalizeNarrow;

// Random bytes go over the whole record first and the fields that need readable content are drawn
// over them. With the order reversed, the raw bytes would wipe out the prepared texts.
void fillConfig(test::RandomFill& fill, MonitoringConfig& m) {
    fill.bytes(m.bytes());
    const QString alnum = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    fill.narrowField(m.apnName, 30);
    fill.narrowField(m.apnUser, 30);
    fill.narrowField(m.apnPassword, 30);
    // When the draw is 0 the byte stays as the raw fill left it, so protocol values outside 0 to 3
    // are exercised as well. The event format below works the same way.
    if (fill.number(0, 3) > 0) m.protocol = uint8_t(fill.number(0, 3));
    if (m.protocol == MonitoringProtocol::ZorekMonix) {
        // The code is drawn into a five-byte buffer and just four bytes are copied, so the draw
        // cannot touch the byte after the code in the record.
        uint8_t code[5];
        fill.narrowField(code, 4, alnum);
        std::memcpy(m.objectCode, code, 4);
    }
    if (fill.number(0, 3) > 0) m.keyIsHex = uint8_t(fill.number(0, 1));
    // A key in hexadecimal form may hold any bytes, so the raw fill is good enough for it. A key
    // shown as text has to survive the trip through a text cell, hence the alphanumeric draw.
    if (m.keyIsHex != 1) fill.narrowField(m.stationKey, 16, alnum);
    fill.narrowField(m.stationAddress, 15, QStringLiteral("0123456789."));
    fill.narrowField(m.backupAddress, 15, QStringLiteral("0123456789."));
    fill.narrowField(m.stationPort, 5, QStringLiteral("0123456789"));
    fill.narrowField(m.backupPort, 5, QStringLiteral("0123456789"));
    if (fill.number(0, 3) > 0) m.eventFormat = uint8_t(fill.number(0, 1));
    if (fill.number(0, 1) > 0) {
        // Lengths 0, 1 and 2 all occur. A code of one character leaves a zero in the second byte,
        // a case that expectedConfig turns into an empty code.
        const QString code = fill.text(fill.number(0, 2), alnum);
        m.testCode[0] = code.size() > 0 ? uint8_t(code[0].unicode()) : 0;
        m.testCode[1] = code.size() > 1 ? uint8_t(code[1].unicode()) : 0;
    }
    // Zero and 'x' name no channel, and the same letter may be drawn more than once, so the page
    // meets gaps, unknown letters and duplicates.
    const char letters[] = {'w', 'g', 's', 0, 'x'};
    for (uint8_t& ch : m.channels) ch = uint8_t(letters[fill.number(0, 4)]);
    fill.narrowField(m.smsReceiverPhone, 20, QStringLiteral("+0123456789"));
}

// Works out what one load and store should leave behind. The record is taken by value, so the
// caller's copy stays as filled, and a field not touched here is expected back byte for byte.
MonitoringConfig expectedConfig(MonitoringConfig m) {
    // The flags (enabled, packet encryption, no session monitoring) stay as loaded, whatever
    // byte they hold, while their boxes are untouched.
    for (uint8_t* f : {m.apnName, m.apnUser, m.apnPassword}) normalizeNarrow(f, 30);
    if (m.protocol == MonitoringProtocol::ZorekMonix) {
        // Everything from the first zero on is cleared: the bytes 'A', 0, 'B', 'C' come back as
        // 'A', 0, 0, 0. Other protocols don't show the code as text, so their four bytes are left
        // alone.
        int len = 0;
        while (len < 4 && m.objectCode[len]) ++len;
        std::memset(m.objectCode + len, 0, size_t(4 - len));
    }
    // The key and its form byte stay as loaded while untouched (a form byte other than 0 or 1
    // shows the key as text).
    normalizeNarrow(m.stationAddress, 15);
    normalizeNarrow(m.backupAddress, 15);
    normalizeNarrow(m.stationPort, 5);
    normalizeNarrow(m.backupPort, 5);
    // The test code is both characters or nothing: 'T' followed by 0 is expected back as two
    // zeros.
    if (m.testCode[0] == 0 || m.testCode[1] == 0) m.testCode[0] = m.testCode[1] = 0;
    uint8_t channels[3] = {0, 0, 0};
    int n = 0;
    // Keeps the first appearance of each known letter and closes the gaps. For 'x', 'g', 'g' the
    // first is unknown, the second is taken and the third is a duplicate, which gives 'g', 0, 0.
    for (uint8_t ch : m.channels)
        if ((ch == 'w' || ch == 'g' || ch == 's') && std::find(channels, channels + n, ch) == channels + n) channels[n++] = ch;
    std::memcpy(m.channels, channels, 3);
    normalizeNarrow(m.smsReceiverPhone, 20);
    // System events: the list has 24 items; bits 24-31 are kept as loaded.
    return m;
}

} // namespace

TEST_F(MonitoringFixture, RandomRoundTrip) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::RandomFill fill(seed);
        fillConfig(fill, m);
        const MonitoringConfig expected = expectedConfig(m);
        page.MonitoringConfigToGUI();
        page.GUIToMonitoringConfig();
        // Comparing byte by byte lets a failure name the offset and the seed, which is what is
        // needed to find the field and repeat the case.
        for (size_t k = 0; k < sizeof(MonitoringConfig); ++k) {
            ASSERT_EQ(m[k], expected[k]) << "seed " << seed << " GPRSCFG byte " << k << " protocol " << int(expected.protocol);
        }
        // A second trip must change nothing more: once the record is in its normalized form,
        // loading and storing it again gives the same bytes.
        page.MonitoringConfigToGUI();
        page.GUIToMonitoringConfig();
        EXPECT_EQ(copyOf(m.bytes()), copyOf(expected.bytes())) << "seed " << seed;
    }
    // Showing and storing the settings must not queue any command for the board.
    EXPECT_TRUE(sink.requests.empty());
}

TEST_F(MonitoringFixture, KronosObjectCodeIsStoredMostSignificantFirst) {
    m.protocol = MonitoringProtocol::KronosNet;
    // 0x3039 is 0x30 * 256 + 0x39 = 12288 + 57 = 12345, so the two low bytes of the number sit at
    // the end of the field.
    const uint8_t code[4] = {0x00, 0x00, 0x30, 0x39};
    std::memcpy(m.objectCode, code, 4);
    page.MonitoringConfigToGUI();
    EXPECT_EQ(g()->cellText(GprsRow::ObjectCode, 1), QStringLiteral("12345"));
    EXPECT_EQ(g()->cellKind(GprsRow::ObjectCode, 1), kit::CellKind::Spin);
    // The field is cleared before storing, so the bytes compared below can only have come from the
    // grid cell.
    std::memset(m.objectCode, 0, 4);
    page.GUIToMonitoringConfig();
    EXPECT_EQ(0, std::memcmp(m.objectCode, code, 4));
}

TEST_F(MonitoringFixture, ZorekObjectCodeIsFourCharacters) {
    m.protocol = MonitoringProtocol::ZorekMonix;
    page.MonitoringConfigToGUI();
    g()->enterText(GprsRow::ObjectCode, 1, QStringLiteral("A1B2"));
    page.GUIToMonitoringConfig();
    EXPECT_EQ(0, std::memcmp(m.objectCode, "A1B2", 4));
    std::memset(m.objectCode, 0, 4);
    g()->setCellText(GprsRow::ObjectCode, 1, {});
    page.MonitoringConfigToGUI();
    EXPECT_EQ(g()->cellText(GprsRow::ObjectCode, 1), QStringLiteral(""));
    // All four bytes are characters here, so no zero inside the field marks the end and the reader
    // has to stop by itself after the fourth.
    std::memcpy(m.objectCode, "A1B2", 4);
    page.MonitoringConfigToGUI();
    EXPECT_EQ(g()->cellText(GprsRow::ObjectCode, 1), QStringLiteral("A1B2"));
}

TEST_F(MonitoringFixture, ChannelListsFollowTheRecord) {
    m.channels[0] = 'g';
    m.channels[1] = 's';
    m.channels[2] = 0;
    page.MonitoringConfigToGUI();
    EXPECT_EQ(c.priorilist->chosenTexts(), (QStringList{QStringLiteral("GPRS"), QStringLiteral("SMS")}));
    EXPECT_EQ(c.priorilist->availableTexts(), QStringList{QStringLiteral("WIFI/LAN")});
    // The filler is neither a channel letter nor zero, so the store has to write all three bytes,
    // including the zero for the unused last place.
    std::memset(m.channels, 0x7F, 3);
    page.GUIToMonitoringConfig();
    EXPECT_EQ(m.channels[0], 'g');
    EXPECT_EQ(m.channels[1], 's');
    EXPECT_EQ(m.channels[2], 0);

    // The user puts WIFI/LAN first.
    c.priorilist->choose(0);
    // The newly chosen channel joins at the end, in row 2 after GPRS and SMS. Two moves up bring
    // it to row 0, and the record then reads 'w', 'g', 's'.
    c.priorilist->chosen()->setCurrentRow(2);
    c.priorilist->moveUp();
    c.priorilist->moveUp();
    page.GUIToMonitoringConfig();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(m.channels), 3), QByteArray("wgs"));
}

TEST_F(MonitoringFixture, ResetGivesTheDefaultsAndShowsThem) {
    // A filler that matches no default makes sure the values checked below were set by the reset
    // and not left over.
    m.fill(0xAB);
    page.ResetMonitoringConfig();
    page.MonitoringConfigToGUI();
    EXPECT_EQ(c.priorilist->chosenTexts(),
              (QStringList{QStringLiteral("WIFI/LAN"), QStringLiteral("GPRS"), QStringLiteral("SMS")}));
    EXPECT_EQ(g()->cellText(GprsRow::TestPeriod, 1), QStringLiteral("120"));
    EXPECT_FALSE(c.gprsenabled->isChecked());
    // In the mask grid the row is 1 + the event and the column is the input number, from 1 to 64.
    // Row 0 and column 0 hold no mask bits.
    for (int n = 1; n <= 64; ++n) {
        EXPECT_TRUE(c.maskinputgrid->isChecked(1 + InputEvent::Alarm, n));
        EXPECT_FALSE(c.maskinputgrid->isChecked(1 + InputEvent::AlarmEnd, n));
        EXPECT_TRUE(c.maskinputgrid->isChecked(1 + InputEvent::Unblock, n));
        EXPECT_FALSE(c.maskinputgrid->isChecked(1 + InputEvent::FailureEnd, n));
    }
    for (int k = 0; k < ContactIdSystemEvents; ++k) EXPECT_EQ(c.CIDsystemmask->item(k)->checkState(), Qt::Checked);
}

TEST_F(MonitoringFixture, ProtocolPresets) {
    ProgramDefaults d = ProgramDefaults::current();
    // The program defaults are shared beyond this test, so they are saved here and put back on the
    // last line. The checks between are EXPECT and not ASSERT, because a failed ASSERT would
    // return early and skip the restore.
    const ProgramDefaults saved = d;
    d.safestarStation = QStringLiteral("10.20.30.40");
    ProgramDefaults::setCurrent(d);

    page.MonitoringConfigToGUI();   // protocol 0 after a reset of the record
    // An address and a format that differ from the preset are put in first, so that the checks
    // show the protocol click replacing them.
    g()->setCellText(GprsRow::Address, 1, QStringLiteral("1.2.3.4"));
    c.formatradio->button(1)->setChecked(true);
    // Choosing Safestar fills in the board identifier and locks that cell, sets the format back to
    // 0, and takes the address from the program defaults changed above.
    chooseProtocol(MonitoringProtocol::Safestar);
    EXPECT_EQ(g()->cellText(GprsRow::ObjectCode, 1), boardId);
    EXPECT_FALSE(g()->isCellEditable(GprsRow::ObjectCode, 1));
    EXPECT_EQ(c.formatradio->checkedId(), 0);
    EXPECT_EQ(g()->cellText(GprsRow::Address, 1), QStringLiteral("10.20.30.40"));
    EXPECT_EQ(g()->cellText(GprsRow::Port, 1), QStringLiteral("20039"));

    // Leaving Safestar undoes its preset: the address is emptied, the port returns to 0, and the
    // object code becomes an editable "0000" in place of the board identifier.
    chooseProtocol(MonitoringProtocol::SiaIp);
    EXPECT_EQ(g()->cellText(GprsRow::Address, 1), QString());
    EXPECT_EQ(g()->cellText(GprsRow::Port, 1), QStringLiteral("0"));
    EXPECT_EQ(g()->cellText(GprsRow::ObjectCode, 1), QStringLiteral("0000"));
    EXPECT_TRUE(g()->isCellEditable(GprsRow::ObjectCode, 1));

    // Zorek Monix <-> Kronos NET convert the object code's form.
    chooseProtocol(MonitoringProtocol::ZorekMonix);
    g()->setCellText(GprsRow::ObjectCode, 1, QStringLiteral("AB12"));
    chooseProtocol(MonitoringProtocol::KronosNet);
    EXPECT_EQ(g()->cellText(GprsRow::ObjectCode, 1), QStringLiteral("0"));
    chooseProtocol(MonitoringProtocol::ZorekMonix);
    EXPECT_EQ(g()->cellText(GprsRow::ObjectCode, 1), QStringLiteral("0000"));
    EXPECT_EQ(page.previousProtocol(), MonitoringProtocol::ZorekMonix);

    ProgramDefaults::setCurrent(saved);
}

TEST_F(MonitoringFixture, FirstProtocolClickAppliesOnlyTheSafestarAndSiaRules) {
    page.MonitoringConfigToGUI();
    // Loading a record does not count as a choice: the previous protocol stays at -1 until the
    // first click. With no earlier form to convert from, "WXYZ" is left as it is even though
    // Kronos NET uses a number.
    EXPECT_EQ(page.previousProtocol(), -1);
    g()->setCellText(GprsRow::ObjectCode, 1, QStringLiteral("WXYZ"));
    chooseProtocol(MonitoringProtocol::KronosNet);
    EXPECT_EQ(g()->cellText(GprsRow::ObjectCode, 1), QStringLiteral("WXYZ"));
    EXPECT_EQ(g()->cellText(GprsRow::Port, 1), QStringLiteral("0"));
}

TEST_F(MonitoringFixture, EditableCellsFollowProtocolAndFormat) {
    m.enabled = 1;   // an unchecked group disables its controls
    m.protocol = MonitoringProtocol::ZorekMonix;
    m.eventFormat = 0;
    page.MonitoringConfigToGUI();
    EXPECT_FALSE(page.gprssettingsCanEditCell(GprsRow::TestCode, 1));
    EXPECT_FALSE(g()->isCellEditable(GprsRow::TestCode, 1));
    // click() is used here because, unlike setChecked, it emits the clicked signal as a user's
    // press would. Switching to format 1 is what makes the test code editable.
    c.formatradio->button(1)->click();
    EXPECT_TRUE(g()->isCellEditable(GprsRow::TestCode, 1));
    // Column 0 is refused even in a row whose column 1 can be edited.
    EXPECT_FALSE(page.gprssettingsCanEditCell(GprsRow::Key, 0));
    for (int row : {GprsRow::Key, GprsRow::Address, GprsRow::Port, GprsRow::TestPeriod, GprsRow::Encryption}) {
        EXPECT_TRUE(g()->isCellEditable(row, 1)) << row;
    }
}

TEST_F(MonitoringFixture, HexKeyOnlyTakesHexadecimalDigits) {
    page.MonitoringConfigToGUI();
    g()->setChecked(GprsRow::KeyIsHex, 1, true);
    // The characters from ':' to '@' lie between '9' and 'A' in the character table, so a filter
    // that tested one single range would let them in. What remains is raised to capitals, giving
    // 0A1B2C.
    g()->enterText(GprsRow::Key, 1, QStringLiteral("0a1B:;<=>?@zz2c"));
    EXPECT_EQ(g()->cellText(GprsRow::Key, 1), QStringLiteral("0A1B2C"));
    // Forty digits are cut to 32, which is two digits for each of sixteen key bytes.
    EXPECT_EQ(KeepHexDigits(QString(40, u'f')), QString(32, u'F'));

    // Fewer than 32 digits change only as many leading bytes.
    std::memset(m.stationKey, 0x11, sizeof m.stationKey);
    page.GUIToMonitoringConfig();
    EXPECT_EQ(m.keyIsHex, 1);
    EXPECT_EQ(m.stationKey[0], 0x0A);
    EXPECT_EQ(m.stationKey[1], 0x1B);
    EXPECT_EQ(m.stationKey[2], 0x2C);
    // Six digits make three bytes, so bytes 3 to 17 must still hold the filler.
    for (int k = 3; k < 18; ++k) EXPECT_EQ(m.stationKey[k], 0x11) << k;
    page.MonitoringConfigToGUI();
    // Sixteen bytes are shown: three new ones as six digits and thirteen old ones as 26 digits of
    // '1', 32 in all.
    EXPECT_EQ(g()->cellText(GprsRow::Key, 1), QStringLiteral("0A1B2C") + QString(26, u'1'));

    // A text key keeps sixteen characters.
    g()->setChecked(GprsRow::KeyIsHex, 1, false);
    g()->enterText(GprsRow::Key, 1, QStringLiteral("abcdefghijklmnopqrs"));
    EXPECT_EQ(g()->cellText(GprsRow::Key, 1), QStringLiteral("abcdefghijklmnop"));
}

TEST_F(MonitoringFixture, LongestTextsStayInsideTheirFields) {
    // A filler other than zero makes a stray write visible. The protocol and the key form are then
    // set so that the code and the key are shown as text.
    m.fill(0x5C);
    m.protocol = MonitoringProtocol::ZorekMonix;
    m.keyIsHex = 0;
    page.MonitoringConfigToGUI();
    const QString longText(40, u'9');
    for (int row : {GprsRow::Key, GprsRow::Address, GprsRow::Port, GprsRow::BackupAddress, GprsRow::BackupPort})
        g()->setCellText(row, 1, longText);   // whatever reaches the cells, even past the editors
    for (int row = 0; row < 3; ++row) apn.setCellText(row, 1, longText);
    c.smsrecvphone->setText(longText);
    // Taken after the cells are overfilled but before the store, so any difference found later was
    // made by GUIToMonitoringConfig.
    const MonitoringConfig before = m;
    page.GUIToMonitoringConfig();
    // `size` is the room a field takes in the record and `width` the longest text it may hold.
    // Each size is larger than its width, which leaves at least one byte after the text.
    struct Field { int offset, size, width; };
    const Field fields[] = {{1, 32, 30}, {33, 32, 30}, {65, 32, 30}, {104, 18, 16}, {122, 16, 15},
                            {138, 16, 15}, {154, 6, 5},  {160, 6, 5},  {178, 21, 20}};
    std::vector<bool> inField(sizeof(MonitoringConfig), false);
    for (const Field& f : fields) {
        // Forty characters were entered, so reading back exactly `width` nines shows that the text
        // was cut at the limit and not before it.
        EXPECT_EQ(AnsiFieldToText(m.data() + f.offset, f.width), QString(f.width, u'9')) << f.offset;
        for (int k = f.offset; k < f.offset + f.size; ++k) inField[size_t(k)] = true;
    }
    // Bytes of no text field: only what their own controls store.
    for (int k : {0, 97, 98, 99, 100, 101, 102, 103, 166, 168, 169, 170, 199}) {
        EXPECT_FALSE(inField[size_t(k)]) << k;
    }
    EXPECT_EQ(m[97], before[97]);
    EXPECT_EQ(m[170], before[170]);
    EXPECT_EQ(m[176], 0);
    EXPECT_EQ(m[199], before[199]);
    EXPECT_EQ(m[121], before[121]);   // the text key's last byte is never written
}

TEST_F(MonitoringFixture, TestCodeTakesTwoCharacters) {
    page.MonitoringConfigToGUI();
    g()->setCellText(GprsRow::TestCode, 1, QStringLiteral("T5"));
    page.GUIToMonitoringConfig();
    EXPECT_EQ(m.testCode[0], 'T');
    EXPECT_EQ(m.testCode[1], '5');
    // A single character is no valid code, so the store clears both bytes and does not keep the
    // 'T'.
    g()->setCellText(GprsRow::TestCode, 1, QStringLiteral("T"));
    page.GUIToMonitoringConfig();
    EXPECT_EQ(m.testCode[0], 0);
    EXPECT_EQ(m.testCode[1], 0);
}

// The menu acts on the cell of the last right click, so each maskMenu call depends on the
// maskinputgridRightClickCell call before it. ClearAll and CheckAll cover the whole grid.
TEST_F(MonitoringFixture, MaskMenuActsOnTheRememberedCell) {
    page.MonitoringConfigToGUI();
    page.maskinputgridRightClickCell(0, 0);
    page.maskMenu(MaskAction::ClearAll);
    page.maskMenu(MaskAction::CheckRow);   // row 0: nothing
    page.maskMenu(MaskAction::CheckColumn);   // column 0: nothing
    page.GUIToMonitoringConfig();
    for (int e = 0; e < 8; ++e) EXPECT_EQ(getU64(m.data() + 200 + 8 * e), 0u);

    // Row 1 + Failure is the whole Failure event, so all 64 of its bits are set. Column 64 is bit
    // 63, set in every event, which is why the other seven masks hold that bit alone.
    page.maskinputgridRightClickCell(1 + InputEvent::Failure, 5);
    page.maskMenu(MaskAction::CheckRow);
    page.maskinputgridRightClickCell(3, 64);
    page.maskMenu(MaskAction::CheckColumn);
    page.GUIToMonitoringConfig();
    uint64_t masks[8];
    std::memcpy(masks, m.data() + 200, sizeof masks);
    for (int e = 0; e < 8; ++e) {
        uint64_t expected = 1ull << 63;
        if (e == InputEvent::Failure) expected = ~0ull;
        EXPECT_EQ(masks[e], expected) << e;
    }
    // Row 2 is event 1 and column 10 is bit 9. After everything is checked, clearing the column
    // takes bit 9 from each event, and clearing the row empties event 1.
    page.maskinputgridRightClickCell(2, 10);
    page.maskMenu(MaskAction::CheckAll);
    page.maskMenu(MaskAction::ClearColumn);
    page.maskMenu(MaskAction::ClearRow);
    page.GUIToMonitoringConfig();
    std::memcpy(masks, m.data() + 200, sizeof masks);
    for (int e = 0; e < 8; ++e) EXPECT_EQ(masks[e], e == 1 ? 0ull : ~(1ull << 9)) << e;
}

TEST_F(MonitoringFixture, SystemEventsAreTheLowBitsOfTheMask) {
    // 5 is binary 101, so items 0 and 2 are checked and item 1 is not. Checking item 23 adds
    // 0x00800000, which gives 0x00800005.
    putU32(m.data() + 264, 0x00000005);
    page.MonitoringConfigToGUI();
    EXPECT_EQ(c.CIDsystemmask->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(c.CIDsystemmask->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(c.CIDsystemmask->item(2)->checkState(), Qt::Checked);
    c.CIDsystemmask->item(23)->setCheckState(Qt::Checked);
    page.GUIToMonitoringConfig();
    EXPECT_EQ(getU32(m.data() + 264), 0x00800005u);
    EXPECT_EQ(c.CIDsystemmask->item(23)->text(), QStringLiteral("Tryb serwisowy"));
}

TEST_F(MonitoringFixture, ApnTextsAreShownOnTheSimPageGrid) {
    TextToAnsiField(QStringLiteral("internet"), m.apnName, 30);
    TextToAnsiField(QStringLiteral("user"), m.apnUser, 30);
    TextToAnsiField(QStringLiteral("secret"), m.apnPassword, 30);
    page.MonitoringConfigToGUI();
    EXPECT_EQ(apn.cellText(0, 1), QStringLiteral("internet"));
    EXPECT_EQ(apn.cellText(2, 1), QStringLiteral("secret"));
    // Just the user cell is edited. The SIM page's grid is read back through the binding made in
    // the fixture, so the change must reach the monitoring record.
    apn.setCellText(1, 1, QStringLiteral("plus"));
    page.GUIToMonitoringConfig();
    EXPECT_EQ(AnsiFieldToText(m.apnUser, 30), QStringLiteral("plus"));
}

TEST_F(MonitoringFixture, EnabledGroupShowsTheServerConnection) {
    // Qt reports a child as visible only while its parents are shown, so without this call the
    // checks on the group would fail whatever the page did.
    page.show();
    m.enabled = 1;
    page.MonitoringConfigToGUI();
    EXPECT_TRUE(c.serverGroup->isVisible());
    c.gprsenabled->setChecked(false);
    page.gprsenabledCheckBoxClick();
    EXPECT_FALSE(c.serverGroup->isVisible());
    page.setServerConnection(true, QStringLiteral("Jest,wifi/lan"));
    EXPECT_EQ(c.connectedIndicator->text(), QStringLiteral("Jest,wifi/lan"));
}

TEST_F(MonitoringFixture, TestSmsIsQueuedInTheStationsFormat) {
    c.smsrecvphone->setText(QStringLiteral("+48600123456"));
    page.AdvGlassButton1Click();
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdMonitoringTestSms);
    EXPECT_EQ(sink.requests[0].parameter, 0);
    // The text is 49 characters long: 12 for the phone number, one for the semicolon and 36 for
    // the event. With its closing zero it fills the 50 argument bytes exactly.
    ASSERT_EQ(sink.requests[0].arguments.size(), 50u);
    EXPECT_STREQ(reinterpret_cast<const char*>(sink.requests[0].arguments.data()),
                 "+48600123456;Event=0123456789ABCDEF,1,602,00,000=");
    EXPECT_EQ(h.feedback.statuses.last(), QStringLiteral("Wysyłanie smsa ..."));
    EXPECT_EQ(h.feedback.popUps.last(), QStringLiteral("Wysyłanie smsa ..."));
    EXPECT_EQ(h.feedback.errorBeeps, 0);
}

// The three refusals run in one test and the beep counter is not reset between them, so the
// expected count rises from 1 to 3.
TEST_F(MonitoringFixture, TestSmsRefusals) {
    // During a remote connection other than a direct LAN link: refused, and said so in words.
    page.remoteSessionWithoutDirectLink = [] { return true; };
    c.smsrecvphone->setText(QStringLiteral("600123456"));
    page.AdvGlassButton1Click();
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_EQ(h.feedback.errorBeeps, 1);
    EXPECT_EQ(h.feedback.popUps, QStringList{Tr(QStringLiteral("MSG_mon_sms_not_remote"))});
    EXPECT_TRUE(h.feedback.statuses.contains(Tr(QStringLiteral("MSG_mon_sms_not_remote"))));
    // Makes sure a real sentence is loaded for this message, so the user is not shown the bare
    // key.
    EXPECT_NE(Tr(QStringLiteral("MSG_mon_sms_not_remote")), QStringLiteral("MSG_mon_sms_not_remote"));

    // A text that does not fit: nothing queued, the user is told why.
    page.remoteSessionWithoutDirectLink = [] { return false; };
    // This number has 14 characters, two more than the one that just fits, so the text would come
    // to 51 characters. The message has to name the limit of 49.
    c.smsrecvphone->setText(QStringLiteral("+4860012345678"));
    page.AdvGlassButton1Click();
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_EQ(h.feedback.errorBeeps, 2);
    ASSERT_FALSE(h.feedback.popUps.isEmpty());
    EXPECT_TRUE(h.feedback.popUps.last().contains(QStringLiteral("49")));

    // A full queue is reported.
    sink.accept = false;
    // A number of nine characters fits, so the only reason left for the third beep is the sink
    // turning the request down.
    c.smsrecvphone->setText(QStringLiteral("600123456"));
    page.AdvGlassButton1Click();
    EXPECT_EQ(h.feedback.errorBeeps, 3);
}

TEST_F(MonitoringFixture, PriorityListCaptions) {
    page.CaptionPriorityLists();
    EXPECT_EQ(c.priorilist->chosenTitle()->text(), QStringLiteral("Priorytety kanałów"));
    EXPECT_EQ(c.priorilist->availableTitle()->text(), QStringLiteral("Dostępne kanały"));
}

TEST_F(MonitoringFixture, MaskBitsWithoutAnItemAreKept) {
    // 0xA5 fills the top byte, for which the list has no items. Unchecking item 0 removes the 1
    // and checking item 23 adds 0x00800000, so the result is 0xA5800000.
    putU32(m.data() + 264, 0xA5000001);
    page.MonitoringConfigToGUI();
    c.CIDsystemmask->item(0)->setCheckState(Qt::Unchecked);
    c.CIDsystemmask->item(23)->setCheckState(Qt::Checked);
    page.GUIToMonitoringConfig();
    EXPECT_EQ(getU32(m.data() + 264), 0xA5800000u);
}

TEST_F(MonitoringFixture, AStationAddressIsStoredWithoutTheBlanksAroundIt) {
    g()->setCellText(GprsRow::Address, 1, QStringLiteral(" 10.1.2.3 "));
    // An address made only of blanks counts as empty, so its first byte is stored as zero.
    g()->setCellText(GprsRow::BackupAddress, 1, QStringLiteral("   "));
    page.GUIToMonitoringConfig();
    EXPECT_EQ(AnsiFieldToText(m.stationAddress, 15), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(m.backupAddress[0], 0);
}

/*
 * Drives the users window through its grid, buttons and file calls, and checks what reaches the
 * records, the command sink and the user. The fixture attaches the window to a fake sink and to
 * hooks that answer from plain fields, so a test sets the dialog answers first, then clicks, then
 * reads the recorded requests, beeps and messages. Data goes both ways between the record area and
 * the grid: UserCodesToGrid() fills the cells from the records, and UserCodeBlock() or closing the
 * window stores the cells back. Panel commands end at the queued request, so a panel's reply is
 * played by calling the window's reply step directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QToolBar>

#include "image/text_fields.h"
#include "image/texts.h"
#include "image/user_codes.h"
#include "pages/users/tuserswindow.h"
#include "protocol/command_queue.h"
#include "protocol/commands.h"
#include "support/fake_command_sink.h"
#include "support/fifo_rescue.h"
#include "support/link_cases.h"
#include "support/page_fixture.h"
#include "support/recording_feedback.h"
#include "support/screenshots.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using kyr::test::FakeCommandSink;
using kyr::test::RecordingFeedback;

namespace {

using UsersBytes = std::vector<uint8_t>;

// The hooks capture the fixture and read its fields at each call, so a test may change `link`,
// `nfcReader`, `codes` or the file paths after SetUp() and the next click sees the new values.
struct UsersFixture : ::testing::Test {
    test::TextsLoaded texts;
    TUsersWindow window;
    FakeCommandSink sink;
    CommandQueue queue;
    RecordingFeedback feedback;
    bool link = true, nfcReader = false;
    QStringList codes;            // answers of the master-code dialog, in order ("" = Cancel)
    QStringList asked;            // titles of the dialogs shown
    // Paths the two file dialogs give back; a test sets the one it needs before it saves or opens.
    QString saveTo, openFrom;
    QTemporaryDir dir;

    void SetUp() override {
        TUsersWindow::Hooks h;
        h.linkOpen = [this] { return link; };
        h.nfcReaderPresent = [this] { return nfcReader; };
        h.askCode = [this](const QString& title, const QString& prompt) -> std::optional<QString> {
            // Recorded before the answer is chosen, so a cancelled dialog is listed too. An empty
            // `asked` therefore proves that no code dialog was opened at all.
            asked << title + QStringLiteral("|") + prompt;
            // Running out of prepared answers counts as Cancel, just like the "<cancel>" entry, so
            // a dialog the test did not expect cannot go through with a code. Each answer is used
            // once, in the order the dialogs open.
            if (codes.isEmpty()) return std::nullopt;
            const QString c = codes.takeFirst();
            if (c == QStringLiteral("<cancel>")) return std::nullopt;
            return c;
        };
        h.chooseSaveFile = [this](const QString&, const QString&) { return saveTo; };
        h.chooseOpenFile = [this](const QString&, const QString&) { return openFrom; };
        window.attach(sink, &queue, feedback, std::move(h));
    }
    kit::KitGrid& grid() { return *window.usersgrid; }
    void selectRow(int row) {
        grid().setCurrentCell(row, 1);
        grid().selectRow(row);
    }
};

} // namespace

// user[2] is shown in row 3, one above its index. `u` refers into the window's own area, so the
// later checks see what the grid wrote back without fetching the record again.
TEST_F(UsersFixture, RecordsToGridAndBack) {
    UserRecord& u = window.area().user[2];
    TextToUtf8Field(QStringLiteral("Zdzisław"), u.name, UserNameWidth);
    TextToUtf8Field(QStringLiteral("4711"), u.code, UserCodeWidth);
    // The value is 0xE1. Bit 0 appears as the tick in column 3 and bit 5 as the one in column 8,
    // while bit 1 is clear and leaves column 4 empty. Bits 6 and 7 have no column and must come
    // back as they were.
    u.rights = 0xC0 | 0x21;    // S1, input blocking; bits 6-7 kept
    u.flags = 0x81;            // NFC tag; bit 7 kept
    u.unused20 = 0x5A;
    window.area().user[31].rights = 0x3F;   // never shown, travels unchanged
    window.area().tail[10] = 0x99;
    window.UserCodesToGrid();
    EXPECT_EQ(grid().cellText(3, 1), QStringLiteral("Zdzisław"));
    EXPECT_EQ(grid().cellText(3, 2), QStringLiteral("4711"));
    EXPECT_TRUE(grid().isSecret(3, 2));
    EXPECT_TRUE(grid().isChecked(3, 3));
    EXPECT_FALSE(grid().isChecked(3, 4));
    EXPECT_TRUE(grid().isChecked(3, 8));
    EXPECT_TRUE(grid().isChecked(3, 9));
    EXPECT_FALSE(grid().isCellEditable(3, 9));
    // With row 0 not belonging to a user, rows 1 to 31 show user[0] to user[30]. That leaves
    // user[31] without a row, which is why its rights are checked separately below.
    EXPECT_EQ(grid().rowCount(), 32);
    EXPECT_EQ(grid().columnCount(), 10);

    // Clearing column 3 takes away 0x01 and ticking column 6 adds 0x08, so the rights go from 0xE1
    // to 0xE8.
    grid().setChecked(3, 3, false);
    grid().setChecked(3, 6, true);
    // The cut falls at 18 bytes, not 19: "Nazwa dłuższa ni" takes 18 because ł and ż need two
    // bytes each, and the next ż would end at byte 20.
    grid().setCellText(3, 1, QStringLiteral("Nazwa dłuższa niż dziewiętnaście"));
    // Asking for the block also stores the grid into the records, so the checks on `u` have to
    // come after this call.
    const std::array<uint8_t, UserCodeBlockSize> block = window.UserCodeBlock();
    EXPECT_EQ(u.rights, 0xC0 | 0x20 | 0x08);
    EXPECT_EQ(u.flags, 0x81);
    EXPECT_EQ(u.unused20, 0x5A);
    // Cut to 19 bytes of UTF-8 without splitting a letter.
    EXPECT_EQ(Utf8FieldToText(u.name, UserNameWidth), QStringLiteral("Nazwa dłuższa ni"));
    // Records are 28 bytes long with the rights at offset 26, so those of user[2] are byte 82 of
    // the block.
    EXPECT_EQ(block[2 * 28 + 26], u.rights);
    EXPECT_EQ(window.area().user[31].rights, 0x3F);
    EXPECT_EQ(window.area().tail[10], 0x99);
}

// The refill from the records would wipe the name if closing had not stored it first, so finding
// it in the cell proves that the close did the saving.
TEST_F(UsersFixture, EditsSurviveClosingTheWindow) {
    window.show();
    grid().setCellText(4, 1, QStringLiteral("Marek"));
    window.close();
    window.UserCodesToGrid();   // what opening it again does
    EXPECT_EQ(grid().cellText(4, 1), QStringLiteral("Marek"));
    EXPECT_EQ(Utf8FieldToText(window.area().user[3].name, UserNameWidth), QStringLiteral("Marek"));
}

// enterText() goes through the check of typed codes. A code is refused when it holds a letter or
// when another row already has it; an empty text passes, and so does typing a row's own code
// again. A refused text does not stay in the cell and costs one error beep.
TEST_F(UsersFixture, CodeCellsRefuseLettersAndDuplicates) {
    grid().enterText(1, 2, QStringLiteral("1234"));
    EXPECT_EQ(grid().cellText(1, 2), QStringLiteral("1234"));
    grid().enterText(2, 2, QStringLiteral("1234"));   // another row holds it
    EXPECT_EQ(grid().cellText(2, 2), QString());
    EXPECT_EQ(feedback.errorBeeps, 1);
    grid().enterText(2, 2, QStringLiteral("12a4"));
    EXPECT_EQ(grid().cellText(2, 2), QString());
    EXPECT_EQ(feedback.errorBeeps, 2);
    grid().enterText(2, 2, QString());                 // no code: accepted
    EXPECT_EQ(feedback.errorBeeps, 2);
    grid().enterText(1, 2, QStringLiteral("1234"));    // its own row
    EXPECT_EQ(grid().cellText(1, 2), QStringLiteral("1234"));
    EXPECT_EQ(feedback.errorBeeps, 2);
    EXPECT_TRUE(feedback.statuses.contains(TrId("IDS_USERS_code_refused")));
}

// A refused code is said over the window the installer types in, once per refusal.
TEST_F(UsersFixture, ARefusedCodeIsSaidNotDroppedSilently) {
    const QString refused = TrId("IDS_USERS_code_refused");
    // Row 1 holds this code so that the last text of the loop, also "1111", is refused as a
    // duplicate; the first two are refused for their letters.
    grid().enterText(1, 2, QStringLiteral("1111"));
    for (const char* typed : {"ab12", "1a23", "1111"}) {
        // The recorded pop-ups pile up over the passes, so each refusal is measured against the
        // count just before it.
        const qsizetype before = feedback.popUps.count(refused);
        grid().enterText(3, 2, QString::fromLatin1(typed));
        EXPECT_EQ(grid().cellText(3, 2), QString()) << typed;
        EXPECT_EQ(feedback.popUps.count(refused), before + 1) << typed;
    }
    EXPECT_EQ(feedback.popUps.count(refused), 3);
    grid().enterText(3, 2, QStringLiteral("2222"));
    EXPECT_EQ(feedback.popUps.count(refused), 3);
}

// The code travels as its characters with a zero byte after them. It is handled as text, not as a
// number, so the leading zero of "0846" is kept.
TEST_F(UsersFixture, PanelCommandsCarryTheTypedCode) {
    codes = {QStringLiteral("1234")};
    window.module_readClick();
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdReadUserCodes);
    EXPECT_EQ(sink.requests[0].arguments, (UsersBytes{'1', '2', '3', '4', 0}));
    EXPECT_EQ(asked.first(), TrId("IDS_USERS_auth_title") + QStringLiteral("|") + TrId("IDS_USERS_auth_prompt"));

    codes = {QStringLiteral("0846")};
    window.module_writeClick();
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[1].command, CmdWriteUserCodes);
    EXPECT_EQ(sink.requests[1].arguments, (UsersBytes{'0', '8', '4', '6', 0}));

    // Cancel queues nothing and says nothing.
    codes = {QStringLiteral("<cancel>")};
    window.module_readClick();
    EXPECT_EQ(sink.requests.size(), 2u);
    EXPECT_TRUE(feedback.statuses.isEmpty());
    EXPECT_EQ(feedback.errorBeeps, 0);

    // Without a connection nothing is asked for.
    link = false;
    // The earlier dialogs are dropped from the list, so that an empty one speaks for this click
    // alone.
    asked.clear();
    window.module_writeClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(feedback.statuses.last(), TrId("IDS_USERS_not_connected"));
}

// Two dialogs follow each other, first for the current code and then for the new one. Both codes
// go into one request, each closed by its own zero byte, which makes ten bytes for two codes of
// four digits. A new code that is too short or cancelled stops the request even though the current
// code was given.
TEST_F(UsersFixture, MasterCodeChange) {
    codes = {QStringLiteral("1234"), QStringLiteral("5678")};
    window.changemasterbuttonClick();
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdChangeMasterCode);
    EXPECT_EQ(sink.requests[0].arguments, (UsersBytes{'1', '2', '3', '4', 0, '5', '6', '7', '8', 0}));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].endsWith(TrId("IDS_USERS_auth_current")));
    EXPECT_EQ(asked[1], TrId("IDS_USERS_new_code_title") + QStringLiteral("|") + TrId("IDS_USERS_new_code_prompt"));
    // A new code of 3 characters queues nothing.
    codes = {QStringLiteral("1234"), QStringLiteral("567")};
    window.changemasterbuttonClick();
    EXPECT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(feedback.statuses.last(), TrId("IDS_USERS_new_code_length"));
    codes = {QStringLiteral("1234"), QStringLiteral("<cancel>")};
    window.changemasterbuttonClick();
    EXPECT_EQ(sink.requests.size(), 1u);
}

// Deleting takes two steps: the click only queues the command, and UserCodesDeleted() clears the
// records once the panel has answered. It clears user[31] as well, which has no row, but leaves
// the tail behind the records alone. Marks are set in all three places to tell these apart.
TEST_F(UsersFixture, DeleteAllClearsOnlyWhenThePanelConfirms) {
    window.area().user[0].rights = 1;
    window.area().user[31].rights = 2;
    window.area().tail[0] = 3;
    window.UserCodesToGrid();
    // This is the reply to the confirmation question; a refusal has to end the click before
    // anything is queued.
    feedback.answer = false;
    window.factory_codesClick();
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_EQ(feedback.questions.last(), Ids(425));
    feedback.answer = true;
    window.factory_codesClick();
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdResetUserCodes);
    EXPECT_TRUE(sink.requests[0].arguments.empty());
    EXPECT_EQ(window.area().user[0].rights, 1);   // not before the panel answered
    // The tick must stay as well, since the grid would otherwise show codes as gone while the
    // panel still holds them.
    EXPECT_TRUE(grid().isChecked(1, 3));
    window.UserCodesDeleted();
    EXPECT_EQ(window.area().user[0].rights, 0);
    EXPECT_EQ(window.area().user[31].rights, 0);
    EXPECT_EQ(window.area().tail[0], 3);
    EXPECT_FALSE(grid().isChecked(1, 3));
}

TEST_F(UsersFixture, NfcItems) {
    // No row selected: only the error beep (and a word why).
    grid().clearSelection();
    window.nfcAddClick();
    window.U1Click();
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_EQ(feedback.errorBeeps, 2);
    // The selected row supplies the user number in the add and remove requests that follow.
    selectRow(7);
    window.nfcAddClick();
    window.U1Click();
    window.D1Click();
    window.U2Click();
    window.nfcButtonClick();
    ASSERT_EQ(sink.requests.size(), 5u);
    // The first byte is 1 to add a tag and 0 to remove one; the second is the user's row, or 0 for
    // the master. With row 7 selected, adding gives {1, 7} and removing {0, 7}, while D1Click()
    // and U2Click() send {1, 0} and {0, 0} whatever the selection. The tool button sends {2, 0}.
    const UsersBytes expected[] = {{1, 7}, {0, 7}, {1, 0}, {0, 0}, {2, 0}};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(sink.requests[k].command, CmdNfcTag);
        EXPECT_EQ(sink.requests[k].arguments, expected[k]) << k;
    }
    // Four messages for five requests: the last click, on nfcButton, queues its command without a
    // pop-up.
    EXPECT_EQ(feedback.popUps, (QStringList{TrId("IDS_USERS_nfc_present_tag"), TrId("IDS_USERS_nfc_removing_user"),
                                            TrId("IDS_USERS_nfc_present_tag"), TrId("IDS_USERS_nfc_removing_master")}));

    // The button shows while the panel reports its reader.
    window.Timer1Timer();
    EXPECT_FALSE(window.nfcButton->isVisible());
    // From here on the button's visibility depends on the reader alone, because a button in a
    // hidden window is never visible.
    window.show();
    nfcReader = true;
    window.Timer1Timer();
    EXPECT_TRUE(window.nfcButton->isVisible());
    nfcReader = false;
    window.Timer1Timer();
    EXPECT_FALSE(window.nfcButton->isVisible());
}

// Row 31 is the last one and belongs to user[30]. The numbers 0, 32, 33, -1 and 1000 have no user
// row and must be ignored; 32 is the telling one, since it would land on user[31], whose flags are
// therefore checked at the end.
TEST_F(UsersFixture, TagEventsOnlyTouchRowsThatExist) {
    window.ShowNfcTag(31, true);
    EXPECT_TRUE(grid().isChecked(31, 9));
    EXPECT_EQ(window.area().user[30].flags & 1, 1);
    window.ShowNfcTag(31, false);
    EXPECT_FALSE(grid().isChecked(31, 9));
    for (int user : {0, 32, 33, -1, 1000}) window.ShowNfcTag(user, true);
    EXPECT_EQ(window.area().user[31].flags, 0);
}

TEST_F(UsersFixture, FileRoundTripAndRefusals) {
    TextToUtf8Field(QStringLiteral("Anna"), window.area().user[0].name, UserNameWidth);
    TextToUtf8Field(QStringLiteral("2468"), window.area().user[0].code, UserCodeWidth);
    // Marks in the record without a row and far into the tail show that the file carries the whole
    // area, not just what the grid displays.
    window.area().user[31].rights = 0x15;
    window.area().tail[639] = 0x42;
    window.UserCodesToGrid();
    // A copy, not a reference: the area is zeroed further down and has to be compared with its
    // earlier contents.
    const UserCodeArea before = window.area();

    saveTo = dir.filePath(QStringLiteral("users.cds"));
    codes = {QStringLiteral("1234")};
    ASSERT_TRUE(window.WriteUserCodesFile());
    EXPECT_EQ(feedback.infoBeeps, 1);
    QFile written(saveTo);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.size(), 1566);
    written.close();
    // The codes are for its owner's eyes only.
    EXPECT_EQ(QFile::permissions(saveTo), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // A wrong code leaves everything as it was.
    window.area().fill(0);
    // With area and grid both emptied, the data found later can only have come from the file.
    window.UserCodesToGrid();
    openFrom = saveTo;
    // One digit off the code used for saving. The read has to end in an error box with the emptied
    // area untouched and no message of success.
    codes = {QStringLiteral("1235")};
    window.file_readClick();
    EXPECT_EQ(feedback.errorBoxes.last(), TrId("IDS_USERS_wrong_master_code"));
    EXPECT_EQ(window.area().user[0].name[0], 0);
    EXPECT_TRUE(feedback.popUps.isEmpty());

    codes = {QStringLiteral("1234")};
    window.file_readClick();
    // All bytes are compared, so the hidden record and the tail are covered along with the one
    // visible user.
    EXPECT_EQ(std::memcmp(window.area().data(), before.data(), before.size()), 0);
    EXPECT_EQ(grid().cellText(1, 1), QStringLiteral("Anna"));
    EXPECT_EQ(feedback.popUps.last(), TrId("IDS_USERS_file_read_ok"));

    // A cut file and a file of another kind are refused before the code is asked for.
    const QByteArray good = [&] {
        QFile f(saveTo);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // One file to be refused: its name in the temporary folder, its contents and the exact text of
    // the error box.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error;
    };
    // The first two fail on length, with 1000 and 1567 bytes instead of 1566. The third has the
    // right length, so it gets past that check and is refused for its contents.
    const Case cases[] = {
        {"short.cds", good.left(1000), UserCodesFileErrorText(UserCodesFileError::WrongSize)},
        {"long.cds", good + "x", UserCodesFileErrorText(UserCodesFileError::WrongSize)},
        {"other.cds", QByteArray(1566, 'K'), TrId("IDS_USERS_not_codes_file")},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        openFrom = path;
        // Emptied on each pass, while an answer stays ready in `codes`: if the code were asked for
        // before the file was checked, the title would be listed here.
        asked.clear();
        codes = {QStringLiteral("1234")};
        window.file_readClick();
        EXPECT_EQ(feedback.errorBoxes.last(), c.error) << c.name;
        EXPECT_TRUE(asked.isEmpty()) << c.name;
    }
    // None of the refused files may have changed the area, not even in part.
    EXPECT_EQ(std::memcmp(window.area().data(), before.data(), before.size()), 0);

    // A missing file.
    openFrom = dir.filePath(QStringLiteral("missing.cds"));
    window.file_readClick();
    EXPECT_TRUE(feedback.errorBoxes.last().startsWith(Ids(141)));

    // A file that cannot be written: the old one stays whole, and the box says so.
    saveTo = dir.filePath(QStringLiteral("no/such/folder/users.cds"));
    // A valid code is ready, so the failure cannot be put down to a cancelled dialog.
    codes = {QStringLiteral("1234")};
    EXPECT_FALSE(window.WriteUserCodesFile());
    EXPECT_EQ(feedback.errorCaptions.last(), Ids(4));
    EXPECT_TRUE(feedback.errorBoxes.last().startsWith(TrId("IDS_USERS_file_write_error")));
}

// A FIFO or a folder chosen as a codes file is refused at once with the reason, before the
// code is asked for.
TEST_F(UsersFixture, AFifoIsNotReadAsACodesFile) {
    // Opening a FIFO for reading normally waits until somebody opens it for writing, so a plain
    // open here could hang the window.
    const QString fifoPath = dir.filePath(QStringLiteral("pipe.cds"));
    test::FifoRescue fifo(fifoPath);
    ASSERT_TRUE(fifo.made());
    // The second path is the temporary folder itself, which has to get the same message as the
    // FIFO, with its own path filled in.
    for (const QString& chosen : {fifoPath, dir.path()}) {
        SCOPED_TRACE(chosen.toStdString());
        openFrom = chosen;
        codes = {QStringLiteral("1234")};
        asked.clear();
        // Emptied for each path, so that exactly one box has to come from this read.
        feedback.errorBoxes.clear();
        EXPECT_FALSE(window.ReadUserCodesFile());
        ASSERT_EQ(feedback.errorBoxes.size(), 1);
        EXPECT_EQ(feedback.errorBoxes[0], Tr(QStringLiteral("MSG_file_not_regular")).replace(QStringLiteral("%s"), chosen));
        EXPECT_TRUE(asked.isEmpty());
    }
    EXPECT_FALSE(fifo.release());
}

// Codes saved through a chain of links land at its end; through a link to nothing or
// another user's link in a shared folder they are refused with the reason.
TEST_F(UsersFixture, CodesAreSavedThroughLinksOrNotAtAll) {
    // The path chosen is the first link of the chain, while the 1566 bytes are looked for at its
    // end.
    const test::LinkChain chain(dir.path(), QStringLiteral("users.cds"));
    saveTo = chain.first;
    codes = {QStringLiteral("1234")};
    ASSERT_TRUE(window.WriteUserCodesFile());
    chain.expectWritten(1566);
    const test::DanglingLink dangling(dir.path(), QStringLiteral("users.cds"));
    const test::ForeignLink foreign(dir.path(), QStringLiteral("users.cds"));
    // Pairs each refused link with the message that gives its reason, so one loop can check both.
    const struct {
        QString chosen;
        const char* reason;
    } refused[] = {{dangling.link, "MSG_file_link_dangling"}, {foreign.link, "MSG_file_link_foreign"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.reason);
        saveTo = r.chosen;
        codes = {QStringLiteral("1234")};
        feedback.errorBoxes.clear();
        EXPECT_FALSE(window.WriteUserCodesFile());
        ASSERT_EQ(feedback.errorBoxes.size(), 1);
        // Only the end of the text is compared, because the reason comes last in the box.
        EXPECT_TRUE(feedback.errorBoxes[0].endsWith(Tr(QString::fromLatin1(r.reason)))) << feedback.errorBoxes[0].toStdString();
    }
    // The error box alone would not prove that the save stopped in time, so both links are also
    // checked for stray output.
    dangling.expectNothingWritten();
    foreign.expectNothingWritten();
}

TEST_F(UsersFixture, Screenshots) {
    const QString out = test::ScreenshotDir();
    if (out.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    // Rows 1 to 5 get the codes 1111 to 5555 and the rights 5, 10, 15, 20 and 25, so the ticks
    // differ from row to row.
    for (int r = 1; r <= 5; ++r) {
        TextToUtf8Field(QStringLiteral("Użytkownik %1").arg(r), window.area().user[r - 1].name, UserNameWidth);
        TextToUtf8Field(QStringLiteral("%1%1%1%1").arg(r), window.area().user[r - 1].code, UserCodeWidth);
        window.area().user[r - 1].rights = uint8_t(r * 5);
    }
    window.UserCodesToGrid();
    nfcReader = true;
    for (const auto& [lang, tag] : {std::pair{Language::Polish, "pl"}, std::pair{Language::English, "en"}}) {
        TextTable::instance().setLanguage(lang);
        window.show();
        // Run after the window is shown, because it is the timer step that brings up the reader's
        // button. The pending events are then handled before the picture is taken.
        window.Timer1Timer();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.grab().save(out + QStringLiteral("/users_%1.png").arg(QString::fromLatin1(tag))));
    }
    // Put back for the tests that follow in the same process, since the language belongs to the
    // shared text table and not to this window.
    TextTable::instance().setLanguage(Language::Polish);
}

// The mobile-application windows: the screen editor over "SCREEN", the site data window
// with its connection code, and the store codes; the QR pictures read back by zbarimg.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "image/mobile_records.h"
#include "image/options_records.h"
#include "image/text_fields.h"
#include "pages/mobile/tandroidscreen.h"
#include "pages/mobile/tapkqrform.h"
#include "pages/mobile/twinscreen.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "support/screenshots.h"
#include "widgets/qr_code.h"

using namespace kyr;

namespace {

// Drives the mobile windows through their own handlers and controls, then checks the records,
// labels and pictures that result. The editor tests work on the live settings records: showing a
// tile loads it into the controls, and clicking another tile or confirming writes the controls
// back, so many tests end with a click elsewhere before they look at the bytes. The site and store
// tests feed in fixed data and compare the text carried by the QR codes. Decoding needs an
// external program, and the checks that use it are left out when it is not installed.
struct EditorFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    // A reference into h, so it has to be declared after it. Tests write through it straight into
    // the records the editor is attached to.
    SettingsRecords& r = h.records();
    Twinscreen editor;
    EditorFixture() { editor.attach(*h.model, h.feedback); }
    MobileWidget& tile(int n) { return r.mobileScreens.tile[n]; }
    const Twinscreen::Controls& c() { return editor.controls(); }
};

// What zbarimg reads from a picture; empty when it read nothing.
QString Decoded(const QString& path) {
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QProcess p;
    // With --raw the program prints the bare text without the symbol type in front, and -q keeps
    // its statistics out, so the output can be compared as it is.
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    // waitForFinished() also returns false when the program could not be started, so a missing
    // zbarimg ends here too, as does a run longer than 30 seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QByteArray out = p.readAllStandardOutput();
    // zbarimg ends the symbol with a newline that is not part of the code. Only one is removed.
    if (out.endsWith('\n')) out.chop(1);
    return QString::fromLatin1(out);
}

} // namespace

TEST_F(EditorFixture, CreationGivesTheDefaultScreens) {
    MobileScreens expected;
    ResetMobileScreens(expected);
    // Compares the whole record, so the tiles beyond the default ones must match as well.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), r.mobileScreens.begin()));
    EXPECT_EQ(c().ekrany->item(0)->toolTip(), QStringLiteral("1: ") + Tr(QStringLiteral("IDS_140")));
    EXPECT_EQ(c().widget_type->currentIndex(), 1);
    EXPECT_EQ(editor.shownProperties(), MobileProperties::Zones);
    EXPECT_TRUE(c().zones[0]->isChecked());
}

TEST_F(EditorFixture, CaptionsAreTypedAndKeptWithOneWidth) {
    editor.ekranyTileClick(4);
    QLineEdit* text = c().widget_text;
    text->setFocus();
    // The 25 key presses go straight to the line edit, through the same path as real typing, so
    // its length limit applies; setText() would not show that typing stops at 20.
    for (int k = 0; k < 25; ++k) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(text, &press);
    }
    EXPECT_EQ(text->text(), QString(20, u'a'));
    EXPECT_EQ(MobileCaption(tile(4)), QString(20, u'a'));
    EXPECT_EQ(c().ekrany->item(4)->text(), QString(20, u'a'));
    editor.sendscreensClick();
    EXPECT_EQ(MobileCaption(tile(4)), QString(20, u'a'));
    // Twenty one-byte letters fill bytes 0 to 19, which leaves byte 20 for the closing zero.
    EXPECT_EQ(tile(4).caption[20], 0);
}

// "Zatwierdź" stores every tile's caption as UTF-8 of at most 20 bytes with a zero at byte
// 20 of the field (byte 24 of the tile), read ones of up to 30 bytes too; a character that
// does not fit whole is left out, never cut in half. The bytes past byte 20 are the
// field's rest and stay as they were.
TEST_F(EditorFixture, ConfirmCutsEveryCaptionToTwentyBytes) {
    const struct {
        int tile;
        QString read, stored;
    } cases[] = {
        {7, QString(30, u'z'), QString(20, u'z')},
        {8, QString(19, u'a') + QStringLiteral("żółw"), QString(19, u'a')},                  // ż on bytes 19-20
        {9, QString(18, u'b') + QStringLiteral("żx"), QString(18, u'b') + QStringLiteral("ż")},   // ż ends at 20
        {10, QString(17, u'c') + QStringLiteral("\U0001F600d"), QString(17, u'c')},            // 4 bytes on 17-20
        {11, QStringLiteral("Pokój dziecięcy górny"), QStringLiteral("Pokój dziecięcy g")},    // ó on bytes 19-20
        {12, QStringLiteral("Brama"), QStringLiteral("Brama")},
    };
    // Writes the field at its full width, past the editor's limit of 20, to imitate captions that
    // came from elsewhere.
    for (const auto& c : cases) TextToUtf8Field(c.read, tile(c.tile).caption, MobileCaptionFieldWidth);
    std::vector<std::vector<uint8_t>> rest;
    // Taken after the long captions are written, so these ten bytes may hold the tail of one. Byte
    // 20 is left out because confirming sets it to zero.
    for (const auto& c : cases) rest.emplace_back(tile(c.tile).caption + 21, tile(c.tile).caption + 31);
    editor.MobileScreenToGUI();   // as after a settings read
    editor.sendscreensClick();
    // An index is used because the body needs the fixture's c(), which a loop variable named c, as
    // in the loops above, would hide.
    for (size_t k = 0; k < std::size(cases); ++k) {
        const MobileWidget& w = tile(cases[k].tile);
        const QByteArray stored = cases[k].stored.toUtf8();
        // Checks the table itself: the expected text has to fit in bytes. In tile 9, 18 letters
        // and the two bytes of ż make exactly 20; in tile 8, 19 and two would make 21, so ż goes.
        ASSERT_LE(stored.size(), 20);
        // Read over the full field width, so a missing zero would let old bytes past the cut show
        // up in the text.
        EXPECT_EQ(Utf8FieldToText(w.caption, MobileCaptionFieldWidth), cases[k].stored) << cases[k].tile;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(w.caption), stored.size()), stored) << cases[k].tile;
        // A caption shorter than 20 bytes must end right after its last byte, for example at byte
        // 19 for tile 8, besides the zero at byte 20.
        EXPECT_EQ(w.caption[stored.size()], 0) << cases[k].tile;
        EXPECT_EQ(w.caption[20], 0) << cases[k].tile;
        EXPECT_EQ(std::vector<uint8_t>(w.caption + 21, w.caption + 31), rest[k]) << cases[k].tile;
        EXPECT_EQ(c().ekrany->item(cases[k].tile)->text(), cases[k].stored) << cases[k].tile;
    }
}

TEST_F(EditorFixture, ClickingAnotherTileStoresTheShownOne) {
    editor.ekranyTileClick(2);
    editor.widget_typeChange(MobileType::Input);
    // The values are set only in the controls; it is the click on tile 5 that carries them into
    // the parameters of tile 2.
    c().inputNumber->setValue(17);
    c().inputLocks->setChecked(true);
    editor.ekranyTileClick(5);
    EXPECT_EQ(tile(2).type, MobileType::Input);
    EXPECT_EQ(tile(2).parameter[0], 17);
    EXPECT_EQ(tile(2).parameter[1], 1);
    EXPECT_EQ(editor.selectedTile(), 5);
    EXPECT_EQ(c().widget_type->currentIndex(), 13);
}

TEST_F(EditorFixture, ShutterGroupTilesShowGroupsOneToFour) {
    MobileWidget& w = tile(9);
    w.type = 57;
    // Parameters are indexed by their byte in the tile minus 35, where the parameter array begins.
    // Byte 39, the control function, is therefore parameter[4].
    w.parameter[39 - 35] = MobileControl::Shutters;
    w.parameter[36 - 35] = 1;   // "Grupa rolet"
    // Sets all sixteen bits of bytes 40 and 41, though a group tile offers only four entries. The
    // surplus bits must not tick hidden entries, and must survive storing.
    w.parameter[40 - 35] = 0xFF;
    w.parameter[41 - 35] = 0xFF;
    w.parameter[44 - 35] = 3;
    editor.ekranyTileClick(9);
    EXPECT_EQ(editor.shownProperties(), MobileProperties::Control);
    EXPECT_FALSE(c().shuttersterapk->isHidden());
    EXPECT_TRUE(c().outgroupapk->isHidden());
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(c().shutterList->item(k)->isHidden(), k >= 4) << k;
        EXPECT_EQ(c().shutterList->item(k)->checkState() == Qt::Checked, k < 4) << k;
    }
    EXPECT_TRUE(c().shutterShowsInput->isChecked());
    EXPECT_EQ(c().shutterInput->value(), 3);
    // Stored untouched, the tile keeps every byte.
    const auto before = test::copyOf(w);
    // Leaving the tile stores it. Values the controls cannot show in full have to come back from
    // the record, not from what is visible.
    editor.ekranyTileClick(0);
    EXPECT_EQ(test::copyOf(w), before);
}

// A new output tile switched to shutter control shows its control type "Roleta" (byte 36
// = 0), also after a group tile was shown.
TEST_F(EditorFixture, ANewShutterTileShowsItsControlType) {
    MobileWidget& group = tile(9);
    group.type = 57;
    group.parameter[39 - 35] = MobileControl::Shutters;
    group.parameter[36 - 35] = 1;   // "Grupa rolet"
    // Shown first on purpose: it leaves the target list at index 1, which the new tile must not
    // inherit.
    editor.ekranyTileClick(9);
    ASSERT_EQ(c().shutterTarget->currentIndex(), 1);
    editor.ekranyTileClick(30);
    editor.widget_typeChange(20);   // an output tile
    ASSERT_EQ(editor.shownProperties(), MobileProperties::Control);
    c().outfunctionapk->setCurrentIndex(MobileControl::Shutters);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand to run the handler.
    Q_EMIT c().outfunctionapk->activated(MobileControl::Shutters);
    EXPECT_FALSE(c().shuttersterapk->isHidden());
    EXPECT_EQ(c().shutterTarget->currentIndex(), 0);
    EXPECT_EQ(c().shutterTarget->currentText(), Tr(QStringLiteral("IDS_MOBILE_shutter_target_0")));
    // Moves away so that tile 30 is stored; only then do its bytes tell whether the leftover group
    // choice got in.
    editor.ekranyTileClick(31);
    EXPECT_EQ(tile(30).parameter[39 - 35], MobileControl::Shutters);
    EXPECT_EQ(tile(30).parameter[36 - 35], 0);
}

TEST_F(EditorFixture, AMacroTileFromAFileKeepsItsFunction) {
    MobileWidget& w = tile(12);
    w.type = 20;
    w.parameter[39 - 35] = MobileControl::Macro;
    w.parameter[0] = 2;
    w.parameter[1] = 2;
    editor.ekranyTileClick(12);
    EXPECT_FALSE(c().macrocfg->isHidden());
    EXPECT_EQ(c().macroNumber->currentIndex(), 2);
    EXPECT_EQ(c().macroFunction->currentIndex(), 2);
    // The function list has no entry for a macro, so nothing is selected. Storing must not turn
    // that -1 into a function byte.
    EXPECT_EQ(c().outfunctionapk->currentIndex(), -1);
    editor.ekranyTileClick(0);
    EXPECT_EQ(w.parameter[39 - 35], 2);
}

TEST_F(EditorFixture, DeleteEmptiesTheTileButKeepsItsParameters) {
    editor.ekranyTileClick(6);
    ASSERT_EQ(tile(6).type, 17);
    // Written to the record after the tile was shown, so the deletion has a caption to clear
    // there.
    SetMobileCaption(tile(6), QStringLiteral("Brama"));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key is sent to the tile list, not to the caption field, where Delete would edit text.
    QCoreApplication::sendEvent(c().ekrany, &del);
    EXPECT_EQ(tile(6).type, 0);
    EXPECT_EQ(tile(6).caption[0], 0);
    // The 3 comes from the default screens. Deleting clears type and caption only.
    EXPECT_EQ(tile(6).parameter[0], 3);
    EXPECT_TRUE(c().widget_text->text().isEmpty());
    EXPECT_EQ(editor.shownProperties(), MobileProperties::None);
}

TEST_F(EditorFixture, GridTypesSizeTheTileList) {
    editor.gridtypecomboChange(4);
    EXPECT_EQ(r.generalOptions.mobileScreenGrid, 4);
    // The list is larger than its tiles by the border on both sides and two spare pixels, which
    // keeps the last column from wrapping to the next row.
    const int frame = 2 * c().ekrany->frameWidth() + 2;
    EXPECT_EQ(c().ekrany->size(), QSize(280 + frame, 420 + frame));
    // 280 by 420 pixels in cells of 70 gives 4 columns and 6 rows, 24 tiles a page.
    EXPECT_EQ(c().ekrany->gridSize(), QSize(70, 70));
    EXPECT_EQ(editor.tilePageCount(), 2);
    // Every grid shows its columns and rows side by side.
    editor.show();
    for (int type = 0; type < MobileGridTypeCount; ++type) {
        editor.gridtypecomboChange(type);
        editor.showTilePage(0);
        // Lets the pending layout run, since the item rectangles below are meaningful only after
        // it.
        QCoreApplication::processEvents();
        const MobileGrid g = MobileGridOf(type);
        QListWidget* list = c().ekrany;
        const QRect first = list->visualItemRect(list->item(0));
        const QRect lastInRow = list->visualItemRect(list->item(g.columns - 1));
        const QRect lastOfPage = list->visualItemRect(list->item(g.columns * g.rows - 1));
        // If the row wrapped too early, the last tile of the first row would sit lower than the
        // first tile.
        EXPECT_EQ(lastInRow.top(), first.top()) << type;
        EXPECT_GT(lastInRow.left(), first.left()) << type;
        EXPECT_LE(lastOfPage.bottom(), list->viewport()->height()) << type;
    }
    const MobileGrid other = MobileGridOf(9);
    EXPECT_EQ(other.columns, 3);
    EXPECT_EQ(other.width, 312);
    EXPECT_EQ(MobileGridOf(3).columns, 6);
}

TEST_F(EditorFixture, ConfirmWritesPlacesPageFlagsAndTheEditOption) {
    // Starts from zero, so the bit checked below can only have been set by confirming.
    r.generalOptions.timeOptions = 0;
    c().apk_can_editcheck->setChecked(true);
    editor.showTilePage(1);   // 3 x 4: tiles 12-23 shown
    editor.sendscreensClick();
    EXPECT_TRUE((r.generalOptions.timeOptions >> TimeOption::AppEditsScreen) & 1);
    // Tile 13: second column of the page shown.
    EXPECT_EQ(tile(13).x, 104);
    EXPECT_EQ(tile(13).y, 0);
    EXPECT_EQ(tile(13).page, 1);
    // Tile 0 lies one page to the left: x = -312, kept in 8 bits.
    EXPECT_EQ(tile(0).x, uint8_t(-312));
    // -312 in 8 bits is 200, which reads as -56 when signed. The expression is therefore 0: a tile
    // left of the shown page gets flag 0.
    EXPECT_EQ(tile(0).page, int8_t(uint8_t(-312)) >= 0 ? 1 : 0);
    // 17 - 12 = 5 puts the tile in the second row of three columns, so y is one row height, 86.
    EXPECT_EQ(tile(17).y, 86);
}

TEST_F(EditorFixture, RandomScreensComeBackWhenClickedThrough) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.mobileScreens);
        // Random bytes are rarely valid UTF-8 and could not come back through a text control, so
        // the captions are filled again with proper text.
        for (MobileWidget& w : r.mobileScreens.tile) fill.utf8Field(w.caption, MobileCaptionFieldWidth);
        const auto before = test::copyOf(r.mobileScreens);
        editor.MobileScreenToGUI();
        for (int t = 0; t < MobileTileCount; ++t) editor.ekranyTileClick(t);
        // Each click stores the tile shown before it, so one more is needed to store the last
        // tile.
        editor.ekranyTileClick(0);
        // Whatever a tile holds, including types and values the controls do not know, viewing it
        // without an edit must not change a byte.
        EXPECT_EQ(test::copyOf(r.mobileScreens), before) << seed;
    }
}

TEST_F(EditorFixture, DefaultsRestoreTheElevenTiles) {
    // Spoils the records both ways, with one tile added and one default emptied, so the reset has
    // to clear as well as fill.
    tile(30).type = 44;
    tile(0).type = 0;
    editor.defaultscreensClick();
    MobileScreens expected;
    ResetMobileScreens(expected);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), r.mobileScreens.begin()));
}

TEST(QrCode, TheConnectionCodeReadsBack) {
    test::LoadProgramTexts();
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    QTemporaryDir dir;
    // The second text leaves all but the key empty and becomes "k;;;;": the separators stay, so
    // the position of each field still tells what it is.
    const QStringList texts = {
        MobileConnectionText("0123456789abcdef", "+48600100200", "ABCDEF0123456789", "192.168.1.20", "Dom Kowalskich"),
        MobileConnectionText("k", "", "", "", ""),
        QStringLiteral("https://play.google.com/store/apps/details?id=pl.zorek.kyr"),
    };
    for (int k = 0; k < texts.size(); ++k) {
        const QString path = dir.filePath(QStringLiteral("code%1.png").arg(k));
        ASSERT_TRUE(SaveQrPicture(texts[k], path, nullptr));
        EXPECT_EQ(Decoded(path), texts[k]) << k;
    }
}

TEST(QrCode, ALongTextIsCutTo512CharactersAndStillFitsThePicture) {
    const QString text = QString(600, u'x');
    const auto modules = QrModules(text);
    ASSERT_FALSE(modules.empty());
    // Equal module patterns show that the cut falls exactly at QrTextMaximum and that no trace of
    // the remaining characters is encoded.
    EXPECT_EQ(modules, QrModules(text.left(QrTextMaximum)));
    // Larger than 5-pixel modules allow: drawn smaller, whole, with a light border.
    EXPECT_GT(int(modules.size()) * 5, 281);
    const QImage image = QrImage(text);
    EXPECT_EQ(image.size(), QSize(333, 281));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(332, 280), qRgb(255, 255, 255));
    // The eight extra modules are the light border, four on each side. With 89 modules, for
    // example, 281 / 97 gives 2 pixels a module.
    const int m = 281 / (int(modules.size()) + 8);
    // Centres the code in the picture; with 89 modules of 2 pixels it is 178 wide, so left is 77
    // and top is 51.
    const int left = (333 - int(modules.size()) * m) / 2, top = (281 - int(modules.size()) * m) / 2;
    EXPECT_EQ(image.pixel(left, top), qRgb(0, 0, 0));   // the finder pattern's corner
    // Medium error correction: "HELLO" fits version 1 (21 modules).
    EXPECT_EQ(QrModules(QStringLiteral("HELLO")).size(), 21u);
}

// The site window with fixed sources. They are callbacks, and panelId is read through the fixture,
// so a test can change it after attach() and have the window pick it up when it is shown.
struct SiteFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::RecordingFeedback feedback;
    Tandroidscreen window;
    QString panelId = QStringLiteral("ABCDEF0123456789");
    QTemporaryDir dir;
    SiteFixture() {
        MobileSiteSources s;
        s.panelId = [this] { return panelId; };
        s.tcpKey = [] { return QStringLiteral("0123456789abcdef"); };
        s.modemNumber = [] { return QStringLiteral("+48600100200"); };
        s.siteName = [] { return QStringLiteral("Dom"); };
        s.panelIp = [] { return QStringLiteral("192.168.1.20"); };
        s.bridgeEnabled = [] { return true; };
        window.attach(s, feedback);
    }
};

TEST_F(SiteFixture, TheKeyAndItsCodeShowOnlyWhenAskedFor) {
    window.show();
    const auto& c = window.controls();
    // The fields are key, modem number, panel identifier, address and site name. The text is
    // complete even while the window hides the key.
    EXPECT_EQ(window.connectionText(), QStringLiteral("0123456789abcdef;+48600100200;ABCDEF0123456789;192.168.1.20;Dom"));
    EXPECT_FALSE(window.codeShown());
    EXPECT_FALSE(c.tcp_code->text().contains(QStringLiteral("0123456789abcdef")));
    EXPECT_TRUE(c.kodqr->pixmap().isNull());
    EXPECT_FALSE(c.warning->text().isEmpty());
    // Saving is refused as long as the code is hidden, since the picture would give away the key.
    EXPECT_FALSE(window.saveImage(dir.filePath(QStringLiteral("x.png"))));
    c.showCode->click();
    EXPECT_TRUE(window.codeShown());
    EXPECT_EQ(c.tcp_code->text(), QStringLiteral("0123456789abcdef"));
    EXPECT_FALSE(c.kodqr->pixmap().isNull());
    EXPECT_TRUE(c.bridgeconnect->isChecked());
    const QString path = dir.filePath(QStringLiteral("site.png"));
    ASSERT_TRUE(window.saveImage(path));
    // Only the decoding depends on zbarimg, so the rest of the test still runs without it.
    if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        EXPECT_EQ(Decoded(path), window.connectionText());
    }
    // Hidden again when the window is closed.
    window.hide();
    EXPECT_FALSE(window.codeShown());
    EXPECT_FALSE(c.tcp_code->text().contains(QStringLiteral("0123456789abcdef")));
}

TEST_F(SiteFixture, AnEmptyPanelIdentifierShowsQuestionMarks) {
    panelId.clear();
    // Calls the show handler directly, which reads the sources again without opening the window.
    window.FormShow();
    EXPECT_EQ(window.controls().id_label->text(), QStringLiteral("???"));
    // The question marks belong to the label alone; in the code the field stays empty between its
    // two separators.
    EXPECT_EQ(window.connectionText(), QStringLiteral("0123456789abcdef;+48600100200;;192.168.1.20;Dom"));
}

TEST(StoreCodes, BothCodesDecodeToTheirAddresses) {
    test::LoadProgramTexts();
    test::RecordingFeedback feedback;
    TAPKQRForm form;
    form.attach(feedback);
    const QString android = QStringLiteral("https://play.example.com/store/apps/details?id=pl.example.app");
    const QString ios = QStringLiteral("https://apps.example.com/app/example/id42");
    form.setStoreAddresses({android, ios});
    EXPECT_FALSE(form.kodqrAndroid()->pixmap().isNull());
    EXPECT_FALSE(form.kodQRIOS()->pixmap().isNull());
    QTemporaryDir dir;
    for (int s = 0; s < 2; ++s) {
        const QString path = dir.filePath(QStringLiteral("store%1.png").arg(s));
        ASSERT_TRUE(form.saveImage(s, path));
        if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
            EXPECT_EQ(Decoded(path), s == 0 ? android : ios);
        }
    }
    // The folder does not exist, so writing fails. Exactly one error box also means that the two
    // successful saves raised none.
    EXPECT_FALSE(form.saveImage(0, dir.filePath(QStringLiteral("no/such/folder/x.png"))));
    EXPECT_EQ(feedback.errorBoxes.size(), 1);
}

// The store addresses are settings with no built-in value: while one is not set its place
// says which key is missing, carries no code and saves nothing.
TEST(StoreCodes, AnAddressNotSetGivesNoCode) {
    test::LoadProgramTexts();
    test::RecordingFeedback feedback;
    TAPKQRForm form;
    form.attach(feedback);
    QTemporaryDir dir;
    for (int s = 0; s < 2; ++s) {
        QLabel* code = s == 0 ? form.kodqrAndroid() : form.kodQRIOS();
        EXPECT_TRUE(code->pixmap().isNull()) << s;
        EXPECT_TRUE(code->text().contains(QLatin1String(s == 0 ? "ANDROID" : "IOS"))) << code->text().toStdString();
        EXPECT_FALSE(form.saveButton(s)->isEnabled());
        EXPECT_FALSE(form.saveImage(s, dir.filePath(QStringLiteral("x.png"))));
    }
    // Refusing an address that is not set is silent, unlike a failed write, because the note in
    // place of the code already explains it.
    EXPECT_TRUE(feedback.errorBoxes.isEmpty());
    // The two stores are independent: setting one gives its code and enables its button while the
    // other keeps its note.
    form.setStoreAddresses({QStringLiteral("https://play.example.com/x"), QString()});
    EXPECT_FALSE(form.kodqrAndroid()->pixmap().isNull());
    EXPECT_TRUE(form.saveButton(0)->isEnabled());
    EXPECT_TRUE(form.kodQRIOS()->pixmap().isNull());
    EXPECT_FALSE(form.saveButton(1)->isEnabled());
    // The note follows the language.
    test::LoadProgramTexts(Language::English);
    // The form is not called after the language change, so it must update the note by itself.
    EXPECT_EQ(form.kodQRIOS()->text(), Tr(QStringLiteral("IDS_MOBILE_store_unset")).arg(QStringLiteral("IOS")));
    // The loaded texts are shared by the whole program, so Polish is put back for the tests that
    // run after this one.
    test::LoadProgramTexts(Language::Polish);
}

TEST_F(SiteFixture, AClickOnThePictureClosesTheWindow) {
    window.show();
    ASSERT_TRUE(window.isVisible());
    // A click on a button does not close it.
    window.controls().showCode->click();
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(window.controls().kodqr, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    window.show();
    // Sent to the window itself near its lower left corner, so the background closes it just as
    // the picture does.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(2, window.height() - 2));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.codeShown()) << "hidden again with the window";
}

TEST_F(EditorFixture, Screenshots) {
    const QString shots = test::ScreenshotDir();
    // Pictures are made only on request; an ordinary run skips this test.
    if (shots.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR is not set";
    SetMobileCaption(tile(0), QStringLiteral("Uzbrój dom"));
    SetMobileCaption(tile(6), QStringLiteral("Brama"));
    for (Language language : {Language::Polish, Language::English}) {
        test::LoadProgramTexts(language);
        const QString suffix = language == Language::Polish ? QStringLiteral("_pl.png") : QStringLiteral("_en.png");
        editor.show();
        editor.ekranyTileClick(6);
        QCoreApplication::processEvents();
        ASSERT_TRUE(editor.grab().save(shots + QStringLiteral("/mobile_editor") + suffix));
        editor.hide();

        test::RecordingFeedback feedback;
        // A new window for each language, so each one starts with its code hidden and both states
        // can be captured.
        Tandroidscreen site;
        MobileSiteSources s;
        s.panelId = [] { return QStringLiteral("ABCDEF0123456789"); };
        s.tcpKey = [] { return QStringLiteral("0123456789abcdef"); };
        s.modemNumber = [] { return QStringLiteral("+48600100200"); };
        s.siteName = [] { return QStringLiteral("Dom"); };
        s.panelIp = [] { return QStringLiteral("192.168.1.20"); };
        site.attach(s, feedback);
        site.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(site.grab().save(shots + QStringLiteral("/mobile_site_hidden") + suffix));
        site.controls().showCode->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(site.grab().save(shots + QStringLiteral("/mobile_site_shown") + suffix));

        TAPKQRForm store;
        // Only the first address is set, so one picture shows both a code and the note for a
        // missing address.
        store.setStoreAddresses({QStringLiteral("https://play.example.com/store/apps/details?id=pl.example.app"), QString()});
        store.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(store.grab().save(shots + QStringLiteral("/mobile_store") + suffix));
    }
    test::LoadProgramTexts(Language::Polish);
}

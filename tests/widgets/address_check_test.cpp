// The page kit's one rule for address edits: empty and dotted addresses pass, anything
// else refuses every store of the pages with a message naming the field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidgetItem>

#include "image/page_codecs.h"
#include "image/step_names.h"
#include "image/texts.h"
#include "support/page_fixture.h"
#include "widgets/address_check.h"
#include "widgets/pending_edits.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using kit::AddressText;

namespace {

// The text is UTF-8, since the test reads it through QString::fromUtf8.
struct AddressTextCase {
    const char* text;
    AddressText expected;
};

// Each table row runs as a test of its own, so one failing text does not hide the results of the
// others.
class AddressTexts : public ::testing::TestWithParam<AddressTextCase> {};

// A small form with one line edit and one grid cell under the address check, and a store step that
// only counts. The tests write a text, call GUIToSettings() and read two things: `stored` tells
// whether the store ran, h.feedback what the user was told.
struct AddressCheckFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    // Members are built in the order written, so the model in `h` must stand above `codecs`.
    // `form` stands below it and is destroyed first, while the codecs still exist.
    PageCodecs codecs{*h.model};
    QWidget form;
    QLineEdit* edit = new QLineEdit;
    // Three rows, two columns, no fixed row and one fixed column: column 0 holds the names, and
    // cell (1, 1) is the one checked.
    kit::KitGrid* grid = new kit::KitGrid(3, 2, 0, 1);
    int stored = 0;

    AddressCheckFixture() {
        // As the main window does: what is typed is taken before the checks read it.
        codecs.commitPendingEdits = [] { kit::CommitPendingEdits(); };
        // The object names come back in storeCheckNames(): the edit as "ip_edit", the cell as
        // "stations/1/1" with its row and column.
        edit->setObjectName(QStringLiteral("ip_edit"));
        grid->setObjectName(QStringLiteral("stations"));
        // The fixed cell beside the checked one gives the name that a refusal of the cell shows.
        grid->setFixedCell(1, 0, QStringLiteral("Adres IP stacji"));
        grid->setTextCell(1, 1);
        auto* layout = new QGridLayout(&form);
        auto* label = new QLabel(QStringLiteral("&Adres IP:"));
        // The edit is named by its buddy label: "&Adres IP:" becomes "Adres IP" in the message,
        // without the mnemonic sign and the colon.
        label->setBuddy(edit);
        layout->addWidget(label, 0, 0);
        layout->addWidget(edit, 0, 1);
        layout->addWidget(grid, 1, 0, 1, 2);
        kit::CheckAddress(codecs, edit);
        kit::CheckAddress(codecs, grid, 1, 1);
        codecs.install(step::GUIToZones, [this] { ++stored; });
    }
    bool marked() const { return edit->property("kyrNoAddress").toBool(); }
    // A cell without the mark has no foreground data at all, so an invalid variant means unmarked.
    bool cellMarked() const { return grid->item(1, 1)->data(Qt::ForegroundRole).isValid(); }
};

} // namespace

TEST_P(AddressTexts, ReadsAsTheRuleSays) { EXPECT_EQ(kit::ReadAddressText(QString::fromUtf8(GetParam().text)), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Kit, AddressTexts,
    ::testing::Values(AddressTextCase{"", AddressText::Empty}, AddressTextCase{"   ", AddressText::Empty},
                      AddressTextCase{"192.168.1.10", AddressText::Address},
                      AddressTextCase{" 192.168.1.10 ", AddressText::Address},
                      AddressTextCase{"255.255.255.255", AddressText::Address},
                      AddressTextCase{"0.0.0.0", AddressText::Address},
                      AddressTextCase{"999.300.1.10.0.0.0", AddressText::NoAddress},
                      AddressTextCase{"192.168.1", AddressText::NoAddress},
                      AddressTextCase{"192.168.1.256", AddressText::NoAddress},
                      AddressTextCase{"192.168.01.1", AddressText::NoAddress},
                      AddressTextCase{"192.168. 1.1", AddressText::NoAddress},
                      AddressTextCase{"stacja.example.pl", AddressText::NoAddress},
                      AddressTextCase{".", AddressText::NoAddress}));

TEST_F(AddressCheckFixture, ANonEmptyTextThatIsNoAddressStopsTheStoreAndNamesTheField) {
    edit->setText(QStringLiteral("999.300.1.10.0.0.0"));
    EXPECT_FALSE(codecs.GUIToSettings());
    EXPECT_EQ(stored, 0);
    ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_EQ(h.feedback.errorBoxes[0], kit::AddressRefusal(QStringLiteral("Adres IP"), QStringLiteral("999.300.1.10.0.0.0")));
    EXPECT_TRUE(h.feedback.errorBoxes[0].contains(QStringLiteral("„Adres IP”")));
    EXPECT_TRUE(h.feedback.errorBoxes[0].contains(QStringLiteral("999.300.1.10.0.0.0")));
    EXPECT_EQ(h.feedback.errorBeeps, 1);

    // A refusal does not stick: each of these four texts stores once, taking `stored` from 0 to 4,
    // while the box count stays at the 1 of the refused text.
    for (const char* passes : {"", "  ", "10.0.0.1", " 10.0.0.1"}) {
        edit->setText(QString::fromLatin1(passes));
        EXPECT_TRUE(codecs.GUIToSettings()) << passes;
    }
    EXPECT_EQ(stored, 4);
    EXPECT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_EQ(codecs.storeCheckNames(), (QStringList{QStringLiteral("ip_edit"), QStringLiteral("stations/1/1")}));
}

TEST_F(AddressCheckFixture, AGridCellIsCheckedWithItsOpenEditorCommitted) {
    form.show();
    grid->setCurrentCell(1, 1);
    grid->editItem(grid->item(1, 1));
    QApplication::processEvents();
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("10.0.0.300"));
    // Typed, never committed: the store still sees it.
    EXPECT_EQ(grid->cellText(1, 1), QString());
    // The store first commits the open editor through commitPendingEdits, then checks. Without
    // that order the check would read the still empty cell, pass it and store.
    EXPECT_FALSE(codecs.GUIToSettings());
    EXPECT_EQ(stored, 0);
    ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_EQ(h.feedback.errorBoxes[0], kit::AddressRefusal(QStringLiteral("Adres IP stacji"), QStringLiteral("10.0.0.300")));
    // A refused store leaves the typed text in the cell, where it can be corrected.
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("10.0.0.300"));

    grid->setCellText(1, 1, QString());
    EXPECT_TRUE(codecs.GUIToSettings());
    EXPECT_EQ(stored, 1);
}

TEST_F(AddressCheckFixture, TheRedMarkFollowsTheTextAlsoWhenACodecShowsIt) {
    form.show();
    edit->setText(QStringLiteral("1.2.3"));
    EXPECT_TRUE(marked());
    edit->setText(QString());
    EXPECT_FALSE(marked());
    edit->setText(QStringLiteral("1.2.3"));
    {
        // A codec shows its record with the signals blocked.
        const QSignalBlocker quiet(edit);
        // No textChanged arrives here, so the mark of "1.2.3" can only be corrected when the edit
        // is painted. The grab below forces that paint.
        edit->setText(QStringLiteral("192.168.1.1"));
    }
    (void)edit->grab();
    EXPECT_FALSE(marked());
    EXPECT_NE(edit->palette().color(QPalette::Text), QColor(0xc0, 0, 0));

    {
        const QSignalBlocker quiet(grid);
        // The same for a cell, in the other direction: the mark has to appear on painting, without
        // a signal.
        grid->setCellText(1, 1, QStringLiteral("stacja"));
    }
    (void)grid->grab();
    EXPECT_TRUE(cellMarked());
    grid->setCellText(1, 1, QStringLiteral("10.1.1.1"));
    (void)grid->grab();
    EXPECT_FALSE(cellMarked());
}

TEST_F(AddressCheckFixture, AControlGoneIsNoLongerChecked) {
    edit->setText(QStringLiteral("x"));
    // The "x" would refuse the store if its check outlived the edit. The grid cell is still
    // checked, but it is empty and passes.
    delete edit;
    edit = nullptr;
    EXPECT_TRUE(codecs.GUIToSettings());
}

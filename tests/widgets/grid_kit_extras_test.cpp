// Time and secret cells of the grid kit, read-only cells, spin steps; the dual list and the
// collapsible panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>

#include "widgets/collapsible_panel.h"
#include "widgets/dual_list.h"
#include "widgets/grid_kit.h"
#include "widgets/link_watch.h"
#include "image/texts.h"

using namespace kyr::kit;


TEST(GridKitExtras, TimeCellsEditWithATimeEditor) {
    KitGrid g(2, 2, 1, 0);
    g.show();
    g.setTimeCell(1, 0, QStringLiteral("07:45:10"));
    EXPECT_EQ(g.cellKind(1, 0), CellKind::Time);
    QSignalSpy turned(&g, &KitGrid::timeEdited);
    QSignalSpy edited(&g, &KitGrid::cellEdited);
    g.setCurrentCell(1, 0);
    g.editItem(g.item(1, 0));
    auto* editor = g.findChild<QTimeEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->time(), QTime(7, 45, 10));
    editor->setTime(QTime(21, 5, 0));
    ASSERT_EQ(turned.count(), 1);
    EXPECT_EQ(turned.at(0).at(2).value<QTime>(), QTime(21, 5, 0));
    g.closeEditor();
    EXPECT_EQ(g.cellText(1, 0), QStringLiteral("21:05:00"));
    EXPECT_EQ(edited.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An empty or unreadable cell opens at midnight.
    g.setTimeCell(1, 1, QString());
    g.setCurrentCell(1, 1);
    g.editItem(g.item(1, 1));
    auto* second = g.findChild<QTimeEdit*>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->time(), QTime(0, 0));
    g.closeEditor();
}

// A text cell offering words: an editable list whose pick or typed text the cell keeps,
// within the cell's length; made a plain text cell again, it offers nothing.
TEST(GridKitExtras, TextCellsOfferingWordsKeepTheText) {
    KitGrid g(2, 2, 1, 0);
    g.show();
    const QStringList words{QStringLiteral("----"), QStringLiteral("I1"), QStringLiteral("O1"), QStringLiteral("I10")};
    g.setTextChoices(1, 0, QStringLiteral("O1"), words, 6);
    EXPECT_EQ(g.cellKind(1, 0), CellKind::Text);
    EXPECT_EQ(g.textChoices(1, 0), words);
    QSignalSpy edited(&g, &KitGrid::cellEdited);
    g.setCurrentCell(1, 0);
    g.editItem(g.item(1, 0));
    auto* editor = qobject_cast<QComboBox*>(g.indexWidget(g.model()->index(1, 0)));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isEditable());
    EXPECT_EQ(editor->count(), 4);
    EXPECT_EQ(editor->currentIndex(), 2);
    editor->setCurrentIndex(1);
    g.closeEditor();
    EXPECT_EQ(g.cellText(1, 0), QStringLiteral("I1"));
    EXPECT_EQ(edited.count(), 1);
    // Free text, cut to the cell's length.
    g.editItem(g.item(1, 0));
    editor = qobject_cast<QComboBox*>(g.indexWidget(g.model()->index(1, 0)));
    ASSERT_NE(editor, nullptr);
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), QStringLiteral("tekst123"));
    g.closeEditor();
    EXPECT_EQ(g.cellText(1, 0), QStringLiteral("tekst1"));
    // A typed word is not completed to a longer one of the list.
    g.editItem(g.item(1, 0));
    editor = qobject_cast<QComboBox*>(g.indexWidget(g.model()->index(1, 0)));
    ASSERT_NE(editor, nullptr);
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), QStringLiteral("I1"));
    g.closeEditor();
    EXPECT_EQ(g.cellText(1, 0), QStringLiteral("I1"));
    // A text the list holds in other letters is kept as typed.
    g.setCellText(1, 0, QStringLiteral("i1"));
    g.editItem(g.item(1, 0));
    editor = qobject_cast<QComboBox*>(g.indexWidget(g.model()->index(1, 0)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentText(), QStringLiteral("i1"));
    g.closeEditor();
    EXPECT_EQ(g.cellText(1, 0), QStringLiteral("i1"));
    g.setTextCell(1, 0, QStringLiteral("x"));
    EXPECT_TRUE(g.textChoices(1, 0).isEmpty());
    g.editItem(g.item(1, 0));
    EXPECT_EQ(qobject_cast<QComboBox*>(g.indexWidget(g.model()->index(1, 0))), nullptr);
    EXPECT_NE(qobject_cast<QLineEdit*>(g.indexWidget(g.model()->index(1, 0))), nullptr);
    g.closeEditor();
}

TEST(GridKitExtras, SecretCellsAreMaskedUntilShown) {
    KitGrid g(1, 2, 0, 1);
    g.show();
    g.setTextCell(0, 1, QStringLiteral("hasło"));
    g.setSecret(0, 1, true);
    EXPECT_TRUE(g.isSecret(0, 1));
    EXPECT_EQ(g.cellText(0, 1), QStringLiteral("hasło"));   // the value itself is untouched
    g.setCurrentCell(0, 1);
    g.editItem(g.item(0, 1));
    auto* editor = g.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    g.closeEditor();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g.setSecretsShown(true);
    g.editItem(g.item(0, 1));
    editor = g.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Normal);
    g.closeEditor();
    // The painted cell shows stars only: grab both ways and compare.
    g.setSecretsShown(false);
    const QImage masked = g.viewport()->grab().toImage();
    g.setSecretsShown(true);
    const QImage clear = g.viewport()->grab().toImage();
    EXPECT_NE(masked, clear);
}

TEST(GridKitExtras, ReadOnlyCellsKeepTheirKind) {
    KitGrid g(1, 3, 0, 0);
    g.setSpinCell(0, 0, 20, 15, 600, 10);
    g.setCheckCell(0, 1, true);
    g.setTextCell(0, 2, QStringLiteral("x"));
    for (int c = 0; c < 3; ++c) {
        g.setCellEditable(0, c, false);
        EXPECT_FALSE(g.isCellEditable(0, c)) << c;
    }
    EXPECT_EQ(g.cellKind(0, 0), CellKind::Spin);
    EXPECT_EQ(g.cellKind(0, 1), CellKind::Check);
    g.setCellEditable(0, 0, true);
    EXPECT_TRUE(g.isCellEditable(0, 0));
    g.show();
    g.setCurrentCell(0, 0);
    g.editItem(g.item(0, 0));
    auto* spin = g.findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->singleStep(), 10);
    EXPECT_EQ(spin->maximum(), 600);
    g.closeEditor();
}

TEST(GridKitExtras, DualListMovesItems) {
    DualList list;
    QSignalSpy changed(&list, &DualList::changed);
    for (const char* t : {"A", "B", "C"}) list.available()->addItem(QString::fromLatin1(t));
    list.choose(1);
    list.choose(0);
    EXPECT_EQ(list.chosenTexts(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(list.availableTexts(), QStringList{QStringLiteral("C")});
    list.chosen()->setCurrentRow(1);
    list.moveUp();
    EXPECT_EQ(list.chosenTexts(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    list.moveUp();   // already first: nothing
    list.release(0);
    EXPECT_EQ(list.availableTexts(), (QStringList{QStringLiteral("C"), QStringLiteral("A")}));
    list.chooseAll();
    EXPECT_EQ(list.chosenTexts().size(), 3);
    list.releaseAll();
    EXPECT_TRUE(list.chosenTexts().isEmpty());
    list.choose(7);   // no such row: nothing
    EXPECT_EQ(changed.count(), 6);
}

TEST(GridKitExtras, CollapsiblePanelRollsItsBody) {
    CollapsiblePanel panel;
    panel.show();
    EXPECT_TRUE(panel.isExpanded());
    EXPECT_TRUE(panel.body()->isVisible());
    panel.header()->click();
    EXPECT_FALSE(panel.isExpanded());
    EXPECT_FALSE(panel.body()->isVisible());
    panel.setCollapsible(false);
    EXPECT_TRUE(panel.isExpanded());
    EXPECT_TRUE(panel.body()->isVisible());
}

// A cell given a text of the text table shows it in the language active now, also after a
// later switch; a text written afterwards is kept as written.
TEST(GridKitExtras, TextTableCellsFollowTheLanguage) {
    using kyr::Language;
    kyr::TextTable& t = kyr::TextTable::instance();
    const Language before = t.language();
    t.loadFromText(QStringLiteral("[IDS_91001]\npl = Jest\nen = Yes\n[IDS_91002]\npl = Brak\nen = Missing\n"));
    t.setLanguage(Language::Polish);
    KitGrid g(3, 2, 1, 1);
    g.setCellTextId(1, 1, QStringLiteral("IDS_91001"));
    g.setCellTextId(2, 1, QStringLiteral("IDS_91002"));
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("Jest"));
    t.setLanguage(Language::English);
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("Yes"));
    EXPECT_EQ(g.cellText(2, 1), QStringLiteral("Missing"));
    g.setCellText(2, 1, QStringLiteral("-99"));
    t.setLanguage(Language::Polish);
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("Jest"));
    EXPECT_EQ(g.cellText(2, 1), QStringLiteral("-99"));
    t.setLanguage(before);
}

// The link watch covers a watched view only from a loss until the next poll.
TEST(GridKitExtras, LinkWatchCoversAViewWhileTheLinkIsLost) {
    kyr::LinkWatch& w = kyr::LinkWatch::instance();
    w.reset();
    QWidget view;
    view.resize(300, 200);
    w.watch(&view);
    w.watch(&view);   // once is enough
    ASSERT_EQ(view.findChildren<QWidget*>(QStringLiteral("linkLostCover")).size(), 1);
    QWidget* cover = kyr::LinkWatch::coverOf(&view);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isHidden());
    w.linkGone();   // never linked: nothing old to cover
    EXPECT_TRUE(cover->isHidden());
    w.pollShown();
    EXPECT_TRUE(w.live());
    EXPECT_TRUE(cover->isHidden());
    w.linkGone();
    EXPECT_TRUE(w.lost());
    EXPECT_FALSE(cover->isHidden());
    EXPECT_EQ(cover->geometry(), view.rect());
    EXPECT_EQ(cover->toolTip(), kyr::LinkWatch::lostText());
    view.show();
    view.resize(500, 400);
    EXPECT_EQ(cover->geometry(), view.rect());
    EXPECT_TRUE(cover->isVisible());
    w.pollShown();
    EXPECT_TRUE(cover->isHidden());
    w.linkGone();
    w.reset();
    EXPECT_TRUE(cover->isHidden());
}

TEST(GridKitExtras, AFittedColumnIsMeasuredOnlyWhenItsTextsChange) {
    using kyr::Language;
    kyr::TextTable& t = kyr::TextTable::instance();
    const Language before = t.language();
    t.loadFromText(QStringLiteral("[IDS_91003]\npl = Jest\nen = Yes\n"));
    t.setLanguage(Language::Polish);
    KitGrid g(3, 2, 0, 1);
    g.fitColumnToText(1, 20);
    g.setFixedCell(0, 1, QStringLiteral("title"));
    g.setCellText(1, 1, QStringLiteral("12.4"));
    g.setCellTextId(2, 1, QStringLiteral("IDS_91003"));
    const int measured = g.columnRefits();
    // The same texts again, as every status poll writes them.
    for (int k = 0; k < 5; ++k) {
        g.setFixedCell(0, 1, QStringLiteral("title"));
        g.setCellText(1, 1, QStringLiteral("12.4"));
        g.setCellTextId(2, 1, QStringLiteral("IDS_91003"));
    }
    EXPECT_EQ(g.columnRefits(), measured);
    EXPECT_EQ(g.cellKind(0, 1), CellKind::Fixed);

    // A longer text widens the column.
    const int width = g.columnWidth(1);
    g.setCellText(1, 1, QStringLiteral("a much longer reading than before"));
    EXPECT_EQ(g.columnRefits(), measured + 1);
    EXPECT_GT(g.columnWidth(1), width);
    // The same words written as plain text no longer follow the language.
    g.setCellText(2, 1, QStringLiteral("Jest"));
    EXPECT_EQ(g.columnRefits(), measured + 1);
    t.setLanguage(Language::English);
    EXPECT_EQ(g.cellText(2, 1), QStringLiteral("Jest"));
    t.setLanguage(before);
}

// The blank cells a new grid starts with are exactly the cells the setters make, each an
// item of its own.
TEST(GridKitExtras, NewGridCellsAreTheSettersCells) {
    KitGrid made(4, 5, 1, 2);
    // Grown from nothing, the setters make every cell afresh.
    KitGrid set(0, 0, 1, 2);
    set.setRowCount(4);
    set.setColumnCount(5);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            ASSERT_EQ(set.item(r, c), nullptr);
            if (r < 1 || c < 2)
                set.setFixedCell(r, c, {});
            else
                set.setTextCell(r, c);
        }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(QStringLiteral("cell %1,%2").arg(r).arg(c).toStdString());
            const QTableWidgetItem* a = made.item(r, c);
            const QTableWidgetItem* b = set.item(r, c);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(made.cellKind(r, c), (r < 1 || c < 2) ? CellKind::Fixed : CellKind::Text);
            EXPECT_EQ(a->flags(), b->flags());
            for (int role = 0; role < Qt::UserRole + 64; ++role)
                EXPECT_EQ(a->data(role), b->data(role)) << "role " << role;
        }
    made.setCellText(2, 3, QStringLiteral("one"));
    EXPECT_EQ(made.cellText(2, 3), QStringLiteral("one"));
    EXPECT_EQ(made.cellText(2, 4), QString());
    EXPECT_EQ(made.cellText(3, 3), QString());
}

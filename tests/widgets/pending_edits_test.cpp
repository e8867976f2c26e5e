// What is still being typed is taken before a store: open cell editors of every kind of
// grid and view, a spin box whose typed text is not taken yet, a line edit not left; in
// the main window and in a secondary window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/grid_kit.h"
#include "widgets/pending_edits.h"

using namespace kyr::kit;

namespace {

// The editor a view has open on a cell.
QWidget* pendingEditorOf(QAbstractItemView* view, int row, int column) {
    // The index becomes current before editing starts, and indexWidget() then returns the editor
    // that edit() has opened on it. If no editor opens, the result is null.
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    return view->indexWidget(index);
}

// Selecting everything first makes the keys replace the old content: typing 5 over "1" gives "5"
// and not "15".
void pendingTypeInto(QWidget* editor, const char* text) {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) spin->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(text));
}

// A case puts a control into `host`, types into it without finishing, and gives back the
// test that the typed value has arrived where the page reads it.
struct PendingCase {
    // Also used as the suffix of the gtest test name, so it must be unique and made of letters and
    // digits, without spaces.
    const char* name;
    bool secondaryWindow;
    // The returned check is called both before and after the commit, so it must only read state
    // and have no effect of its own.
    std::function<std::function<bool()>(QWidget* host)> typeWithoutFinishing;
};

// The host needs a layout before this is called, and it owns the grid as its parent. The host is
// already visible by then, so the grid is shown explicitly to be ready for an editor at once.
KitGrid* pendingGrid(QWidget* host) {
    auto* g = new KitGrid(2, 3, 1, 1, host);
    host->layout()->addWidget(g);
    g->show();
    return g;
}

// Only lambdas are stored here at static initialisation. The widgets are created when a test calls
// them, since Qt allows no QWidget before the QApplication exists.
const PendingCase pendingCases[] = {
    {"GridTextCell", false,
     [](QWidget* host) -> std::function<bool()> {
         KitGrid* g = pendingGrid(host);
         g->setTextCell(1, 1, QStringLiteral("1"));
         // The counter is shared because both the slot and the returned check outlive this
         // function. Requiring exactly 1 also catches a second commit that would signal the same
         // edit again.
         auto edited = std::make_shared<int>(0);
         QObject::connect(g, &KitGrid::cellEdited, g, [edited] { ++*edited; });
         pendingTypeInto(pendingEditorOf(g, 1, 1), "5");
         return [g, edited] { return g->cellText(1, 1) == QStringLiteral("5") && *edited == 1; };
     }},
    {"GridSpinCell", false,
     [](QWidget* host) -> std::function<bool()> {
         KitGrid* g = pendingGrid(host);
         g->setSpinCell(1, 2, 25, 0, 65535);
         pendingTypeInto(pendingEditorOf(g, 1, 2), "587");
         return [g] { return g->intValue(1, 2) == 587; };
     }},
    {"GridComboCell", false,
     [](QWidget* host) -> std::function<bool()> {
         KitGrid* g = pendingGrid(host);
         g->setComboCell(1, 1, {QStringLiteral("----"), QStringLiteral("lub"), QStringLiteral("i")}, 0);
         auto* combo = qobject_cast<QComboBox*>(pendingEditorOf(g, 1, 1));
         // Moves only the editor's selection; the cell's own value stays 0 until the editor is
         // committed.
         if (combo) combo->setCurrentIndex(2);
         return [g] { return g->intValue(1, 1) == 2; };
     }},
    {"GridInASecondaryWindow", true,
     [](QWidget* host) -> std::function<bool()> {
         KitGrid* g = pendingGrid(host);
         g->setTextCell(1, 2, QStringLiteral("old"));
         pendingTypeInto(pendingEditorOf(g, 1, 2), "new");
         return [g] { return g->cellText(1, 2) == QStringLiteral("new"); };
     }},
    {"PlainTableCell", false,
     [](QWidget* host) -> std::function<bool()> {
         // A plain QTableWidget with Qt's default delegate, so committing cannot depend on
         // anything that only KitGrid provides.
         auto* t = new QTableWidget(1, 2, host);
         host->layout()->addWidget(t);
         t->setItem(0, 1, new QTableWidgetItem(QStringLiteral("a")));
         t->show();
         pendingTypeInto(pendingEditorOf(t, 0, 1), "typed");
         return [t] { return t->item(0, 1)->text() == QStringLiteral("typed"); };
     }},
    {"SpinBoxTypedNotTaken", false,
     [](QWidget* host) -> std::function<bool()> {
         auto* spin = new QSpinBox(host);
         host->layout()->addWidget(spin);
         spin->setRange(0, 600);
         spin->setValue(30);
         // Takes its text only when left, as the one being typed into does.
         spin->setKeyboardTracking(false);
         spin->show();
         spin->setFocus();
         pendingTypeInto(spin, "45");
         // Connected after the typing, so it counts just the change made by the commit. Without
         // keyboard tracking, value() stays 30 while "45" is being typed.
         auto changed = std::make_shared<int>(0);
         QObject::connect(spin, &QSpinBox::valueChanged, spin, [changed] { ++*changed; });
         return [spin, changed] { return spin->value() == 45 && *changed == 1; };
     }},
    {"LineEditNotLeft", false,
     [](QWidget* host) -> std::function<bool()> {
         auto* edit = new QLineEdit(host);
         host->layout()->addWidget(edit);
         edit->show();
         edit->setFocus();
         QTest::keyClicks(edit, QStringLiteral("192.168.1.10"));
         auto finished = std::make_shared<int>(0);
         QObject::connect(edit, &QLineEdit::editingFinished, edit, [finished] { ++*finished; });
         // A line edit's text() is current after every key, so here the thing still pending is the
         // editingFinished signal. A second commit must not send it again.
         return [finished] { return *finished == 1; };
     }},
};

} // namespace

class PendingEdits : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingEdits, AreTakenBeforeAStore) {
    QWidget main;
    main.setLayout(new QVBoxLayout);
    main.show();
    QWidget* host = &main;
    if (GetParam().secondaryWindow) {
        // Qt::Window makes this a top-level window of its own although main is its parent. It is
        // deleted with main, but it is not part of main's layout.
        host = new QWidget(&main, Qt::Window);
        host->setLayout(new QVBoxLayout);
        host->show();
    }
    const std::function<bool()> arrived = GetParam().typeWithoutFinishing(host);
    // Without this the test could pass for nothing: if typing alone already delivered the value,
    // the commit would not be tested.
    ASSERT_FALSE(arrived()) << "the typed value must still be pending";
    CommitPendingEdits();
    EXPECT_TRUE(arrived());
    // A second store finds nothing pending and changes nothing.
    CommitPendingEdits();
    EXPECT_TRUE(arrived());
    // Views release closed editors with deleteLater(), and no event loop runs here, so the
    // deferred deletions are carried out by hand while the widgets are still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PendingEdits, ::testing::ValuesIn(pendingCases),
                         [](const ::testing::TestParamInfo<PendingCase>& info) { return std::string(info.param.name); });

TEST(PendingEditsScope, AWidgetTreeCommitsOnlyItsOwnEditors) {
    QWidget main;
    auto* layout = new QVBoxLayout(&main);
    auto* left = new QWidget;
    auto* right = new QWidget;
    layout->addWidget(left);
    layout->addWidget(right);
    auto* a = new KitGrid(2, 2, 1, 1, left);
    auto* b = new KitGrid(2, 2, 1, 1, right);
    main.show();
    a->setTextCell(1, 1, QStringLiteral("x"));
    b->setTextCell(1, 1, QStringLiteral("x"));
    pendingTypeInto(pendingEditorOf(a, 1, 1), "A");
    // The open editor belongs to the left tree, so committing the right one must leave it pending,
    // with "A" still only in the editor.
    CommitPendingEdits(right);
    EXPECT_EQ(a->cellText(1, 1), QStringLiteral("x"));
    CommitPendingEdits(left);
    EXPECT_EQ(a->cellText(1, 1), QStringLiteral("A"));
    EXPECT_EQ(b->cellText(1, 1), QStringLiteral("x"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// indexWidget() returns a widget set with setCellWidget() just as it returns an open editor, so
// the commit must tell them apart. Treating the button as an editor could write its state over the
// item's text or remove it from the cell.
TEST(PendingEditsScope, AWidgetPlacedInACellIsNoEditor) {
    QWidget main;
    auto* layout = new QVBoxLayout(&main);
    auto* t = new QTableWidget(1, 2);
    layout->addWidget(t);
    t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("kept")));
    t->setCellWidget(0, 0, new QPushButton(QStringLiteral("+")));
    t->setCurrentCell(0, 0);
    main.show();
    // Created after the item is set, so the setup is not counted and any change seen comes from
    // the commit.
    QSignalSpy changed(t, &QTableWidget::itemChanged);
    CommitPendingEdits();
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("kept"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_NE(t->cellWidget(0, 0), nullptr);
}

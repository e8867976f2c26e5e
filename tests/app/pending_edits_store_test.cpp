// Whatever page a cell editor or spin box is open on, a store takes what was typed into it
// and not yet finished (no Enter, the control not left): the file save, the image build of
// a write and leaving the page.
#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "image/logic_records.h"
#include "image/text_fields.h"
#include "logic/logic_page.h"
#include "pages/options/options_page.h"
#include "support/settings_fixture.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

// Opens the cell's editor as a double click would and types into it.
QWidget* typeIntoCell(kit::KitGrid* grid, int row, int column, const QString& typed) {
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    QWidget* editor = grid->indexWidget(index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) spin->selectAll();
    // An editable list is typed into through its line.
    if (auto* list = qobject_cast<QComboBox*>(editor); list && list->lineEdit()) {
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), typed);
        return editor;
    }
    if (editor) QTest::keyClicks(editor, typed);
    return editor;
}

struct StoreCase {
    const char* name;
    // Shows the page, types without finishing; false when the control is not there.
    std::function<bool(test::SettingsFixture&)> type;
    // The record holds what was typed.
    std::function<bool(const SettingsRecords&)> stored;
};

LogicPage::Controls logicShown(test::SettingsFixture& f, int wizardTab) {
    f.okno->showPage(f.pages.logic);
    const LogicPage::Controls& c = f.pages.logic->controls();
    c.editorTabs->setCurrentWidget(c.logicTab);
    c.wizardTabs->setCurrentIndex(wizardTab);
    return c;
}

const StoreCase storeCases[] = {
    {"LogicThenActionCell",
     [](test::SettingsFixture& f) { return typeIntoCell(logicShown(f, 0).thens, 1, 3, QStringLiteral("5")) != nullptr; },
     [](const SettingsRecords& r) { return r.logicModel.blocks[0].thenActions[0].arg(0) == 1005; }},
    {"LogicConditionCell",
     [](test::SettingsFixture& f) { return typeIntoCell(logicShown(f, 0).conditions, 1, 3, QStringLiteral("-5")) != nullptr; },
     [](const SettingsRecords& r) { return r.logicModel.blocks[0].conditionA2(0) == -1005; }},
    {"LogicBlockName",
     [](test::SettingsFixture& f) { return typeIntoCell(logicShown(f, 0).blocks, 1, 1, QStringLiteral("Brama")) != nullptr; },
     [](const SettingsRecords& r) { return r.logicModel.blockName(0) == QStringLiteral("Brama"); }},
    {"LogicTimerSeconds",
     [](test::SettingsFixture& f) { return typeIntoCell(logicShown(f, 1).timers, 1, 5, QStringLiteral("30")) != nullptr; },
     [](const SettingsRecords& r) { return r.logicModel.timers[0].seconds == 30; }},
    {"LogicStartActionCell",
     [](test::SettingsFixture& f) { return typeIntoCell(logicShown(f, 2).starts, 1, 4, QStringLiteral("7")) != nullptr; },
     [](const SettingsRecords& r) { return r.logicModel.startActions[0].arg(1) == 1007; }},
    {"OptionsMailServerCell",
     [](test::SettingsFixture& f) {
         f.okno->showPage(f.pages.options);
         return typeIntoCell(f.pages.options->controls().smtpgrid, SmtpRow::Server, 1, QStringLiteral("mail.example.com")) !=
                nullptr;
     },
     [](const SettingsRecords& r) { return AnsiFieldToText(r.emailSettings.server, 30) == QStringLiteral("mail.example.com"); }},
    {"OptionsMailPortSpinEditor",
     [](test::SettingsFixture& f) {
         f.okno->showPage(f.pages.options);
         return typeIntoCell(f.pages.options->controls().smtpgrid, SmtpRow::Port, 1, QStringLiteral("587")) != nullptr;
     },
     [](const SettingsRecords& r) { return r.emailSettings.port == 587; }},
};

} // namespace

class PendingEditStore : public test::SettingsFixture, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(PendingEditStore, TheFileSaveTakesWhatWasTyped) {
    startWindow();
    ASSERT_TRUE(GetParam().type(*this));
    ASSERT_FALSE(GetParam().stored(okno->model().records));
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("typed.kzc"));
    ASSERT_TRUE(okno->zapisplik(path, false));
    EXPECT_TRUE(GetParam().stored(okno->model().records));
}

TEST_P(PendingEditStore, TheImageBuildOfAWriteTakesWhatWasTyped) {
    startWindow();
    ASSERT_TRUE(GetParam().type(*this));
    ASSERT_NE(okno->model().container.BuildSettingsImage(), 0);
    EXPECT_TRUE(GetParam().stored(okno->model().records));
    // The image carries it as well: decoded again, the same record.
    auto decoded = std::make_unique<SettingsRecords>();
    ASSERT_TRUE(DecodeImageInto(okno->model().container.image.data(), okno->model().container.workingHeader.data(), *decoded));
    EXPECT_TRUE(GetParam().stored(*decoded));
}

INSTANTIATE_TEST_SUITE_P(Pages, PendingEditStore, ::testing::ValuesIn(storeCases),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

namespace {
struct PendingEditPageLeave : test::SettingsFixture {};
} // namespace

// Leaving a page with a cell still in its editor: the cell holds what was typed.
TEST_F(PendingEditPageLeave, LeavingThePageTakesWhatWasTyped) {
    startWindow();
    okno->showPage(pages.options);
    kit::KitGrid* g = pages.options->controls().smtpgrid;
    ASSERT_NE(typeIntoCell(g, SmtpRow::User, 1, QStringLiteral("instalator")), nullptr);
    ASSERT_NE(g->cellText(SmtpRow::User, 1), QStringLiteral("instalator"));
    okno->showPage(pages.logic);
    EXPECT_EQ(g->cellText(SmtpRow::User, 1), QStringLiteral("instalator"));
}

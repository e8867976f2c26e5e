// The logic page's macros: the four macros' step lists and the editor of the shown step
// (its check list or its number), stored into the macro records.
#include "logic/logic_page.h"

#include <QListWidget>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include "image/settings_model.h"
#include "image/texts.h"
#include "widgets/grid_kit.h"

namespace kyr {

// ---- macros -----------------------------------------------------------------------------

void LogicPage::SetupMacroStepEditor(int type, uint64_t argument) {
    // Both editors are filled with their signals blocked: itemChanged and valueChanged set
    // macroEdited_, so a step merely shown would otherwise count as edited.
    const MacroEditor e = MacroEditorOf(type);
    QSignalBlocker quietList(c_.argList);
    QSignalBlocker quietTime(c_.macroTime);
    c_.param->setText(*e.labelKey ? Tr(QString::fromLatin1(e.labelKey)) : QString());
    if (e.checkItems > 0) {
        // The items are built anew only when their number differs from the list shown before; the
        // loop below sets every check state either way.
        if (c_.argList->count() != e.checkItems) {
            c_.argList->clear();
            for (int i = 0; i < e.checkItems; ++i) {
                auto* item = new QListWidgetItem(QString::number(i + 1), c_.argList);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
        // Item i stands for bit i of the argument: 5 (binary 101) checks the items labelled 1 and
        // 3.
        for (int i = 0; i < e.checkItems; ++i)
            c_.argList->item(i)->setCheckState((argument >> i) & 1 ? Qt::Checked : Qt::Unchecked);
        c_.argList->show();
        c_.macroTime->hide();
    } else if (e.spinMaximum > 0) {
        c_.argList->hide();
        c_.macroTime->setRange(e.spinMinimum, e.spinMaximum);
        // Only the low 32 bits reach the spin box, and setValue pulls a number outside the range
        // to its nearest end. The record keeps its own value until the editor is used.
        c_.macroTime->setValue(int(uint32_t(argument)));
        c_.macroTime->show();
    } else {
        c_.argList->hide();
        c_.macroTime->hide();
    }
}

int LogicPage::stepTypeOfRow(int row) const {
    // Row 0 is the header, so step n sits in row n + 1. A row outside the grid gives -1, and so
    // does a text that is not among the step types.
    if (row < 1 || row >= c_.macroSteps->rowCount()) return -1;
    return MacroStepTypes().indexOf(c_.macroSteps->cellText(row, 1));
}

// Does not check its indexes, and leaves shownMacro_ and shownMacroStep_ to the caller, who must
// set them to match or the next StoreMacroStep writes to another step.
void LogicPage::ShowMacroStep(int macro, int step) {
    const MacroStep& s = model_.records.macros.macro[macro].steps[step];
    SetupMacroStepEditor(s.type(), s.argument());
    // Blocked so that setCurrentCell does not come back through macrolistsheetSelectCell while the
    // step is still being shown.
    QSignalBlocker quiet(c_.macroSteps);
    c_.macroSteps->setComboCell(step + 1, 1, MacroStepTypes(), s.type());
    c_.macroSteps->setCurrentCell(step + 1, 1);
    shownStepType_ = s.type();
    macroEdited_ = false;
}

void LogicPage::StoreMacroStep(int macro, int step, int type) {
    // The shown step's bytes stay as loaded until its editor was used.
    if (!macroEdited_) return;
    if (macro < 0 || macro >= MacroCount || step < 0 || step >= MacroStepCount) return;
    MacroStep& s = model_.records.macros.macro[macro].steps[step];
    const MacroEditor e = MacroEditorOf(type);
    s.stepType = uint8_t(std::clamp(type, 0, MacroStepTypeCount - 1));
    uint64_t argument = 0;
    if (e.checkItems > 0) {
        // The shifted one is 64 bits wide because the list can have up to 64 items. Items 1 and 3
        // checked give 1 | 4 = 5.
        for (int i = 0; i < std::min(e.checkItems, int(c_.argList->count())); ++i)
            if (c_.argList->item(i)->checkState() == Qt::Checked) argument |= uint64_t(1) << i;
    } else if (e.spinMaximum > 0) {
        argument = uint64_t(c_.macroTime->value());
    }
    s.setArgument(argument);
}

void LogicPage::ShowMacro(int macro) {
    const MacroRecord& m = model_.records.macros.macro[macro];
    QSignalBlocker quiet(c_.macroSteps);
    // last() is the index of the last step: at 2 there are three steps and, with the header, four
    // rows.
    c_.macroSteps->setRowCount(m.last() + 2);
    for (int s = 0; s <= m.last(); ++s) {
        c_.macroSteps->setFixedCell(s + 1, 0, QString::number(s + 1));
        c_.macroSteps->setComboCell(s + 1, 1, MacroStepTypes(), m.steps[s].type());
        setButtons(c_.macroSteps, s + 1);
    }
    shownMacroStep_ = 0;
    ShowMacroStep(macro, 0);
}

void LogicPage::macrolist3SelectItem(int macro) {
    if (macro < 0 || macro >= MacroCount) return;
    // Stored before shownMacro_ changes, since the editor still holds the step of the macro being
    // left.
    StoreMacroStep(shownMacro_, shownMacroStep_, shownStepType_);
    shownMacroStep_ = 0;
    shownMacro_ = macro;
    ShowMacro(shownMacro_);
}

void LogicPage::macrolistsheetSelectCell(int row) {
    const int type = stepTypeOfRow(shownMacroStep_ + 1);
    if (type < 0 || row < 1 || row >= c_.macroSteps->rowCount()) return;
    // The step being left is stored first, with the type its grid row shows; only then may
    // shownMacroStep_ move on.
    StoreMacroStep(shownMacro_, shownMacroStep_, type);
    shownMacroStep_ = row - 1;
    ShowMacroStep(shownMacro_, shownMacroStep_);
}

void LogicPage::macrolistsheetComboChange(int row, int type) {
    if (row < 1 || type < 0) return;
    if (row - 1 != shownMacroStep_) macrolistsheetSelectCell(row);
    shownStepType_ = type;
    // A newly chosen type starts with argument 0. The editor is filled with its signals blocked,
    // so macroEdited_ has to be set by hand below.
    SetupMacroStepEditor(type, 0);
    macroEdited_ = true;
}

void LogicPage::macrolistsheetButtonClick(int row, int column) {
    MacroRecord& m = model_.records.macros.macro[shownMacro_];
    if (column == 2) {
        const int type = stepTypeOfRow(shownMacroStep_ + 1);
        if (type < 0 || m.last() >= MacroStepCount - 1) return;
        // The edited step goes into its record before InsertMacroStep changes the steps that
        // shownMacroStep_ points into.
        StoreMacroStep(shownMacro_, shownMacroStep_, type);
        InsertMacroStep(m, row - 1);
        ShowMacro(shownMacro_);
        shownMacroStep_ = row;
        ShowMacroStep(shownMacro_, row);
    } else if (column == 3) {
        // Read before the removal, while m.last() below is read after it. With three steps, "-" on
        // row 3 gives 1, so step 2 comes up; on an earlier row the shown index stays, capped to
        // the new last step.
        const bool last = row - 1 == m.last();
        RemoveMacroStep(m, row - 1);
        const int shown = m.last() == 0 && last && row == 1 ? 0 : (last ? row - 2 : std::min(shownMacroStep_, m.last()));
        ShowMacro(shownMacro_);
        shownMacroStep_ = std::clamp(shown, 0, m.last());
        ShowMacroStep(shownMacro_, shownMacroStep_);
    }
}

} // namespace kyr

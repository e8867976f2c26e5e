// The grid's cells: how each kind is set up, read and written, the texts that follow the
// language, the column widths, and the export (the delegate that edits and draws the cells
// is in grid_delegate.cpp).
#include "widgets/grid_kit.h"

#include <algorithm>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QScrollBar>
#include <QStyle>
#include <QTextStream>
#include <QSignalBlocker>

#include "image/file_write.h"
#include "image/texts.h"
#include "widgets/grid_kit_roles.h"

namespace kyr::kit {

namespace {
using namespace grid_roles;
} // namespace

// Cells in the first fixedRows rows or fixedColumns columns start as titles, the others as empty
// text cells. The set...Cell methods later turn single cells into other kinds by rewriting the
// item's roles and flags.
KitGrid::KitGrid(int rows, int columns, int fixedRows, int fixedColumns, QWidget* parent)
    : QTableWidget(rows, columns, parent), fixedRows_(fixedRows), fixedColumns_(fixedColumns) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setItemDelegate(new KitDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // Large grids have thousands of cells: each is a copy of a finished blank cell, set up
    // before it joins the grid, so no cell is changed (and announced) field by field.
    QTableWidgetItem fixedCell, textCell;
    fixedCell.setData(KindRole, int(CellKind::Text));
    makeFixed(fixedCell, {});
    textCell.setData(KindRole, int(CellKind::Text));
    makeText(textCell, {}, 0, {});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            setItem(r, c, (r < fixedRows || c < fixedColumns ? fixedCell : textCell).clone());
    // Connected after the cells are in place, so filling the grid does not run onItemChanged.
    connect(this, &QTableWidget::itemChanged, this, &KitGrid::onItemChanged);
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &KitGrid::retranslateCells);
    // Start on the first editable cell, without selecting it.
    if (fixedRows < rows && fixedColumns < columns)
        selectionModel()->setCurrentIndex(model()->index(fixedRows, fixedColumns), QItemSelectionModel::NoUpdate);
}

// Creates the item of a cell that has none yet, as in rows added later, so for the setters null
// means a position outside the grid. The const overload creates nothing and may return null inside
// the grid too.
QTableWidgetItem* KitGrid::itemAt(int row, int column) {
    QTableWidgetItem* it = item(row, column);
    if (!it && row >= 0 && row < rowCount() && column >= 0 && column < columnCount()) {
        it = new QTableWidgetItem;
        it->setData(KindRole, int(CellKind::Text));
        setItem(row, column, it);
    }
    return it;
}

const QTableWidgetItem* KitGrid::itemAt(int row, int column) const { return item(row, column); }

void KitGrid::setFixedCell(int row, int column, const QString& text) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    // Polls write the same titles again and again: nothing to restyle or measure then.
    if (CellKind(it->data(KindRole).toInt()) == CellKind::Fixed && !cellWidget(row, column) &&
        !it->data(TextIdRole).isValid() && it->text() == text)
        return;
    // A cell that held a widget or a text ID gets this far even with an unchanged text, so that
    // both are removed.
    removeCellWidget(row, column);
    makeFixed(*it, text);
    if (fittedColumns_.contains(column)) refitColumn(column);
}

// Works on an item rather than a position, so the constructor can prepare its blank cell before
// that joins the grid. With ItemIsEnabled alone the cell can be neither selected nor edited.
void KitGrid::makeFixed(QTableWidgetItem& it, const QString& text) const {
    it.setData(KindRole, int(CellKind::Fixed));
    it.setData(TextIdRole, QVariant());
    it.setText(text);
    it.setFlags(Qt::ItemIsEnabled);
    it.setBackground(palette().brush(QPalette::Button));
    it.setForeground(palette().brush(QPalette::ButtonText));
}

void KitGrid::setTextCell(int row, int column, const QString& text, int maxLength, const QString& inputMask) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    removeCellWidget(row, column);
    makeText(*it, text, maxLength, inputMask);
}

// Resets the roles that another kind or an earlier use may have left: the list of choices, and the
// text ID, through which a language change would overwrite the new text. A maxLength of 0 and an
// empty mask mean no restriction.
void KitGrid::makeText(QTableWidgetItem& it, const QString& text, int maxLength, const QString& inputMask) {
    it.setData(KindRole, int(CellKind::Text));
    it.setData(MaxLengthRole, maxLength);
    it.setData(MaskRole, inputMask);
    it.setData(ItemsRole, QVariant());
    it.setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    it.setData(TextIdRole, QVariant());
    it.setText(text);
}

void KitGrid::setTextChoices(int row, int column, const QString& text, const QStringList& choices, int maxLength) {
    setTextCell(row, column, text, maxLength);
    // Stored after setTextCell, which clears ItemsRole. A valid list makes KitDelegate open an
    // editable list instead of a line editor.
    if (QTableWidgetItem* it = itemAt(row, column)) it->setData(ItemsRole, choices);
}

QStringList KitGrid::textChoices(int row, int column) const {
    const QTableWidgetItem* it = itemAt(row, column);
    if (!it || CellKind(it->data(KindRole).toInt()) != CellKind::Text) return {};
    return it->data(ItemsRole).toStringList();
}

void KitGrid::setSpinCell(int row, int column, int value, int minimum, int maximum, int step) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    removeCellWidget(row, column);
    it->setData(KindRole, int(CellKind::Spin));
    it->setData(MinRole, minimum);
    it->setData(MaxRole, maximum);
    it->setData(StepRole, std::max(1, step));
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Last, because setIntValue reads the kind and range stored above. A value of 12 in a range of
    // 0 to 10 shows 10, while keptValue still returns 12. The minimum must not exceed the maximum,
    // as std::clamp requires.
    setIntValue(row, column, value);
}

void KitGrid::setComboCell(int row, int column, const QStringList& items, int index) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    removeCellWidget(row, column);
    it->setData(KindRole, int(CellKind::Combo));
    it->setData(ItemsRole, items);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // Needs the kind and items already stored: an index outside the items becomes -1 and leaves
    // the cell empty.
    setIntValue(row, column, index);
}

void KitGrid::setCheckCell(int row, int column, bool checked) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    removeCellWidget(row, column);
    it->setData(KindRole, int(CellKind::Check));
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setData(TextIdRole, QVariant());
    it->setText({});
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void KitGrid::setRadioCell(int row, int column, int group, bool checked) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    removeCellWidget(row, column);
    it->setData(KindRole, int(CellKind::Radio));
    it->setData(GroupRole, group);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setData(TextIdRole, QVariant());
    it->setText({});
    // With no other checked cell in the group, onItemChanged turns this one on again, so the first
    // cell set up in a group is its choice until another is checked.
    it->setCheckState(Qt::Unchecked);
    if (checked) setChecked(row, column, true);
}

void KitGrid::setButtonCell(int row, int column, const QString& caption) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    it->setData(KindRole, int(CellKind::Button));
    it->setFlags(Qt::ItemIsEnabled);
    // setCellWidget takes ownership of the button and replaces the cell's earlier widget. The
    // click handler holds row and column by value, so it reports the position given here.
    auto* button = new QPushButton(caption);
    connect(button, &QPushButton::clicked, this, [this, row, column] { Q_EMIT buttonClicked(row, column); });
    setCellWidget(row, column, button);
}

void KitGrid::setTimeCell(int row, int column, const QString& text) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    removeCellWidget(row, column);
    it->setData(KindRole, int(CellKind::Time));
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    it->setData(TextIdRole, QVariant());
    it->setText(text);
}

// Affects only how KitDelegate draws the cell and opens its line editor; cellText still returns
// the real text.
void KitGrid::setSecret(int row, int column, bool secret) {
    if (QTableWidgetItem* it = itemAt(row, column)) {
        it->setData(SecretRole, secret);
        if (QTableWidgetItem* cell = item(row, column)) update(indexFromItem(cell));
    }
}

bool KitGrid::isSecret(int row, int column) const {
    const QTableWidgetItem* it = itemAt(row, column);
    return it && it->data(SecretRole).toBool();
}

void KitGrid::setSecretsShown(bool shown) {
    secretsShown_ = shown;
    // No item changes, so the view would not repaint the masked cells by itself.
    viewport()->update();
}

// Builds the flags anew by kind, since check and radio cells are changed through
// ItemIsUserCheckable and the others through ItemIsEditable. A read-only text cell can still be
// selected. Fixed and button cells are left as they are.
void KitGrid::setCellEditable(int row, int column, bool editable) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    const CellKind kind = CellKind(it->data(KindRole).toInt());
    if (kind == CellKind::Fixed || kind == CellKind::Button) return;
    it->setData(ReadOnlyRole, !editable);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (kind == CellKind::Check || kind == CellKind::Radio)
        flags = editable ? (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable) : Qt::ItemIsEnabled;
    else if (editable)
        flags |= Qt::ItemIsEditable;
    it->setFlags(flags);
}

bool KitGrid::isCellEditable(int row, int column) const {
    const QTableWidgetItem* it = itemAt(row, column);
    return it && (it->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
}

void KitGrid::setCellColors(int row, int column, const QColor& background, const QColor& foreground) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    // An invalid colour leaves that side of the cell as it was, so one can be set without the
    // other.
    if (background.isValid()) it->setBackground(background);
    if (foreground.isValid()) it->setForeground(foreground);
}

// A value outside 0 to 100 removes the bar, and the cell is drawn by its kind again; cellProgress
// then returns -1.
void KitGrid::setCellProgress(int row, int column, int value) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    if (value >= 0 && value <= 100) it->setData(ProgressRole, value);
    else it->setData(ProgressRole, QVariant());
}

int KitGrid::cellProgress(int row, int column) const {
    const QTableWidgetItem* it = itemAt(row, column);
    if (!it) return -1;
    const QVariant v = it->data(ProgressRole);
    return v.isValid() ? v.toInt() : -1;
}

void KitGrid::setCellIcon(int row, int column, const QIcon& icon) {
    if (QTableWidgetItem* it = itemAt(row, column)) it->setIcon(icon);
}

CellKind KitGrid::cellKind(int row, int column) const {
    const QTableWidgetItem* it = itemAt(row, column);
    return it ? CellKind(it->data(KindRole).toInt()) : CellKind::Text;
}

// Gives each kind as text, which is also what toCsv writes: check and radio cells read "1" or "0",
// and a button's caption comes from its widget because the item does not hold it.
QString KitGrid::cellText(int row, int column) const {
    const QTableWidgetItem* it = itemAt(row, column);
    if (!it) return {};
    switch (CellKind(it->data(KindRole).toInt())) {
    case CellKind::Check:
    case CellKind::Radio: return it->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    case CellKind::Button:
        if (auto* b = qobject_cast<QPushButton*>(cellWidget(row, column))) return b->text();
        return {};
    default: return it->text();
    }
}

void KitGrid::setCellText(int row, int column, const QString& text) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    // Dropped before the comparison below: even an unchanged text set here is plain text, and no
    // longer follows the language.
    if (it->data(TextIdRole).isValid()) it->setData(TextIdRole, QVariant());
    // A column is measured again only when one of its texts changed: status polls
    // write the same texts many times a second.
    if (it->text() == text) return;
    it->setText(text);
    if (fittedColumns_.contains(column)) refitColumn(column);
}

void KitGrid::setCellTextId(int row, int column, const QString& id) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    const QString text = Tr(id);
    if (it->text() == text && it->data(TextIdRole).toString() == id) return;
    setCellText(row, column, text);
    // Must follow setCellText, which clears the ID.
    it->setData(TextIdRole, id);
}

void KitGrid::retranslateCells() {
    // Columns are collected first, so one with many translated cells is measured once.
    QSet<int> refit;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = item(r, c);
            if (!it) continue;
            const QVariant id = it->data(TextIdRole);
            if (!id.isValid()) continue;
            it->setText(Tr(id.toString()));
            if (fittedColumns_.contains(c)) refit.insert(c);
        }
    for (int c : refit) refitColumn(c);
}

// Remembers the column with its least width. From then on setFixedCell, setCellText and
// retranslateCells measure it again when a text changes.
void KitGrid::fitColumnToText(int column, int minimumWidth) {
    if (column < 0 || column >= columnCount()) return;
    fittedColumns_.insert(column, minimumWidth);
    refitColumn(column);
}

// Sets the column to its widest line of text plus padding, but not below the width given to
// fitColumnToText. With a minimum of 60, lines of 40 and 70 and a padding of 20, the column
// becomes 90 wide.
void KitGrid::refitColumn(int column) {
    ++columnRefits_;
    const QFontMetrics fm = fontMetrics();
    // Room for the cell's margins and, in a check cell with a caption, its box.
    const int padding = 16 + style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) * 2;
    int width = fittedColumns_.value(column);
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem* it = item(r, column);
        if (!it || it->text().isEmpty()) continue;
        int textWidth = 0;
        for (const QString& line : it->text().split(u'\n')) textWidth = std::max(textWidth, fm.horizontalAdvance(line));
        width = std::max(width, textWidth + padding);
    }
    if (width != columnWidth(column)) setColumnWidth(column, width);
    followColumns();
}

int KitGrid::choiceCellWidth(const QStringList& items) const {
    // Measured on a list like the one the cell opens, in the grid's font and style.
    QComboBox probe;
    probe.setFont(font());
    probe.setStyle(style());
    probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    probe.addItems(items);
    // The open list covers the cell without its grid line.
    return probe.sizeHint().width() + (showGrid() ? 1 : 0);
}

void KitGrid::setWidthFollowsColumns(bool follow) {
    widthFollowsColumns_ = follow;
    followColumns();
}

// Fixes the grid's width to both frame edges, the columns and a visible vertical scroll bar. It
// does nothing until setWidthFollowsColumns(true), so refitColumn can call it each time.
void KitGrid::followColumns() {
    if (!widthFollowsColumns_) return;
    int total = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c) total += columnWidth(c);
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && verticalScrollBar()->isVisible())
        total += verticalScrollBar()->width();
    setFixedWidth(total);
}

// A combo cell gives its index, or -1 without a choice; check and radio cells give 1 or 0. Other
// kinds have their text read as a number, with 0 for text that is none.
int KitGrid::intValue(int row, int column) const {
    const QTableWidgetItem* it = itemAt(row, column);
    if (!it) return 0;
    switch (CellKind(it->data(KindRole).toInt())) {
    case CellKind::Combo: return it->data(IndexRole).isValid() ? it->data(IndexRole).toInt() : -1;
    case CellKind::Check:
    case CellKind::Radio: return it->checkState() == Qt::Checked ? 1 : 0;
    default: return it->text().toInt();
    }
}

// Shows the value as far as the cell's kind allows and remembers in LoadedRole the pair of the
// value given and the value shown, from which keptValue recovers the first.
void KitGrid::setIntValue(int row, int column, int value) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    it->setData(TextIdRole, QVariant());
    const int given = value;
    switch (CellKind(it->data(KindRole).toInt())) {
    case CellKind::Spin:
        value = std::clamp(value, it->data(MinRole).toInt(), it->data(MaxRole).toInt());
        it->setText(QString::number(value));
        break;
    case CellKind::Combo: {
        const QStringList items = it->data(ItemsRole).toStringList();
        // A value the list does not hold shows as an empty cell: 7 with three items stores -1 here
        // and the pair 7, -1 below.
        if (value < 0 || value >= items.size()) value = -1;
        it->setData(IndexRole, value);
        it->setText(value < 0 ? QString() : items[value]);
        break;
    }
    case CellKind::Check:
    case CellKind::Radio: setChecked(row, column, value != 0); break;
    default: it->setText(QString::number(value));
    }
    // A role nobody draws: no change signal for it.
    const QSignalBlocker quiet(model());
    // The shown value is read back after the switch, so it includes any clamping. Without the
    // blocker, onItemChanged would emit cellEdited once more for a check cell.
    it->setData(LoadedRole, QVariantList{given, intValue(row, column)});
}

int KitGrid::keptValue(int row, int column) const {
    const int shown = intValue(row, column);
    const QTableWidgetItem* it = itemAt(row, column);
    if (!it) return shown;
    const QVariantList loaded = it->data(LoadedRole).toList();
    // While the cell still shows what the given value led to, that value is returned: the pair 7,
    // -1 gives 7. Once another value is shown, the shown one counts.
    return loaded.size() == 2 && loaded[1].toInt() == shown ? loaded[0].toInt() : shown;
}

bool KitGrid::isChecked(int row, int column) const {
    const QTableWidgetItem* it = itemAt(row, column);
    return it && it->checkState() == Qt::Checked;
}

void KitGrid::setChecked(int row, int column, bool checked) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    const CellKind kind = CellKind(it->data(KindRole).toInt());
    if (kind != CellKind::Check && kind != CellKind::Radio) return;   // only check and radio cells have a state
    if (kind == CellKind::Radio && checked) {
        const int group = it->data(GroupRole).toInt();
        // The others are cleared before this cell is checked, so for a moment the group may have
        // no choice. Without the flag, onItemChanged would see that and check a cleared cell
        // again, and would emit cellEdited for it.
        settingRadio_ = true;
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c) {
                QTableWidgetItem* other = item(r, c);
                if (other && other != it && CellKind(other->data(KindRole).toInt()) == CellKind::Radio &&
                    other->data(GroupRole).toInt() == group && other->checkState() != Qt::Unchecked)
                    other->setCheckState(Qt::Unchecked);
            }
        settingRadio_ = false;
    }
    // Outside the flag, so a change of state reaches onItemChanged and emits cellEdited, for calls
    // from code as for clicks.
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void KitGrid::setComboItems(int row, int column, const QStringList& items) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    // The choice is carried over by index, not by text: index 2 of three items becomes -1 when the
    // new list has two.
    const int index = intValue(row, column);
    it->setData(ItemsRole, items);
    setIntValue(row, column, index);
}

void KitGrid::setButtonCaption(int row, int column, const QString& caption) {
    if (auto* b = qobject_cast<QPushButton*>(cellWidget(row, column))) b->setText(caption);
}

void KitGrid::setValidator(int column, Validator validator) { validators_[column] = std::move(validator); }

QString KitGrid::validated(int row, int column, const QString& typed) {
    auto it = validators_.constFind(column);
    // A validator set for column -1 serves the columns that have none of their own.
    if (it == validators_.constEnd()) it = validators_.constFind(-1);
    if (it == validators_.constEnd()) return typed;
    QString message;
    // The validator returns the text to keep and may fill in a message, which is passed on whether
    // or not the text was altered.
    const QString kept = (*it)(row, column, typed, message);
    if (!message.isEmpty()) Q_EMIT validationMessage(message);
    return kept;
}

// Takes a text the way an editor would, through the validator, but emits cellEdited even when the
// text stays the same.
void KitGrid::enterText(int row, int column, const QString& typed) {
    setCellText(row, column, validated(row, column, typed));
    Q_EMIT cellEdited(row, column);
}

// Runs for a change to any of an item's data, by a click or from code. While settingRadio_ is set,
// the changes are steps within a radio group and are ignored.
void KitGrid::onItemChanged(QTableWidgetItem* it) {
    if (settingRadio_ || !it) return;
    const CellKind kind = CellKind(it->data(KindRole).toInt());
    if (kind == CellKind::Radio) {
        // A radio cell cannot be cleared by a click, only by choosing another of its group.
        if (it->checkState() == Qt::Checked) {
            // The cell is already checked, so setChecked only clears the rest of its group;
            // setting the same state again sends no further signal.
            setChecked(it->row(), it->column(), true);
        } else {
            bool anyChecked = false;
            const int group = it->data(GroupRole).toInt();
            for (int r = 0; r < rowCount() && !anyChecked; ++r)
                for (int c = 0; c < columnCount(); ++c) {
                    const QTableWidgetItem* other = item(r, c);
                    if (other && CellKind(other->data(KindRole).toInt()) == CellKind::Radio &&
                        other->data(GroupRole).toInt() == group && other->checkState() == Qt::Checked) {
                        anyChecked = true;
                        break;
                    }
                }
            // No other cell holds the choice, so this one is checked again under the flag, which
            // stops the nested signal. cellEdited still goes out below.
            if (!anyChecked) {
                settingRadio_ = true;
                it->setCheckState(Qt::Checked);
                settingRadio_ = false;
            }
        }
    }
    if (kind == CellKind::Check || kind == CellKind::Radio) Q_EMIT cellEdited(it->row(), it->column());
}

void KitGrid::closeEditor() {
    if (!openEditor_) return;
    QWidget* editor = openEditor_;
    // Cleared before the commit: commitData leads to setModelData and cellEdited, and a handler
    // calling closeEditor again then returns at once.
    openEditor_ = nullptr;
    commitData(editor);
    // Follows the commit, so the typed value is already stored; NoHint keeps the view from opening
    // a neighbouring cell.
    QAbstractItemView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString KitGrid::toCsv(QChar separator) const {
    QString out;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < columnCount(); ++c) {
            QString f = cellText(r, c);
            // A field holding the separator, a quote or a line break is quoted and its own quotes
            // doubled: 5" pipe becomes "5"" pipe".
            if (f.contains(separator) || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r'))
                f = u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"';
            fields << f;
        }
        // Every row ends in CR LF, the last one included, and title cells are written like the
        // others.
        out += fields.join(separator) + QStringLiteral("\r\n");
    }
    return out;
}

// Writes the table as UTF-8 without a byte order mark and returns the result of
// WriteFileAtomically.
bool KitGrid::exportCsv(const QString& path, QString* errorText, QChar separator) const {
    return WriteFileAtomically(path, toCsv(separator).toUtf8(), errorText);
}

// Sizes the grid so that all cells show without scrolling, which is why both scroll bars are
// turned off. The measuring happens once, in this call: the columns are settled first, because the
// total is added up from their final widths.
void KitGrid::fitToContents() {
    resizeColumnsToContents();
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, std::max(columnWidth(c), fontMetrics().height() + 14));
    int w = 2 * frameWidth(), h = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c) w += columnWidth(c);
    for (int r = 0; r < rowCount(); ++r) h += rowHeight(r);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedSize(w, h);
}

} // namespace kyr::kit

#include "widgets/grid_kit.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTextStream>
#include <QTimeEdit>
#include <QSignalBlocker>

#include "image/texts.h"

namespace kyr::kit {

namespace {
enum Role {
    KindRole = Qt::UserRole + 1,
    MaxLengthRole,
    MaskRole,
    MinRole,
    MaxRole,
    ItemsRole,
    IndexRole,
    GroupRole,
    StepRole,
    SecretRole,
    ReadOnlyRole,
    ProgressRole,
    TextIdRole,
    LoadedRole,   // {value given to setIntValue, what the cell showed for it}
};
} // namespace

KitGrid::KitGrid(int rows, int columns, int fixedRows, int fixedColumns, QWidget* parent)
    : QTableWidget(rows, columns, parent), fixedRows_(fixedRows), fixedColumns_(fixedColumns) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setItemDelegate(new KitDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (r < fixedRows || c < fixedColumns)
                setFixedCell(r, c, {});
            else
                setTextCell(r, c);
        }
    connect(this, &QTableWidget::itemChanged, this, &KitGrid::onItemChanged);
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &KitGrid::retranslateCells);
    // Start on the first editable cell, without selecting it.
    if (fixedRows < rows && fixedColumns < columns)
        selectionModel()->setCurrentIndex(model()->index(fixedRows, fixedColumns), QItemSelectionModel::NoUpdate);
}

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
    removeCellWidget(row, column);
    it->setData(KindRole, int(CellKind::Fixed));
    it->setData(TextIdRole, QVariant());
    it->setText(text);
    it->setFlags(Qt::ItemIsEnabled);
    it->setBackground(palette().brush(QPalette::Button));
    it->setForeground(palette().brush(QPalette::ButtonText));
    if (fittedColumns_.contains(column)) refitColumn(column);
}

void KitGrid::setTextCell(int row, int column, const QString& text, int maxLength, const QString& inputMask) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    removeCellWidget(row, column);
    it->setData(KindRole, int(CellKind::Text));
    it->setData(MaxLengthRole, maxLength);
    it->setData(MaskRole, inputMask);
    it->setData(ItemsRole, QVariant());
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    it->setData(TextIdRole, QVariant());
    it->setText(text);
}

void KitGrid::setTextChoices(int row, int column, const QString& text, const QStringList& choices, int maxLength) {
    setTextCell(row, column, text, maxLength);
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
    setIntValue(row, column, value);
}

void KitGrid::setComboCell(int row, int column, const QStringList& items, int index) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    removeCellWidget(row, column);
    it->setData(KindRole, int(CellKind::Combo));
    it->setData(ItemsRole, items);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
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
    it->setCheckState(Qt::Unchecked);
    if (checked) setChecked(row, column, true);
}

void KitGrid::setButtonCell(int row, int column, const QString& caption) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
    it->setData(KindRole, int(CellKind::Button));
    it->setFlags(Qt::ItemIsEnabled);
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
    viewport()->update();
}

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
    if (background.isValid()) it->setBackground(background);
    if (foreground.isValid()) it->setForeground(foreground);
}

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
    it->setData(TextIdRole, id);
}

void KitGrid::retranslateCells() {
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

void KitGrid::fitColumnToText(int column, int minimumWidth) {
    if (column < 0 || column >= columnCount()) return;
    fittedColumns_.insert(column, minimumWidth);
    refitColumn(column);
}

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

void KitGrid::followColumns() {
    if (!widthFollowsColumns_) return;
    int total = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c) total += columnWidth(c);
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && verticalScrollBar()->isVisible())
        total += verticalScrollBar()->width();
    setFixedWidth(total);
}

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
    it->setData(LoadedRole, QVariantList{given, intValue(row, column)});
}

int KitGrid::keptValue(int row, int column) const {
    const int shown = intValue(row, column);
    const QTableWidgetItem* it = itemAt(row, column);
    if (!it) return shown;
    const QVariantList loaded = it->data(LoadedRole).toList();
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
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void KitGrid::setComboItems(int row, int column, const QStringList& items) {
    QTableWidgetItem* it = itemAt(row, column);
    if (!it) return;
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
    if (it == validators_.constEnd()) it = validators_.constFind(-1);
    if (it == validators_.constEnd()) return typed;
    QString message;
    const QString kept = (*it)(row, column, typed, message);
    if (!message.isEmpty()) Q_EMIT validationMessage(message);
    return kept;
}

void KitGrid::enterText(int row, int column, const QString& typed) {
    setCellText(row, column, validated(row, column, typed));
    Q_EMIT cellEdited(row, column);
}

void KitGrid::onItemChanged(QTableWidgetItem* it) {
    if (settingRadio_ || !it) return;
    const CellKind kind = CellKind(it->data(KindRole).toInt());
    if (kind == CellKind::Radio) {
        // A radio cell cannot be cleared by a click, only by choosing another of its group.
        if (it->checkState() == Qt::Checked) {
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
    openEditor_ = nullptr;
    commitData(editor);
    QAbstractItemView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString KitGrid::toCsv(QChar separator) const {
    QString out;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < columnCount(); ++c) {
            QString f = cellText(r, c);
            if (f.contains(separator) || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r'))
                f = u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"';
            fields << f;
        }
        out += fields.join(separator) + QStringLiteral("\r\n");
    }
    return out;
}

bool KitGrid::exportCsv(const QString& path, QString* errorText, QChar separator) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText) *errorText = file.errorString();
        return false;
    }
    file.write(toCsv(separator).toUtf8());
    if (!file.commit()) {
        if (errorText) *errorText = file.errorString();
        return false;
    }
    return true;
}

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

// ---------------------------------------------------------------------------------------

QWidget* KitDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QWidget* editor = nullptr;
    switch (CellKind(index.data(KindRole).toInt())) {
    case CellKind::Text: {
        if (const QVariant choices = index.data(ItemsRole); choices.isValid()) {
            // An editable list: the words are offered, any text may be typed.
            auto* e = new QComboBox(parent);
            e->setEditable(true);
            e->setInsertPolicy(QComboBox::NoInsert);
            e->setFrame(false);
            e->addItems(choices.toStringList());
            // No completion: "I1" typed stays "I1", never a longer word of the list.
            e->setCompleter(nullptr);
            if (const int max = index.data(MaxLengthRole).toInt(); max > 0) e->lineEdit()->setMaxLength(max);
            editor = e;
            break;
        }
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        if (const int max = index.data(MaxLengthRole).toInt(); max > 0) e->setMaxLength(max);
        if (const QString mask = index.data(MaskRole).toString(); !mask.isEmpty()) e->setInputMask(mask);
        if (index.data(SecretRole).toBool() && !grid_->secretsShown()) e->setEchoMode(QLineEdit::Password);
        editor = e;
        break;
    }
    case CellKind::Spin: {
        auto* e = new QSpinBox(parent);
        e->setFrame(false);
        e->setRange(index.data(MinRole).toInt(), index.data(MaxRole).toInt());
        e->setSingleStep(std::max(1, index.data(StepRole).toInt()));
        editor = e;
        break;
    }
    case CellKind::Time: {
        auto* e = new QTimeEdit(parent);
        e->setFrame(false);
        e->setDisplayFormat(QString::fromLatin1(KitGrid::TimeFormat));
        const int row = index.row(), column = index.column();
        connect(e, &QTimeEdit::timeChanged, grid_, [g = grid_, row, column](const QTime& t) { Q_EMIT g->timeEdited(row, column, t); });
        editor = e;
        break;
    }
    case CellKind::Combo: {
        auto* e = new QComboBox(parent);
        e->addItems(index.data(ItemsRole).toStringList());
        editor = e;
        break;
    }
    default: return nullptr;
    }
    grid_->trackEditor(editor);
    return editor;
}

void KitDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* t = qobject_cast<QTimeEdit*>(editor)) {
        const QTime time = QTime::fromString(index.data(Qt::DisplayRole).toString(), QString::fromLatin1(KitGrid::TimeFormat));
        QSignalBlocker blocker(t);
        t->setTime(time.isValid() ? time : QTime(0, 0));
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) e->setText(index.data(Qt::DisplayRole).toString());
    else if (auto* s = qobject_cast<QSpinBox*>(editor)) s->setValue(index.data(Qt::DisplayRole).toInt());
    else if (auto* c = qobject_cast<QComboBox*>(editor); c && c->isEditable()) {
        // The list's own line for the text when it holds it, the text as it stands otherwise.
        const QString text = index.data(Qt::DisplayRole).toString();
        const int line = c->findText(text, Qt::MatchFixedString);
        c->setCurrentIndex(line >= 0 && c->itemText(line) == text ? line : -1);
        c->setEditText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(editor))
        c->setCurrentIndex(index.data(IndexRole).isValid() ? index.data(IndexRole).toInt() : -1);
}

void KitDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    const int row = index.row(), column = index.column();
    if (auto* t = qobject_cast<QTimeEdit*>(editor)) {
        const QString before = grid_->cellText(row, column);
        const QString text = t->time().toString(QString::fromLatin1(KitGrid::TimeFormat));
        grid_->setCellText(row, column, text);
        if (text != before) Q_EMIT grid_->cellEdited(row, column);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        const QString before = grid_->cellText(row, column);
        const QString kept = grid_->validated(row, column, e->text());
        grid_->setCellText(row, column, kept);
        if (kept != before) Q_EMIT grid_->cellEdited(row, column);
    } else if (auto* s = qobject_cast<QSpinBox*>(editor)) {
        s->interpretText();
        const int before = grid_->intValue(row, column);
        grid_->setIntValue(row, column, s->value());
        if (s->value() != before) Q_EMIT grid_->cellEdited(row, column);
    } else if (auto* c = qobject_cast<QComboBox*>(editor); c && c->isEditable()) {
        const QString before = grid_->cellText(row, column);
        const QString kept = grid_->validated(row, column, c->currentText());
        grid_->setCellText(row, column, kept);
        if (kept != before) Q_EMIT grid_->cellEdited(row, column);
    } else if (auto* c = qobject_cast<QComboBox*>(editor)) {
        const int before = grid_->intValue(row, column);
        grid_->setIntValue(row, column, c->currentIndex());
        if (c->currentIndex() != before) Q_EMIT grid_->cellEdited(row, column);
    }
}

void KitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const CellKind kind = CellKind(index.data(KindRole).toInt());
    if (kind == CellKind::Text && index.data(SecretRole).toBool() && !grid_->secretsShown()) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text = QString(opt.text.size(), u'*');
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    if (const QVariant progress = index.data(ProgressRole); progress.isValid()) {
        const int value = std::clamp(progress.toInt(), 0, 100);
        const QRect frame = option.rect.adjusted(2, 3, -3, -4);
        const QRect filled(frame.x(), frame.y(), frame.width() * value / 100, frame.height());
        const QString text = QString::number(value);
        painter->save();
        painter->fillRect(frame, Qt::white);
        painter->fillRect(filled, QColor(220, 0, 0));
        painter->setPen(QColor(128, 128, 128));
        painter->drawRect(frame);
        // The number stays readable where the bar runs under it: white on red, black on white.
        painter->setClipRect(filled);
        painter->setPen(Qt::white);
        painter->drawText(frame, Qt::AlignCenter, text);
        painter->setClipRect(QRect(filled.right() + 1, frame.y(), frame.right() - filled.right(), frame.height() + 1));
        painter->setPen(Qt::black);
        painter->drawText(frame, Qt::AlignCenter, text);
        painter->restore();
        return;
    }
    if (kind != CellKind::Check && kind != CellKind::Radio) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Check and radio cells: the indicator alone, centred.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QStyleOptionButton box;
    box.state = option.state & QStyle::State_Enabled;
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    const QStyle::PrimitiveElement pe =
        kind == CellKind::Radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox;
    const int w = style->pixelMetric(kind == CellKind::Radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, widget);
    const int h = style->pixelMetric(kind == CellKind::Radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, widget);
    const bool left = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft;
    const int x = left ? option.rect.x() + 4 : option.rect.x() + (option.rect.width() - w) / 2;
    box.rect = QRect(x, option.rect.y() + (option.rect.height() - h) / 2, w, h);
    style->drawPrimitive(pe, &box, painter, widget);
}

bool KitDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index) {
    const CellKind kind = CellKind(index.data(KindRole).toInt());
    if (kind != CellKind::Check && kind != CellKind::Radio)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled)) return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint())) return false;
        break;
    }
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
        break;
    }
    default: return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const bool next = kind == CellKind::Radio ? true : !checked;
    return model->setData(index, next ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace kyr::kit

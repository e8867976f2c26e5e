// The grid's delegate: the editor each kind of cell opens, what an editor stores back, and
// the drawing of secret, progress, check and radio cells.
#include "widgets/grid_kit.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>

#include "widgets/grid_kit_roles.h"

namespace kyr::kit {

namespace {
using namespace grid_roles;
} // namespace

// The cell's KindRole picks the editor. Kinds without a case, such as Fixed, Check and Radio, get
// none; clicks on check and radio cells are handled in editorEvent instead.
QWidget* KitDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QWidget* editor = nullptr;
    switch (CellKind(index.data(KindRole).toInt())) {
    case CellKind::Text: {
        // KitGrid::makeText clears ItemsRole, so in a text cell a valid value means that
        // setTextChoices stored a list.
        if (const QVariant choices = index.data(ItemsRole); choices.isValid()) {
            // An editable list: the words are offered, any text may be typed.
            auto* e = new QComboBox(parent);
            e->setEditable(true);
            e->setInsertPolicy(QComboBox::NoInsert);
            e->setFrame(false);
            e->addItems(choices.toStringList());
            // No completion: "I1" typed stays "I1", never a longer word of the list.
            e->setCompleter(nullptr);
            // A length of 0 means no limit, so the editor's own default stays.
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
        // A StepRole that was never set reads as 0, which would leave the arrows without effect.
        e->setSingleStep(std::max(1, index.data(StepRole).toInt()));
        editor = e;
        break;
    }
    case CellKind::Time: {
        auto* e = new QTimeEdit(parent);
        e->setFrame(false);
        e->setDisplayFormat(QString::fromLatin1(KitGrid::TimeFormat));
        // Copied as numbers because a QModelIndex must not be kept beyond the call. timeEdited
        // goes out at each change in the open editor, before setModelData stores anything.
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

// Loads the editor from the cell's display text, except for a plain list, which takes its line
// from IndexRole. The editable list is tested before the plain one because both are QComboBox.
void KitDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* t = qobject_cast<QTimeEdit*>(editor)) {
        const QTime time = QTime::fromString(index.data(Qt::DisplayRole).toString(), QString::fromLatin1(KitGrid::TimeFormat));
        // Loading the cell's time is not an edit: without the blocker, timeChanged would pass on
        // as timeEdited.
        QSignalBlocker blocker(t);
        t->setTime(time.isValid() ? time : QTime(0, 0));
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) e->setText(index.data(Qt::DisplayRole).toString());
    else if (auto* s = qobject_cast<QSpinBox*>(editor)) s->setValue(index.data(Qt::DisplayRole).toInt());
    else if (auto* c = qobject_cast<QComboBox*>(editor); c && c->isEditable()) {
        // The list's own line for the text when it holds it, the text as it stands otherwise.
        const QString text = index.data(Qt::DisplayRole).toString();
        // MatchFixedString ignores case, so the line counts only when it equals the text exactly.
        // With "Low" in the list and "low" in the cell the index becomes -1, and setEditText puts
        // "low" back.
        const int line = c->findText(text, Qt::MatchFixedString);
        c->setCurrentIndex(line >= 0 && c->itemText(line) == text ? line : -1);
        c->setEditText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(editor))
        c->setCurrentIndex(index.data(IndexRole).isValid() ? index.data(IndexRole).toInt() : -1);
}

// Stores through the grid's setters rather than the model, so that validators, ranges and column
// fitting apply. Each branch reads the old value first and emits cellEdited only when the stored
// one differs from it.
void KitDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    const int row = index.row(), column = index.column();
    if (auto* t = qobject_cast<QTimeEdit*>(editor)) {
        const QString before = grid_->cellText(row, column);
        const QString text = t->time().toString(QString::fromLatin1(KitGrid::TimeFormat));
        grid_->setCellText(row, column, text);
        if (text != before) Q_EMIT grid_->cellEdited(row, column);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        const QString before = grid_->cellText(row, column);
        // The comparison below uses what the validator kept: an entry it turns back into the old
        // text is no edit.
        const QString kept = grid_->validated(row, column, e->text());
        grid_->setCellText(row, column, kept);
        if (kept != before) Q_EMIT grid_->cellEdited(row, column);
    } else if (auto* s = qobject_cast<QSpinBox*>(editor)) {
        // Takes in digits typed but not yet turned into the spin box's value.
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
        // Only the drawn copy is masked, one star for each character; the item keeps its text.
        opt.text = QString(opt.text.size(), u'*');
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // Tested before the check and radio kinds, so a progress value is drawn in place of their
    // indicator too.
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
        // The second clip starts right after the first, so no pixel of the number is drawn in both
        // colours. With a frame from 0 to 99 and a value of 25, white covers 0 to 24 and black the
        // 75 columns from 25. At 0 the filled part is empty and the whole number is black.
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
    // The item is drawn without its own check box and text, leaving background and selection; the
    // indicator then goes on top at the place computed below.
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
    // A left-aligned cell has its indicator 4 pixels from the edge. Otherwise it is centred: 16
    // pixels wide in a column of 60, it starts 22 pixels in.
    const bool left = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft;
    const int x = left ? option.rect.x() + 4 : option.rect.x() + (option.rect.width() - w) / 2;
    box.rect = QRect(x, option.rect.y() + (option.rect.height() - h) / 2, w, h);
    style->drawPrimitive(pe, &box, painter, widget);
}

// Returns true when the event was used. Check and radio cells change here, on a left button
// release or the Space or Select key; other kinds keep the standard handling.
bool KitDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index) {
    const CellKind kind = CellKind(index.data(KindRole).toInt());
    if (kind != CellKind::Check && kind != CellKind::Radio)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = model->flags(index);
    // setCellEditable takes ItemIsUserCheckable away, so a read-only check or radio cell stops
    // here.
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled)) return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        // The rectangle is the whole cell's, so a click beside the indicator counts as well.
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint())) return false;
        break;
    }
    // Consumed without a change: the state changes on button releases only.
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
        break;
    }
    default: return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // A radio cell can only be switched on here. The setData below reaches KitGrid::onItemChanged,
    // which clears the rest of the group and emits cellEdited.
    const bool next = kind == CellKind::Radio ? true : !checked;
    return model->setData(index, next ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace kyr::kit

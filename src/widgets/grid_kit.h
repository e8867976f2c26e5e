#pragma once
// KitGrid: the one grid of the pages, a QTableWidget whose rows and columns are numbered
// as on the panel's forms: fixed (header-like) rows and columns are ordinary cells at the
// top and left, so a codec addresses "row 1, column 3" exactly as the form does.
//
// Cell kinds, set per cell:
//   setFixedCell   title cell, not editable, drawn like a header
//   setTextCell    text with an optional length limit (characters) and input mask
//   setTextChoices a text cell whose editor is an editable list offering words; the cell
//                  keeps the text as typed or picked
//   setSpinCell    integer with limits
//   setComboCell   drop-down list; the value is the item index
//   setCheckCell   check box (centred; left-aligned when the item's alignment is AlignLeft)
//   setRadioCell   radio button; one checked per group number
//   setButtonCell  push button; clicks come out as buttonClicked(row, column)
//   setTimeCell    time of day as "HH:mm:ss" (TimeFormat), edited with a time editor whose
//                  changes come out as timeEdited(row, column, time)
// plus setSecret (a text cell shown as "*" until setSecretsShown(true), edited with a
// password editor), setCellEditable (read-only without the fixed look), setCellColors, setValidator (a typed value is checked when the editor closes and a
// substitute kept; the validator's message comes out as validationMessage), closeEditor
// (commits an open cell editor: call it first in every store) and toCsv / exportCsv.
#include <functional>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTime>

namespace kyr::kit {

enum class CellKind { Text, Spin, Combo, Check, Radio, Button, Fixed, Time };

class KitGrid : public QTableWidget {
    Q_OBJECT
public:
    KitGrid(int rows, int columns, int fixedRows, int fixedColumns, QWidget* parent = nullptr);

    int fixedRows() const { return fixedRows_; }
    int fixedColumns() const { return fixedColumns_; }

    void setFixedCell(int row, int column, const QString& text);
    void setTextCell(int row, int column, const QString& text = {}, int maxLength = 0, const QString& inputMask = {});
    // A text cell (limit as setTextCell) edited with an editable list offering `choices`:
    // free text stays allowed, the value is the text.
    void setTextChoices(int row, int column, const QString& text, const QStringList& choices, int maxLength = 0);
    QStringList textChoices(int row, int column) const;
    void setSpinCell(int row, int column, int value, int minimum, int maximum, int step = 1);
    void setComboCell(int row, int column, const QStringList& items, int index);
    void setCheckCell(int row, int column, bool checked);
    void setRadioCell(int row, int column, int group, bool checked);
    void setButtonCell(int row, int column, const QString& caption);
    void setTimeCell(int row, int column, const QString& text = {});
    void setCellColors(int row, int column, const QColor& background, const QColor& foreground = {});
    // A text cell holding a secret; all secret cells of the grid are revealed together.
    void setSecret(int row, int column, bool secret);
    bool isSecret(int row, int column) const;
    void setSecretsShown(bool shown);
    bool secretsShown() const { return secretsShown_; }
    // Read-only (no editor, no toggling) without changing the cell's kind or look.
    void setCellEditable(int row, int column, bool editable);
    bool isCellEditable(int row, int column) const;

    static constexpr const char* TimeFormat = "HH:mm:ss";

    CellKind cellKind(int row, int column) const;

    // Values. A text cell keeps what it is given (no limit applies to the program's own
    // writes); a spin cell clamps to its limits; a combo cell takes an index, -1 for none.
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    // A text of the text table, shown anew in the active language after every switch
    // (until the cell is given another text).
    void setCellTextId(int row, int column, const QString& id);
    int intValue(int row, int column) const;
    void setIntValue(int row, int column, int value);
    // The value to store: what the last setIntValue was given while the cell still shows
    // what that put there (a number beyond a spin cell's limits, an index without an item
    // of a combo cell), else the value shown. A loaded value the cell cannot show is kept
    // unless the installer changes the cell.
    int keptValue(int row, int column) const;
    bool isChecked(int row, int column) const;
    void setChecked(int row, int column, bool checked);
    void setComboItems(int row, int column, const QStringList& items);  // keeps the index
    void setButtonCaption(int row, int column, const QString& caption);
    // A bar across a cell (red on white, the value written on it) in place of its text,
    // for 0-100; any other value takes the bar away.
    void setCellProgress(int row, int column, int value);
    int cellProgress(int row, int column) const;   // -1: no bar
    // A picture before the cell's text; a null icon takes it away.
    void setCellIcon(int row, int column, const QIcon& icon);

    // Checks a value typed into a cell of the column (all columns for -1). Returns the
    // text the cell keeps; a non-empty `message` is reported through validationMessage.
    using Validator = std::function<QString(int row, int column, const QString& typed, QString& message)>;
    void setValidator(int column, Validator validator);
    // Runs the validator of a cell as if `typed` had been entered there.
    void enterText(int row, int column, const QString& typed);

    // Commits and closes the cell editor that is open, if any.
    void closeEditor();

    // Cells as text rows; check cells give "1" or "0". Fields holding the separator, a
    // quote or a line break are quoted.
    QString toCsv(QChar separator = u';') const;
    bool exportCsv(const QString& path, QString* errorText = nullptr, QChar separator = u';') const;

    // Sizes the grid to show every cell without scroll bars.
    void fitToContents();

    // Keeps a column as wide as the widest text written into it (row titles in the active
    // language: every later caption re-fits it), and at least minimumWidth.
    void fitColumnToText(int column, int minimumWidth = 0);
    // The width a choice cell needs for its list to show each of `items` whole while it is
    // open for editing (the list's arrow and frame included).
    int choiceCellWidth(const QStringList& items) const;
    // The grid's own width follows its columns (a grid without a horizontal scroll bar).
    void setWidthFollowsColumns(bool follow);
    // How often a column was measured again so far (for tests).
    int columnRefits() const { return columnRefits_; }

Q_SIGNALS:
    void buttonClicked(int row, int column);
    void validationMessage(const QString& message);
    void cellEdited(int row, int column);   // a value changed by the user
    void timeEdited(int row, int column, const QTime& time);   // while a time editor turns

private:
    friend class KitDelegate;
    QTableWidgetItem* itemAt(int row, int column);
    // The roles, flags and colours of a fixed or a text cell, for an item in or out of the grid.
    void makeFixed(QTableWidgetItem& it, const QString& text) const;
    static void makeText(QTableWidgetItem& it, const QString& text, int maxLength, const QString& inputMask);
    const QTableWidgetItem* itemAt(int row, int column) const;
    QString validated(int row, int column, const QString& typed);
    void onItemChanged(QTableWidgetItem* item);
    void trackEditor(QWidget* editor) { openEditor_ = editor; }

    void refitColumn(int column);
    void retranslateCells();
    void followColumns();

    int fixedRows_, fixedColumns_;
    QHash<int, int> fittedColumns_;   // column -> minimum width
    bool widthFollowsColumns_ = false;
    QHash<int, Validator> validators_;
    QPointer<QWidget> openEditor_;
    bool settingRadio_ = false;
    bool secretsShown_ = false;
    int columnRefits_ = 0;
};

// Creates the editor each cell kind needs.
class KitDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KitDelegate(KitGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Check and radio cells toggle on a click anywhere in the cell or on the space key.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    KitGrid* grid_;
};

} // namespace kyr::kit

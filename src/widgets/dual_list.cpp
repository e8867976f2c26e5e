/*
 * Moves list items between two lists and reorders the left one. Buttons and double clicks call the
 * same public methods as other code does; each checks that there is something to move, moves the
 * items and then emits changed(). The two list widgets are the only store of the state, so
 * chosenTexts and availableTexts read the rows afresh.
 */
#include "widgets/dual_list.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kyr::kit {

namespace {
// Made without a parent; the button becomes a child of the DualList when its layout is added to
// the grid.
QToolButton* arrowButton(const QString& text, const char* name) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(32);
    return b;
}

QStringList textsOf(const QListWidget* list) {
    QStringList out;
    for (int k = 0; k < list->count(); ++k) out << list->item(k)->text();
    return out;
}
} // namespace

DualList::DualList(QWidget* parent) : QWidget(parent) {
    chosen_ = new QListWidget;
    chosen_->setObjectName(QStringLiteral("chosen"));
    available_ = new QListWidget;
    available_->setObjectName(QStringLiteral("available"));
    chosenTitle_ = new QLabel;
    availableTitle_ = new QLabel;
    for (QListWidget* l : {chosen_, available_}) {
        l->setMinimumWidth(110);
        l->setMaximumHeight(l->fontMetrics().height() * 5);
    }

    auto* toAvailable = arrowButton(QStringLiteral(">"), "release");
    auto* toChosen = arrowButton(QStringLiteral("<"), "choose");
    auto* allToAvailable = arrowButton(QStringLiteral(">>"), "releaseAll");
    auto* allToChosen = arrowButton(QStringLiteral("<<"), "chooseAll");
    auto* up = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    up->setObjectName(QStringLiteral("up"));
    auto* down = new QToolButton;
    down->setArrowType(Qt::DownArrow);
    down->setObjectName(QStringLiteral("down"));

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QToolButton* b : {toChosen, toAvailable, allToChosen, allToAvailable}) middle->addWidget(b);
    middle->addStretch(1);
    auto* order = new QVBoxLayout;
    order->addStretch(1);
    order->addWidget(up);
    order->addWidget(down);
    order->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(chosenTitle_, 0, 1);
    grid->addWidget(availableTitle_, 0, 3);
    grid->addLayout(order, 1, 0);
    grid->addWidget(chosen_, 1, 1);
    grid->addLayout(middle, 1, 2);
    grid->addWidget(available_, 1, 3);

    // currentRow() is -1 when the list has no current item, and release and choose turn that away.
    connect(toAvailable, &QToolButton::clicked, this, [this] { release(chosen_->currentRow()); });
    connect(toChosen, &QToolButton::clicked, this, [this] { choose(available_->currentRow()); });
    connect(allToAvailable, &QToolButton::clicked, this, &DualList::releaseAll);
    connect(allToChosen, &QToolButton::clicked, this, &DualList::chooseAll);
    connect(up, &QToolButton::clicked, this, &DualList::moveUp);
    connect(down, &QToolButton::clicked, this, &DualList::moveDown);
    connect(chosen_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { release(chosen_->row(item)); });
    connect(available_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { choose(available_->row(item)); });
}

// takeItem gives up ownership of the item and addItem hands it to the other list, so nothing is
// copied or deleted. The row must exist, which the callers check. The moved item becomes the
// current one, so the opposite button would take it straight back.
void DualList::moveItem(QListWidget* from, int row, QListWidget* to) {
    QListWidgetItem* item = from->takeItem(row);
    to->addItem(item);
    to->setCurrentItem(item);
}

void DualList::choose(int row) {
    if (row < 0 || row >= available_->count()) return;
    moveItem(available_, row, chosen_);
    Q_EMIT changed();
}

void DualList::release(int row) {
    if (row < 0 || row >= chosen_->count()) return;
    moveItem(chosen_, row, available_);
    Q_EMIT changed();
}

// Taking row 0 until the list is empty keeps the order: A, B available and C chosen end as C, A,
// B. changed() goes out once for the whole move.
void DualList::chooseAll() {
    if (available_->count() == 0) return;
    while (available_->count() > 0) moveItem(available_, 0, chosen_);
    Q_EMIT changed();
}

void DualList::releaseAll() {
    if (chosen_->count() == 0) return;
    while (chosen_->count() > 0) moveItem(chosen_, 0, available_);
    Q_EMIT changed();
}

void DualList::moveUp() {
    const int row = chosen_->currentRow();
    // Covers both the top row and -1, the row when nothing is current.
    if (row <= 0) return;
    QListWidgetItem* item = chosen_->takeItem(row);
    chosen_->insertItem(row - 1, item);
    chosen_->setCurrentItem(item);
    Q_EMIT changed();
}

void DualList::moveDown() {
    const int row = chosen_->currentRow();
    if (row < 0 || row + 1 >= chosen_->count()) return;
    QListWidgetItem* item = chosen_->takeItem(row);
    // The index counts rows after the removal: moving B down in A, B, C leaves A, C, and inserting
    // at 2 gives A, C, B.
    chosen_->insertItem(row + 1, item);
    // Keeps the moved item current, so repeated clicks carry the same item further.
    chosen_->setCurrentItem(item);
    Q_EMIT changed();
}

QStringList DualList::chosenTexts() const { return textsOf(chosen_); }
QStringList DualList::availableTexts() const { return textsOf(available_); }

} // namespace kyr::kit

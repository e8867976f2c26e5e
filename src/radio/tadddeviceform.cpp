/*
 * Collects a serial number and a list position in an application-modal window and passes both to
 * the callbacks its owner sets. The position comes in through SetAddDevicePosition, from the owner
 * or from the arrows by way of moveSelection, and is shown one higher than it is stored. Pressing
 * the add button parses the serial and calls addDevice, whose answer decides whether the busy bar
 * appears. Hiding the window resets the input and reports through closed, so the owner can end
 * what the add began.
 */
#include "radio/tadddeviceform.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "image/texts.h"
#include "protocol/hub_requests.h"

namespace kyr {

TaddDeviceForm::TaddDeviceForm(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_TaddDeviceForm"), parent) {
    setWindowModality(Qt::ApplicationModal);
    auto* grid = new QGridLayout(this);
    addDeviceLabel = new QLabel(this);
    addDeviceLabel->setObjectName(QStringLiteral("addDeviceLabel"));
    addDeviceLabel->setWordWrap(true);
    addDeviceLabel->setMinimumWidth(360);
    grid->addWidget(addDeviceLabel, 0, 0, 1, 4);

    snEdit = new QLineEdit(this);
    snEdit->setObjectName(QStringLiteral("snEdit"));
    snEdit->setMaxLength(8);
    // Hexadecimal digits only: anything else typed is dropped.
    snEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,8}")), snEdit));
    // textEdited comes from the user's typing and not from setText, so writing the upper-case text
    // does not call this again. setText moves the cursor to the end, hence the saved position: an
    // "a" typed in the middle becomes "A" with the cursor still beside it.
    connect(snEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper != t) {
            const int at = snEdit->cursorPosition();
            snEdit->setText(upper);
            snEdit->setCursorPosition(at);
        }
    });
    nb = new QLineEdit(this);
    nb->setObjectName(QStringLiteral("nb"));
    nb->setReadOnly(true);
    nb->setEnabled(false);
    nb->setMaxLength(2);
    nb->setMaximumWidth(50);
    upGrid = new QPushButton(QStringLiteral("▲"), this);
    upGrid->setObjectName(QStringLiteral("upGrid"));
    downGrid = new QPushButton(QStringLiteral("▼"), this);
    downGrid->setObjectName(QStringLiteral("downGrid"));
    for (QPushButton* b : {upGrid, downGrid}) {
        b->setStyleSheet(QStringLiteral("color: rgb(0, 150, 0); font-weight: bold;"));
        b->setMaximumWidth(36);
    }
    grid->addWidget(snEdit, 1, 0);
    grid->addWidget(nb, 1, 1);
    grid->addWidget(upGrid, 1, 2);
    grid->addWidget(downGrid, 1, 3);

    sButton1 = new QPushButton(this);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    grid->addWidget(sButton1, 2, 0, 1, 4);
    wii = new QProgressBar(this);
    wii->setObjectName(QStringLiteral("wii"));
    wii->setRange(0, 0);   // busy: the hub waits for the device
    wii->setTextVisible(false);
    wii->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(220, 0, 0); }"));
    wii->hide();
    grid->addWidget(wii, 3, 0, 1, 4);

    connect(sButton1, &QPushButton::clicked, this, [this] { onAdd(); });
    auto arrow = [this](bool up) {
        if (keyfobAddMode || !moveSelection) return;
        const int p = moveSelection(up);
        // A negative answer means there was no move, and the shown position stays.
        if (p >= 0) SetAddDevicePosition(p);
    };
    connect(upGrid, &QPushButton::clicked, this, [arrow] { arrow(true); });
    connect(downGrid, &QPushButton::clicked, this, [arrow] { arrow(false); });
    retranslate();
}

void TaddDeviceForm::retranslate() {
    ShellWindow::retranslate();
    // sButton1 is created after the other widgets used below, so once it is set they exist as
    // well; an earlier call stops here.
    if (!sButton1) return;
    sButton1->setText(Tr(QStringLiteral("HUB_add")));
    snEdit->setToolTip(Tr(QStringLiteral("HUB_add_serial_hint")));
    nb->setToolTip(Tr(QStringLiteral("HUB_add_position_hint")));
    addDeviceLabel->setText(Tr(QStringLiteral("HUB_add_instruction")));
}

void TaddDeviceForm::SetAddDevicePosition(int position) {
    position_ = position;
    nb->setText(QString::number(position + 1));
}

void TaddDeviceForm::onAdd() {
    const std::optional<uint32_t> serial = ParseHubSerial(snEdit->text());
    bool ok = false;
    // The position is read back from the field: "3" is passed on as 2. Before a position has been
    // set the field is empty, the conversion fails and nothing is sent.
    const int shown = nb->text().toInt(&ok);
    // A text that does not convert sends nothing.
    if (!serial || !ok || shown < 1) return;
    if (addDevice && addDevice(*serial, shown - 1)) wii->show();
}

void TaddDeviceForm::hideEvent(QHideEvent* event) {
    ShellWindow::hideEvent(event);
    // The closed callback may lead to another hide event; the flag makes that nested one return,
    // so the callback runs once per closing.
    if (closing_) return;
    closing_ = true;
    wii->hide();
    snEdit->clear();
    if (closed) closed();
    // Reset after the callback, so that closed can still see which mode the window was in.
    keyfobAddMode = false;
    closing_ = false;
}

} // namespace kyr

/*
 * Edits one notification record in a modal dialog that can be used again and again. Preparing the
 * dialog copies the caller's record into the editor and keeps a pointer to it; accepting copies
 * the editor back through that pointer, rejecting leaves the record alone, and both drop the
 * pointer before the dialog closes. The record must therefore stay alive until then, and the
 * dialog has to be prepared again before its next showing.
 */
#include "pages/notify/sendreq_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "pages/notify/notification_editor.h"
#include "widgets/grid_kit.h"
#include "widgets/page_kit.h"

namespace kyr {

Tsendreqwindow::Tsendreqwindow(Feedback& feedback, QWidget* parent) : QDialog(parent), feedback_(feedback) {
    setObjectName(QStringLiteral("sendreqwindow"));
    setModal(true);
    captions_ = new kit::Captions(this);
    captions_->windowTitle(this, QStringLiteral("CAP_notify_window"));

    captionLine_ = new QLabel(this);
    captionLine_->setObjectName(QStringLiteral("captionLine"));
    QFont bold = captionLine_->font();
    bold.setBold(true);
    captionLine_->setFont(bold);

    editor_ = new NotificationEditor(this);
    connect(editor_, &NotificationEditor::message, this, [this](const QString& text) { feedback_.showPopUp(text); });

    okButton_ = new QPushButton(this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    captions_->text(okButton_, QStringLiteral("CAP_notify_ok"));
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    captions_->text(cancelButton_, QStringLiteral("CAP_notify_cancel"));
    connect(okButton_, &QPushButton::clicked, this, &Tsendreqwindow::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &Tsendreqwindow::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLine_);
    layout->addWidget(editor_);
    layout->addLayout(buttons);
    // The window follows the size its layout asks for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tsendreqwindow::prepare(const QString& caption, EventNotification& record) {
    captionLine_->setText(caption);
    record_ = &record;
    NotificationToGUI(record, *editor_);
}

bool Tsendreqwindow::ShowNotificationDialog(const QString& caption, EventNotification& record) {
    prepare(caption, record);
    return exec() == QDialog::Accepted;
}

void Tsendreqwindow::accept() {
    if (record_) {
        // The record is already written when the pop-up names the dropped voice messages, so the
        // message informs and does not hold the dialog open.
        const QStringList dropped = GUIToNotification(*record_, *editor_);
        if (!dropped.isEmpty()) feedback_.showPopUp(VoiceMessagesDroppedText(dropped));
        feedback_.remindToSend();
    }
    record_ = nullptr;
    QDialog::accept();
}

void Tsendreqwindow::reject() {
    // A cell editor left open would still be there when the next record is loaded into the grid.
    editor_->textGrid()->closeEditor();
    record_ = nullptr;
    QDialog::reject();
}

void Tsendreqwindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On a 1920x1040 area a 400x300 dialog goes to (959,519) - (199,149) = (760,370).
        move(area.center() - rect().center());
    }
}

} // namespace kyr

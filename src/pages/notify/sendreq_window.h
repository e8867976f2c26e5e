#pragma once
// Tsendreqwindow: the one notification dialog. Every button that edits an embedded
// EventNotification opens it with a caption of its own; OK stores the dialog into the
// record (in memory: it reaches the panel with the next settings write), Cancel leaves
// the record as it was. Created once at start, it lives until the end.
#include <QDialog>

#include "image/notification_record.h"

class QLabel;
class QPushButton;

namespace kyr {

class Feedback;
class NotificationEditor;
namespace kit {
class Captions;
}

class Tsendreqwindow : public QDialog {
    Q_OBJECT
public:
    explicit Tsendreqwindow(Feedback& feedback, QWidget* parent = nullptr);

    // Shows the record under the caption and runs the dialog modally. True when OK
    // stored it.
    bool ShowNotificationDialog(const QString& caption, EventNotification& record);

    // The first half of ShowNotificationDialog, without running the dialog (for tests
    // and for callers that open it themselves).
    void prepare(const QString& caption, EventNotification& record);

    NotificationEditor* editor() const { return editor_; }
    QLabel* captionLine() const { return captionLine_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Feedback& feedback_;
    EventNotification* record_ = nullptr;
    NotificationEditor* editor_;
    QLabel* captionLine_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    kit::Captions* captions_;
};

} // namespace kyr

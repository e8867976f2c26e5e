#pragma once
// The controls of one EventNotification: the recipient grid (SMS, call and e-mail to
// phone-book entries 1-8), the text grid (message text, monitoring code, voice messages,
// FLASH SMS, system state), the push-message group with its class and the MQTT box.
// The notification dialog shows one; the inputs and outputs pages show them inline.
#include <QStringList>
#include <QWidget>

#include "image/notification_record.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace kyr {
namespace kit {
class KitGrid;
class Captions;
} // namespace kit

// Rows of the two grids (column 0 holds the titles).
namespace NotificationRow {
constexpr int Sms = 1, Call = 2, Email = 3;                      // recipient grid
constexpr int Text = 0, TcpCode = 1, Voice = 2, Flash = 3, State = 4;  // text grid, column 1
} // namespace NotificationRow

class NotificationEditor : public QWidget {
    Q_OBJECT
public:
    explicit NotificationEditor(QWidget* parent = nullptr);

    kit::KitGrid* recipientGrid() const { return recipientGrid_; }
    kit::KitGrid* textGrid() const { return textGrid_; }
    QGroupBox* pushGroup() const { return pushGroup_; }
    QComboBox* pushClassList() const { return pushClassList_; }
    QCheckBox* mqttBox() const { return mqttBox_; }

Q_SIGNALS:
    // A typed entry was refused or changed (for instance voice messages that name no file).
    void message(const QString& text);

private:
    kit::KitGrid* recipientGrid_;
    kit::KitGrid* textGrid_;
    QGroupBox* pushGroup_;
    QComboBox* pushClassList_;
    QCheckBox* mqttBox_;
    kit::Captions* captions_;
};

// Shows a record on the controls, with their signals blocked.
void NotificationToGUI(const EventNotification& record, kit::KitGrid* recipientGrid, kit::KitGrid* textGrid,
                       QGroupBox* pushGroup, QComboBox* pushClassList, QCheckBox* mqttBox);
// Stores the controls into a record: the recipient masks and the flags are rebuilt, the
// text goes out with plain letters, bytes 41-42 stay. A push class of -1 (nothing chosen)
// leaves byte 3 as it was. Returns the voice-message entries that were dropped.
QStringList GUIToNotification(EventNotification& record, kit::KitGrid* recipientGrid, kit::KitGrid* textGrid,
                              bool pushOn, int pushClass, bool mqttOn);

void NotificationToGUI(const EventNotification& record, NotificationEditor& editor);
QStringList GUIToNotification(EventNotification& record, NotificationEditor& editor);

// "Pominięte komunikaty głosowe: ..." for a list of dropped entries.
QString VoiceMessagesDroppedText(const QStringList& dropped);

} // namespace kyr

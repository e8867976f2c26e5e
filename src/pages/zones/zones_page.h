#pragma once
// The zones page: the four zones (name, entry and exit times, options, the timers that
// arm them), the phone book of 8 entries (name, number, e-mail address) that every
// notification refers to by position, and the free information text.
//
// Driver calls (window thread):
//   new configuration: ClearPhoneBook(), PhonesToGUI(8), ZonesToGUI()
//   settings to page:  PhonesToGUI(8), ZonesToGUI(), ..., InfoTextToGUI()
//   page to settings:  ClearInfoText() first of all, GUIToPhones(8), GUIToZones(), ...,
//                      GUIToInfoText()
#include <array>
#include <QStringList>
#include <QWidget>

#include "image/zone_records.h"
#include "widgets/page_kit.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace kyr {

class Feedback;
class SettingsModel;
namespace kit {
class KitGrid;
}

// Columns of the phone-book grid; row n is entry n.
namespace PhoneColumn {
constexpr int Number = 0, Name = 1, Phone = 2, Email = 3;
}

class ZonesPage : public QWidget {
    Q_OBJECT
public:
    ZonesPage(SettingsModel& model, Feedback& feedback, QWidget* parent = nullptr);

    void ZonesToGUI();
    void GUIToZones();
    // Phone numbers and e-mail addresses to zero bytes (a new configuration; the names stay).
    void ClearPhoneBook();
    void PhonesToGUI(int count = PhoneBookSize);
    void GUIToPhones(int count = PhoneBookSize);
    // The whole "NAPIS" section to zero bytes: the first step of storing the pages, before
    // GUIToPhones writes the names into it.
    void ClearInfoText();
    void InfoTextToGUI();
    void GUIToInfoText();

    struct ZoneControls {
        QGroupBox* panel;
        QLineEdit* name;
        kit::TrackEdit *entryTime, *exitTime;
        QCheckBox *tamper24h, *noEntryTimeNight, *noExitTimeNight;
        QToolButton* timersToggle;       // rolls the timer panel out and in
        QWidget* timersPanel;
        std::array<QCheckBox*, 4> fullArmTimers, nightArmTimers;
        QCheckBox *timerOnlyArms, *postponeArming;
    };
    struct Controls {
        std::array<ZoneControls, ZoneCount> zones;
        kit::KitGrid* phoneBook;         // 4 columns, rows 1-8
        QPlainTextEdit* infoMemo;
        QLineEdit* siteName;             // belongs to the general options' codec
    };
    const Controls& controls() const { return c_; }

Q_SIGNALS:
    // The zone names as shown or stored, for the online page's zone grid.
    void zoneNamesChanged(const QStringList& names);

private:
    QWidget* buildZonePanel(int zone);
    QWidget* buildPhoneBook();
    QString checkedPhoneNumber(int row, const QString& typed, QString& message) const;
    QStringList shownZoneNames() const;

    SettingsModel& model_;
    Feedback& feedback_;
    kit::Captions* captions_;
    Controls c_{};
    std::array<kit::BindingTable, ZoneCount> zoneTables_;
    std::array<kit::BindingTable, PhoneBookSize> nameRows_, emailRows_;  // one per phone-book entry
    kit::BindingTable info_;
};

} // namespace kyr

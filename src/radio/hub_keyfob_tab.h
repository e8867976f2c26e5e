#pragma once
// The radio hub's keyfob settings ("Konfiguracja przycisków pilota"): per button A-D its
// function, zones, "Dodaj numer pilota" and the two SMS texts, the SMS and e-mail
// recipients and the double-click flag. The buttons live in the settings section
// "ORUCFG"; storing them also fills the hub's copy (keyfob pairs, double click) that the
// hub settings write sends.
#include <array>

#include <QWidget>

#include "image/module_tab_records.h"
#include "widgets/page_kit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kyr {

class SettingsModel;
struct HubImage;
class PageCodecs;

class HubKeyfobTab : public QWidget {
    Q_OBJECT
public:
    HubKeyfobTab(SettingsModel& model, HubImage& image, QWidget* parent = nullptr);

    // Tab to "ORUCFG", the keyfob pairs and the double-click flag.
    void GUIToHubKeyfobConfig();
    // "ORUCFG" and the double-click flag to the tab; then shown() (the device list is
    // rebuilt after it).
    void HubKeyfobConfigToGUI();
    // Only the double-click box follows a settings answer of the hub.
    void ShowHubDoubleClick();

    struct Button {
        QComboBox* function = nullptr;                 // qh_funXn
        std::array<QCheckBox*, 4> zones{};             // qh_strefaXn
        QLineEdit *smsOn = nullptr, *smsOff = nullptr; // qh_smsX1n, qh_smsX2n
        QCheckBox* addNumber = nullptr;                // add_id_Xn
    };
    std::array<Button, KeyfobButtonCount> buttons;
    std::array<QCheckBox*, 8> qh_sendmaskn{};
    std::array<QCheckBox*, 8> qh_sendtoemailmaskn{};
    QCheckBox* doubleClick = nullptr;

Q_SIGNALS:
    void shown();

private:
    void zoneRule(int button, bool functionChanged);

    SettingsModel& model_;
    HubImage& image_;
    kit::Captions* captions_ = nullptr;
    std::array<kit::BindingTable, KeyfobButtonCount> buttonTables_;
    kit::BindingTable recipientTable_;
};

// Installs the pair of the settings drivers for the tab.
void InstallHubKeyfobCodecs(PageCodecs& codecs, HubKeyfobTab* tab);

} // namespace kyr

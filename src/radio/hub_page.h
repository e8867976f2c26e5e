#pragma once
// The radio hub page (`TabSheet9`): the hub's state and switches on the left, its device
// lists in the page control on the right. It decodes every hub answer into HubImage and
// redraws the grids from it; its buttons write one hub request each and queue command 22
// with the request's own copy of the bytes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QWidget>

#include "protocol/hub_status.h"
#include "radio/hub_grids.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QVBoxLayout;

namespace kyr {

class CommandSink;
class Feedback;
class TaddDeviceForm;

class HubPage : public QWidget {
    Q_OBJECT
public:
    explicit HubPage(Feedback& feedback, QWidget* parent = nullptr);
    ~HubPage() override;

    HubImage image;
    std::unique_ptr<HubGrids> grids;

    // Left panel.
    QWidget* panelNimbNew = nullptr;
    QCheckBox* qhprogramN = nullptr;   // learn mode
    QCheckBox* walkN = nullptr;        // walk test
    QLabel* learnmodelabel = nullptr;
    QLabel* walktestmodelabel = nullptr;
    QPushButton* Button1 = nullptr;    // signal chart window
    QPushButton* saveRUVButton = nullptr;
    QPushButton* readRUVButton = nullptr;
    QPlainTextEdit* qhnmessages = nullptr;
    QComboBox* sensorsInterwal = nullptr;
    // "Settings stored in the panel": the hub's tamper zone, byte 3 of module slot 39 (the
    // modules page shows the same byte; the wiring fills and joins the two).
    QWidget* categoryPanel = nullptr;
    QLabel* tamperLabel = nullptr;
    QComboBox* qhstrefatamperN = nullptr;
    // The device settings panel's group: shown on the device and shutter tabs only.
    QWidget* categoryED = nullptr;
    // The per-device parameter panel goes into this container (kind, position: see
    // ShowDeviceParams); empty until that panel is installed.
    QWidget* paramsHost = nullptr;
    QVBoxLayout* paramsHostLayout = nullptr;
    // Room for the keyfob button settings on the keyfob tab.
    QWidget* keyfobSettingsHost = nullptr;
    QVBoxLayout* keyfobSettingsLayout = nullptr;

    // Page control.
    QTabWidget* nimbPage = nullptr;
    QWidget* alarmTab = nullptr;
    QWidget* vrbw = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QSpinBox* qhNewKeyfobID = nullptr;
    QPushButton* qhNewAddlKeyfob = nullptr;
    QPushButton* qhNewDelKeyfob = nullptr;
    QPushButton* qhNewDelKeyfobAll = nullptr;

    QMenu* deviceControlMenu = nullptr;
    QAction *D1 = nullptr, *U1 = nullptr, *U2 = nullptr, *O1 = nullptr, *moveUp = nullptr, *moveDown = nullptr,
            *restartDevice = nullptr, *O2 = nullptr, *Z5 = nullptr;
    QTimer* refreshMACTimer = nullptr;   // one shot, 10 s: the whole list read again

    // ---- wiring ------------------------------------------------------------------------
    CommandSink* sink = nullptr;
    std::function<void()> clearQueue;
    std::function<HubRange()> range;              // module slot 39 of the configuration
    TaddDeviceForm* addDeviceForm = nullptr;
    std::function<TaddDeviceForm*()> findAddDeviceForm;   // the window, once it exists
    // The device parameter panel: shows kind (0 devices, 1 shutters) and position; stores
    // the panel's values into HubImage before a settings write; keyfob buttons to and
    // from the page.
    std::function<void(int kind, int position)> showDeviceParams;
    std::function<void()> storeDeviceParams, keyfobConfigToGUI, guiToKeyfobConfig;
    std::function<void()> reloadDeviceParams;   // the shown device again from the image, storing nothing
    std::function<void()> showSignalWindow, readBackup, writeBackup;

    // ---- decoding ----------------------------------------------------------------------
    // Module slot 39 of the last poll (28 bytes): present, versions, no link, LQI.
    void setHubModule(std::span<const uint8_t> record);
    bool hubPresent() const { return hubModule_[0] != 0; }
    // Present in the table but without a link to the panel ("Brak"): nothing of it is live.
    bool hubMissing() const;
    // One whole hub answer: from a poll (its sensor table too) or from a command-22
    // answer. Settings are applied from a command-22 answer only.
    void DecodeHubStatus(std::span<const uint8_t> answer, bool requestAnswer,
                         std::span<const uint8_t> sensorTable = {});
    // False: a poll's answer is decoded into the image without painting the online grids;
    // whoever feeds the page paints them (ShowHubGridsFromImage) while they are on screen.
    // A command-22 answer paints them always.
    bool paintGridsOnPoll = true;
    // The online grids from the image, unless the hub is without its link.
    void ShowHubGridsFromImage();
    // Status line, pop-up and beep at once; the status text goes after a second without
    // holding anything up.
    void ShowHubEvent(const HubEvent& event);
    // The hub's part of a settings reset: supervision fields, event texts.
    void ResetHubSettings();
    void ShowDeviceParams(int kind, int position);
    // The device list again from the image and the configuration (inputs, outputs, range).
    void RefreshDeviceList();

    int passesSinceToggle = 0;
    bool hubSettingsReadPending = true;

    // ---- requests ----------------------------------------------------------------------
    // False, with a message, for a position that is not a free one of the selected list.
    bool AddHubDevice(uint32_t serial, int position);
    void DeleteHubDevice();
    void DeleteAllHubDevices();
    void MoveHubDeviceUp();
    void MoveHubDeviceDown();
    void ReadHubDeviceSerials(bool all);
    void HubWriteSettings();
    void ReadHubSettings();
    void OpenAddDevice();
    void OpenAddKeyfob();
    void DeleteKeyfob();
    void DeleteAllKeyfobs();
    void RefreshSerials();   // refreshMACTimer fired
    void selectKind(int kind);

    void retranslate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool sendHubRequest(const std::vector<uint8_t>& request, bool emptyQueue);
    void fillDeviceGrid();
    HubModuleStatus hubStatus() const;
    void selectDeviceRow(int row);
    void selectShutterRow(int row);
    void addDeviceClosed();
    int moveAddSelection(bool up);

    Feedback& feedback_;
    std::array<uint8_t, 28> hubModule_{};
    std::array<QString, 21> eventTexts_;
    std::vector<std::pair<QObject*, QString>> captions_;
};

} // namespace kyr

#pragma once
// The older radio module's page: its devices, remote controls and temperature sensors as
// every status poll reports them, the module's state, the requests that change the module
// (command 24), and the remote-control reactions kept in the settings ("QHCFG").
#include <array>
#include <functional>
#include <memory>

#include <QWidget>

#include "image/old_radio_records.h"
#include "protocol/old_radio.h"
#include "widgets/page_kit.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace kyr {

class CommandSink;
class Feedback;
class SettingsModel;
class TrssiPlotWindow;
struct OnlineStatus;
struct PageSite;

namespace kit {
class Captions;
class KitGrid;
}

class OldRadioPage : public QWidget {
    Q_OBJECT
public:
    OldRadioPage(SettingsModel& model, Feedback& feedback, QWidget* parent = nullptr);

    // What the page uses of the rest of the program; each does nothing while unset.
    struct Hooks {
        CommandSink* sink = nullptr;
        std::function<void()> clearQueue;
        // Byte 0 of slot 4 in the last poll: the module is there.
        std::function<bool()> modulePresent;
        TrssiPlotWindow* plot = nullptr;
    } hooks;

    OldRadioImage& image() { return image_; }
    const OldRadioImage& image() const { return image_; }

    // Driver steps.
    void InitOldRadioTexts();
    void ResetOldRadioActions();
    void GUIToOldRadioActions();
    void OldRadioActionsToGUI();
    // The settings columns of the device grid from the devices as reported, and the
    // remote-control button lists from the module's button bytes.
    void OldRadioTableToGUI(bool force);
    // The device settings and button bytes from the page. False when a detector's cell
    // holds a text that is not in its list (the user is told which); nothing is changed then.
    bool GUIToOldRadioTable();

    // A new link may lead to another panel: everything its module reported (devices, their
    // readings and settings as read, the module's state, the last remote-control event, the
    // temperatures) is forgotten and the page shows none of it until the next poll. The
    // remote-control button settings are the panel settings' and stay.
    void ForgetModuleReports();
    // After every status poll that reports the module: takes the poll, then paints it.
    void ShowOldRadioStatus(const OnlineStatus& status);
    void ShowOldRadioPoll(const OldRadioPoll& poll);
    // The same in two parts. Taking a poll decodes it into the module's image, fills the
    // settings cells of devices that appeared, announces the module's events and feeds the
    // signal plot, shown or not; it keeps what the poll changed on screen for the painting.
    // Painting shows everything kept since the last painting, as the polls would have one
    // by one, and may wait until the page is on screen.
    void TakeOldRadioStatus(const OnlineStatus& status);
    void TakeOldRadioPoll(const OldRadioPoll& poll);
    void PaintOldRadioStatus();
    void ShowOldRadioEvent(int code);
    // Queues the configuration (sub-command 6) without emptying the queue: a request the
    // user is waiting for stays. False when nothing was queued.
    bool SendOldRadioConfig();

    // Handlers.
    void qhprogramStateChanged(bool on);
    void walkStateChanged(bool on);
    void deleteallsensorsClick();
    void delsensoridbuttonClick();
    void qh_del_allClick();
    void qh_del_pilotClick();
    void delete_temp_sensor_alClick();
    void delete_temp_sensorClick();
    void sendqhconfigClick();
    void readsensorsbuttonClick();
    void rssiButtonClick();

    struct ButtonRow {
        QComboBox* function = nullptr;   // qh_funa .. qh_fune
        QComboBox* zone = nullptr;       // qh_strefaa .. qh_strefae
        QLineEdit* smsOn = nullptr;      // qh_smsa1 ..
        QLineEdit* smsOff = nullptr;     // qh_smsa2 ..
        QCheckBox* addNumber = nullptr;  // add_id_a ..
    };
    struct Controls {
        QTabWidget* nmibpage = nullptr;
        kit::KitGrid *qhtable = nullptr, *qhstat = nullptr, *pilotygrid = nullptr, *tempgrid = nullptr;
        QGroupBox* qheditgroup = nullptr;
        QPushButton *delsensoridbutton = nullptr, *deleteallsensors = nullptr;
        QSpinBox* sensorid = nullptr;
        QButtonGroup* qh_comm = nullptr;
        std::array<QRadioButton*, 3> intervals{};
        QButtonGroup* pircommlost = nullptr;   // a detector's lost link: 0 tamper, 1 failure
        std::array<ButtonRow, OldRadioButtonCount> buttons{};
        std::array<QCheckBox*, 8> qh_sendmask{}, qh_sendtoemailmask{};
        QCheckBox* qh_buzzer = nullptr;
        QSpinBox* qh_pilot_nr = nullptr;
        QPushButton *qh_del_pilot = nullptr, *qh_del_all = nullptr;
        QPushButton *delete_temp_sensor = nullptr, *delete_temp_sensor_al = nullptr;
        QSpinBox* temp_sensorid = nullptr;
        QCheckBox *qhprogram = nullptr, *walk = nullptr;
        QPushButton *sendqhconfig = nullptr, *readsensorsbutton = nullptr, *rssiButton = nullptr;
        // The module's tamper zone, byte 3 of its module slot: the modules page shares its
        // own combo's items and value with it, so both stand for that one byte.
        QComboBox* qhstrefatamper = nullptr;
    };
    const Controls& controls() const { return c_; }
    // The lost-link choice, shown and stored with the general options.
    kit::BindingTable generalOptionsBindings() const;

private:
    QWidget* buildDetectorsTab();
    QWidget* buildRemotesTab();
    QWidget* buildTemperatureTab();
    QWidget* buildSidePanel();
    void setHeadings();
    bool moduleThere() const;
    bool queueRequest(const std::optional<OldRadioRequest>& request, bool emptyQueue);
    void setSwitch(QCheckBox* box, bool on);
    void emptyDetectorRow(int device);
    void showDeviceCells();
    void showStatusPass(int moduleSoftware, int statusByte11);
    void showRemoteEvent(bool shown);
    void showTemperatures();
    void showNoLink();
    void colourRow(kit::KitGrid* grid, int row, const QColor& colour);
    void setImageCell(kit::KitGrid* grid, int row, int column, int image);
    int intervalItem() const;

    SettingsModel& model_;
    Feedback& feedback_;
    kit::Captions* captions_ = nullptr;
    Controls c_{};
    std::array<kit::BindingTable, OldRadioButtonCount> buttonTables_;
    kit::BindingTable actionsTable_;
    OldRadioImage image_;
    // What the polls taken since the last painting changed on screen, as of the poll that
    // changed it; what was painted last stays for a language switch.
    struct Unpainted {
        bool any = false;
        bool linkLost = false;        // the last poll's module had no radio link
        bool noLinkRows = false;      // the state grid shows the lost link (after any status)
        bool devices = false;
        bool status = false;
        int moduleSoftware = 0, statusByte11 = 0;
        bool switches = false;        // the program and walk-test switches follow the module
        bool walkTest = false, programMode = false;
        enum class Remote { Unchanged, Shown, Cleared } remote = Remote::Unchanged;
        bool temperatures = false;
    } unpainted_;
    std::array<OldRadioDevice, OldRadioDeviceCount> paintedDevices_{};
    std::array<uint8_t, OldRadioDeviceCount> paintedDeviceFlags_{};   // as of the device pass
    std::array<uint8_t, OldRadioDeviceCount> paintedStatusFlags_{};   // as of the status pass
    OldRadioModuleState paintedModule_;
    OldRadioRemoteEvent paintedRemote_;
    std::array<OldRadioTempSensor, OldRadioTempSensorCount> paintedTemps_{};
    bool devicesShown_ = false, temperaturesShown_ = false;
    bool showingStatus_ = false;   // switches set from a decoded status send nothing
};

class OptionsPage;
// Builds the page, adds it to the main window and installs its driver steps; its option
// of the general options goes through the options page's codec.
OldRadioPage* InstallOldRadioPage(PageSite& site, OptionsPage* options);

} // namespace kyr

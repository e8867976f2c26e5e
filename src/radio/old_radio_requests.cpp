// The older radio page's requests to the module: program and walk-test mode, deleting
// detectors, remote controls and temperature sensors, sending the device settings and
// reading them back, and the signal plot's window.
#include "radio/old_radio_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "image/feedback.h"
#include "image/texts.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "radio/old_radio_cells.h"
#include "radio/trssiplotwindow.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

using old_radio_cells::TempColumns;

} // namespace

// ---- requests ---------------------------------------------------------------------------------

bool OldRadioPage::moduleThere() const { return hooks.modulePresent && hooks.modulePresent(); }

// Gives true once the command is queued, which callers take as leave to blank their rows. The
// checks come first, so a request that could not be built, or an unset sink, leaves the waiting
// commands alone. Emptying has to precede queuing, or the new command would go with the old ones.
bool OldRadioPage::queueRequest(const std::optional<OldRadioRequest>& request, bool emptyQueue) {
    if (!request || !hooks.sink) return false;
    if (emptyQueue && hooks.clearQueue) hooks.clearQueue();
    if (!QueueOrReport(*hooks.sink, feedback_, CmdOldRadioRequest, 0, *request)) return false;
    // The first byte of a request is its sub-command; the image is told of it after the queue took
    // it, so a refused request leaves no trace there.
    NoteOldRadioRequest(image_, OldRadioCommand((*request)[0]));
    return true;
}

// The blocker holds back the signals of setChecked, so a switch that follows the module's report
// does not return to it as a request.
void OldRadioPage::setSwitch(QCheckBox* box, bool on) {
    const QSignalBlocker block(box);
    box->setChecked(on);
}

void OldRadioPage::qhprogramStateChanged(bool on) {
    if (!moduleThere()) return;
    queueRequest(OldRadioPlainRequest(on ? OldRadioProgramOn : OldRadioProgramOff), true);
}

void OldRadioPage::walkStateChanged(bool on) {
    if (!moduleThere()) return;
    queueRequest(OldRadioPlainRequest(on ? OldRadioWalkTestOn : OldRadioWalkTestOff), true);
}

// The module is checked before the question, so nobody confirms a deletion that cannot be sent.
// The rows are blanked without waiting for the module's answer.
void OldRadioPage::deleteallsensorsClick() {
    if (!moduleThere() || !feedback_.askQuestion(Ids(450))) return;
    if (!queueRequest(OldRadioPlainRequest(OldRadioDeleteAllDetectors), false)) return;
    for (int i = 0; i < OldRadioDeviceCount; ++i) emptyDetectorRow(i);
}

void OldRadioPage::delsensoridbuttonClick() {
    if (!moduleThere()) return;
    // The number counts from 1 and the rows' devices from 0: 5 asks the module for detector 5 and
    // empties device 4, which is grid row 5.
    const int n = c_.sensorid->value();
    if (!queueRequest(OldRadioNumberRequest(OldRadioDeleteDetector, n), false)) return;
    emptyDetectorRow(n - 1);
}

void OldRadioPage::qh_del_allClick() {
    if (!moduleThere() || !feedback_.askQuestion(Ids(451))) return;
    queueRequest(OldRadioPlainRequest(OldRadioDeleteAllRemotes), false);
}

void OldRadioPage::qh_del_pilotClick() {
    if (!moduleThere()) return;
    queueRequest(OldRadioNumberRequest(OldRadioDeleteRemote, c_.qh_pilot_nr->value()), false);
}

void OldRadioPage::delete_temp_sensor_alClick() {
    if (!moduleThere() || !feedback_.askQuestion(Ids(450))) return;
    if (!queueRequest(OldRadioPlainRequest(OldRadioDeleteAllTempSensors), false)) return;
    // Columns 0 and 1 are passed over, so that typed names stay.
    for (int r = 1; r <= OldRadioTempSensorCount; ++r)
        for (int col = 2; col < TempColumns; ++col) c_.tempgrid->setCellText(r, col, QString());
}

void OldRadioPage::delete_temp_sensorClick() {
    if (!moduleThere()) return;
    queueRequest(OldRadioNumberRequest(OldRadioDeleteTempSensor, c_.temp_sensorid->value()), true);
}

// checkedId() is -1 when no interval is chosen; that becomes item 0, a valid index into the
// interval codes.
int OldRadioPage::intervalItem() const { return std::max(0, c_.qh_comm->checkedId()); }

bool OldRadioPage::SendOldRadioConfig() {
    // Must run first: it moves the page's cells into the image's device and button bytes, from
    // which the request is built.
    if (!GUIToOldRadioTable()) return false;
    return queueRequest(OldRadioConfigRequest(OldRadioIntervalCodes[intervalItem()], image_.deviceConfig, image_.buttonConfig),
                        false);
}

void OldRadioPage::sendqhconfigClick() {
    if (!moduleThere()) {
        feedback_.errorBeep();
        feedback_.showStatus(Tr(QStringLiteral("MSG_qh_module_absent")));
        return;
    }
    SendOldRadioConfig();
}

void OldRadioPage::readsensorsbuttonClick() {
    if (!moduleThere()) {
        feedback_.errorBeep();
        feedback_.showStatus(Tr(QStringLiteral("MSG_qh_module_absent")));
        return;
    }
    // A count of 10 still makes the click do nothing; 11 lets it through.
    if (image_.pollsSinceCommand <= 10) return;
    // Nothing is sent here: the cells are filled from what the polls already left in the image.
    OldRadioTableToGUI(false);
    const int item = OldRadioIntervalItem(image_.reportedInterval);
    // A reported interval that matches no item leaves the user's choice as it is.
    if (item >= 0) c_.intervals[size_t(item)]->setChecked(true);
    c_.qhtable->viewport()->update();
}

void OldRadioPage::rssiButtonClick() {
    if (!hooks.plot) return;
    // The button works as a toggle, and raise() brings a reopened plot in front of other windows.
    if (hooks.plot->isVisible()) {
        hooks.plot->hide();
        return;
    }
    hooks.plot->show();
    hooks.plot->raise();
}

} // namespace kyr

// The older radio page's side of the status polls: the devices, the module's state, the
// last remote control and the temperature sensors as each poll reports them, and the
// module's events told to the user.
#include "radio/old_radio_page.h"

#include <utility>

#include <QDateTime>
#include <QGroupBox>
#include <QTableWidgetItem>

#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "online/state_images.h"
#include "protocol/online_status.h"
#include "radio/old_radio_cells.h"
#include "radio/trssiplotwindow.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

using old_radio_cells::QhColumns;
using old_radio_cells::TempColumns;

const QColor QhGreen(122, 180, 155), QhOrange(255, 165, 0);

// Dividing by 10.0 keeps the fraction: 123 with "%.1f" gives "12.3". asprintf ignores the locale,
// so the separator is a point in any language.
QString qhTenths(int tenths, const char* format) { return QString::asprintf(format, tenths / 10.0); }

} // namespace

// ---- cells ------------------------------------------------------------------------------------

void OldRadioPage::colourRow(kit::KitGrid* grid, int row, const QColor& colour) {
    // Column 0, the row's number, keeps its own colours.
    for (int col = 1; col < grid->columnCount(); ++col) grid->setCellColors(row, col, colour, Qt::black);
}

void OldRadioPage::setImageCell(kit::KitGrid* grid, int row, int column, int image) {
    // A cell that has no item yet is passed over.
    if (QTableWidgetItem* it = grid->item(row, column)) it->setIcon(StateImageIcon(StateImage(image)));
}

// Takes the device from 0, while its row counts from 1 below the heading. A detector's row holds a
// spin box and lists in columns 9 to 11, so the cells are set back to text cells before they are
// made read-only. The number in column 0 stays.
void OldRadioPage::emptyDetectorRow(int device) {
    const int r = device + 1;
    for (int col = 1; col < QhColumns; ++col) {
        c_.qhtable->setTextCell(r, col);
        c_.qhtable->setCellEditable(r, col, false);
        setImageCell(c_.qhtable, r, col, int(StateImage::None));
    }
}

// ---- status -----------------------------------------------------------------------------------

void OldRadioPage::ForgetModuleReports() {
    // The button bytes are carried over the reset because they come from the settings, not from
    // the module's reports.
    const auto buttons = image_.buttonConfig;
    InitOldRadioImage(image_);
    image_.buttonConfig = buttons;
    const QColor base = palette().color(QPalette::Base);
    for (int i = 0; i < OldRadioDeviceCount; ++i) {
        const int r = i + 1;
        // The plain number replaces a text such as "1. (I9)", whose input number belonged to the
        // last panel; the next status pass writes it anew.
        c_.qhtable->setFixedCell(r, 0, QStringLiteral("%1.").arg(r));
        emptyDetectorRow(i);
        colourRow(c_.qhtable, r, base);
    }
    // Has to follow the reset of the image, since it fills the settings cells from there.
    OldRadioTableToGUI(true);
    for (int r = 0; r < c_.qhstat->rowCount(); ++r) {
        c_.qhstat->setCellText(r, 1, QString());
        for (int col = 0; col < 2; ++col) c_.qhstat->setCellColors(r, col, base, Qt::black);
    }
    for (int col : {0, 6, 7}) c_.pilotygrid->setCellText(1, col, QString());
    for (int k = 0; k < 5; ++k) setImageCell(c_.pilotygrid, 1, k + 1, int(StateImage::Inactive));
    // Names typed into the temperature grid are the user's; the readings go.
    for (int k = 0; k < OldRadioTempSensorCount; ++k) {
        for (int col = 2; col < TempColumns; ++col) c_.tempgrid->setCellText(k + 1, col, QString());
        colourRow(c_.tempgrid, k + 1, base);
    }
    // A lost link had disabled the group when painted; a new link starts with it enabled.
    c_.qheditgroup->setEnabled(true);
    // Set through setSwitch, so clearing the switches sends no "off" request over the new link.
    setSwitch(c_.qhprogram, false);
    setSwitch(c_.walk, false);
    // Nothing of the last link waits to be painted; a language switch shows the emptied image.
    unpainted_ = Unpainted{};
    paintedDevices_ = image_.devices;
    paintedDeviceFlags_ = paintedStatusFlags_ = image_.deviceFlags;
    paintedModule_ = image_.moduleState;
    paintedRemote_ = image_.remoteEvent;
    paintedTemps_ = image_.tempSensors;
}

void OldRadioPage::ShowOldRadioStatus(const OnlineStatus& status) { ShowOldRadioPoll(OldRadioPollOf(status)); }

void OldRadioPage::ShowOldRadioPoll(const OldRadioPoll& poll) {
    TakeOldRadioPoll(poll);
    PaintOldRadioStatus();
}

void OldRadioPage::TakeOldRadioStatus(const OnlineStatus& status) { TakeOldRadioPoll(OldRadioPollOf(status)); }

// The decoder updates the image and says which passes the poll brought; each pass then copies its
// part into the painted members. A pass missing from a later poll leaves the earlier copy waiting:
// if one poll brings devices and the next brings temperatures, a single painting shows both.
void OldRadioPage::TakeOldRadioPoll(const OldRadioPoll& poll) {
    const OldRadioPasses passes = DecodeOldRadioStatus(image_, poll);
    Unpainted& u = unpainted_;
    u.any = true;
    // Follows the latest poll, unlike noLinkRows, which holds until a status pass. After a lost
    // link and then a linked poll without a status pass, the painting still writes the lost-link
    // rows but enables the edit group.
    u.linkLost = passes.noLink;
    if (passes.noLink) {
        u.noLinkRows = true;
        // The other passes and events of a poll without a link are not looked at.
        return;
    }
    // The settings cells are what a write reads: they follow the module at once.
    if (passes.fillSettings) OldRadioTableToGUI(false);
    if (passes.devicePass) {
        const QStringList pulses = OldRadioPulseCountTexts(), pets = OldRadioPetWeightTexts();
        // Editors are set up here for devices that have just appeared, not on each poll, so a
        // value being edited is not overwritten by the next report.
        for (int i : passes.appeared) {
            const OldRadioDevice& d = image_.devices[size_t(i)];
            if (d.type() == OldRadioDetectorType) {
                // The spin box runs from 1 to 8, so a reported sensitivity of 0 is shown as 1.
                c_.qhtable->setSpinCell(i + 1, 9, std::max(1, d.sensitivity()), 1, 8);
                c_.qhtable->setComboCell(i + 1, 10, pulses, d.pulseIndex());
                c_.qhtable->setComboCell(i + 1, 11, pets, d.petIndex());
            }
        }
        u.devices = true;
        paintedDevices_ = image_.devices;
        paintedDeviceFlags_ = image_.deviceFlags;
        // Fed while the poll is taken, since the points are stamped with the current time; waiting
        // for the painting would shift them.
        if (hooks.plot) hooks.plot->AddPoints(passes.plot, QDateTime::currentDateTime());
    }
    if (passes.statusPass) {
        // A status pass rewrites every row the lost link wrote.
        u.status = true;
        u.noLinkRows = false;
        u.moduleSoftware = poll.moduleSoftware;
        u.statusByte11 = poll.statusByte11;
        paintedModule_ = image_.moduleState;
        paintedStatusFlags_ = image_.deviceFlags;
        // When the decoder does not let the switches follow, values kept from an earlier unpainted
        // poll stay and are still painted.
        if (passes.slidersFollow) {
            u.switches = true;
            u.walkTest = image_.moduleState.walkTest();
            u.programMode = image_.moduleState.programMode();
        }
    }
    // The later report wins: a remote shown by one poll and cleared by the next is painted as
    // cleared. Clearing needs no data, so the stored event is left as it was.
    if (passes.remoteShown) {
        u.remote = Unpainted::Remote::Shown;
        paintedRemote_ = image_.remoteEvent;
    } else if (passes.remoteCleared) {
        u.remote = Unpainted::Remote::Cleared;
    }
    // Announced at once and not kept for the painting, so events from several polls are each told
    // even while the page is hidden.
    for (int code : passes.events) ShowOldRadioEvent(code);
    if (passes.tempPass) {
        u.temperatures = true;
        paintedTemps_ = image_.tempSensors;
    }
}

void OldRadioPage::PaintOldRadioStatus() {
    // Takes the kept changes and resets them in one step, so a second call without a new poll
    // stops at the next line.
    Unpainted u = std::exchange(unpainted_, Unpainted{});
    if (!u.any) return;
    if (u.devices) showDeviceCells();
    if (u.status) showStatusPass(u.moduleSoftware, u.statusByte11);
    if (u.switches) {
        setSwitch(c_.walk, u.walkTest);
        setSwitch(c_.qhprogram, u.programMode);
    }
    if (u.remote != Unpainted::Remote::Unchanged) showRemoteEvent(u.remote == Unpainted::Remote::Shown);
    if (u.temperatures) showTemperatures();
    // Comes after the status pass on purpose: when a status was followed by a lost link, its fresh
    // values must end up under the lost-link texts. In the opposite order the status pass has
    // already cleared noLinkRows.
    if (u.noLinkRows) showNoLink();
    c_.qheditgroup->setEnabled(!u.linkLost);
}

void OldRadioPage::showNoLink() {
    c_.qhstat->setCellTextId(0, 1, IdsKey(186));
    // Rows 1 and 7, the software version and the status byte, keep their last texts.
    for (int r = 2; r <= 6; ++r) c_.qhstat->setCellText(r, 1, QStringLiteral("???"));
}

void OldRadioPage::showDeviceCells() {
    devicesShown_ = true;
    for (int i = 0; i < OldRadioDeviceCount; ++i) {
        const OldRadioDeviceCells cells = OldRadioDeviceCellsOf(paintedDevices_[size_t(i)], paintedDeviceFlags_[size_t(i)]);
        const int r = i + 1;
        c_.qhtable->setCellText(r, 1, cells.type);
        // Without readings just the type is written, and the other cells keep what they had.
        if (!cells.readings) continue;
        c_.qhtable->setCellText(r, 4, cells.quality);
        c_.qhtable->setCellText(r, 5, cells.rssi);
        c_.qhtable->setCellText(r, 6, cells.lqi);
        // A report without a battery reading leaves the last battery text standing.
        if (!cells.noReading) c_.qhtable->setCellText(r, 7, cells.battery);
    }
}

// Paints from the copies made when the poll was taken, not from the live image, so the state and
// device flags belong to the same poll as the two arguments.
void OldRadioPage::showStatusPass(int moduleSoftware, int statusByte11) {
    const OldRadioModuleState& m = paintedModule_;
    kit::KitGrid* s = c_.qhstat;
    s->setCellTextId(0, 1, IdsKey(185));
    // The version comes in tenths: 27 is shown as "2.7".
    s->setCellText(1, 1, QString::asprintf("%.1f", moduleSoftware / 10.0));
    s->setCellText(2, 1, qhTenths(m.supplyTenths(), "%.1f"));
    s->setCellTextId(3, 1, m.tamperOpen() ? IdsKey(378) : IdsKey(460));
    s->setCellColors(3, 1, m.tamperOpen() ? QhOrange : QhGreen, Qt::black);
    s->setCellTextId(4, 1, m.walkTest() ? IdsKey(461) : IdsKey(183));
    s->setCellTextId(5, 1, m.programMode() ? IdsKey(461) : IdsKey(183));
    // Jamming takes the place of the noise figure in row 6.
    if (m.jamming()) s->setCellTextId(6, 1, IdsKey(142));
    else s->setCellText(6, 1, QString::number(m.noise()));
    s->setCellText(7, 1, QString::number(statusByte11));
    // Noise above -95 marks the row: -90 turns it yellow, while -95 and -100 leave it plain. A
    // value of 0 is excluded, though it is above the limit.
    const bool noisy = m.noise() > -95 && m.noise() != 0;
    // The plain colour is written too, as a highlight from an earlier pass would otherwise stay.
    for (int col = 0; col < 2; ++col) s->setCellColors(6, col, noisy ? QColor(Qt::yellow) : palette().color(QPalette::Base), Qt::black);
    s->setCellColors(5, 1, m.programMode() ? QColor(Qt::red) : palette().color(QPalette::Base), Qt::black);
    s->setCellColors(4, 1, m.walkTest() ? QColor(Qt::green) : palette().color(QPalette::Base), Qt::black);

    const int firstInput = model_.records.moduleConfig.slot[4].firstInput;
    for (int i = 0; i < OldRadioDeviceCount; ++i) {
        const int r = i + 1;
        const uint8_t flags = paintedStatusFlags_[size_t(i)];
        // firstInput counts from 0 and the shown inputs from 1: with firstInput 8 the first device
        // reads "1. (I9)" and the third "3. (I11)".
        c_.qhtable->setFixedCell(r, 0, QStringLiteral("%1. (I%2)").arg(i + 1).arg(firstInput + i + 1));
        // A row without a programmed device is greyed, and its remaining flags are not read.
        if (!(flags & OldRadioFlag::Programmed)) {
            colourRow(c_.qhtable, r, Qt::gray);
            continue;
        }
        setImageCell(c_.qhtable, r, 2, (flags & OldRadioFlag::Violation) ? 1 : 0);
        setImageCell(c_.qhtable, r, 3, (flags & OldRadioFlag::Tamper) ? 1 : 0);
        c_.qhtable->setCellTextId(r, 8, (flags & OldRadioFlag::NoLink) ? IdsKey(186) : IdsKey(185));
        // A lost link outranks a weak battery, so a device with both flags is red. With neither,
        // the base colour also removes the grey or warning colour of an earlier pass.
        const QColor colour = (flags & OldRadioFlag::NoLink)        ? QColor(Qt::red)
                              : (flags & OldRadioFlag::WeakBattery) ? QColor(Qt::yellow)
                                                                    : palette().color(QPalette::Base);
        colourRow(c_.qhtable, r, colour);
    }
}

// The grid has one row for the last event: remote number in column 0, five buttons in columns 1 to
// 5, then signal level and battery. Clearing empties the same cells.
void OldRadioPage::showRemoteEvent(bool shown) {
    const OldRadioRemoteEvent& e = paintedRemote_;
    kit::KitGrid* g = c_.pilotygrid;
    if (shown) {
        g->setCellText(1, 0, QString::number(e.remote()));
        g->setCellText(1, 6, OldRadioSignalLevelText(e.signalLevel()));
        g->setCellTextId(1, 7, e.weakBattery() ? IdsKey(457) : IdsKey(458));
        for (int k = 0; k < 5; ++k) setImageCell(g, 1, k + 1, e.buttonPressed(k) ? 1 : 0);
    } else {
        for (int col : {0, 6, 7}) g->setCellText(1, col, QString());
        for (int k = 0; k < 5; ++k) setImageCell(g, 1, k + 1, int(StateImage::Inactive));
    }
}

void OldRadioPage::showTemperatures() {
    temperaturesShown_ = true;
    kit::KitGrid* g = c_.tempgrid;
    for (int k = 0; k < OldRadioTempSensorCount; ++k) {
        const OldRadioTempSensor& t = paintedTemps_[size_t(k)];
        const int r = k + 1;
        QColor colour = palette().color(QPalette::Base);
        switch (t.state()) {
        case OldRadioTempSensor::None:
            g->setCellTextId(r, 2, IdsKey(433));
            // An absent sensor's readings are blanked so that old figures do not look current.
            for (int col = 3; col < TempColumns; ++col) g->setCellText(r, col, QString());
            colour = Qt::gray;
            break;
        case OldRadioTempSensor::Present:
            g->setCellTextId(r, 2, IdsKey(185));
            // The marker value for a missing temperature must be caught before formatting, or it
            // would be shown as a figure; humidity is treated alike. A real 215 is shown as
            // "21.5".
            if (t.temperatureTenths() == OldRadioTempSensor::NoTemperature) g->setCellTextId(r, 3, IdsKey(239));
            else g->setCellText(r, 3, qhTenths(t.temperatureTenths(), "%.1f"));
            if (t.humidity() == OldRadioTempSensor::NoHumidity) g->setCellTextId(r, 4, IdsKey(239));
            else g->setCellText(r, 4, QString::number(t.humidity()));
            g->setCellText(r, 5, RssiQualityText(t.rssi()));
            g->setCellText(r, 6, QString::number(t.rssi()));
            g->setCellText(r, 7, QString::number(t.lqi()));
            g->setCellText(r, 8, OldRadioBatteryText(t.batteryTenths()));
            // A battery exactly at the limit still counts as good; the row turns yellow below it.
            if (t.batteryTenths() < OldRadioBatteryOkTenths) colour = Qt::yellow;
            break;
        // Any state other than None or Present is shown as a lost link.
        default:
            g->setCellText(r, 1, QString());
            g->setCellTextId(r, 2, IdsKey(186));
            for (int col = 3; col < TempColumns; ++col) g->setCellText(r, col, QString());
            colour = Qt::red;
            break;
        }
        colourRow(g, r, colour);
    }
}

void OldRadioPage::ShowOldRadioEvent(int code) {
    // Codes run from 1 to OldRadioEventCount; others are dropped without a sound.
    if (code < 1 || code > OldRadioEventCount) return;
    const QString text = OldRadioEventText(code);
    // Shown and left: the status line clears itself, and the poll goes on meanwhile.
    if (!text.isEmpty()) {
        feedback_.showStatus(text);
        feedback_.showPopUp(text);
    }
    // Stands outside the condition, so a valid code whose text is empty still beeps.
    feedback_.infoBeep();
}

} // namespace kyr

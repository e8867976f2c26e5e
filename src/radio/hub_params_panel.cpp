/*
 * Builds and runs the side panel that edits the parameters of one radio device or shutter at a
 * time. A target is chosen by kind and position, its settings are read from the shared hub image
 * into the controls, and they go back to the image when another target is chosen or the focus
 * leaves the panel. A stacked widget shows the page that fits the device type, while supervision
 * time and economy mode sit above it for all types. The kind and position pair decides where a
 * store lands, so the old target has to be stored before the pair changes. Nothing here talks to
 * the hub: a store changes the image and emits a signal with the new settings text.
 */
#include "radio/hub_params_panel.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/texts.h"
#include "widgets/page_kit.h"

namespace kyr {

namespace {

// Numbers the keys from 0, so a combo box filled from them has its index equal to the key's
// number. A count of 2 gives the prefix followed by 0 and by 1.
QStringList hubParamsKeys(const char* prefix, int count) {
    QStringList out;
    for (int k = 0; k < count; ++k) out << QStringLiteral("%1%2").arg(QString::fromLatin1(prefix)).arg(k);
    return out;
}

// The range is set before the value because a spin box clamps every value to its current range,
// which is 0 to 99 until changed. The box has no parent yet; the layout it is added to gives it
// one.
QSpinBox* hubParamsSpin(const char* name, int minimum, int maximum, int value) {
    auto* s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minimum, maximum);
    s->setValue(value);
    return s;
}

QCheckBox* hubParamsCheck(const char* name) {
    auto* c = new QCheckBox;
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The bounds test comes first, so the shift never sees a negative or too large position. Position
// 3 is registered when bit 3 of the mask (0x08) is set.
bool hubParamsRegisteredShutter(const HubImage& image, int p) {
    return p >= 0 && p < HubShutterCount && ((image.shutterMask >> p) & 1) != 0;
}

} // namespace

// The order matters: build() creates the controls and registers their captions, applyAll() then
// fills in the texts, and clearTarget() and colourSupervision() dereference controls that exist
// only after build().
HubParamsPanel::HubParamsPanel(HubImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setObjectName(QStringLiteral("categoryED"));
    captions_ = new kit::Captions(this);
    build();
    captions_->applyAll();
    clearTarget();
    colourSupervision();
    // Leaving the panel stores what it shows.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Focus moving between two controls of the panel stores nothing. A null new widget, as
        // when the application loses the focus, counts as leaving, and a null old widget means the
        // focus did not come from here.
        if (old && isAncestorOf(old) && !(now && isAncestorOf(now))) storeParams();
    });
}

// Creates the controls once; later calls only fill, show or hide them. Captions are registered by
// key rather than set here, so the texts appear when the constructor applies them.
void HubParamsPanel::build() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);

    auto* head = new QHBoxLayout;
    devLabel = new QLabel;
    devLabel->setObjectName(QStringLiteral("devLabel"));
    QFont bold = devLabel->font();
    bold.setBold(true);
    devLabel->setFont(bold);
    upGrid = new QToolButton;
    upGrid->setObjectName(QStringLiteral("upGrid"));
    upGrid->setArrowType(Qt::UpArrow);
    downGrid = new QToolButton;
    downGrid->setObjectName(QStringLiteral("downGrid"));
    downGrid->setArrowType(Qt::DownArrow);
    captions_->toolTip(upGrid, QStringLiteral("CAP_hubpar_previous"));
    captions_->toolTip(downGrid, QStringLiteral("CAP_hubpar_next"));
    connect(upGrid, &QToolButton::clicked, this, &HubParamsPanel::previousRequested);
    connect(downGrid, &QToolButton::clicked, this, &HubParamsPanel::nextRequested);
    head->addWidget(devLabel, 1);
    head->addWidget(upGrid);
    head->addWidget(downGrid);
    v->addLayout(head);

    auto* common = new QFormLayout;
    maxNoTransmTime = hubParamsSpin("maxNoTransmTime", 0, HubSupervisionMax, HubSupervisionDefault);
    captions_->toolTip(maxNoTransmTime, QStringLiteral("CAP_hubpar_supervision_hint"));
    auto* supervisionLabel = new QLabel;
    supervisionLabel->setWordWrap(true);
    captions_->text(supervisionLabel, QStringLiteral("CAP_hubpar_supervision"));
    common->addRow(supervisionLabel, maxNoTransmTime);
    ecomodecheck = hubParamsCheck("ecomodecheck");
    captions_->text(ecomodecheck, QStringLiteral("CAP_hubpar_economy"));
    captions_->toolTip(ecomodecheck, QStringLiteral("CAP_hubpar_economy_hint"));
    common->addRow(ecomodecheck);
    v->addLayout(common);
    // Connected after the spin box got its starting value, so building the panel does not run the
    // colouring before the other controls exist.
    connect(maxNoTransmTime, &QSpinBox::valueChanged, this, &HubParamsPanel::colourSupervision);
    // Uses clicked, not toggled: reloadShown() also sets this box, and only a tick by the user may
    // overwrite the supervision time.
    connect(ecomodecheck, &QCheckBox::clicked, this, &HubParamsPanel::economyClicked);

    deviceSettingspage = new QStackedWidget;
    deviceSettingspage->setObjectName(QStringLiteral("deviceSettingspage"));
    // Adding the page to the stack also hands over its ownership, so the pointers kept in the
    // members must not be deleted separately.
    auto page = [this](const char* name) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        deviceSettingspage->addWidget(w);
        return w;
    };
    auto label = [this](const char* key, QWidget* buddy) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(key));
        l->setBuddy(buddy);
        return l;
    };

    // Motion detector.
    pirPage = page("pirPage");
    {
        auto* f = new QFormLayout(pirPage);
        f->setContentsMargins(0, 0, 0, 0);
        pirSens = hubParamsSpin("pirSens", 1, 3, 2);
        captions_->toolTip(pirSens, QStringLiteral("CAP_hubpar_sensitivity_hint"));
        f->addRow(label("CAP_hubpar_sensitivity", pirSens), pirSens);
        presenceCheckbox = hubParamsCheck("presenceCheckbox");
        captions_->text(presenceCheckbox, QStringLiteral("CAP_hubpar_presence"));
        f->addRow(presenceCheckbox);
    }

    // Two-channel I/O modules.
    ioPage = page("ioPage");
    {
        auto* g = new QGridLayout(ioPage);
        g->setContentsMargins(0, 0, 0, 0);
        // Arrays of the members' addresses let one loop create both channels: n = 0 fills the
        // members of channel 1, n = 1 those of channel 2. The arrays are local, the widgets they
        // lead to are not.
        QComboBox** modes[2] = {&i1too1mode, &i2too2mode};
        QSpinBox** times[2] = {&o1time, &o2time};
        QCheckBox** bistables[2] = {&i1bimode, &i2bimode};
        QCheckBox** monos[2] = {&o1mono1s, &o2mono1s};
        const char* modeNames[2] = {"i1too1mode", "i2too2mode"};
        const char* timeNames[2] = {"o1time", "o2time"};
        const char* bistableNames[2] = {"i1bimode", "i2bimode"};
        const char* monoNames[2] = {"o1mono1s", "o2mono1s"};
        for (int n = 0; n < 2; ++n) {
            auto* box = new QGroupBox;
            captions_->title(box, QStringLiteral("CAP_hubpar_control%1").arg(n + 1));
            auto* f = new QFormLayout(box);
            *modes[n] = new QComboBox;
            (*modes[n])->setObjectName(QString::fromLatin1(modeNames[n]));
            captions_->items(*modes[n], hubParamsKeys("CAP_hubpar_mode_", HubControlModeCount));
            f->addRow(*modes[n]);
            *times[n] = hubParamsSpin(timeNames[n], 0, HubTimeMaxSeconds, 5);
            f->addRow(label("CAP_hubpar_time", *times[n]), *times[n]);
            *bistables[n] = hubParamsCheck(bistableNames[n]);
            captions_->text(*bistables[n], QStringLiteral("CAP_hubpar_bistable%1").arg(n + 1));
            f->addRow(*bistables[n]);
            *monos[n] = hubParamsCheck(monoNames[n]);
            captions_->text(*monos[n], QStringLiteral("CAP_hubpar_mono%1").arg(n + 1));
            f->addRow(*monos[n]);
            g->addWidget(box, n, 0);
            // The channel number is captured by value, because the loop variable is gone by the
            // time the signal arrives.
            connect(*modes[n], &QComboBox::currentIndexChanged, this, [this, n] { controlModeChanged(n); });
        }
    }

    // Battery I/O module.
    iolowpower = page("iolowpower");
    {
        auto* f = new QVBoxLayout(iolowpower);
        f->setContentsMargins(0, 0, 0, 0);
        omono1s = hubParamsCheck("omono1s");
        captions_->text(omono1s, QStringLiteral("CAP_hubpar_mono"));
        f->addWidget(omono1s);
        f->addStretch(1);
    }

    // Shutter controller.
    vrbwPage = page("vrbwPage");
    {
        auto* f = new QFormLayout(vrbwPage);
        f->setContentsMargins(0, 0, 0, 0);
        shutterType = new QComboBox;
        shutterType->setObjectName(QStringLiteral("shutterType"));
        captions_->items(shutterType, hubParamsKeys("CAP_hubpar_shutter_type_", 2));
        f->addRow(label("CAP_hubpar_shutter_type", shutterType), shutterType);
        tOff = hubParamsSpin("tOff", 0, HubToffMax, 1);
        f->addRow(label("CAP_hubpar_toff", tOff), tOff);
        auto* local = new QGroupBox;
        local->setObjectName(QStringLiteral("localcontrolRadioBox"));
        captions_->title(local, QStringLiteral("CAP_hubpar_local"));
        auto* lv = new QVBoxLayout(local);
        localcontrolRadio = new QButtonGroup(this);
        localcontrolRadio->setObjectName(QStringLiteral("localcontrolRadio"));
        // The button ids 0 to 2 are the local control values themselves: shutterParams() reads the
        // checked id and reloadShown() looks the button up by the stored value.
        for (int k = 0; k < 3; ++k) {
            auto* r = new QRadioButton;
            captions_->text(r, QStringLiteral("CAP_hubpar_local_%1").arg(k));
            localcontrolRadio->addButton(r, k);
            lv->addWidget(r);
        }
        localcontrolRadio->button(0)->setChecked(true);
        f->addRow(local);
        tupSpin = hubParamsSpin("tupSpin", 0, HubTmovMax, 1);
        captions_->toolTip(tupSpin, QStringLiteral("CAP_hubpar_tmov_hint"));
        f->addRow(label("CAP_hubpar_tmov", tupSpin), tupSpin);
    }

    // An empty page, shown when there is no target or its type has no parameters of its own.
    nonePage = page("nonePage");
    v->addWidget(deviceSettingspage);
    v->addStretch(1);
}

// Starts from the empty page, so a value without a case of its own also ends there.
void HubParamsPanel::showPage(HubParamsPage page) {
    page_ = page;
    QWidget* w = nonePage;
    switch (page) {
    case HubParamsPage::Motion: w = pirPage; break;
    case HubParamsPage::InputOutput: w = ioPage; break;
    case HubParamsPage::BatteryInputOutput: w = iolowpower; break;
    case HubParamsPage::Shutter: w = vrbwPage; break;
    case HubParamsPage::None: break;
    }
    deviceSettingspage->setCurrentWidget(w);
}

// Reads the controls of every device page, hidden ones included; the device type passed along by
// storeParams() accompanies the values. reloadShown() uses the same function for its snapshot, so
// both sets are taken in the same way.
HubDeviceParams HubParamsPanel::deviceParams() const {
    HubDeviceParams p;
    p.supervision = maxNoTransmTime->value();
    p.economy = ecomodecheck->isChecked();
    p.sensitivity = pirSens->value();
    p.presence = presenceCheckbox->isChecked();
    p.outputOneSecond = omono1s->isChecked();
    const QComboBox* modes[2] = {i1too1mode, i2too2mode};
    const QSpinBox* times[2] = {o1time, o2time};
    const QCheckBox* bistables[2] = {i1bimode, i2bimode};
    const QCheckBox* monos[2] = {o1mono1s, o2mono1s};
    for (int n = 0; n < 2; ++n) {
        // A combo box with nothing selected reports index -1, which is taken as mode 0.
        p.mode[n] = std::max(modes[n]->currentIndex(), 0);
        p.seconds[n] = times[n]->value();
        p.bistable[n] = bistables[n]->isChecked();
        p.oneSecond[n] = monos[n]->isChecked();
    }
    return p;
}

HubShutterParams HubParamsPanel::shutterParams() const {
    HubShutterParams p;
    p.supervision = maxNoTransmTime->value();
    p.blindType = std::max(shutterType->currentIndex(), 0);
    // checkedId() is -1 while no button is chosen; the lower bound keeps a negative number out of
    // the parameters.
    p.localControl = std::max(localcontrolRadio->checkedId(), 0);
    p.toff = tOff->value();
    p.tmov = tupSpin->value();
    return p;
}

// Writes the controls into the image entry named by kind_ and position_, and does nothing without
// a target. A shutter is written only while its mask bit is set, and each such store emits
// changed(). A device emits it only when StoreHubDeviceParams() returns true, and the snapshot
// from the last reload goes along for comparison.
void HubParamsPanel::storeParams() {
    if (position_ < 0) return;
    if (kind_ == int(HubParamsKind::Shutter)) {
        if (!hubParamsRegisteredShutter(image_, position_)) return;
        HubShutterConfig& c = image_.shutterConfig[size_t(position_)];
        StoreHubShutterParams(shutterParams(), c);
        // Marks this shutter's settings as known even if the hub's were never read: position 3
        // sets 0x0008, and reloadShown() then shows the stored supervision time instead of the
        // unread default.
        shuttersStored_ |= uint16_t(1u << position_);
        Q_EMIT changed(kind_, position_, HubShutterSettingsText(c));
    } else if (kind_ == int(HubParamsKind::Device) && position_ < HubDevicePositions) {
        HubDeviceConfig& c = image_.deviceConfig[size_t(position_)];
        if (StoreHubDeviceParams(image_.deviceRadio[size_t(position_)][0], deviceParams(), shownDevice_, c))
            Q_EMIT changed(kind_, position_, HubDeviceSettingsText(c));
    }
}

void HubParamsPanel::showDevice(int kind, int position) {
    // Must run before kind_ and position_ change, otherwise the old target's values would land in
    // the new target's entry. It also runs when the new target turns out to be invalid.
    storeParams();
    const bool shutter = kind == int(HubParamsKind::Shutter);
    const int limit = shutter ? HubShutterCount : HubDevicePositions;
    // Positions count from 0, so a position equal to the limit is already refused. An unknown kind
    // or position leaves the panel without a target.
    if ((kind != int(HubParamsKind::Device) && !shutter) || position < 0 || position >= limit) {
        clearTarget();
        return;
    }
    kind_ = kind;
    position_ = position;
    reloadShown();
}

// With the position at -1, storeParams() and reloadShown() return at once, so whatever the
// controls still hold cannot reach the image.
void HubParamsPanel::clearTarget() {
    kind_ = -1;
    position_ = -1;
    devLabel->clear();
    showPage(HubParamsPage::None);
    maxNoTransmTime->setEnabled(false);
    ecomodecheck->setEnabled(false);
}

// Fills the controls from the image without storing first, so edits not yet stored are dropped.
// Callers that want to keep them run storeParams() before, as showDevice() does.
void HubParamsPanel::reloadShown() {
    if (position_ < 0) return;
    // While the fields are being filled, the supervision box must not trigger the colouring from
    // half-updated values; colourSupervision() is called once on each way out instead.
    const QSignalBlocker b1(maxNoTransmTime), b2(ecomodecheck);
    maxNoTransmTime->setEnabled(true);
    ecomodecheck->setEnabled(true);
    if (kind_ == int(HubParamsKind::Shutter)) {
        ecomodecheck->setVisible(false);
        // A shutter that is not registered keeps its position as the target but shows an empty
        // page; storeParams() makes the same test, so nothing is written for it.
        if (!hubParamsRegisteredShutter(image_, position_)) {
            showPage(HubParamsPage::None);
            devLabel->clear();
            colourSupervision();
            return;
        }
        const HubShutterParams p = HubShutterParamsOf(image_.shutterConfig[size_t(position_)]);
        // Settings neither read from the hub nor stored here: the controller's own default.
        const bool known = image_.settingsRead || ((shuttersStored_ >> position_) & 1);
        maxNoTransmTime->setValue(known ? p.supervision : HubShutterSupervisionUnread);
        shutterType->setCurrentIndex(p.blindType);
        // The lookup returns null for a stored value outside 0 to 2.
        if (QAbstractButton* r = localcontrolRadio->button(p.localControl)) {
            r->setChecked(true);
        } else {
            // A value the list does not have shows nothing chosen.
            localcontrolRadio->setExclusive(false);
            // An exclusive group does not let its checked button be unchecked, hence the
            // exclusivity is lifted around this loop and restored after it.
            for (QAbstractButton* r2 : localcontrolRadio->buttons()) r2->setChecked(false);
            localcontrolRadio->setExclusive(true);
        }
        tOff->setValue(p.toff);
        tupSpin->setValue(p.tmov);
        showPage(HubParamsPage::Shutter);
        // Positions are shown counting from 1: position 0 reads "VRB-W (1)".
        devLabel->setText(QStringLiteral("VRB-W (%1)").arg(position_ + 1));
    } else {
        ecomodecheck->setVisible(true);
        const int type = image_.deviceRadio[size_t(position_)][0];
        const HubDeviceParams p = HubDeviceParamsOf(type, image_.deviceConfig[size_t(position_)]);
        ecomodecheck->setChecked(p.economy);
        maxNoTransmTime->setValue(p.supervision);
        // Only the chosen page's controls are filled below. The others keep what an earlier device
        // left in them, and the snapshot taken afterwards records them as they stand, so they do
        // not differ at the next store.
        const HubParamsPage page = HubParamsPageFor(HubParamsKind::Device, type);
        if (page == HubParamsPage::Motion) {
            pirSens->setValue(p.sensitivity);
            presenceCheckbox->setChecked(p.presence);
        } else if (page == HubParamsPage::InputOutput) {
            QComboBox* modes[2] = {i1too1mode, i2too2mode};
            QSpinBox* times[2] = {o1time, o2time};
            QCheckBox* bistables[2] = {i1bimode, i2bimode};
            QCheckBox* monos[2] = {o1mono1s, o2mono1s};
            for (int n = 0; n < 2; ++n) {
                {
                    // Keeps controlModeChanged() out while the channel is being filled; the
                    // bistable box gets its enabled state and its tick directly from the image
                    // right after.
                    const QSignalBlocker b(modes[n]);
                    modes[n]->setCurrentIndex(p.mode[n]);
                }
                bistables[n]->setEnabled(p.mode[n] == HubControlModeToggle);
                bistables[n]->setChecked(p.bistable[n]);
                times[n]->setValue(p.seconds[n]);
                monos[n]->setChecked(p.oneSecond[n]);
            }
        } else if (page == HubParamsPage::BatteryInputOutput) {
            omono1s->setChecked(p.outputOneSecond);
        }
        // What the controls took (a time beyond their range is shown at its limit): a store
        // keeps the hub's bits of every value the installer leaves so.
        shownDevice_ = deviceParams();
        showPage(page);
        // Type 0 leaves the heading blank; otherwise it is the type name with the position counted
        // from 1.
        devLabel->setText(type == 0 ? QString() : QStringLiteral("%1 (%2)").arg(HubDeviceTypeName(type)).arg(position_ + 1));
    }
    colourSupervision();
}

// Items outside 0 to 2 are pulled to the nearest end, so -1 becomes 0 and 5 becomes 2. The colour
// depends on the interval and is worked out again at once.
void HubParamsPanel::setPollIntervalItem(int item) {
    intervalItem_ = std::clamp(item, 0, 2);
    colourSupervision();
}

// Ticking replaces the supervision time with the economy value; unticking leaves the time alone.
// The explicit colouring is needed because setValue() emits nothing when the value stays the same,
// and unticking changes the verdict without touching the time.
void HubParamsPanel::economyClicked(bool ticked) {
    if (ticked) maxNoTransmTime->setValue(HubSupervisionEconomy);
    colourSupervision();
}

// The bistable option belongs to the toggle mode only. Leaving that mode clears the tick as well
// as disabling the box, so returning to toggle starts unticked.
void HubParamsPanel::controlModeChanged(int channel) {
    QComboBox* mode = channel == 0 ? i1too1mode : i2too2mode;
    QCheckBox* bistable = channel == 0 ? i1bimode : i2bimode;
    const bool toggle = mode->currentIndex() == HubControlModeToggle;
    bistable->setEnabled(toggle);
    if (!toggle) bistable->setChecked(false);
}

// Runs after any change of the time, the economy box, the poll interval or the target. The result
// is kept in look_ and shown as the field's background: orange for off, yellow for too short, the
// default style otherwise.
void HubParamsPanel::colourSupervision() {
    // The economy box only counts where it is offered (alarm devices).
    const bool economy = ecomodecheck->isChecked() && kind_ != int(HubParamsKind::Shutter);
    look_ = ColourSupervisionTime(maxNoTransmTime->value(), economy, intervalItem_);
    switch (look_) {
    case SupervisionLook::Off: maxNoTransmTime->setStyleSheet(QStringLiteral("QSpinBox { background: rgb(255,165,0); }")); break;
    case SupervisionLook::TooShort: maxNoTransmTime->setStyleSheet(QStringLiteral("QSpinBox { background: rgb(255,255,0); }")); break;
    case SupervisionLook::Normal: maxNoTransmTime->setStyleSheet(QString()); break;
    }
}

} // namespace kyr

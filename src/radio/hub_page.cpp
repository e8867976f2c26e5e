/*
 * Builds the radio hub page and runs it around one shared state, the image: answers are decoded
 * into it, the grids are drawn from it, and user actions read their target from its selectedKind
 * and selectedPosition. setHubModule supplies the hub's module record, whose no-link byte decides
 * whether DecodeHubStatus decodes an answer at all. Buttons, menu and timer build requests that go
 * out through sendHubRequest, and their effect shows when a later answer is decoded. The
 * connections to the rest of the program are callbacks that may be unset, so they are tested
 * before use.
 */
#include "radio/hub_page.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "protocol/command_sink.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/hub_requests.h"
#include "radio/tadddeviceform.h"
#include "widgets/flow_layout.h"

namespace kyr {

namespace {

// Delay before the serials are read again after a delete or move. The timer is single-shot and
// start() begins the wait anew, so several moves in a row lead to one read, 10 s after the last.
// The second value is how long the status line keeps the text of an event that also pops up.
constexpr int HubRefreshMs = 10000;
constexpr int HubEventHoldMs = 1000;
// Decoded answers after a switch movement before the hub's flags set the switches again.
constexpr int HubPassesBeforeSwitchFollows = 5;
// Module slot 39 bytes of the status table.
constexpr int HubSlotNoLink = 10, HubSlotSoftware = 8, HubSlotHardware = 9, HubSlotLqi = 11;

QLabel* hubLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* hubButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// Widgets come first, signals after them, and the first fill last, because retranslate,
// fillDeviceGrid and selectKind reach into widgets made all through this constructor.
HubPage::HubPage(Feedback& feedback, QWidget* parent) : QWidget(parent), feedback_(feedback) {
    setObjectName(QStringLiteral("TabSheet9"));
    eventTexts_ = HubEventTexts();
    // Records just the object and its text id. The text itself is set by retranslate, once at the
    // end of the constructor and again at each language change.
    auto caption = [this](QObject* o, const char* id) { captions_.emplace_back(o, QString::fromLatin1(id)); };

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);

    // ---- left panel ----------------------------------------------------------------------
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(300);
    panelNimbNew = new QWidget(scroll);
    panelNimbNew->setObjectName(QStringLiteral("panelNimbNew"));
    scroll->setWidget(panelNimbNew);
    top->addWidget(scroll);
    auto* left = new QVBoxLayout(panelNimbNew);
    left->setContentsMargins(2, 2, 2, 2);

    auto* switches = new QGridLayout;
    qhprogramN = new QCheckBox(panelNimbNew);
    qhprogramN->setObjectName(QStringLiteral("qhprogramN"));
    walkN = new QCheckBox(panelNimbNew);
    walkN->setObjectName(QStringLiteral("walkN"));
    learnmodelabel = hubLabel(panelNimbNew, "learnmodelabel");
    caption(learnmodelabel, "HUB_row_learn");
    walktestmodelabel = hubLabel(panelNimbNew, "walktestmodelabel");
    walktestmodelabel->setText(QStringLiteral("Walk test"));
    switches->addWidget(qhprogramN, 0, 0);
    switches->addWidget(learnmodelabel, 0, 1);
    switches->addWidget(walkN, 1, 0);
    switches->addWidget(walktestmodelabel, 1, 1);
    switches->setColumnStretch(1, 1);
    left->addLayout(switches);

    Button1 = hubButton(panelNimbNew, "Button1");
    caption(Button1, "HUB_btn_rssi");
    saveRUVButton = hubButton(panelNimbNew, "saveRUVButton");
    caption(saveRUVButton, "HUB_btn_save");
    readRUVButton = hubButton(panelNimbNew, "readRUVButton");
    caption(readRUVButton, "HUB_btn_read");
    for (QPushButton* b : {Button1, saveRUVButton, readRUVButton}) left->addWidget(b);

    grids = std::make_unique<HubGrids>(panelNimbNew);
    QTableWidget* hubGrid = grids->ruvOnlineGrid;
    hubGrid->setSelectionMode(QAbstractItemView::NoSelection);
    hubGrid->setFixedHeight(HubGrids::HubRows * 22 + 4);
    hubGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    left->addWidget(hubGrid);

    auto* messagesBox = new QGroupBox(panelNimbNew);
    caption(messagesBox, "HUB_cat_messages");
    auto* ml = new QVBoxLayout(messagesBox);
    qhnmessages = new QPlainTextEdit(messagesBox);
    qhnmessages->setObjectName(QStringLiteral("qhnmessages"));
    qhnmessages->setReadOnly(true);
    // Past 500 blocks the oldest lines drop out, so a page left open for days does not grow
    // without limit.
    qhnmessages->setMaximumBlockCount(500);
    qhnmessages->setFixedHeight(90);
    ml->addWidget(qhnmessages);
    left->addWidget(messagesBox);

    auto* categoryRUV = new QGroupBox(panelNimbNew);
    categoryRUV->setObjectName(QStringLiteral("categoryRUV"));
    caption(categoryRUV, "HUB_cat_ruv");
    auto* rl = new QHBoxLayout(categoryRUV);
    auto* intervalLabel = new QLabel(categoryRUV);
    caption(intervalLabel, "HUB_interval");
    sensorsInterwal = new QComboBox(categoryRUV);
    sensorsInterwal->setObjectName(QStringLiteral("sensorsInterwal"));
    sensorsInterwal->addItems({QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90")});
    // Item 1, "60", stands until a settings answer brings an interval that is in the list.
    sensorsInterwal->setCurrentIndex(1);
    rl->addWidget(intervalLabel, 1);
    rl->addWidget(sensorsInterwal);
    left->addWidget(categoryRUV);

    auto* panelGroup = new QGroupBox(panelNimbNew);
    categoryPanel = panelGroup;
    categoryPanel->setObjectName(QStringLiteral("categoryPanel"));
    caption(categoryPanel, "HUB_cat_panel");
    auto* pl = new QHBoxLayout(categoryPanel);
    tamperLabel = hubLabel(categoryPanel, "tamperLabel");
    caption(tamperLabel, "CAP_mod_tamper");
    qhstrefatamperN = new QComboBox(categoryPanel);
    qhstrefatamperN->setObjectName(QStringLiteral("qhstrefatamperN"));
    tamperLabel->setBuddy(qhstrefatamperN);
    pl->addWidget(tamperLabel, 1);
    pl->addWidget(qhstrefatamperN);
    left->addWidget(categoryPanel);

    auto* deviceGroup = new QGroupBox(panelNimbNew);
    categoryED = deviceGroup;
    categoryED->setObjectName(QStringLiteral("categoryED"));
    caption(categoryED, "HUB_cat_device");
    auto* el = new QVBoxLayout(categoryED);
    paramsHost = new QWidget(categoryED);
    paramsHost->setObjectName(QStringLiteral("paramsHost"));
    paramsHostLayout = new QVBoxLayout(paramsHost);
    paramsHostLayout->setContentsMargins(0, 0, 0, 0);
    el->addWidget(paramsHost);
    left->addWidget(categoryED);

    auto* legend = new QGroupBox(panelNimbNew);
    caption(legend, "HUB_legend");
    auto* ll = new QVBoxLayout(legend);
    const std::pair<const char*, QColor> legendRows[] = {{"HUB_legend_nolink", HubColour::Red()},
                                                          {"HUB_legend_notlearned", HubColour::Grey()},
                                                          {"HUB_legend_battery", HubColour::Yellow()}};
    for (const auto& [id, colour] : legendRows) {
        auto* l = new QLabel(legend);
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, colour);
        l->setPalette(pal);
        caption(l, id);
        ll->addWidget(l);
    }
    left->addWidget(legend);
    left->addStretch(1);

    // ---- page control ------------------------------------------------------------------------
    nimbPage = new QTabWidget(this);
    nimbPage->setObjectName(QStringLiteral("nimbPage"));
    top->addWidget(nimbPage, 1);
    // The tab gets an empty title here; retranslate finds its index through nimbPage and sets the
    // text. The layout is returned so that the caller can add rows below the grid.
    auto addTab = [this, &caption](QWidget*& tab, const char* name, const char* id, QTableWidget* grid) {
        tab = new QWidget(nimbPage);
        tab->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(2, 2, 2, 2);
        if (grid) {
            grid->setParent(tab);
            l->addWidget(grid, 1);
        }
        nimbPage->addTab(tab, QString());
        caption(tab, id);
        return l;
    };
    // The order of these four calls is part of the logic: the tab index is used as the device
    // kind, 0 alarm devices, 1 shutters, 2 sensors, 3 keyfobs. selectKind stores it in
    // image.selectedKind, and the checks for a kind elsewhere rely on the same numbers.
    QVBoxLayout* alarmLayout = addTab(alarmTab, "alarmTab", "HUB_tab_alarm", grids->alarmdevgrid);
    QVBoxLayout* shutterLayout = addTab(vrbw, "vrbw", "HUB_tab_shutters", grids->vrbwgrid);
    addTab(TabSheet4, "TabSheet4", "HUB_tab_sensors", grids->tempgridNew);
    QVBoxLayout* keyfobLayout = addTab(TabSheet3, "TabSheet3", "HUB_tab_keyfobs", nullptr);

    // The device menu, also as a row of buttons under each device list.
    deviceControlMenu = new QMenu(this);
    deviceControlMenu->setObjectName(QStringLiteral("deviceControlMenu"));
    auto action = [this, &caption](QAction*& a, const char* name, const char* id, auto slot) {
        a = deviceControlMenu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        // The text id is kept on the action as well, so that the button rows below can take the
        // same caption without a second table.
        a->setProperty("hubCaption", QString::fromLatin1(id));
        caption(a, id);
        connect(a, &QAction::triggered, this, slot);
    };
    action(D1, "D1", "HUB_menu_add", [this] { OpenAddDevice(); });
    action(U1, "U1", "HUB_menu_delete", [this] { DeleteHubDevice(); });
    action(U2, "U2", "HUB_menu_delete_all", [this] { DeleteAllHubDevices(); });
    action(O1, "O1", "HUB_menu_serials", [this] { ReadHubDeviceSerials(false); });
    action(moveUp, "moveUp", "HUB_menu_up", [this] { MoveHubDeviceUp(); });
    action(moveDown, "moveDown", "HUB_menu_down", [this] { MoveHubDeviceDown(); });
    action(restartDevice, "restartDevice", "HUB_menu_restart", [] {});
    restartDevice->setEnabled(false);
    deviceControlMenu->addSeparator();
    action(O2, "O2", "HUB_menu_backup_read", [this] { if (readBackup) readBackup(); });
    action(Z5, "Z5", "HUB_menu_backup_write", [this] { if (writeBackup) writeBackup(); });
    for (QVBoxLayout* l : {alarmLayout, shutterLayout}) {
        auto* row = new kit::FlowLayout;
        for (QAction* a : {D1, U1, U2, O1, moveUp, moveDown}) {
            auto* b = new QPushButton(l->parentWidget());
            b->setObjectName(a->objectName() + QStringLiteral("Button"));
            captions_.emplace_back(b, a->property("hubCaption").toString());
            // The button triggers the action instead of calling the slot, so menu and button share
            // one path.
            connect(b, &QPushButton::clicked, a, &QAction::trigger);
            row->addWidget(b);
        }
        l->addLayout(row);
    }
    for (QTableWidget* g : {grids->alarmdevgrid, grids->vrbwgrid, grids->tempgridNew}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& at) {
            const int row = g->rowAt(at.y());
            // The row under the pointer is selected before the menu opens, so the menu acts on
            // what was clicked. Device rows start at 1. In the shutter and sensor lists the
            // position is the row less one, so row 3 is position 2; the alarm list has to ask the
            // grid, as a two-channel module takes two rows there.
            if (row >= 1) {
                g->selectRow(row);
                if (g == grids->alarmdevgrid) {
                    const int p = grids->DevicePositionOfRow(row);
                    if (p >= 0) image.selectedPosition = image.selectedDevicePosition = p;
                } else {
                    image.selectedPosition = row - 1;
                }
            }
            deviceControlMenu->popup(g->viewport()->mapToGlobal(at));
        });
    }
    // currentCellChanged also fires when code moves the cursor, so moveAddSelection and the jump
    // to an unset row in HubWriteSettings update the selection in the image just as a click does.
    connect(grids->alarmdevgrid, &QTableWidget::currentCellChanged, this, [this](int row) { selectDeviceRow(row); });
    connect(grids->vrbwgrid, &QTableWidget::currentCellChanged, this, [this](int row) { selectShutterRow(row); });
    // Sensors have no settings panel, so this records the selection and asks for no device
    // parameters.
    connect(grids->tempgridNew, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row < 1) return;
        image.selectedKind = 2;
        image.selectedPosition = row - 1;
    });

    // Keyfobs: the last event, add and delete by number; the button settings below.
    grids->ruvNewKeyfobOnline->setParent(TabSheet3);
    grids->ruvNewKeyfobOnline->setFixedHeight(2 * 22 + 4);
    keyfobLayout->addWidget(grids->ruvNewKeyfobOnline);
    auto* keyfobRow = new QHBoxLayout;
    qhNewKeyfobID = new QSpinBox(TabSheet3);
    qhNewKeyfobID->setObjectName(QStringLiteral("qhNewKeyfobID"));
    // The user sees numbers 1 to 8; the requests take positions 0 to 7, one less.
    qhNewKeyfobID->setRange(1, 8);
    qhNewAddlKeyfob = hubButton(TabSheet3, "qhNewAddlKeyfob");
    caption(qhNewAddlKeyfob, "HUB_keyfob_add");
    qhNewDelKeyfob = hubButton(TabSheet3, "qhNewDelKeyfob");
    caption(qhNewDelKeyfob, "HUB_keyfob_delete");
    qhNewDelKeyfobAll = hubButton(TabSheet3, "qhNewDelKeyfobAll");
    caption(qhNewDelKeyfobAll, "HUB_keyfob_delete_all");
    keyfobRow->addWidget(qhNewKeyfobID);
    keyfobRow->addWidget(qhNewAddlKeyfob);
    keyfobRow->addWidget(qhNewDelKeyfob);
    keyfobRow->addWidget(qhNewDelKeyfobAll);
    keyfobRow->addStretch(1);
    keyfobLayout->addLayout(keyfobRow);
    // The four button groups scroll sideways where the page is narrow (1280-pixel screens)
    // instead of widening the whole main window past the screen.
    auto* keyfobScroll = new QScrollArea(TabSheet3);
    keyfobScroll->setObjectName(QStringLiteral("keyfobSettingsScroll"));
    keyfobScroll->setWidgetResizable(true);
    keyfobScroll->setFrameShape(QFrame::NoFrame);
    keyfobSettingsHost = new QWidget(keyfobScroll);
    keyfobSettingsHost->setObjectName(QStringLiteral("keyfobSettingsHost"));
    keyfobSettingsLayout = new QVBoxLayout(keyfobSettingsHost);
    keyfobSettingsLayout->setContentsMargins(0, 0, 0, 0);
    keyfobScroll->setWidget(keyfobSettingsHost);
    keyfobLayout->addWidget(keyfobScroll, 1);

    refreshMACTimer = new QTimer(this);
    refreshMACTimer->setObjectName(QStringLiteral("refreshMACTimer"));
    refreshMACTimer->setSingleShot(true);
    refreshMACTimer->setInterval(HubRefreshMs);
    connect(refreshMACTimer, &QTimer::timeout, this, [this] { RefreshSerials(); });

    // Switches send only when the user moves them (clicked, not toggled).
    connect(qhprogramN, &QCheckBox::clicked, this, [this](bool on) {
        // Starts the count that keeps DecodeHubStatus from moving the switches. Without it, an
        // answer sent before the hub took the request would flip the box back under the user's
        // hand.
        passesSinceToggle = 0;
        if (hubPresent()) sendHubRequest(HubPlainRequest(on ? HubLearnOn : HubLearnOff), true);
    });
    connect(walkN, &QCheckBox::clicked, this, [this](bool on) {
        passesSinceToggle = 0;
        if (hubPresent()) sendHubRequest(HubPlainRequest(on ? HubWalkTestOn : HubWalkTestOff), true);
    });
    connect(saveRUVButton, &QPushButton::clicked, this, [this] { HubWriteSettings(); });
    connect(readRUVButton, &QPushButton::clicked, this, [this] { ReadHubSettings(); });
    connect(Button1, &QPushButton::clicked, this, [this] { if (showSignalWindow) showSignalWindow(); });
    connect(qhNewAddlKeyfob, &QPushButton::clicked, this, [this] { OpenAddKeyfob(); });
    connect(qhNewDelKeyfob, &QPushButton::clicked, this, [this] { DeleteKeyfob(); });
    connect(qhNewDelKeyfobAll, &QPushButton::clicked, this, [this] { DeleteAllKeyfobs(); });
    // Connected after the tabs were added: a tab widget raises currentChanged for its first tab,
    // which would run selectKind before the rest of the page exists. The call of selectKind(0) at
    // the end makes up for that.
    connect(nimbPage, &QTabWidget::currentChanged, this, [this](int index) { selectKind(index); });

    connect(&TextTable::instance(), &TextTable::languageChanged, this, &HubPage::retranslate);
    retranslate();
    fillDeviceGrid();
    selectKind(0);
}

HubPage::~HubPage() = default;

void HubPage::retranslate() {
    // The casts go from special to general. Buttons, labels and group boxes are widgets too, so
    // the plain QWidget branch has to be last; it serves the tab pages, whose text belongs to the
    // tab widget. A widget that is not a tab gets index -1 and is left alone.
    for (const auto& [object, id] : captions_) {
        const QString text = Tr(id);
        if (auto* a = qobject_cast<QAction*>(object)) a->setText(text);
        else if (auto* b = qobject_cast<QPushButton*>(object)) b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(object)) l->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(object)) g->setTitle(text);
        else if (auto* w = qobject_cast<QWidget*>(object)) {
            const int index = nimbPage ? nimbPage->indexOf(w) : -1;
            if (index >= 0) nimbPage->setTabText(index, text);
        }
    }
    saveRUVButton->setToolTip(Tr(QStringLiteral("HUB_btn_save_hint")));
    readRUVButton->setToolTip(Tr(QStringLiteral("HUB_btn_read_hint")));
    grids->retranslate();
    // Events from now on are told in the new language.
    eventTexts_ = HubEventTexts();
    // The list's own texts ("out of range") follow the language too.
    if (range) RefreshDeviceList();
}

// ---- decoding ----------------------------------------------------------------------------

void HubPage::setHubModule(std::span<const uint8_t> record) {
    // Cleared first so that bytes of the previous record do not survive a shorter one. A record of
    // 9 bytes sets the software byte (8) and leaves hardware, no-link and LQI (9 to 11) at 0; a
    // longer one is cut to the array.
    hubModule_.fill(0);
    std::copy_n(record.begin(), std::min(record.size(), hubModule_.size()), hubModule_.begin());
}

bool HubPage::hubMissing() const { return hubModule_[HubSlotNoLink] != 0; }

void HubPage::DecodeHubStatus(std::span<const uint8_t> answer, bool requestAnswer, std::span<const uint8_t> sensorTable) {
    // Counts calls, including those that return early below, so an answer that draws nothing still
    // brings the switches closer to following the hub.
    ++passesSinceToggle;
    // With the link lost the answer is not decoded: the image keeps its last contents and the
    // grids show the hub as missing.
    if (hubModule_[HubSlotNoLink] != 0) {
        grids->ShowHubMissing();
        return;
    }
    // Stored ahead of the answer, so that the grids drawn further down already use the new sensor
    // values. An empty table leaves the stored one in place.
    if (!sensorTable.empty()) StoreHubSensorTable(image, sensorTable);
    const HubDecodeOutcome out = DecodeHubAnswer(image, answer, requestAnswer);
    const auto kind = HubAnswerKind(out.kind);
    // A device status is refused for any failure, not just for a cut answer, and the user is told
    // which one it was.
    if (kind == HubAnswerKind::DeviceStatus && out.result != HubDecodeResult::Ok) {
        feedback_.showPopUp(HubDecodeFailureText(out.result));
        return;
    }
    if (kind == HubAnswerKind::Serials && out.result == HubDecodeResult::Truncated) {
        // A cut device list is dropped without a word: nothing of it is stored.
        return;
    }
    if (out.result == HubDecodeResult::Truncated) {
        // A cut answer of another kind: refused, said once, nothing drawn from it.
        feedback_.showPopUp(HubDecodeFailureText(out.result));
        return;
    }
    // Other kinds stop here: they redraw no grid, move no switch and raise no event.
    if (kind != HubAnswerKind::DeviceStatus && kind != HubAnswerKind::RadioQuality && kind != HubAnswerKind::Serials &&
        kind != HubAnswerKind::Settings)
        return;
    // The device types decide how many rows a module takes, so the list is rebuilt before serials,
    // summaries and states are written into its rows.
    if (out.deviceTypesChanged) fillDeviceGrid();
    if (out.serialClass) grids->ShowSerials(image, out.serialClass);
    if (out.settingsApplied) {
        if (keyfobConfigToGUI) keyfobConfigToGUI();
        grids->ShowSettingsSummaries(image);
        // The box offers 30, 60 and 90. An interval of 45 is not found, findText returns -1 and
        // the box keeps its choice.
        const int item = sensorsInterwal->findText(QString::number(image.pollInterval));
        if (item >= 0) sensorsInterwal->setCurrentIndex(item);
        // The panel shows what the hub sent; switching devices would store the old values first.
        if (reloadDeviceParams) reloadDeviceParams();
    }
    // The answer to a request is drawn at once; an ordinary poll draws the grids only while
    // paintGridsOnPoll is set.
    if (requestAnswer || paintGridsOnPoll) grids->ShowHubGrids(image, hubStatus());
    // The limit is 5 and the test is "greater than": after a click resets the count to 0, five
    // answers leave the switches alone and the sixth sets them from the hub's flags. One count
    // serves both switches.
    if (passesSinceToggle > HubPassesBeforeSwitchFollows) {
        // Shown only: setting a switch here sends nothing.
        qhprogramN->setChecked(HubLearnMode(image));
        walkN->setChecked(HubWalkTest(image));
    }
    if (const std::optional<HubEvent> e = TakeHubEvent(image)) ShowHubEvent(*e);
}

void HubPage::ShowHubGridsFromImage() {
    // A missing hub is skipped, so the display that ShowHubMissing made is not painted over with
    // old values.
    if (!hubMissing()) grids->ShowHubGrids(image, hubStatus());
}

void HubPage::ShowHubEvent(const HubEvent& event) {
    const QString text = HubEventText(event, eventTexts_);
    feedback_.showStatus(text);
    // An event that pops up leaves the status line after a second; another one stays there until
    // something replaces it. The timer is tied to this page and does not fire once the page is
    // gone. Both sorts end up in the message log with their time.
    if (HubEventPopsUp(event)) {
        feedback_.showPopUp(text);
        feedback_.infoBeep();
        QTimer::singleShot(HubEventHoldMs, this, [this] { feedback_.showStatus(QString()); });
    }
    qhnmessages->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + text);
}

void HubPage::ResetHubSettings() {
    if (keyfobConfigToGUI) keyfobConfigToGUI();
    ResetHubSupervision(image);
    eventTexts_ = HubEventTexts();
}

void HubPage::ShowDeviceParams(int kind, int position) {
    if (showDeviceParams) showDeviceParams(kind, position);
}

void HubPage::RefreshDeviceList() {
    // Rows first, then the states into those rows. Without a hub the list still shows its devices,
    // but no states are drawn.
    fillDeviceGrid();
    if (hubPresent()) grids->ShowHubGrids(image, hubStatus());
}

HubModuleStatus HubPage::hubStatus() const {
    HubModuleStatus hub;
    hub.software = hubModule_[HubSlotSoftware];
    hub.hardware = hubModule_[HubSlotHardware];
    hub.lqi = hubModule_[HubSlotLqi];
    return hub;
}

void HubPage::fillDeviceGrid() {
    grids->FillHubDeviceGrid(image, range ? range() : HubRange{});
}

void HubPage::selectDeviceRow(int row) {
    // Row 0 is no device row, and -1 means that no cell is current; both leave the selection as it
    // was.
    if (row < 1) return;
    image.selectedKind = 0;
    const int p = grids->DevicePositionOfRow(row);
    // A row without a position has no device to act on.
    image.selectedDevicePosition = p;
    // selectedDevicePosition takes -1 for a row without a position, while selectedPosition keeps
    // the last real one. The panel is told -1 as well.
    if (p >= 0) image.selectedPosition = p;
    ShowDeviceParams(0, p);
}

void HubPage::selectShutterRow(int row) {
    if (row < 1) return;
    image.selectedKind = 1;
    // Both fields are set: selectedPosition is the target of requests, selectedShutterPosition is
    // what belongs to this list alone. Row 4 becomes position 3 in both.
    image.selectedPosition = image.selectedShutterPosition = row - 1;
    ShowDeviceParams(1, row - 1);
}

void HubPage::selectKind(int kind) {
    // previousKind has to be taken before selectedKind is overwritten. selectedPosition is not
    // touched here, so after a change of tab it can still hold a number from the other list; that
    // is why the add and delete requests compare it with the length of the current one.
    image.previousKind = image.selectedKind;
    image.selectedKind = kind;
    image.kindChanged = 1;
    if (kind == 0) {
        const int row = grids->alarmdevgrid->currentRow();
        // The grid keeps its current row while another tab is shown, so coming back brings its
        // device into the panel again; -1 stands for no current device row.
        image.selectedDevicePosition = row >= 1 ? grids->DevicePositionOfRow(row) : -1;
        ShowDeviceParams(0, image.selectedDevicePosition);
    } else if (kind == 1) {
        const int row = grids->vrbwgrid->currentRow();
        image.selectedShutterPosition = row >= 1 ? row - 1 : -1;
        ShowDeviceParams(1, image.selectedShutterPosition);
    }
    // The sensor and keyfob tabs have no device settings: the panel goes out of sight and
    // keeps its device, which is stored when a device or shutter tab shows another one.
    categoryED->setVisible(kind == 0 || kind == 1);
}

void HubPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The grids' font is final only in the main window.
    grids->fitColumns();
    // A settings read asked for earlier waits until the page is first seen with a hub present. The
    // flag is cleared before sending, so it goes out once; without a hub it stays set for the next
    // time the page is shown.
    if (hubSettingsReadPending && hubPresent()) {
        hubSettingsReadPending = false;
        sendHubRequest(HubPlainRequest(HubReadSettings), true);
    }
}

// ---- requests ------------------------------------------------------------------------------

bool HubPage::sendHubRequest(const std::vector<uint8_t>& request, bool emptyQueue) {
    std::vector<uint8_t> args;
    // The request is turned into arguments before the queue is emptied, so one that cannot be sent
    // does not cost the commands already waiting. A true result speaks for the queueing; what the
    // hub did shows in a later answer.
    if (!sink || !HubRequestArgs(request, args)) return false;
    if (emptyQueue && clearQueue) clearQueue();
    // The queue keeps its own copy of the bytes: a later request cannot change this one.
    return QueueOrReport(*sink, feedback_, CmdHubRequest, 0, args);
}

bool HubPage::AddHubDevice(uint32_t serial, int position) {
    // The add form calls this with the serial and position it shows, but the kind comes from the
    // image, so selectedKind has to be set before the form opens. A kind without a type code is
    // refused.
    const int kind = image.selectedKind;
    const int cls = DeviceTypeCode(kind);
    if (image.selectedPosition < 0 || cls < 0) return false;
    // Only a real, free position of the list: the hub would put the device anywhere it is
    // told, over one already there.
    if (position < 0 || position >= HubPositionCount(kind)) {
        feedback_.showPopUp(Tr(QStringLiteral("HUB_msg_position_invalid")));
        return false;
    }
    if (HubPositionTaken(image, kind, position)) {
        feedback_.showPopUp(Tr(QStringLiteral("HUB_msg_position_taken")));
        return false;
    }
    return sendHubRequest(HubAddDeviceRequest(uint8_t(cls), uint8_t(position), serial), true);
}

void HubPage::DeleteHubDevice() {
    const int cls = DeviceTypeCode(image.selectedKind);
    const int p = image.selectedPosition;
    // One position of the shown list. 255 stands for every keyfob only as "Usuń wszystkie
    // piloty" sets it: left over in another list it would delete all its devices after the
    // question about one.
    const bool one = p >= 0 && p < HubPositionCount(image.selectedKind);
    const bool everyKeyfob = image.selectedKind == 3 && p == HubAllPositions;
    // All conditions are tested before the question, so the user is not asked about something that
    // cannot be done. With 255 left over while the alarm list is shown, both flags are false and
    // nothing happens.
    if (!hubPresent() || cls < 0 || !(one || everyKeyfob)) return;
    if (!feedback_.askQuestion(Tr(QStringLiteral("HUB_q_delete")))) return;
    // The list is read again only if the request was queued; after a refusal nothing has changed.
    if (sendHubRequest(HubDeleteDeviceRequest(uint8_t(cls), uint8_t(p)), true)) refreshMACTimer->start();
}

void HubPage::DeleteAllHubDevices() {
    const int cls = DeviceTypeCode(image.selectedKind);
    // The request covers the whole list, but some position must still be selected for it to go
    // out.
    if (!hubPresent() || image.selectedPosition < 0 || cls < 0) return;
    if (!feedback_.askQuestion(Tr(QStringLiteral("HUB_q_delete_all")))) return;
    if (sendHubRequest(HubDeleteDeviceRequest(uint8_t(cls), HubAllPositions), true)) refreshMACTimer->start();
}

void HubPage::MoveHubDeviceUp() {
    const int cls = DeviceTypeCode(image.selectedKind);
    // The first position cannot go further up, so 1 to 31 are accepted here.
    if (!hubPresent() || image.selectedPosition <= 0 || image.selectedPosition > 31 || cls < 0) return;
    if (sendHubRequest(HubMoveRequest(true, uint8_t(cls), uint8_t(image.selectedPosition)), true))
        refreshMACTimer->start();
}

void HubPage::MoveHubDeviceDown() {
    const int cls = DeviceTypeCode(image.selectedKind);
    // The mirror of moving up: 0 to 30 are accepted, as 31 is the last position and has nothing
    // below it.
    if (!hubPresent() || image.selectedPosition < 0 || image.selectedPosition > 30 || cls < 0) return;
    if (sendHubRequest(HubMoveRequest(false, uint8_t(cls), uint8_t(image.selectedPosition)), true))
        refreshMACTimer->start();
}

void HubPage::ReadHubDeviceSerials(bool all) {
    const int cls = DeviceTypeCode(image.selectedKind);
    if (!hubPresent() || cls < 0) return;
    const int p = all ? HubAllPositions : image.selectedPosition;
    // The position travels as one byte. This drops -1, which means no selection, and lets through
    // 255, which asks for the whole list.
    if (p < 0 || p > 255) return;
    // This read lines up behind the waiting commands instead of replacing them, as it changes
    // nothing on the hub.
    sendHubRequest(HubReadSerialsRequest(uint8_t(cls), uint8_t(p)), false);
}

void HubPage::RefreshSerials() {
    // Stopping the timer matters when this is called directly: a refresh still waiting from a
    // delete or move would otherwise read the same list a second time.
    refreshMACTimer->stop();
    const int cls = DeviceTypeCode(image.selectedKind);
    if (cls < 0) return;
    sendHubRequest(HubReadSerialsRequest(uint8_t(cls), HubAllPositions), true);
    feedback_.showPopUp(Tr(QStringLiteral("HUB_msg_refreshing")));
}

void HubPage::ReadHubSettings() {
    if (!hubPresent()) return;
    sendHubRequest(HubPlainRequest(HubReadSettings), true);
}

void HubPage::HubWriteSettings() {
    if (!hubPresent()) return;
    QTableWidget* g = grids->alarmdevgrid;
    // Goes through the alarm list before anything is stored or sent. The first row with text in
    // column 1 but an empty settings cell in column 13 ends the write, and the cursor is put on
    // that cell so the user sees which device to configure.
    for (int r = 1; r < g->rowCount(); ++r) {
        // The second row of a two-row module shares its position's settings cell.
        if (grids->DevicePositionOfRow(r) < 0) continue;
        if (grids->cell(g, r, 13).isEmpty() && !grids->cell(g, r, 1).isEmpty()) {
            feedback_.showPopUp(Tr(QStringLiteral("HUB_msg_configure")));
            feedback_.infoBeep();
            nimbPage->setCurrentWidget(alarmTab);
            g->setCurrentCell(r, 13);
            return;
        }
    }
    // The panel stores its device when another one is selected, so edits to the device still shown
    // are fetched here. The keyfob tab is stored for the same reason; both must happen before the
    // request is built from the image.
    if (storeDeviceParams) storeDeviceParams();
    if (guiToKeyfobConfig) guiToKeyfobConfig();
    // The hub's own two settings bytes are only known from its settings answer.
    const std::optional<std::vector<uint8_t>> request =
        HubWriteSettingsRequest(image, uint16_t(sensorsInterwal->currentText().toUInt()));
    // No request comes back until a settings answer has been read, so the user is told to read
    // first.
    if (!request) {
        feedback_.showPopUp(Tr(QStringLiteral("HUB_msg_read_first")));
        feedback_.errorBeep();
        return;
    }
    sendHubRequest(*request, true);
}

void HubPage::OpenAddDevice() {
    if (HubLearnMode(image)) {
        feedback_.showPopUp(Tr(QStringLiteral("HUB_msg_learn_active")));
        return;
    }
    const int kind = image.selectedKind;
    // A count of 0 means the kind has no list to add to.
    if (HubPositionCount(kind) == 0) return;
    int p = image.selectedPosition;
    // A selected position that is taken is refused, not replaced by a free one: the user chose
    // that place.
    if (p >= 0 && p < HubPositionCount(kind)) {
        if (HubPositionTaken(image, kind, p)) {
            feedback_.showPopUp(Tr(QStringLiteral("HUB_msg_position_taken")));
            return;
        }
    } else {
        // No position of this list is selected (255 after deleting every keyfob, or one of a
        // longer list): the device goes to the first free one.
        const std::optional<int> free = FirstFreeHubPosition(image, kind);
        if (!free) {
            feedback_.showPopUp(Tr(QStringLiteral("HUB_msg_list_full")));
            return;
        }
        // The position is written back to the image because AddHubDevice refuses to work while
        // selectedPosition is negative.
        p = image.selectedPosition = *free;
    }
    // The form is looked up at the first use, when it may have come into being after this page,
    // and the pointer is kept from then on.
    if (!addDeviceForm && findAddDeviceForm) addDeviceForm = findAddDeviceForm();
    if (!addDeviceForm) return;
    // One form serves both devices and keyfobs, so the mode and the callbacks are set anew at each
    // opening; otherwise those of the last use would still be in force.
    addDeviceForm->keyfobAddMode = false;
    addDeviceForm->addDevice = [this](uint32_t serial, int position) { return AddHubDevice(serial, position); };
    addDeviceForm->moveSelection = [this](bool up) { return moveAddSelection(up); };
    addDeviceForm->closed = [this] { addDeviceClosed(); };
    addDeviceForm->SetAddDevicePosition(p);
    addDeviceForm->show();
    addDeviceForm->raise();
}

int HubPage::moveAddSelection(bool up) {
    // The list of the device being added: a sensor's arrows move the sensor list, not the
    // alarm devices'.
    const int kind = image.selectedKind;
    QTableWidget* g = kind == 1 ? grids->vrbwgrid : kind == 2 ? grids->tempgridNew : grids->alarmdevgrid;
    // The step stops at both ends: from row 1 up stays at 1, from the last row down stays there.
    // With no current row (-1), a step down gives 0 and is raised to row 1.
    const int row = std::clamp(g->currentRow() + (up ? -1 : 1), 1, g->rowCount() - 1);
    g->setCurrentCell(row, 0);
    // The position is the number the row shows (a two-row module above shifts the rows).
    return kind == 0 ? grids->DevicePositionOfRow(row) : row - 1;
}

void HubPage::addDeviceClosed() {
    // Closing the form switches the hub's learn mode off. The queue is not emptied, so an add
    // request still waiting in it goes out first.
    if (hubPresent()) sendHubRequest(HubPlainRequest(HubLearnOff), false);
}

void HubPage::OpenAddKeyfob() {
    if (!hubPresent()) return;
    if (HubLearnMode(image)) {
        feedback_.showPopUp(Tr(QStringLiteral("HUB_msg_learn_active")));
        return;
    }
    if (!addDeviceForm && findAddDeviceForm) addDeviceForm = findAddDeviceForm();
    if (!addDeviceForm) return;
    // Number 3 in the box becomes position 2. The kind is set by hand because AddHubDevice takes
    // the device class from it.
    image.selectedKind = 3;
    image.selectedPosition = qhNewKeyfobID->value() - 1;
    addDeviceForm->keyfobAddMode = true;
    addDeviceForm->addDevice = [this](uint32_t serial, int position) { return AddHubDevice(serial, position); };
    // Keyfobs have no list whose selection could move, so the callback left from adding a device
    // is removed.
    addDeviceForm->moveSelection = nullptr;
    addDeviceForm->closed = [this] { addDeviceClosed(); };
    addDeviceForm->SetAddDevicePosition(image.selectedPosition);
    addDeviceForm->show();
    addDeviceForm->raise();
}

void HubPage::DeleteKeyfob() {
    if (!hubPresent()) return;
    // Sets the target as if it had been picked from a list, then shares the question, request and
    // refresh with the other deletes.
    image.selectedKind = 3;
    image.selectedPosition = qhNewKeyfobID->value() - 1;
    DeleteHubDevice();
}

void HubPage::DeleteAllKeyfobs() {
    if (!hubPresent()) return;
    // This question names the whole set; DeleteHubDevice asks its own before it sends.
    if (!feedback_.askQuestion(TrId("IDS_451"))) return;
    image.selectedKind = 3;
    // The 255 stays in the image afterwards. OpenAddDevice then looks for a free position, and
    // DeleteHubDevice accepts the value for keyfobs alone.
    image.selectedPosition = HubAllPositions;
    DeleteHubDevice();
}

} // namespace kyr

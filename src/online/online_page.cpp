/*
 * Builds the panel's status view in three columns and repaints it from poll snapshots.
 * ShowOnlineValues paints grids, bars, trouble lists and timers, while RecordOnlineStatus handles
 * what must not be missed while the page is hidden: monitor lines, the service count, alarm lines
 * and announcements. The last snapshot and the bytes behind the costly rows are kept, so repeated
 * polls skip those rows and a language change can repaint without a link. Callbacks in context
 * supply names, sounds and pop-ups, and an unset one is tested for before use. The constructor
 * creates every widget before the first retranslate, which dereferences them.
 */
#include "online/online_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTime>
#include <QVBoxLayout>

#include "image/diagnostic_report.h"
#include "image/module_records.h"
#include "image/texts.h"
#include "online/state_images.h"
#include "online/status_grid.h"
#include "protocol/online_texts.h"
#include "widgets/bar_value.h"

namespace kyr {

namespace {

// Turns millivolts into volts with one decimal, using the default locale's decimal sign: 12000
// gives 12.0 or 12,0.
QString volts(int millivolts) { return QLocale().toString(millivolts / 1000.0, 'f', 1); }

// Replaces the whole content, so selection and scroll position go with it; callers refill a list
// when its troubles changed or the language did.
void setListItems(QListWidget* list, const QStringList& items) {
    list->clear();
    list->addItems(items);
}

QStringList listItems(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// One bar is the weak-signal warning. At zero the bar is empty, so its normal colour does not show
// and needs no case of its own.
QColor barColour(int bars, const QColor& normal) { return bars == 1 ? QColor(Qt::red) : normal; }

void setBar(QProgressBar* bar, int value, const QColor& colour) {
    SetBarValue(bar, value);
    // Asking a widget for its palette asks whether its window is active: on every poll
    // that costs more than the rest of the bar, so the colour is set only when it changes.
    static const char* const shown = "kyrBarColour";
    // On the first call the property is unset and reads back as an invalid QColor, which differs
    // from a real colour, so the palette gets set once. The value must be set before this return,
    // or a level that changes within one colour would not move the bar.
    if (bar->property(shown).value<QColor>() == colour) return;
    bar->setProperty(shown, colour);
    QPalette p = bar->palette();
    p.setColor(QPalette::Highlight, colour);
    bar->setPalette(p);
}

} // namespace

OnlinePage::OnlinePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("onlinepage"));
    // Everything keeps its size; a small screen scrolls the page instead of squeezing it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The content widget follows the viewport while there is room and stops at its minimum size,
    // where the scroll bars take over.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* columns = new QHBoxLayout(content);

    // Makes a titled box and notes its caption id rather than a text; retranslate sets the title
    // at the end of the constructor and after each language change. The box starts as a child of
    // the page and moves under the scrolled content once its column layout is added there.
    auto group = [this](const QString& objectName, const QString& captionId) {
        auto* g = new QGroupBox(this);
        g->setObjectName(objectName);
        captions_.emplace_back(g, captionId);
        return g;
    };

    // Left: board, modem, WiFi/LAN.
    auto* left = new QVBoxLayout;
    {
        auto* g = group(QStringLiteral("CategoryPanel3"), QStringLiteral("CAP_online_CategoryPanel3"));
        auto* l = new QVBoxLayout(g);
        // The position of a caption in this list is the row number the show methods write to, here
        // 0 for the DC supply up to 5 for the modem supply. Inserting a row means renumbering the
        // setValue calls in showSupplies; the other status grids work the same way.
        online_status = new StatusGrid(QStringLiteral("online_status"),
                                       {QStringLiteral("CAP_online_dc"), QStringLiteral("CAP_online_ac"),
                                        QStringLiteral("CAP_online_ai"), QStringLiteral("CAP_online_clock"),
                                        QStringLiteral("CAP_online_sensor_supply"), QStringLiteral("CAP_online_modem_supply")},
                                       g);
        // The clock's whole date and time, or its "not set" text.
        online_status->setValueTexts([] {
            return QStringList{QStringLiteral("0000-00-00 00:00:00"), Ids(306), Ids(185), Ids(186)};
        });
        l->addWidget(online_status);
        left->addWidget(g);
    }
    {
        auto* g = group(QStringLiteral("gsmmodempanel"), QStringLiteral("CAP_online_gsmmodempanel"));
        auto* l = new QVBoxLayout(g);
        modem_stat = new StatusGrid(QStringLiteral("modem_stat"),
                                    {QStringLiteral("CAP_online_modem_status"), QStringLiteral("CAP_online_operator"),
                                     QStringLiteral("CAP_online_rssi"), QStringLiteral("CAP_online_gprs"),
                                     QStringLiteral("CAP_online_modem_state"), QStringLiteral("CAP_online_modem_info1"),
                                     QStringLiteral("CAP_online_modem_info2")},
                                    g);
        l->addWidget(modem_stat);
        netlevel = new QProgressBar(g);
        netlevel->setObjectName(QStringLiteral("netlevel"));
        // The range must match what SignalBars yields in showModem, since the bar's text shows the
        // value out of 5.
        netlevel->setRange(0, 5);
        netlevel->setFormat(QStringLiteral("%v / 5"));
        l->addWidget(netlevel);
        left->addWidget(g);
    }
    {
        auto* g = group(QStringLiteral("wifistatuspanel"), QStringLiteral("CAP_online_wifistatuspanel"));
        auto* l = new QVBoxLayout(g);
        // Ten rows, 0 to 9. showNetwork relies on this count when it clears everything below the
        // address row.
        wifi_status = new StatusGrid(QStringLiteral("wifi_status"),
                                     {QStringLiteral("CAP_online_ip"), QStringLiteral("CAP_online_wifi_status"),
                                      QStringLiteral("CAP_online_wifi_mode"), QStringLiteral("CAP_online_wifi_level"),
                                      QStringLiteral("CAP_online_wifi_mac"), QStringLiteral("CAP_online_internet"),
                                      QStringLiteral("CAP_online_lan_module"), QStringLiteral("CAP_online_lan_cable"),
                                      QStringLiteral("CAP_online_lan_mac"), QStringLiteral("CAP_online_net_version")},
                                     g);
        l->addWidget(wifi_status);
        wifilevel = new QProgressBar(g);
        wifilevel->setObjectName(QStringLiteral("wifilevel"));
        // The upper end equals the clamp limit in showNetwork, so a larger reported level fills
        // the bar and goes no further.
        wifilevel->setRange(0, 4);
        wifilevel->setFormat(QStringLiteral("%v / 4"));
        l->addWidget(wifilevel);
        left->addWidget(g);
    }
    left->addStretch(1);
    columns->addLayout(left, 3);

    // Middle: remote links, partitions, timers, service mode, buttons.
    auto* middle = new QVBoxLayout;
    {
        auto* g = group(QStringLiteral("connectionspanel"), QStringLiteral("CAP_online_connectionspanel"));
        auto* l = new QVBoxLayout(g);
        // Row 3 is the station and row 4 is MQTT; showRemote also feeds the two indicator labels
        // below from these same positions.
        remoteconnections = new StatusGrid(QStringLiteral("remoteconnections"),
                                           {QStringLiteral("CAP_online_bridge"), QStringLiteral("CAP_online_app_bridge"),
                                            QStringLiteral("CAP_online_app_local"), QStringLiteral("CAP_online_station"),
                                            QStringLiteral("CAP_online_mqtt")},
                                           g);
        l->addWidget(remoteconnections);
        auto* ind = new QHBoxLayout;
        connectedIndicator = new QLabel(g);
        connectedIndicator->setObjectName(QStringLiteral("connectedIndicator"));
        mqttIndicator = new QLabel(g);
        mqttIndicator->setObjectName(QStringLiteral("mqttIndicator"));
        ind->addWidget(connectedIndicator);
        ind->addWidget(mqttIndicator);
        ind->addStretch(1);
        l->addLayout(ind);
        middle->addWidget(g);
    }
    {
        auto* g = group(QStringLiteral("CategoryPanel6"), QStringLiteral("CAP_online_CategoryPanel6"));
        auto* l = new QVBoxLayout(g);
        strefa_online = new TableGrid(QStringLiteral("strefa_online"), 4,
                                      {QStringLiteral("CAP_online_zone_number"), QStringLiteral("CAP_online_zone_name"),
                                       QStringLiteral("CAP_online_zone_state"), QStringLiteral("CAP_online_zone_memory")},
                                      g);
        // The number column is written once, counting from 1 while the code counts partitions from
        // 0. Polls fill columns 1 to 3.
        for (int p = 0; p < 4; ++p) strefa_online->setCell(p, 0, QString::number(p + 1));
        strefa_online->setColumnWidth(0, 40);
        // Every state a partition can show, and the title of the alarm memory column.
        strefa_online->setColumnTexts(2, [] {
            QStringList states{QStringLiteral("???")};
            for (int id : {257, 544, 546, 547, 548, 549, 550}) states << Ids(id);
            return states;
        });
        // The memory column carries an image and no text, so it has no sample texts to offer.
        strefa_online->setColumnTexts(3, [] { return QStringList(); });
        // Fixes the height at the header plus four default rows and 12 pixels to spare: a 24 pixel
        // header and 30 pixel rows give 24 + 120 + 12 = 156. That is what allows the vertical
        // scroll bar to be switched off on the next line.
        strefa_online->setFixedHeight(strefa_online->horizontalHeader()->sizeHint().height() +
                                      4 * strefa_online->verticalHeader()->defaultSectionSize() + 12);
        strefa_online->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->addWidget(strefa_online);
        middle->addWidget(g);
    }
    {
        auto* g = group(QStringLiteral("timerspanel"), QStringLiteral("CAP_online_timers"));
        auto* l = new QHBoxLayout(g);
        const char* names[4] = {"timer1Image", "timers2Image", "timers3Image", "timers4Image"};
        for (int t = 0; t < 4; ++t) {
            timerImages[size_t(t)] = new QLabel(g);
            timerImages[size_t(t)]->setObjectName(QString::fromLatin1(names[t]));
            l->addWidget(timerImages[size_t(t)]);
        }
        l->addStretch(1);
        middle->addWidget(g);
    }
    {
        auto* row = new QHBoxLayout;
        serwis = new QCheckBox(this);
        serwis->setObjectName(QStringLiteral("serwis"));
        // A check box is a QAbstractButton, so retranslate handles it through the same branch as
        // the push buttons.
        captions_.emplace_back(serwis, QStringLiteral("CAP_online_service"));
        serviceicon = new QLabel(this);
        serviceicon->setObjectName(QStringLiteral("serviceicon"));
        serviceicon->setPixmap(StateImagePixmap(StateImage::Warning));
        // Hidden until showService first reads the service bit as set.
        serviceicon->hide();
        row->addWidget(serwis);
        row->addWidget(serviceicon);
        row->addStretch(1);
        middle->addLayout(row);
    }
    {
        auto* g = group(QStringLiteral("onlinewindows"), QStringLiteral("CAP_online_windows"));
        auto* l = new QGridLayout(g);
        auto button = [&](const char* name, const char* caption) {
            auto* b = new QPushButton(g);
            b->setObjectName(QString::fromLatin1(name));
            captions_.emplace_back(b, QString::fromLatin1(caption));
            return b;
        };
        showInputs = button("AdvGlassButton14", "CAP_online_show_inputs");
        showOutputs = button("showouts", "CAP_online_show_outputs");
        showTemperatures = button("showtemperatures", "CAP_online_show_temperatures");
        showSms = button("showvirtualsms", "CAP_online_show_sms");
        showSensors = button("envsesnsorsshow", "CAP_envonline_show");
        l->addWidget(showInputs, 0, 0);
        l->addWidget(showOutputs, 0, 1);
        l->addWidget(showTemperatures, 1, 0);
        l->addWidget(showSms, 1, 1);
        l->addWidget(showSensors, 2, 0);
        middle->addWidget(g);
    }
    // Stays empty here; it reserves the place in the middle column for the command buttons.
    commandArea = new QWidget(this);
    commandArea->setObjectName(QStringLiteral("commandArea"));
    middle->addWidget(commandArea);
    middle->addStretch(1);
    columns->addLayout(middle, 3);

    // Right: troubles, alarm list, network monitor.
    auto* right = new QVBoxLayout;
    {
        auto* g = group(QStringLiteral("awariepanel"), QStringLiteral("CAP_online_awariepanel"));
        auto* l = new QVBoxLayout(g);
        // Adds a caption label and its list to the group in call order, so the three calls below
        // also set the order from top to bottom.
        auto list = [&](const char* name, const char* caption) {
            auto* label = new QLabel(g);
            captions_.emplace_back(label, QString::fromLatin1(caption));
            auto* w = new QListWidget(g);
            w->setObjectName(QString::fromLatin1(name));
            w->setMinimumHeight(60);
            l->addWidget(label);
            l->addWidget(w);
            return w;
        };
        awariapcb = list("awariapcb", "CAP_online_troubles_panel");
        awariemodem = list("awariemodem", "CAP_online_troubles_modem");
        awarieexp = list("awarieexp", "CAP_online_troubles_modules");
        right->addWidget(g, 3);
    }
    {
        auto* g = group(QStringLiteral("alarmspanel"), QStringLiteral("CAP_online_alarms"));
        auto* l = new QVBoxLayout(g);
        // A plain-text view: with the list at its cap each new line drops the oldest, which
        // a rich-text view answers by laying out every line again.
        alarm_panel = new QPlainTextEdit(g);
        alarm_panel->setObjectName(QStringLiteral("alarm_panel"));
        alarm_panel->setReadOnly(true);
        alarm_panel->setMaximumBlockCount(OnlineMemoLineLimit);
        QFont bold = alarm_panel->font();
        bold.setBold(true);
        alarm_panel->setFont(bold);
        alarm_panel->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* clear = new QAction(alarm_panel);
        clear->setObjectName(QStringLiteral("alarmlistClear"));
        alarm_panel->addAction(clear);
        // Empties the view, which is the page's sole store of alarm lines. FillReport reads from
        // it, so cleared lines are absent from a later report too.
        connect(clear, &QAction::triggered, alarm_panel, &QPlainTextEdit::clear);
        // An action is not a widget and cannot go into captions_, so its caption id travels as a
        // property that retranslate reads back.
        clear->setProperty("captionId", QStringLiteral("CAP_online_clear_all"));
        l->addWidget(alarm_panel);
        logicmessage = new QLabel(g);
        logicmessage->setObjectName(QStringLiteral("logicmessage"));
        logicmessage->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        // Plain text keeps a script error that contains angle brackets literal instead of letting
        // the label guess at rich text.
        logicmessage->setTextFormat(Qt::PlainText);
        logicmessage->setWordWrap(true);
        l->addWidget(logicmessage);
        right->addWidget(g, 2);
    }
    {
        auto* g = group(QStringLiteral("netmonitorpanel"), QStringLiteral("CAP_online_net_monitor"));
        auto* l = new QVBoxLayout(g);
        net_monitor = new QPlainTextEdit(g);
        net_monitor->setObjectName(QStringLiteral("net_monitor"));
        net_monitor->setReadOnly(true);
        net_monitor->setMaximumBlockCount(OnlineMemoLineLimit);
        net_monitor->setLineWrapMode(QPlainTextEdit::NoWrap);
        l->addWidget(net_monitor);
        right->addWidget(g, 2);
    }
    // The columns share the width by stretch 3, 3 and 4: of 1000 pixels, about 300, 300 and 400
    // where the minimum sizes allow it.
    columns->addLayout(right, 4);
    // Must come after the last widget is made, since it goes through the alarm view's actions and
    // the grids without null checks. With no poll kept yet, it sets captions and fills the trouble
    // lists from an empty state.
    retranslate();
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &OnlinePage::retranslate);
}

// Sets captions first, then repaints poll values, then the trouble lists. Lines already in the
// alarm list and the network monitor keep the language they were written in.
void OnlinePage::retranslate() {
    for (auto& [w, id] : captions_) {
        if (!w) continue;
        if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(Tr(id));
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(Tr(id));
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Tr(id));
    }
    for (QAction* a : alarm_panel->actions()) a->setText(Tr(a->property("captionId").toString()));
    for (StatusGrid* g : {online_status, modem_stat, wifi_status, remoteconnections}) g->retranslate();
    strefa_online->retranslate();
    // What the last poll showed, in the new language: the page keeps it after the link ends.
    if (lastShown_) {
        // A copy, because ShowOnlineValues begins by assigning its argument to lastShown_ and
        // would otherwise be handed the very member it overwrites. The repaint is not skipped as a
        // repeat, since the language is part of ShownValues.
        const OnlineStatus last = *lastShown_;
        ShowOnlineValues(last);
    }
    // The troubles standing now are shown in the new language, with or without a link.
    fillTroubleLists(true, true, true);
}

// Forgets the earlier troubles and restarts the service count, so the first six polls of a new
// link leave the switch alone. The painted values and lastShown_ are kept.
void OnlinePage::ConnectionOpened() {
    troubles_.Reset();
    serviceRefreshCount_ = 0;
}

void OnlinePage::ShowOnlineStatus(const OnlineStatus& s, const OnlineEvents& events, const QString& cellInfoText) {
    ShowOnlineValues(s);
    RecordOnlineStatus(s, events, cellInfoText);
}

// Collects everything the supplies, modem, network and remote rows are painted from. If one of
// those show methods starts using another source, it must be added here and to ShownValues, or its
// row stays stale while the bytes repeat. A part missing from the poll stays an empty optional,
// which differs from a present one.
OnlinePage::ShownValues OnlinePage::shownNow(const OnlineStatus& s) const {
    ShownValues v;
    if (s.system) v.system = s.system->b;
    if (s.network) v.network = s.network->b;
    v.language = TextTable::instance().language();
    if (context.handshakeText1) v.handshake1 = context.handshakeText1();
    if (context.handshakeText2) v.handshake2 = context.handshakeText2();
    return v;
}

// Paints in two groups. The rows covered by ShownValues are redone when their inputs differ from
// the last painting; partitions, troubles and timers run on each call, because they also depend on
// zone names, kept troubles or the auxiliary part, which the comparison does not hold. A poll
// without a system part leaves the system rows as they were.
void OnlinePage::ShowOnlineValues(const OnlineStatus& s) {
    lastShown_ = s;
    ShownValues now = shownNow(s);
    if (!shown_ || *shown_ != now) {
        if (s.system) {
            showSupplies(s);
            showModem(*s.system);
        }
        showNetwork(s);
        if (s.system) showRemote(*s.system);
        shown_ = std::move(now);
    }
    if (s.system) showPartitions(*s.system);
    showTroubles(s);
    showTimers(s);
}

// Works from events for alarms and tags, so it must run once per poll: passing the same events
// twice would add the lines and sound the beeps again.
void OnlinePage::RecordOnlineStatus(const OnlineStatus& s, const OnlineEvents& events, const QString& cellInfoText) {
    if (!cellInfoText.isEmpty()) AppendNetMonitor(cellInfoText);
    if (s.system) showService(*s.system);
    showAlarms(s, events);
    showNfcTag(events);
}

// Needs the system part to be present; ShowOnlineValues checks that before calling.
void OnlinePage::showSupplies(const OnlineStatus& o) {
    const SystemStatus& s = *o.system;
    online_status->setValue(0, volts(s.dcSupplyMv()));
    // The bit means mains is missing, so the texts are swapped compared with the other rows: a set
    // bit gives 186, a clear one 185.
    online_status->setValue(1, Ids((s.panelBits() & PanelBit::AcMissing) ? 186 : 185));
    online_status->setValue(2, QLocale().toString(double(s.analogValue()), 'f', 1));
    online_status->setValue(3, ClockText(s));
    online_status->setValue(4, volts(s.sensorSupplyMv()));
    online_status->setValue(5, volts(s.modemSupplyMv()));
}

void OnlinePage::showModem(const SystemStatus& s) {
    modem_stat->setValue(0, ModemStatusText(s.modemBits()));
    // The name is the panel's bytes: shown as text, never as markup.
    modem_stat->setValue(1, QString::fromLatin1(s.operatorName()));
    modem_stat->setValue(2, SignalText(s));
    modem_stat->setValue(3, Ids((s.modemActivity() & ModemActivityBit::GprsUp) ? 185 : 186));
    const int bars = SignalBars(s.csq());
    // Five bars paint blue and one bar paints red; the colour is worked out from the same count
    // that sets the length.
    setBar(netlevel, bars, barColour(bars, QColor(Qt::blue)));
    modem_stat->setValue(4, ModemActivityText(s));
    // The LTE text goes in front of the first handshake text, and either may be empty. Both
    // handshake texts are compared in shownNow, so a change in them repaints this row even when
    // the panel's bytes repeat.
    QString info1 = (s.uplinkBits() & UplinkBit::LteModem) ? Tr(QStringLiteral("MSG_online_lte_modem")) : QString();
    if (context.handshakeText1) info1 += context.handshakeText1();
    modem_stat->setValue(5, info1);
    modem_stat->setValue(6, context.handshakeText2 ? context.handshakeText2() : QString());
}

void OnlinePage::showNetwork(const OnlineStatus& o) {
    if (!o.network) return;
    const NetworkStatus& n = *o.network;
    // With this trouble bit set the network data is not shown: row 0 carries the message and rows
    // 1 to 9 are emptied. The early return keeps the code below from filling them again.
    if (o.system && (o.system->troubleFlags()[1] & 0x80)) {
        wifi_status->setValue(0, Ids(4));
        wifi_status->clearValues(1, 9);
        return;
    }
    wifi_status->setValue(0, IpAddressText(n.ipv4()));
    const int mode = n.wifiMode();
    // Modes 0 and 1 count as no signal even when the connected flag is set. Mode 2 has a text for
    // both outcomes, 357 when not connected and 359 when connected; other modes leave the status
    // row empty.
    if (!n.wifiConnected() || mode == 0 || mode == 1) {
        setBar(wifilevel, 0, QColor(Qt::green));
        wifi_status->setValue(1, mode == 2 ? Ids(357) : QString());
        wifi_status->setValue(3, QStringLiteral("0"));
    } else {
        // Limits the bar but not the number beside it: a level of 6 shows a full bar of 4 and the
        // text 6. A level of 1 turns the bar red.
        const int level = std::clamp(n.wifiLevel(), 0, 4);
        wifi_status->setValue(1, mode == 2 ? Ids(359) : QString());
        wifi_status->setValue(3, QString::number(n.wifiLevel()));
        setBar(wifilevel, level, barColour(level, QColor(Qt::green)));
    }
    const QString modeText = WifiModeText(mode);
    // A mode without a text leaves the row as it was instead of blanking it.
    if (!modeText.isEmpty()) wifi_status->setValue(2, modeText);
    wifi_status->setValue(4, MacText(n.wifiMac()));
    wifi_status->setValue(5, Ids(n.internetReachable() ? 185 : 186));
    wifi_status->setValue(6, Ids(n.lanPresent() ? 185 : 186));
    wifi_status->setValue(7, Ids(n.lanCableConnected() ? 185 : 186));
    wifi_status->setValue(8, MacText(n.lanMac()));
    // The version arrives as tenths: 23 is shown as v2.3, with the locale's decimal sign.
    wifi_status->setValue(9, QStringLiteral("v") + QLocale().toString(n.softwareVersion() / 10.0, 'f', 1));
}

namespace {
// Every poll shows the same states again: a style sheet set anew re-polishes the label.
void SetOnlineLabelSheet(QLabel* label, const QString& sheet) {
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}
} // namespace

void OnlinePage::setIndicator(QLabel* label, const QString& text, bool on) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (label->property("connected") != QVariant(on)) label->setProperty("connected", on);
    SetOnlineLabelSheet(label, on ? QStringLiteral("QLabel { color: #b00000; font-weight: bold; }") : QString());
}

// Texts come from RemoteConnectionTexts, while the images and highlights are decided from the
// status bits. The loop stops at the shorter of list and grid, and value() gives an empty string
// for a missing row, so a short list cannot index out of range.
void OnlinePage::showRemote(const SystemStatus& s) {
    const QStringList rows = RemoteConnectionTexts(s);
    for (int r = 0; r < rows.size() && r < remoteconnections->rows(); ++r) remoteconnections->setValue(r, rows[r]);
    setIndicator(connectedIndicator, Tr(QStringLiteral("CAP_online_ind_station")) + rows.value(3),
                 (s.remoteBits() & RemoteBit::Monitoring) != 0);
    remoteconnections->setImage(3, (s.remoteBits() & RemoteBit::Monitoring) ? StateImage::Active : StateImage::Normal);
    const bool mqtt = (s.uplinkBits() & UplinkBit::MqttConnected) != 0;
    setIndicator(mqttIndicator, QStringLiteral("MQTT: ") + rows.value(4), mqtt);
    remoteconnections->setImage(4, mqtt ? StateImage::Active : StateImage::Normal);
}

// Copies the panel's service state to the switch on every seventh poll. From a count of 0, six
// calls see 0 to 5 and return; the seventh sees 6, updates the switch and icon and starts over.
// ServiceSwitchMoved resets the count, giving the panel six polls to take up the user's change
// before the switch is set from its state again.
void OnlinePage::showService(const SystemStatus& s) {
    const bool refresh = serviceRefreshCount_ > 5;
    ++serviceRefreshCount_;
    if (!refresh) return;
    const bool on = (s.panelBits() & PanelBit::ServiceMode) != 0;
    const QSignalBlocker quiet(serwis);   // the panel's state, not the user's wish
    serwis->setChecked(on);
    serviceicon->setVisible(on);
    serviceRefreshCount_ = 0;
}

// Without a zoneName callback the name column is left untouched, while state and alarm memory are
// still painted.
void OnlinePage::showPartitions(const SystemStatus& s) {
    for (int p = 0; p < 4; ++p) {
        if (context.zoneName) strefa_online->setCell(p, 1, context.zoneName(p));
        strefa_online->setCell(p, 2, PartitionStateText(s, p));
        strefa_online->setCellImage(p, 3, s.partition(p).alarmMemory() ? StateImage::Active : StateImage::Normal);
    }
}

// Writes the alarm line before the script error, so both in one poll appear in that order. A
// script error needs the logic part of the same poll for its text; without it nothing is
// announced. The error goes to the alarm list as two lines, and its label form goes to this page
// and to the logic pages.
void OnlinePage::showAlarms(const OnlineStatus& s, const OnlineEvents& events) {
    if (events.alarm) {
        const AlarmPanelLine line =
            AlarmLine(*events.alarm, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), context.inputName);
        AppendAlarmLine(line.text, line.colour);
    }
    if (events.scriptError && s.logic) {
        if (context.errorBeep) context.errorBeep();
        const ScriptErrorLines lines = ScriptErrorAnnouncement(*s.logic);
        AppendAlarmLine(lines.text, AlarmColour::DarkRed);
        AppendAlarmLine(lines.line, AlarmColour::DarkRed);
        if (context.popUp) context.popUp(lines.text);
        logicmessage->setText(lines.label());
        if (context.logicMessage) context.logicMessage(lines.label());
    }
}

// Uses a separate cursor at the end of the document so each line can have its own colour, wherever
// the user has clicked.
void OnlinePage::AppendAlarmLine(const QString& text, const Rgb& colour) {
    QTextCursor c(alarm_panel->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setForeground(QColor(colour.red, colour.green, colour.blue));
    // A new block is started when there is already text; doing so on an empty document would leave
    // a blank first line.
    if (!alarm_panel->document()->isEmpty()) c.insertBlock();
    c.insertText(text, f);   // plain text: a name from the panel is never markup
    // Moves the view's own cursor to the end so the newest line scrolls into sight; a selection
    // the user had made is dropped.
    alarm_panel->setTextCursor(c);
    alarm_panel->ensureCursorVisible();
}

void OnlinePage::AppendNetMonitor(const QString& text) {
    // Line breaks inside the text make separate blocks, and each counts towards the line limit.
    net_monitor->appendPlainText(text);
}

// All three updates run before anything is filled, each into its own variable. Joining them with a
// short-circuit operator would skip later updates and leave their kept troubles behind the panel.
void OnlinePage::showTroubles(const OnlineStatus& s) {
    const bool panel = troubles_.UpdatePanelTroubles(s);
    const bool modem = troubles_.UpdateModemTroubles(s);
    const bool modules = troubles_.UpdateModuleTroubles(s);
    fillTroubleLists(panel, modem, modules);
}

void OnlinePage::fillTroubleLists(bool panel, bool modem, bool modules) {
    // The shared empty table gives the reference something that outlives the call when no module
    // names are set, as during construction.
    static const ModuleNames noNames;
    const ModuleNames& names = context.moduleNames ? *context.moduleNames : noNames;
    if (panel) setListItems(awariapcb, TroubleTexts(troubles_.panel(), names));
    if (modem) setListItems(awariemodem, TroubleTexts(troubles_.modem(), names));
    if (modules) setListItems(awarieexp, TroubleTexts(troubles_.modules(), names));
}

void OnlinePage::showTimers(const OnlineStatus& s) {
    // A poll without the auxiliary part leaves the four labels showing their last state.
    if (!s.auxiliary) return;
    for (int t = 0; t < 4; ++t) {
        const ImageText it = PanelTimerState(*s.auxiliary, t);
        QLabel* l = timerImages[size_t(t)];
        l->setText(QStringLiteral("T%1: %2").arg(t + 1).arg(it.text));
        SetOnlineLabelSheet(l, it.image == StateImage::Active ? QStringLiteral("QLabel { color: #b00000; font-weight: bold; }")
                                                              : QString());
    }
}

// A tag event without a text causes neither sound nor pop-up. AlreadyProgrammed takes the error
// sound and the other kinds the info sound; a missing error sound is not replaced by the info one.
void OnlinePage::showNfcTag(const OnlineEvents& events) {
    if (!events.nfcTag) return;
    const QString text = NfcTagEventText(*events.nfcTag);
    if (text.isEmpty()) return;
    if (events.nfcTag->kind == NfcTagEvent::Kind::AlreadyProgrammed) {
        if (context.errorBeep) context.errorBeep();
    } else if (context.infoBeep) {
        context.infoBeep();
    }
    if (context.popUp) context.popUp(text);
}

// Reads the widgets rather than a poll, so the report holds what the page last painted, in the
// language it was painted in.
void OnlinePage::FillReport(DiagnosticInputs& in) const {
    // The captions come from the main window; the grids and lists from this page.
    in.onlineStatus = online_status->text();
    in.modemStatus = modem_stat->text();
    in.wifiStatus = wifi_status->text();
    in.remoteConnections = remoteconnections->text();
    in.zoneGrid = strefa_online->text();
    // Skipping empty parts makes an empty alarm view give an empty list; a plain split would
    // return one empty string.
    in.alarmPanel = alarm_panel->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    in.panelTroubles = listItems(awariapcb);
    in.modemTroubles = listItems(awariemodem);
    in.moduleTroubles = listItems(awarieexp);
}

} // namespace kyr

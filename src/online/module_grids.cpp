/*
 * Builds a page of value grids, grouped in tabs by module family, and fills them from polled
 * status data. The constructor makes the widgets; a chooser only stores which module of a family
 * to show. The Show methods read that index, fetch the module's record and write the cells by row
 * number, and they return early when the record is absent, leaving the old cells. Element 10 of a
 * record tells whether the link is lost. Key fob events and NFC cards are handled apart from the
 * values, because they must be reported once and not on each poll.
 */
#include "online/module_grids.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

#include "image/diagnostic_report.h"
#include "image/texts.h"
#include "online/online_page.h"
#include "online/state_images.h"
#include "online/status_grid.h"
#include "protocol/online_texts.h"

namespace kyr {

namespace {

QString num(int v) { return QString::number(v); }
// The default locale decides the decimal sign, so 13.8 may read 13,8.
QString fixed(double v, int decimals) { return QLocale().toString(v, 'f', decimals); }
// Turns a zero-based start and a count into one-based names: range('I', 8, 8) gives "I9 - I16".
// The first arg call replaces both %1 marks with the letter, so the numbers land in %2 and %3.
QString range(char letter, int first, int count) {
    return QStringLiteral("%1%2 - %1%3").arg(QLatin1Char(letter)).arg(first + 1).arg(first + count);
}
// Serves as a marker too: ShowPowerSupplyStatus compares the first cell with it to see whether the
// grid is already blank.
QString blanks() { return QStringLiteral("     "); }

// The position of a caption id in the list is the row number that the Show methods pass to
// setValue and clearValues. Inserting a row therefore shifts each number behind it, and the
// methods that fill this grid must change with it.
StatusGrid* grid(QWidget* parent, const char* name, std::initializer_list<const char*> rows) {
    QStringList ids;
    for (const char* r : rows) ids << QString::fromLatin1(r);
    return new StatusGrid(QString::fromLatin1(name), ids, parent);
}

void linkCell(StatusGrid* g, bool linked) {
    g->setValue(0, Ids(linked ? 185 : 186), linked ? OnlineColour::Green() : OnlineColour::Red());
}

// Shared by grids whose tamper row differs, hence the row argument: 3 for the expanders and the
// NFC reader, 2 for the PLC gateway.
void tamperCell(StatusGrid* g, int row, const ModuleRecord& m) {
    if (m[17]) g->setValue(row, Ids(378), OnlineColour::Orange());
    else g->setValue(row, Ids(460), OnlineColour::Green());
}

// The fault texts of the expander grids are painted orange.
void faultCell(StatusGrid* g, int row, const ModuleRecord& m) {
    g->setValue(row, ModuleFaultText(m));
    // The colour goes on the table item after the text is set; the check covers a cell that has no
    // item.
    if (QTableWidgetItem* it = g->item(row, 1)) it->setForeground(OnlineColour::Orange());
}

// Tabs at the left with their captions drawn across, as on a tab at the top: a tab is as
// wide as its caption and one line high.
class AcrossTabStyle : public QProxyStyle {
public:
    // QWidget::setStyle does not take ownership, so the style is made a child of its owner and is
    // deleted with it.
    explicit AcrossTabStyle(QObject* owner) { setParent(owner); }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // For tabs at the side the base style returns a size meant for turned text, tall and
        // narrow. Swapping the two sides makes, for instance, 24 x 120 into 120 x 24.
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_TabBarTab) s.transpose();
        return s;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_TabBarTabLabel) {
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
                // The option is const, so a copy is changed. With the shape of a tab at the top
                // the base style draws the label without turning it, in the space that
                // sizeFromContents made wide enough.
                QStyleOptionTab across(*tab);
                across.shape = QTabBar::RoundedNorth;
                QProxyStyle::drawControl(element, &across, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

// Widgets are created tab by tab, and their captions are only noted with text ids on the way. The
// final retranslate fills them in and uses each grid without a null check, so it has to stay
// behind the last tab.
ModuleGridsPage::ModuleGridsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("modulegridspage"));
    auto* top = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("moduletabs"));
    // Ten module families do not fit side by side on a 1280-pixel screen: they stand one
    // below the other at the left, their captions whole and read across.
    tabs->setTabPosition(QTabWidget::West);
    tabs->tabBar()->setStyle(new AcrossTabStyle(tabs->tabBar()));
    tabs->tabBar()->setElideMode(Qt::ElideNone);
    tabs->tabBar()->setUsesScrollButtons(false);
    top->addWidget(tabs);

    auto addTab = [this](const QString& captionId) {
        auto* page = new QWidget(tabs);
        auto* l = new QVBoxLayout(page);
        // The tab starts with an empty caption. Its index is kept with the id, so moving or
        // removing tabs later would also mean updating tabCaptions_.
        tabCaptions_.emplace_back(tabs->addTab(page, QString()), captionId);
        return std::pair{page, l};
    };
    // Builds the list of modules for a tab. The variable passed as shown must be a member of the
    // page: the handler keeps a reference to it and writes to it long after this lambda has
    // returned.
    auto chooser = [this](QWidget* page, QVBoxLayout* l, const char* name, const char* captionId, int count, int& shown,
                          const QString& prefix) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(page);
        captions_.emplace_back(label, QString::fromLatin1(captionId));
        auto* c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < count; ++i) c->addItem(prefix + QString::number(i + 1));
        // Set before the handler is connected. Adding the first item already makes index 0
        // current, and a handler connected earlier would overwrite the stored choice with it.
        c->setCurrentIndex(shown);
        // Only the index is stored here; the grid takes on the newly chosen module when its Show
        // method next runs.
        connect(c, &QComboBox::currentIndexChanged, this, [&shown](int i) { shown = i; });
        row->addWidget(label);
        row->addWidget(c);
        row->addStretch(1);
        l->addLayout(row);
        return c;
    };
    auto rangeLabel = [](QWidget* page, QVBoxLayout* l, const char* name) {
        auto* label = new QLabel(page);
        label->setObjectName(QString::fromLatin1(name));
        l->addWidget(label);
        return label;
    };

    // A section below the tab's choice: the grid and its labels, movable as a whole.
    auto section = [this](QWidget* page, QVBoxLayout* l, ModuleGridSection which, int stretch = 0) {
        auto* w = new QWidget(page);
        w->setObjectName(QStringLiteral("modulegridsection%1").arg(int(which)));
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        l->addWidget(w, stretch);
        sections_[size_t(which)] = w;
        return std::pair{w, v};
    };

    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_panels"));
        // One choice serves both sections below, because the same four slots can hold a touch
        // panel or a zone keypad; ShowPanelStatus decides by the record which grid to fill.
        panelChoice = chooser(p, l, "panelChoice", "CAP_online_choose_panel", 4, shownPanel, QStringLiteral("QVD:"));
        {
            auto [s, v] = section(p, l, ModuleGridSection::TouchPanel);
            lcdonline = grid(s, "lcdonline", {"CAP_online_m_link", "CAP_online_m_sv", "CAP_online_m_i1", "CAP_online_m_i2",
                                              "CAP_online_m_supply", "CAP_online_m_tamper", "CAP_online_m_temperature"});
            v->addWidget(lcdonline);
            qvd4rangelabel = rangeLabel(s, v, "qvd4rangelabel");
        }
        {
            auto [s, v] = section(p, l, ModuleGridSection::ZoneKeypad);
            kby_status = grid(s, "kby_status", {"CAP_online_m_link", "CAP_online_m_sv", "CAP_online_m_tamper", "CAP_online_m_lqi_pct"});
            v->addWidget(kby_status);
        }
        l->addStretch(1);
    }
    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_input_expanders"));
        inputExpanderChoice = chooser(p, l, "inputExpanderChoice", "CAP_online_choose_module", 6, shownInputExpander,
                                      QStringLiteral("RIR8:"));
        auto [s, v] = section(p, l, ModuleGridSection::InputExpander);
        kmi1online = grid(s, "kmi1online", {"CAP_online_m_link", "CAP_online_m_software", "CAP_online_m_hardware",
                                            "CAP_online_m_tamper", "CAP_online_m_faults", "CAP_online_m_feed",
                                            "CAP_online_m_supply", "CAP_online_m_lqi"});
        v->addWidget(kmi1online);
        kminputrangelabel = rangeLabel(s, v, "kminputrangelabel");
        l->addStretch(1);
    }
    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_output_expanders"));
        outputExpanderChoice = chooser(p, l, "outputExpanderChoice", "CAP_online_choose_module", 4, shownOutputExpander,
                                       QStringLiteral("DUZ8:"));
        auto [s, v] = section(p, l, ModuleGridSection::OutputExpander);
        kmo1online = grid(s, "kmo1online", {"CAP_online_m_link", "CAP_online_m_software", "CAP_online_m_hardware",
                                            "CAP_online_m_tamper", "CAP_online_m_faults", "CAP_online_m_feed",
                                            "CAP_online_m_supply", "CAP_online_m_lqi"});
        v->addWidget(kmo1online);
        outputsrangelabel = rangeLabel(s, v, "outputsrangelabel");
        l->addStretch(1);
    }
    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_env"));
        envChoice = chooser(p, l, "envChoice", "CAP_online_choose_module", 8, shownEnvSensorModule, QStringLiteral("AIRS:"));
        auto [s, v] = section(p, l, ModuleGridSection::EnvSensor);
        envsensinfo = grid(s, "envsensinfo", {"CAP_online_m_link", "CAP_online_m_sv", "CAP_online_m_hv",
                                              "CAP_online_m_temp_kind", "CAP_online_m_temp_sensor",
                                              "CAP_online_m_humidity_sensor", "CAP_online_m_co2_sensor",
                                              "CAP_online_m_tvoc_sensor", "CAP_online_m_lqi_pct"});
        v->addWidget(envsensinfo);
        l->addStretch(1);
    }
    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_shutters"));
        shutterChoice = chooser(p, l, "shutterChoice", "CAP_online_choose_module", 4, shownShutterModule,
                                QStringLiteral("RAZIV8:"));
        auto [s, v] = section(p, l, ModuleGridSection::Shutter);
        vrbstatus = grid(s, "vrbstatus", {"CAP_online_m_link", "CAP_online_m_sv", "CAP_online_m_hv",
                                          "CAP_online_m_bus_supply", "CAP_online_m_local_supply",
                                          "CAP_online_m_mains", "CAP_online_m_lqi_pct"});
        v->addWidget(vrbstatus);
        l->addStretch(1);
    }
    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_lights"));
        lightChoice = chooser(p, l, "lightChoice", "CAP_online_choose_module", 2, shownLightModule,
                              QStringLiteral("KM-LIGHT16-ZN:"));
        auto [s, v] = section(p, l, ModuleGridSection::Light);
        fotix_status = grid(s, "fotix_status", {"CAP_online_m_link", "CAP_online_m_sv", "CAP_online_m_hv",
                                                "CAP_online_m_bus_supply", "CAP_online_m_local_supply",
                                                "CAP_online_m_mains", "CAP_online_m_lqi_pct"});
        v->addWidget(fotix_status);
        FotixOutputRange = rangeLabel(s, v, "FotixOutputRange");
        Fotixinputrange = rangeLabel(s, v, "Fotixinputrange");
        l->addStretch(1);
    }
    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_nfc"));
        nfcChoice = chooser(p, l, "nfcChoice", "CAP_online_choose_module", 4, shownNfcReader, QStringLiteral("KBZ:"));
        // This section and the PLC one take the spare height through their stretch of 1, so their
        // lists grow with the window; the other tabs end in an empty stretch.
        auto [s, v] = section(p, l, ModuleGridSection::Nfc, 1);
        NFConline = grid(s, "NFConline", {"CAP_online_m_link", "CAP_online_m_software", "CAP_online_m_hardware",
                                          "CAP_online_m_tamper", "CAP_online_m_uzas", "CAP_online_m_in1",
                                          "CAP_online_m_in2", "CAP_online_m_button", "CAP_online_m_relay",
                                          "CAP_online_m_lqi"});
        v->addWidget(NFConline);
        auto* cards = new QLabel(s);
        captions_.emplace_back(cards, QStringLiteral("CAP_online_nfc_cards"));
        v->addWidget(cards);
        nfcCodesList = new QPlainTextEdit(s);
        nfcCodesList->setObjectName(QStringLiteral("nfcCodesList"));
        nfcCodesList->setReadOnly(true);
        // Past this limit the oldest lines are dropped, so a long session does not grow the list
        // without end.
        nfcCodesList->setMaximumBlockCount(OnlineMemoLineLimit);
        v->addWidget(nfcCodesList, 1);
    }
    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_radio"));
        {
            auto [s, v] = section(p, l, ModuleGridSection::Keyfob);
            xk4stat = grid(s, "xk4stat", {"CAP_online_m_link", "CAP_online_m_hv_upper", "CAP_online_m_sv_upper",
                                          "CAP_online_m_uzas", "CAP_online_m_keyfob", "CAP_online_m_battery",
                                          "CAP_online_m_o1", "CAP_online_m_o2", "CAP_online_m_o3", "CAP_online_m_o4",
                                          "CAP_online_m_lqi"});
            v->addWidget(xk4stat);
            auto* row = new QHBoxLayout;
            const char* names[4] = {"guzika", "guzikb", "guzikc", "guzikd"};
            for (int k = 0; k < 4; ++k) {
                auto* b = new QLabel(QString(QChar('A' + k)), s);
                b->setObjectName(QString::fromLatin1(names[k]));
                b->setAlignment(Qt::AlignCenter);
                b->setFixedSize(28, 28);
                // The same text as ShowKeyfobValues uses for a released button; a poll with no
                // button pressed then finds nothing to change.
                b->setStyleSheet(QStringLiteral("QLabel { background: blue; color: white; border-radius: 14px; }"));
                keyfobButtons[size_t(k)] = b;
                row->addWidget(b);
            }
            row->addStretch(1);
            v->addLayout(row);
        }
        {
            auto [s, v] = section(p, l, ModuleGridSection::OldRadio);
            qhstat = grid(s, "qhstat", {"CAP_online_m_link", "CAP_online_m_software"});
            v->addWidget(qhstat);
        }
        l->addStretch(1);
    }
    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_power"));
        auto [s, v] = section(p, l, ModuleGridSection::PowerSupply);
        rodera = grid(s, "rodera", {"CAP_online_psu_ac", "CAP_online_psu_uout", "CAP_online_psu_iout",
                                    "CAP_online_psu_ubat", "CAP_online_psu_ibat", "CAP_online_psu_qbat",
                                    "CAP_online_psu_tpcb", "CAP_online_psu_state", "CAP_online_m_lqi"});
        v->addWidget(rodera);
        l->addStretch(1);
    }
    {
        auto [p, l] = addTab(QStringLiteral("CAP_online_tab_plc"));
        auto [s, v] = section(p, l, ModuleGridSection::Plc, 1);
        plcgateway = grid(s, "plcgateway", {"CAP_online_m_link", "CAP_online_m_sv_upper", "CAP_online_m_tamper",
                                            "CAP_online_m_learn", "CAP_online_m_lqi"});
        v->addWidget(plcgateway);
        learn_node = new QPushButton(s);
        learn_node->setObjectName(QStringLiteral("learn_node"));
        learn_node->setText(Ids(523));
        // Shows the gateway's learn mode here; the PLC page switches it.
        learn_node->setEnabled(false);
        auto* row = new QHBoxLayout;
        row->addWidget(learn_node);
        row->addStretch(1);
        v->addLayout(row);
        // The eight rows have to cover PlcGatewayStatus::NodeCount, since ShowPlcStatus walks that
        // many nodes and uses their items directly.
        plcgrid = new TableGrid(QStringLiteral("plcgrid"), 8,
                                {QStringLiteral("CAP_online_plc_id"), QStringLiteral("CAP_online_m_sv_upper"),
                                 QStringLiteral("CAP_online_plc_mac"), QStringLiteral("CAP_online_plc_output"),
                                 QStringLiteral("CAP_online_plc_uout"), QStringLiteral("CAP_online_plc_iout"),
                                 QStringLiteral("CAP_online_plc_pout"), QStringLiteral("CAP_online_plc_input"),
                                 QStringLiteral("CAP_online_plc_local"), QStringLiteral("CAP_online_plc_ber")},
                                s);
        for (int i = 0; i < 8; ++i) {
            plcgrid->setCell(i, 0, num(i + 1));
            // The empty text comes first, because item(i, 8) is dereferenced right after. Column 8
            // is the check box column: ShowPlcStatus skips it when it writes the texts and sets
            // its boxes separately.
            plcgrid->setCell(i, 8, QString());
            plcgrid->item(i, 8)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            plcgrid->item(i, 8)->setCheckState(Qt::Unchecked);
        }
        plcgrid->setColumnWidth(2, plcgrid->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00:00:00")) + 16);
        v->addWidget(plcgrid, 1);
    }
    retranslate();
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &ModuleGridsPage::retranslate);
}

// Turns a module slot into a tab and a place in its chooser. Slot 16 falls in the family that
// starts at 14 with 4 modules, so the output expander choice goes to index 2 and its tab comes to
// the front. A slot outside the listed ranges, such as 5, changes nothing.
void ModuleGridsPage::FollowModule(int slot) {
    struct Family {
        int first, count;
        QComboBox* choice;
    };
    // These starts and counts have to agree with the ModuleSlot constants used by the Show methods
    // and with the number of items given to each chooser.
    const Family families[] = {{0, 4, panelChoice},   {8, 6, inputExpanderChoice}, {14, 4, outputExpanderChoice},
                               {18, 8, envChoice},    {26, 2, lightChoice},        {28, 4, shutterChoice},
                               {32, 4, nfcChoice}};
    for (const Family& f : families) {
        if (!f.choice || slot < f.first || slot >= f.first + f.count) continue;
        f.choice->setCurrentIndex(slot - f.first);   // the list sets the shown index
        // The chooser's parent is the tab page itself, as passed in by the constructor; a chooser
        // moved into a nested widget would break this.
        if (tabs && f.choice->parentWidget()) tabs->setCurrentWidget(f.choice->parentWidget());
        return;
    }
}

void ModuleGridsPage::retranslate() {
    for (auto& [w, id] : captions_) {
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Tr(id));
    }
    for (auto& [index, id] : tabCaptions_) tabs->setTabText(index, Tr(id));
    // A new grid must be added to this list, or its captions keep the old language.
    for (StatusGrid* g : {lcdonline, kby_status, xk4stat, rodera, plcgateway, kmo1online, kmi1online, envsensinfo, NFConline,
                          vrbstatus, fotix_status, qhstat})
        g->retranslate();
    plcgrid->retranslate();
    // Chosen by the remembered mode, so a language change during learning does not put the wrong
    // text on the button.
    learn_node->setText(Ids(plcLearnMode_ ? 522 : 523));
}

// Gives the record behind a chooser, or null when there is nothing to show: no selection (index
// -1), no record, or a first element other than 1. Callers return on null, and the grid keeps its
// last values.
const ModuleRecord* ModuleGridsPage::shownSlot(const OnlineStatus& s, int first, int index) const {
    if (index < 0) return nullptr;
    const ModuleRecord* m = s.Module(first + index);
    return m && (*m)[0] == 1 ? m : nullptr;
}

// Fills the shutter and light grids, which have the same seven rows in the same order. The two
// differ in the mains row: the light grid colours it, green for present and yellow for absent, and
// the shutter grid passes no colour. Without a link the rows after the first are cleared, so old
// readings do not look current.
void ModuleGridsPage::showBusModule(StatusGrid* g, const ModuleRecord& m, bool lightModule) {
    if (m[10]) {
        linkCell(g, false);
        g->clearValues(1, 6);
        return;
    }
    linkCell(g, true);
    g->setValue(1, VersionText(m[8]));
    g->setValue(2, VersionText(m[9]));
    g->setValue(3, TenthsText(m[26]));
    g->setValue(4, TenthsText(m[27]));
    const bool mains = m[22] != 0;
    if (lightModule) g->setValue(5, Ids(mains ? 185 : 186), mains ? OnlineColour::Green() : OnlineColour::Yellow());
    else g->setValue(5, Ids(mains ? 185 : 186));
    g->setValue(6, num(m[11]));
}

void ModuleGridsPage::ShowShutterStatus(const OnlineStatus& s) {
    if (const ModuleRecord* m = shownSlot(s, ModuleSlot::ShutterModule0, shownShutterModule)) showBusModule(vrbstatus, *m, false);
}

void ModuleGridsPage::ShowLightStatus(const OnlineStatus& s) {
    const ModuleRecord* m = shownSlot(s, ModuleSlot::LightModule0, shownLightModule);
    if (!m) return;
    showBusModule(fotix_status, *m, true);
    // showBusModule has already marked the lost link; the two range labels keep their last text
    // then.
    if ((*m)[10]) return;
    FotixOutputRange->setText(range('O', (*m)[7], (*m)[6]));
    Fotixinputrange->setText(range('I', (*m)[5], (*m)[4]));
}

void ModuleGridsPage::ShowKeyfobStatus(const OnlineStatus& s, const OnlineEvents& events) {
    ShowKeyfobValues(s);
    AnnounceKeyfobEvent(s, events);
}

// Writes the values that may be repeated on each poll. Rows 1 and 2, the versions, are not filled
// here but by ShowRadioModuleVersions.
void ModuleGridsPage::ShowKeyfobValues(const OnlineStatus& s) {
    const ModuleRecord* m = s.Module(ModuleSlot::KeyfobReceiver);
    if (!m || !s.keyfob) return;
    if ((*m)[10]) {
        xk4stat->setValue(0, Ids(186));
        xk4stat->clearValues(1, 9);
        return;
    }
    const KeyfobReceiverStatus& k = *s.keyfob;
    xk4stat->setValue(0, k.programming() ? Ids(21) : Ids(185));
    xk4stat->setValue(4, num(k.lastKeyfob()));
    // While the number is 0 there is no key fob to report on, and the battery row is left as it
    // is.
    if (k.lastKeyfob() != 0) xk4stat->setValue(5, KeyfobBatteryText(k));
    for (int o = 0; o < 4; ++o) xk4stat->setValue(6 + o, Ids(k.outputOn(o) ? 628 : 627));
    xk4stat->setValue(10, num((*m)[11]));
    xk4stat->setValue(3, KeyfobSupplyText(k));
    // A style sheet set again re-polishes the label even when it is the same: only a change.
    for (int b = 0; b < 4; ++b) {
        QLabel* button = keyfobButtons[size_t(b)];
        const QString sheet = k.buttonPressed(b) ? QStringLiteral("QLabel { background: red; color: white; border-radius: 14px; }")
                                                 : QStringLiteral("QLabel { background: blue; color: white; border-radius: 14px; }");
        if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
    }
}

void ModuleGridsPage::AnnounceKeyfobEvent(const OnlineStatus& s, const OnlineEvents& events) {
    // An event is announced once, when the receiver reports it, not on every poll after;
    // a receiver without its link announces nothing.
    const ModuleRecord* m = s.Module(ModuleSlot::KeyfobReceiver);
    if (!m || !s.keyfob || (*m)[10] || !events.keyfobEvent) return;
    const QString text = KeyfobEventText(*events.keyfobEvent);
    if (text.isEmpty()) return;
    if (context.infoBeep) context.infoBeep();
    if (context.showThreadMessage) context.showThreadMessage(text);
}

void ModuleGridsPage::ShowPowerSupplyStatus(const OnlineStatus& s) {
    const ModuleRecord* m = s.Module(ModuleSlot::PowerSupply);
    if (!m || !s.powerSupply) return;
    if ((*m)[10]) {
        // The blank text in row 0 tells that rows 0 to 7 were already blanked, which spares eight
        // writes on each poll without a link. A linked poll writes another text there, so the next
        // loss blanks the rows again.
        if (rodera->value(0) != blanks())
            for (int r = 0; r <= 7; ++r) rodera->setValue(r, blanks());
        return;
    }
    const PowerSupplyStatus& p = *s.powerSupply;
    rodera->setValue(0, Ids(p.acPresent() ? 185 : 186));
    // Dividing by 1000.0 and not 1000 keeps the fraction: 13800 mV becomes 13.8 and, one line
    // below, 450 mA becomes 0.45 with two decimals.
    rodera->setValue(1, fixed(p.outputMv() / 1000.0, 1));
    rodera->setValue(2, fixed(p.outputMa() / 1000.0, 2));
    rodera->setValue(3, fixed(p.batteryMv() / 1000.0, 1));
    rodera->setValue(4, fixed(p.batteryMa() / 1000.0, 1));
    rodera->setValue(5, fixed(p.batteryChargeMah() / 1000.0, 1));
    rodera->setValue(6, num(p.boardTemperature()));
    rodera->setValue(7, PowerSupplyStateText(p.stateCode()));
    rodera->setValue(8, num((*m)[11]));
}

// Fills one of two grids for the panel in the given slot, which is taken as passed and not
// compared with the chooser. Element 8 equal to ZoneKeypadVersion selects the keypad grid, and
// other values the touch panel grid; the grid not selected is left untouched.
void ModuleGridsPage::ShowPanelStatus(const OnlineStatus& s, int slot) {
    if (slot < 0 || slot > 3 || !s.touchPanels) return;
    const ModuleRecord* m = s.Module(slot);
    if (!m) return;
    const TouchPanelStatus& t = (*s.touchPanels)[size_t(slot)];
    const bool linked = (*m)[10] == 0;
    if ((*m)[8] == ZoneKeypadVersion) {
        kby_status->setValue(0, Ids(linked ? 185 : 186));
        if (!linked) {
            kby_status->clearValues(1, 3);
            return;
        }
        kby_status->setValue(1, VersionText((*m)[9]));
        kby_status->setValue(2, Ids(t.tamperOpen() ? 378 : 367));
        kby_status->setValue(3, num((*m)[11]));
        return;
    }
    lcdonline->setValue(0, Ids(linked ? 185 : 186));
    if (!linked) {
        lcdonline->clearValues(1, 6);
        return;
    }
    lcdonline->setValue(1, VersionText((*m)[9]));
    lcdonline->setValue(2, TouchPanelLineText(t.lineI1()));
    lcdonline->setValue(3, TouchPanelLineText(t.lineI2()));
    lcdonline->setValue(4, fixed(t.supplyMv() / 1000.0, 1));
    if (t.tamperOpen()) lcdonline->setValue(5, Ids(378), OnlineColour::Orange());
    else lcdonline->setValue(5, Ids(367), OnlineColour::Green());
    lcdonline->setValue(6, num((*m)[11]));
    qvd4rangelabel->setText(range('I', (*m)[5], (*m)[4]));
}

void ModuleGridsPage::ShowPlcStatus(const OnlineStatus& s) {
    const ModuleRecord* m = s.Module(ModuleSlot::PowerlineHub);
    if (!m || !s.plc) return;
    if ((*m)[10] == 1) {
        plcgateway->setValue(0, Ids(186));
        // Makes the next linked poll load the check boxes again from the nodes.
        plcNodesShown_ = false;
        return;
    }
    const PlcGatewayStatus& g = *s.plc;
    // The check boxes are loaded once per link and not on each poll, because the user can tick
    // them and a later poll would undo that.
    if (!plcNodesShown_) {
        for (int i = 0; i < PlcGatewayStatus::NodeCount; ++i)
            plcgrid->item(i, 8)->setCheckState(g.node(i).localControl() ? Qt::Checked : Qt::Unchecked);
        plcNodesShown_ = true;
    }
    plcgateway->setValue(0, Ids(185));
    const bool learn = g.learnMode();
    // Compares with the last mode, so the button's text is set only on a change; the new mode is
    // then stored, also for retranslate.
    if (learn != plcLearnMode_) learn_node->setText(Ids(learn ? 522 : 523));
    plcLearnMode_ = learn;
    plcgateway->setValue(1, VersionText(g.version()));
    tamperCell(plcgateway, 2, *m);
    plcgateway->setValue(3, Ids(learn ? 461 : 183));
    plcgateway->setValue(4, num((*m)[11]));
    for (int i = 0; i < PlcGatewayStatus::NodeCount; ++i) {
        const IoNodeStatus d = g.node(i);
        const PlcNodeCells cells = PlcNodeRowCells(d);
        for (int c = 1; c <= 9; ++c)
            if (c != 8) plcgrid->setCell(i, c, cells.text[size_t(c)]);
        plcgrid->setCellImage(i, 3, cells.output);
        plcgrid->setCellImage(i, 7, cells.input);
        if (d.empty()) continue;
        // A lost link outranks a warning: a node with both is red. The invalid QColor at the end
        // means no special colour.
        const QColor row = !d.linked() ? OnlineColour::Red() : d.warning() ? OnlineColour::Yellow() : QColor();
        plcgrid->setCell(i, 0, num(i + 1), row);
    }
}

// The fault row is written with and without a link, while the version and tamper rows are cleared
// when the link is lost.
void ModuleGridsPage::ShowExpanderOutputs(const OnlineStatus& s) {
    const ModuleRecord* mp = shownSlot(s, ModuleSlot::OutputExpander0, shownOutputExpander);
    if (!mp) return;
    const ModuleRecord& m = *mp;
    if (m[10]) {
        linkCell(kmo1online, false);
        kmo1online->clearValues(1, 3);
        faultCell(kmo1online, 4, m);
    } else {
        linkCell(kmo1online, true);
        kmo1online->setValue(1, VersionText(m[8]));
        kmo1online->setValue(2, VersionText(m[9]));
        tamperCell(kmo1online, 3, m);
        faultCell(kmo1online, 4, m);
        kmo1online->setValue(5, m[13] ? QStringLiteral("RODEra2012") : Tr(QStringLiteral("CAP_online_fed_by_panel")));
        // A zero here is shown as dashes and not as a reading of zero.
        kmo1online->setValue(6, m[26] == 0 ? QStringLiteral("---") : TenthsText(m[26]));
        kmo1online->setValue(7, num(m[11]));
        outputsrangelabel->setText(range('O', m[7], m[6]));
    }
}

void ModuleGridsPage::ShowExpanderInputs(const OnlineStatus& s) {
    const ModuleRecord* mp = shownSlot(s, ModuleSlot::InputExpander0, shownInputExpander);
    if (!mp) return;
    const ModuleRecord& m = *mp;
    // Written before the link test, so the versions stay on show when the link is lost;
    // ShowExpanderOutputs clears them instead.
    kmi1online->setValue(1, VersionText(m[8]));
    kmi1online->setValue(2, VersionText(m[9]));
    if (m[10]) {
        linkCell(kmi1online, false);
        kmi1online->setValue(3, QString());
        kmi1online->setValue(5, QString());
        faultCell(kmi1online, 4, m);
        return;
    }
    linkCell(kmi1online, true);
    tamperCell(kmi1online, 3, m);
    faultCell(kmi1online, 4, m);
    kmi1online->setValue(5, m[13] ? QStringLiteral("RODEra2012") : Tr(QStringLiteral("CAP_online_fed_by_panel")));
    kmi1online->setValue(6, TenthsText(m[26]));
    kmi1online->setValue(7, num(m[11]));
    kminputrangelabel->setText(range('I', m[5], m[4]));
}

void ModuleGridsPage::ShowEnvSensorStatus(const OnlineStatus& s) {
    const ModuleRecord* mp = shownSlot(s, ModuleSlot::AirSensor0, shownEnvSensorModule);
    if (!mp) return;
    const ModuleRecord& m = *mp;
    envsensinfo->setValue(1, VersionText(m[8]));
    envsensinfo->setValue(2, VersionText(m[9]));
    if (m[10]) {
        linkCell(envsensinfo, false);
        // Starts at row 3 to keep the two versions just written.
        envsensinfo->clearValues(3, 8);
        return;
    }
    linkCell(envsensinfo, true);
    const QStringList rows = EnvModuleRows(m[27]);
    // The texts go to rows 3 to 7. The bound of 5 keeps a longer list away from row 8, which is
    // written next.
    for (int r = 0; r < rows.size() && r < 5; ++r) envsensinfo->setValue(3 + r, rows[r]);
    envsensinfo->setValue(8, num(m[11]));
}

// Both modules are skipped unless present and linked, so a lost link changes nothing here; for the
// key fob receiver ShowKeyfobValues clears the cells.
void ModuleGridsPage::ShowRadioModuleVersions(const OnlineStatus& s) {
    if (const ModuleRecord* m = s.Module(ModuleSlot::OldRadio); m && (*m)[0] && !(*m)[10])
        qhstat->setValue(1, VersionText((*m)[8]));
    if (const ModuleRecord* m = s.Module(ModuleSlot::KeyfobReceiver); m && (*m)[0] && !(*m)[10]) {
        // This grid lists CAP_online_m_hv_upper before CAP_online_m_sv_upper, so the two elements
        // go in crossed order compared with the other grids: 8 to row 2 and 9 to row 1.
        xk4stat->setValue(2, VersionText((*m)[8]));
        xk4stat->setValue(1, VersionText((*m)[9]));
    }
}

void ModuleGridsPage::ShowNfcStatus(const OnlineStatus& s, const OnlineEvents& events) {
    ShowNfcValues(s);
    ListNfcCard(events);
}

void ModuleGridsPage::ShowNfcValues(const OnlineStatus& s) {
    if (const ModuleRecord* mp = shownSlot(s, ModuleSlot::NfcReader0, shownNfcReader)) {
        const ModuleRecord& m = *mp;
        if (m[10]) {
            linkCell(NFConline, false);
            NFConline->clearValues(1, 9);
        } else {
            linkCell(NFConline, true);
            NFConline->setValue(1, VersionText(m[8]));
            NFConline->setValue(2, VersionText(m[9]));
            tamperCell(NFConline, 3, m);
            NFConline->setValue(4, TenthsText(m[26]));
            // The four low bits of element 27 go to rows 5 to 8, bit 0 first. A value of 9 gives
            // 1, 0, 0, 1, and the last of them, bit 3, is green while set.
            for (int b = 0; b < 4; ++b) {
                const bool on = (m[27] >> b) & 1;
                NFConline->setValue(5 + b, on ? QStringLiteral("1") : QStringLiteral("0"),
                                    b == 3 && on ? OnlineColour::Green() : QColor());
            }
            NFConline->setValue(9, num(m[11]));
        }
    }
}

// The time passed along is this computer's clock at the moment of listing.
void ModuleGridsPage::ListNfcCard(const OnlineEvents& events) {
    // A card is listed once when it is read, not again on every poll that still carries it.
    if (events.nfcCard)
        nfcCodesList->appendPlainText(NfcCardLine(*events.nfcCard, QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
}

// Copies the texts the grids hold now, so the report matches the last values displayed. These four
// grids belong to modules with one fixed slot, which need no chooser.
void ModuleGridsPage::FillReport(DiagnosticInputs& in) const {
    in.moduleGrids[ModuleSlot::KeyfobReceiver] = xk4stat->text();
    in.moduleGrids[ModuleSlot::PowerSupply] = rodera->text();
    in.moduleGrids[ModuleSlot::OldRadio] = qhstat->text();
    in.moduleGrids[ModuleSlot::PowerlineHub] = plcgateway->text();
}

} // namespace kyr

/*
 * Builds the tab for a powerline gateway and its nodes: a small grid of gateway values, a grid
 * with one row per node, command buttons and a colour legend. Incoming status goes through two
 * steps: TakePlcStatus keeps a copy and marks what changed, and PaintPlcStatus later writes the
 * marked parts into the grids, so several statuses can be taken before one paint. In the other
 * direction, the buttons build IoArgs, which pass through queueIo and its gateway check into the
 * command sink. The local-control boxes are shared between the user, the gateway's reports and the
 * settings last sent, and plcNodeFlagsLoaded_ decides whether the next linked status may overwrite
 * them.
 */
#include "pages/modules/plc_gateway_tab.h"

#include <utility>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/module_tab_records.h"
#include "image/texts.h"
#include "online/state_images.h"
#include "pages/modules/modules_page.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "widgets/grid_kit.h"
#include "widgets/page_kit.h"
#include "widgets/page_site.h"

namespace kyr {

namespace {

// Window has no fixed colour: it leaves the switch and takes the palette base of w, so such cells
// look like an ordinary field of that widget.
QColor plcColour(PlcCellColour c, const QWidget* w) {
    switch (c) {
    case PlcCellColour::Grey: return QColor(128, 128, 128);
    case PlcCellColour::Red: return QColor(255, 0, 0);
    case PlcCellColour::Yellow: return QColor(255, 255, 0);
    case PlcCellColour::Window: break;
    }
    return w->palette().color(QPalette::Base);
}

QLabel* plcSwatch(PlcCellColour c, const QWidget* w) {
    auto* s = new QLabel;
    s->setFixedSize(16, 16);
    s->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;").arg(plcColour(c, w).name()));
    return s;
}

void plcImage(kit::KitGrid* g, int row, int column, StateImage image) {
    if (QTableWidgetItem* it = g->item(row, column)) it->setData(Qt::DecorationRole, StateImageIcon(image));
}

} // namespace

// The page is the QObject parent, so the tab lives as long as the page and is deleted with it. The
// page's tab areas must exist before this runs, because build() fills one of them at once.
PlcGatewayTab::PlcGatewayTab(Feedback& feedback, ModulesPage& page) : QObject(&page), feedback_(feedback) {
    captions_ = new kit::Captions(this);
    build(page.tabArea(TabPowerlineHub));
}

void PlcGatewayTab::build(QWidget* area) {
    // The gateway: captions in column 0, values in column 1.
    c_.plcgateway = new kit::KitGrid(plc_gateway_grid::Rows, 2, 0, 1);
    c_.plcgateway->setObjectName(QStringLiteral("plcgateway"));
    c_.plcgateway->horizontalHeader()->hide();
    c_.plcgateway->verticalHeader()->hide();
    const char* gatewayRows[plc_gateway_grid::Rows] = {"CAP_online_m_link", "CAP_online_m_sv_upper", "CAP_online_m_tamper",
                                                       "CAP_online_m_learn", "CAP_online_m_lqi"};
    for (int r = 0; r < plc_gateway_grid::Rows; ++r) {
        c_.plcgateway->setFixedCell(r, 0, QString());
        captions_->cell(c_.plcgateway, r, 0, QString::fromLatin1(gatewayRows[r]));
        c_.plcgateway->setTextCell(r, 1);
        c_.plcgateway->setCellEditable(r, 1, false);
    }
    // Its height is fixed; its width follows the captions and values of the language.
    c_.plcgateway->fitToContents();
    c_.plcgateway->fitColumnToText(0, 80);
    c_.plcgateway->fitColumnToText(1, 110);
    c_.plcgateway->setWidthFollowsColumns(true);

    // The nodes: header row, ID column.
    c_.plcgrid = new kit::KitGrid(plc_grid::Rows, plc_grid::Columns, 1, 1);
    c_.plcgrid->setObjectName(QStringLiteral("plcgrid"));
    c_.plcgrid->horizontalHeader()->hide();
    c_.plcgrid->verticalHeader()->hide();
    const char* headers[plc_grid::Columns] = {"CAP_online_plc_id",   "CAP_online_m_sv_upper", "CAP_online_plc_mac",
                                    "CAP_online_plc_output", "CAP_online_plc_uout",  "CAP_online_plc_iout",
                                    "CAP_online_plc_pout", "CAP_online_plc_input",  "CAP_online_plc_local",
                                    "CAP_online_plc_ber"};
    for (int c = 0; c < plc_grid::Columns; ++c) {
        c_.plcgrid->setFixedCell(0, c, QString());
        captions_->cell(c_.plcgrid, 0, c, QString::fromLatin1(headers[c]));
        c_.plcgrid->fitColumnToText(c, 36);
    }
    // Row 0 holds the headers, so node numbers and row numbers agree: the ID column shows r
    // itself, while code that counts nodes from 0 writes to row n + 1.
    for (int r = 1; r < plc_grid::Rows; ++r) {
        c_.plcgrid->setFixedCell(r, plc_grid::Id, QString::number(r));
        for (int c = 1; c < plc_grid::Columns; ++c) {
            if (c == plc_grid::LocalControl) c_.plcgrid->setCheckCell(r, c, false);
            else c_.plcgrid->setTextCell(r, c);
        }
    }
    // The MAC column is sized from a sample address plus 16 pixels, since its header caption may
    // be narrower than the values that arrive later.
    c_.plcgrid->fitColumnToText(plc_grid::Mac, c_.plcgrid->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00:00:00")) + 16);
    c_.plcgrid->setSelectionMode(QAbstractItemView::SingleSelection);

    auto button = [this](const char* name, const char* key) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        if (key) captions_->text(b, QString::fromLatin1(key));
        return b;
    };
    c_.delIOmodule = button("delIOmodule", "IDS_PLC_DELETE_NODE");
    c_.deleteAllIOmodules = button("deleteAllIOmodules", "IDS_PLC_DELETE_ALL");
    c_.learn_node = button("learn_node", nullptr);
    // This caption depends on plcLearnMode_ and not on one fixed key, so the button gets no key
    // above and its text is set through a callback.
    captions_->custom([this] { setLearnCaption(); });
    c_.sendIO_settings = button("sendIO_settings", "IDS_PLC_SEND_SETTINGS");
    c_.nodeNumber = new QSpinBox;
    c_.nodeNumber->setObjectName(QStringLiteral("plcnodenumber"));
    c_.nodeNumber->setRange(1, PlcNodes);
    connect(c_.delIOmodule, &QPushButton::clicked, this, &PlcGatewayTab::delIOmoduleClick);
    connect(c_.deleteAllIOmodules, &QPushButton::clicked, this, &PlcGatewayTab::deleteAllIOmodulesClick);
    connect(c_.learn_node, &QPushButton::clicked, this, &PlcGatewayTab::learn_nodeClick);
    connect(c_.sendIO_settings, &QPushButton::clicked, this, &PlcGatewayTab::sendIO_settingsClick);

    auto* commands = new QGridLayout;
    commands->addWidget(c_.learn_node, 0, 0, 1, 2);
    commands->addWidget(c_.delIOmodule, 1, 0);
    commands->addWidget(c_.nodeNumber, 1, 1);
    commands->addWidget(c_.deleteAllIOmodules, 2, 0, 1, 2);
    commands->addWidget(c_.sendIO_settings, 3, 0, 1, 2);
    commands->setRowStretch(4, 1);

    auto* legend = new QHBoxLayout;
    const std::pair<PlcCellColour, const char*> keys[] = {{PlcCellColour::Grey, "IDS_PLC_LEGEND_EMPTY"},
                                                          {PlcCellColour::Red, "IDS_PLC_LEGEND_NO_LINK"},
                                                          {PlcCellColour::Yellow, "IDS_PLC_LEGEND_RETRANSMIT"}};
    for (const auto& [colour, key] : keys) {
        legend->addWidget(plcSwatch(colour, area));
        auto* text = new QLabel;
        captions_->text(text, QString::fromLatin1(key));
        legend->addWidget(text);
        legend->addSpacing(12);
    }
    legend->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(c_.plcgateway, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(commands);
    top->addStretch(1);
    // The area has to arrive with a QVBoxLayout already set; the three parts are appended to
    // whatever it holds.
    auto* v = qobject_cast<QVBoxLayout*>(area->layout());
    v->addLayout(top);
    v->addWidget(c_.plcgrid, 1);
    v->addLayout(legend);
    if (auto* page = qobject_cast<QBoxLayout*>(area->parentWidget() ? area->parentWidget()->layout() : nullptr))
        page->setStretchFactor(area, 100);
    // Colours and edit rights are derived from the still unfilled copy_ here, so the grid follows
    // the same rules before the first status as after it.
    applyCellRules();
}

void PlcGatewayTab::setLearnCaption() { c_.learn_node->setText(Ids(plcLearnMode_ ? 522 : 523)); }

// Derives colour and editability of the node cells from copy_, so it has to run after copy_
// changes. The learn-mode cell uses plcLearnMode_ instead, which TakePlcStatus brings into line
// with copy_. Header row and ID column are left out.
void PlcGatewayTab::applyCellRules() {
    kit::KitGrid* g = c_.plcgrid;
    for (int r = 1; r < plc_grid::Rows; ++r)
        for (int c = 1; c < plc_grid::Columns; ++c) {
            g->setCellColors(r, c, plcColour(PlcNodeCellColour(copy_, r, c), g));
            g->setCellEditable(r, c, PlcNodeCellEditable(copy_, r, c));
        }
    c_.plcgateway->setCellColors(plc_gateway_grid::LearnMode, 1,
                                 plcColour(PlcGatewayCellColour(plcLearnMode_, plc_gateway_grid::LearnMode, 1), g));
}

void PlcGatewayTab::ShowPlcStatus(const ModuleRecord& slot, const PlcGatewayStatus& status) {
    TakePlcStatus(slot, status);
    PaintPlcStatus();
}

// Stores a status for the next paint. Without a link copy_ stays as it was, so the node rows keep
// their last known values and only the link text changes. The boxes and the learn caption are
// updated here at once, not in the paint.
void PlcGatewayTab::TakePlcStatus(const ModuleRecord& slot, const PlcGatewayStatus& status) {
    if (slot[10] == 1) {
        // No link: the boxes take the nodes' states again once the link is back.
        plcNodeFlagsLoaded_ = false;
        unpaintedLinkLost_ = true;
        return;
    }
    // The newer status wins: lost then linked paints only the linked state. In the reverse order
    // both marks stay set, and the paint writes the values first and the lost link over them.
    unpaintedLinkLost_ = false;
    unpaintedLinked_ = true;
    copy_ = status;
    slotOfCopy_ = slot;
    // The boxes are filled from the gateway once, then left alone until the link drops or the
    // settings are reloaded. Filling them on every status would wipe out ticks the user has not
    // sent yet.
    if (!plcNodeFlagsLoaded_) {
        c_.plcgrid->closeEditor();
        const std::array<bool, PlcNodes> reported = PlcReportedLocalControl(copy_);
        for (int n = 0; n < PlcNodes; ++n) c_.plcgrid->setChecked(n + 1, plc_grid::LocalControl, reported[size_t(n)]);
        plcNodeFlagsLoaded_ = true;
    }
    const bool learn = copy_.learnMode();
    if (learn != plcLearnMode_) {
        plcLearnMode_ = learn;
        setLearnCaption();
    }
}

// Each mark is cleared as it is read, so a second call without a new status changes nothing.
void PlcGatewayTab::PaintPlcStatus() {
    kit::KitGrid* gw = c_.plcgateway;
    if (std::exchange(unpaintedLinked_, false)) {
        const ModuleRecord& slot = slotOfCopy_;
        kit::KitGrid* g = c_.plcgrid;
        g->closeEditor();
        gw->setCellText(plc_gateway_grid::Link, 1, Ids(185));
        gw->setCellText(plc_gateway_grid::Version, 1, VersionText(copy_.version()));
        const bool tamper = slot[17] != 0;
        gw->setCellText(plc_gateway_grid::Tamper, 1, Ids(tamper ? 378 : 460));
        gw->setCellColors(plc_gateway_grid::Tamper, 1, tamper ? QColor(255, 165, 0) : QColor(122, 180, 155));
        gw->setCellText(plc_gateway_grid::LearnMode, 1, Ids(copy_.learnMode() ? 461 : 183));
        gw->setCellText(plc_gateway_grid::Lqi, 1, QString::number(slot[11]));
        for (int n = 0; n < PlcNodes; ++n) {
            const PlcNodeCells cells = PlcNodeRowCells(copy_.node(n));
            // The local-control column is skipped because its boxes may hold unsent choices;
            // TakePlcStatus and PlcNodeFlagsToGUI fill them.
            for (int c = 1; c < plc_grid::Columns; ++c)
                if (c != plc_grid::LocalControl) g->setCellText(n + 1, c, cells.text[size_t(c)]);
            plcImage(g, n + 1, plc_grid::Output, cells.output);
            plcImage(g, n + 1, plc_grid::InputEvent, cells.input);
        }
        applyCellRules();
    }
    // Comes after the linked block on purpose, so that a link lost since the last linked status
    // replaces the link text written above.
    if (std::exchange(unpaintedLinkLost_, false)) gw->setCellText(plc_gateway_grid::Link, 1, Ids(186));
}

// Shows the settings last sent and then clears the loaded mark, so the next status with a link
// replaces them with what the gateway reports.
void PlcGatewayTab::PlcNodeFlagsToGUI() {
    const std::array<bool, PlcNodes> flags = PlcNodeSettingsFlags(nodeSettings_);
    for (int n = 0; n < PlcNodes; ++n) c_.plcgrid->setChecked(n + 1, plc_grid::LocalControl, flags[size_t(n)]);
    plcNodeFlagsLoaded_ = false;
    if (nodeFlagsReloaded) nodeFlagsReloaded();
}

// A missing sink, an unset gatewayPresent and one that answers false are all treated alike: beep,
// message, false.
bool PlcGatewayTab::gatewayReady() {
    // Without the gateway in the status nothing would answer: said so, nothing queued.
    if (sink_ && gatewayPresent && gatewayPresent()) return true;
    feedback_.errorBeep();
    feedback_.showStatus(TrId("IDS_PLC_ABSENT"));
    return false;
}

// The order matters: sink_ is dereferenced only after gatewayReady() has found it set. True means
// the command was queued, not that the gateway has carried it out.
bool PlcGatewayTab::queueIo(const IoArgs& args) {
    return gatewayReady() && QueueOrReport(*sink_, feedback_, CmdIoModule, 0, args);
}

void PlcGatewayTab::delIOmoduleClick() {
    IoArgs args{};
    if (!IoDeleteArgs(c_.nodeNumber->value(), args)) return;
    queueIo(args);
}

void PlcGatewayTab::deleteAllIOmodulesClick() {
    // The gateway is checked before the question, so nobody confirms a deletion that cannot be
    // sent. queueIo checks again, as the gateway may have gone while the question was open.
    if (!gatewayReady() || !feedback_.askQuestion(TrId("IDS_PLC_DELETE_ALL_QUESTION"))) return;
    IoArgs args{};
    IoDeleteArgs(255, args);
    queueIo(args);
}

// The mode itself is not switched here; plcLearnMode_ changes only when a status reports it. With
// learn mode reported off, two clicks before the next status both ask for on.
void PlcGatewayTab::learn_nodeClick() {
    setLearnCaption();
    // The opposite of what the gateway reported last.
    queueIo(IoLearnArgs(!plcLearnMode_));
}

void PlcGatewayTab::sendIO_settingsClick() {
    c_.plcgrid->closeEditor();
    std::array<bool, PlcNodes> local{};
    for (int n = 0; n < PlcNodes; ++n) local[size_t(n)] = c_.plcgrid->isChecked(n + 1, plc_grid::LocalControl);
    // Kept as sent: a reset of all settings shows them again.
    if (queueIo(IoSettingsArgs(local))) nodeSettings_ = PlcNodeSettingsOf(local);
}

// The returned tab belongs to the modules page, so the caller must not delete it. The codec step
// captures the bare pointer and must not run once the page is gone. gatewayPresent is not touched
// here, and commands are refused while it is unset.
PlcGatewayTab* InstallPlcGatewayTab(PageSite& site, ModulesPage& modules, CommandSink* sink) {
    auto* tab = new PlcGatewayTab(site.feedback, modules);
    tab->setCommandSink(sink);
    site.codecs.set(step::PlcNodeFlagsToGUI, [tab] { tab->PlcNodeFlagsToGUI(); });
    return tab;
}

} // namespace kyr

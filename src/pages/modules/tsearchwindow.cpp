/*
 * Works on two row lists, detected_ and allocated_, and redraws a grid from its list after a
 * change, so that grid row n shows element n - 1 of the list. ShowScanResults fills both from the
 * scan answer, the settings and the last status table. Adding and removing rows then changes
 * allocated_ alone; the module table is touched when savemodulesClick runs takeOver. A rescan
 * empties the lists and queues a command, and the window fills again when ShowScanResults is next
 * called. The collaborators arrive through attach, which has to come before a scan or a take-over
 * can do anything.
 */
#include "pages/modules/tsearchwindow.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "pages/modules/modules_page.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "protocol/online_texts.h"
#include "widgets/grid_kit.h"
#include "widgets/page_kit.h"

namespace kyr {

namespace {
// The values are column indices, and both grids agree up to ScanHv. The detected grid ends at
// ScanAdd (6) and the allocated one at ScanRemove (5), which is why the constructor asks for 7 and
// 6 columns; a new column changes those counts too.
enum ScanColumn { ScanNumber, ScanName, ScanBus, ScanSv, ScanHv, ScanStatusColumn, ScanAdd };
constexpr int ScanRemove = ScanStatusColumn;   // the allocated grid has no status column
// Used in both grids: for detected rows the settings do not hold, and for allocated rows just
// taken from the scan.
const QColor ScanNotConfigured(122, 180, 155);
const QColor ScanDuplicateColour(255, 127, 80);
const QColor ScanFaultColour(255, 165, 0);
const QColor ScanNoLinkColour(Qt::red);

// The grid starts with its caption row alone; showDetected and showAllocated set the row count
// later. The custom context menu policy is what makes the grid emit the signal that opens the
// menus.
kit::KitGrid* makeScanGrid(const char* name, int columns) {
    auto* g = new kit::KitGrid(1, columns, 1, 1);
    g->setObjectName(QString::fromLatin1(name));
    for (int c = 0; c < columns; ++c) g->setFixedCell(0, c, QString());
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    g->setColumnWidth(ScanNumber, 36);
    g->setColumnWidth(ScanName, 210);
    g->setColumnWidth(ScanBus, 90);
    g->setColumnWidth(ScanSv, 48);
    g->setColumnWidth(ScanHv, 48);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setMinimumWidth(560);
    return g;
}

// Equal names keep the order in which the scan or the table gave them. QString's operator<
// compares character codes, not the user's alphabet, so accented letters sort after plain Z.
void sortRowsByName(std::vector<Tsearchwindow::Row>& rows, const std::function<QString(const Tsearchwindow::Row&)>& name) {
    std::stable_sort(rows.begin(), rows.end(), [&name](const auto& a, const auto& b) { return name(a) < name(b); });
}
} // namespace

Tsearchwindow::Tsearchwindow(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_Tsearchwindow"), parent) {
    captions_ = new kit::Captions(this);
    c_.deviceslist = makeScanGrid("deviceslist", 7);
    c_.allocatedlist = makeScanGrid("allocatedlist", 6);
    // The empty first entry keeps the array in step with the column numbers: headers[ScanBus] is
    // headers[2], the bus caption.
    const char* headers[] = {"", "CAP_scan_name", "CAP_scan_bus", "CAP_scan_sv", "CAP_scan_hv"};
    for (kit::KitGrid* g : {c_.deviceslist, c_.allocatedlist})
        for (int col = ScanName; col <= ScanHv; ++col) captions_->cell(g, 0, col, QString::fromLatin1(headers[col]));
    captions_->cell(c_.deviceslist, 0, ScanStatusColumn, QStringLiteral("CAP_scan_status"));

    // A button click and a double click lead to the same call. The caption row and a module
    // already taken are turned away there, so a repeated signal adds nothing.
    connect(c_.deviceslist, &kit::KitGrid::buttonClicked, this, [this](int row, int) { AllocateModuleRow(row); });
    connect(c_.deviceslist, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { AllocateModuleRow(row); });
    connect(c_.allocatedlist, &kit::KitGrid::buttonClicked, this, [this](int row, int) { allocatedlistButtonClick(row); });

    c_.detectedMenu = new QMenu(this);
    QAction* takeAll = c_.detectedMenu->addAction(QString());
    takeAll->setObjectName(QStringLiteral("P1"));
    captions_->custom([takeAll] { takeAll->setText(Tr(QStringLiteral("CAP_scan_take_all"))); });
    connect(takeAll, &QAction::triggered, this, &Tsearchwindow::P1Click);
    c_.allocatedMenu = new QMenu(this);
    QAction* removeAll = c_.allocatedMenu->addAction(QString());
    removeAll->setObjectName(QStringLiteral("MenuItem1"));
    captions_->custom([removeAll] { removeAll->setText(Tr(QStringLiteral("CAP_scan_remove_all"))); });
    connect(removeAll, &QAction::triggered, this, &Tsearchwindow::MenuItem1Click);
    // A table reports this position in viewport coordinates, so the viewport has to map it to the
    // screen; mapping through the grid itself would shift the menu by the frame and headers.
    connect(c_.deviceslist, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { c_.detectedMenu->popup(c_.deviceslist->viewport()->mapToGlobal(p)); });
    connect(c_.allocatedlist, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { c_.allocatedMenu->popup(c_.allocatedlist->viewport()->mapToGlobal(p)); });

    // The buttons are made without a parent; the window becomes their owner when their layout is
    // added to the main one.
    auto button = [this](const char* name, const char* key) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(key));
        return b;
    };
    c_.savemodules = button("savemodules", "CAP_scan_take_over");
    c_.cancel = button("cancel", "CAP_scan_cancel");
    c_.rescanbutton = button("rescanbutton", "CAP_scan_rescan");
    c_.sBitBtn1 = button("sBitBtn1", "CAP_scan_address_screen");
    c_.checkNETButton = new QToolButton;
    c_.checkNETButton->setObjectName(QStringLiteral("checkNETButton"));
    c_.checkNETButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    captions_->text(c_.checkNETButton, QStringLiteral("CAP_scan_bus_check"));
    captions_->toolTip(c_.checkNETButton, QStringLiteral("CAP_scan_bus_check_hint"));
    connect(c_.savemodules, &QPushButton::clicked, this, &Tsearchwindow::savemodulesClick);
    connect(c_.cancel, &QPushButton::clicked, this, &Tsearchwindow::cancelClick);
    connect(c_.rescanbutton, &QPushButton::clicked, this, &Tsearchwindow::rescanbuttonClick);
    connect(c_.sBitBtn1, &QPushButton::clicked, this, &Tsearchwindow::sBitBtn1Click);
    connect(c_.checkNETButton, &QToolButton::clicked, this, &Tsearchwindow::checkNETButtonClick);
    c_.busy = new QProgressBar;
    c_.busy->setObjectName(QStringLiteral("busy"));
    // An empty range (0 to 0) puts the bar in its busy mode, as the scan reports no progress.
    c_.busy->setRange(0, 0);
    c_.busy->setMaximumHeight(12);
    c_.busy->setTextVisible(false);
    c_.busy->hide();

    auto group = [this](const char* key, QWidget* content) {
        auto* g = new QGroupBox;
        captions_->title(g, QString::fromLatin1(key));
        auto* v = new QVBoxLayout(g);
        v->addWidget(content);
        return g;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c_.savemodules);
    buttons->addWidget(c_.rescanbutton);
    buttons->addWidget(c_.checkNETButton);
    buttons->addStretch(1);
    buttons->addWidget(c_.cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(group("CAP_scan_detected", c_.deviceslist), 1);
    v->addWidget(group("CAP_scan_allocated", c_.allocatedlist), 1);
    v->addWidget(c_.busy);
    v->addWidget(c_.sBitBtn1, 0, Qt::AlignLeft);
    v->addLayout(buttons);
    resize(720, 620);
}

// Status texts and button captions in the rows are written by the two show methods, not bound to
// captions_, so a change of language has to redraw them. The test covers a call before the
// constructor has made captions_.
void Tsearchwindow::retranslate() {
    ShellWindow::retranslate();
    if (captions_) {
        showDetected();
        showAllocated();
    }
}

// Replaces the whole set: a callback left empty in the new parts is unset afterwards, even if an
// earlier attach had given it.
void Tsearchwindow::attach(Parts parts) { parts_ = std::move(parts); }

// The entry indexes the modules page's name list and must lie within it. The name is also what
// AllocateModuleRow compares to tell modules apart.
QString Tsearchwindow::nameOf(const Row& row) const {
    return parts_.modules ? parts_.modules->names().at(row.entry) : QString();
}

void Tsearchwindow::closeEvent(QCloseEvent* event) {
    // rescanbuttonClick disables the button until an answer comes. Without this, a scan that was
    // never answered would leave it disabled when the window is opened again.
    c_.rescanbutton->setEnabled(true);
    ShellWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------

void Tsearchwindow::ShowScanResults() {
    unsetCursor();
    c_.rescanbutton->setEnabled(true);
    // Kept in a member because takeOver later needs the same answer the rows were built from.
    if (parts_.scanTable) scan_ = parts_.scanTable();
    static const ModuleConfigTable none{};
    const ModuleConfigTable& config = parts_.model ? parts_.model->records.moduleConfig : none;
    detected_.clear();
    for (const DetectedModule& d : DetectedModules(scan_, config)) {
        // Row is filled by position, so the order of its fields matters here and below: the sixth
        // value is highlighted, the seventh noLink.
        Row r{d.slot, d.entry, d.bus, d.softwareVersion, d.hardwareVersion, !d.configured, false, d.status};
        detected_.push_back(r);
    }
    allocated_.clear();
    const ModuleConfigTable* status = parts_.statusTable ? parts_.statusTable() : nullptr;
    for (const AllocatedModule& a : AllocatedModules(config, scan_, status)) {
        Row r{a.slot, a.entry, a.bus, a.softwareVersion, a.hardwareVersion, false, a.noLink, ScanStatus::Ok};
        allocated_.push_back(r);
    }
    auto name = [this](const Row& r) { return nameOf(r); };
    // Sorting comes before the grids are drawn, since a click is turned into a list index by its
    // row number; sorting afterwards would make a button act on another module.
    sortRowsByName(detected_, name);
    sortRowsByName(allocated_, name);
    showDetected();
    showAllocated();
    c_.busy->hide();
    show();
    raise();
}

// Number, name, bus and versions: the columns both grids share.
void Tsearchwindow::showRowCells(kit::KitGrid* g, int row, const Row& r) const {
    // The number is the grid row, not the module's slot, so it closes up after a removal. Buses
    // count from 0 inside and from 1 on screen: bus 0 shows as 1.
    g->setFixedCell(row, ScanNumber, QString::number(row));
    g->setTextCell(row, ScanName, nameOf(r));
    g->setTextCell(row, ScanBus, QString::number(r.bus + 1));
    g->setTextCell(row, ScanSv, VersionText(r.softwareVersion));
    g->setTextCell(row, ScanHv, VersionText(r.hardwareVersion));
}

void Tsearchwindow::showDetected() {
    kit::KitGrid* g = c_.deviceslist;
    // One row more than the list for the captions: three modules give four rows, an empty list
    // leaves the caption row.
    g->setRowCount(int(detected_.size()) + 1);
    for (size_t k = 0; k < detected_.size(); ++k) {
        const Row& r = detected_[k];
        const int row = int(k) + 1;
        showRowCells(g, row, r);
        QString statusText;
        QColor colour = r.highlighted ? ScanNotConfigured : QColor();
        int lastColoured = ScanAdd;
        // The scan status outranks the not-configured colour. A duplicate is coloured up to the
        // status column and its button stays plain; a fault colours the button cell too.
        if (r.status == ScanStatus::DuplicateAddress) {
            statusText = Tr(QStringLiteral("CAP_scan_duplicate"));
            colour = ScanDuplicateColour;
            lastColoured = ScanStatusColumn;
        } else if (r.status == ScanStatus::Fault) {
            statusText = Tr(QStringLiteral("CAP_scan_fault"));
            colour = ScanFaultColour;
        }
        // Written even when empty, as the row may still show the text of the module it held
        // before.
        g->setTextCell(row, ScanStatusColumn, statusText);
        g->setButtonCell(row, ScanAdd, Tr(QStringLiteral("CAP_scan_add")));
        for (int c = ScanName; c <= ScanAdd; ++c) {
            g->setCellColors(row, c, c <= lastColoured ? colour : QColor());
            if (c != ScanAdd) g->setCellEditable(row, c, false);
        }
    }
}

void Tsearchwindow::showAllocated() {
    kit::KitGrid* g = c_.allocatedlist;
    g->setRowCount(int(allocated_.size()) + 1);
    for (size_t k = 0; k < allocated_.size(); ++k) {
        const Row& r = allocated_[k];
        const int row = int(k) + 1;
        showRowCells(g, row, r);
        g->setButtonCell(row, ScanRemove, Tr(QStringLiteral("CAP_scan_remove")));
        // A lost link outranks the mark of a newly taken row.
        const QColor colour = r.noLink ? ScanNoLinkColour : r.highlighted ? ScanNotConfigured : QColor();
        for (int c = ScanName; c <= ScanRemove; ++c) {
            g->setCellColors(row, c, colour);
            if (c != ScanRemove) g->setCellEditable(row, c, false);
        }
    }
}

void Tsearchwindow::AllocateModuleRow(int row) {
    if (row < 1 || row > int(detected_.size())) return;
    Row r = detected_[size_t(row - 1)];
    const QString name = nameOf(r);
    // Sameness goes by name, not by slot or bus, so of two detected modules with one name the
    // second is not taken. A new row goes to the end; the list is not sorted again.
    for (const Row& a : allocated_)
        if (nameOf(a) == name) return;
    r.highlighted = true;
    r.noLink = false;
    allocated_.push_back(r);
    showAllocated();
}

void Tsearchwindow::P1Click() {
    // Rows already allocated are skipped by the callee, so a second run changes nothing.
    for (int row = 1; row <= int(detected_.size()); ++row) AllocateModuleRow(row);
}

void Tsearchwindow::MenuItem1Click() {
    allocated_.clear();
    showAllocated();
}

void Tsearchwindow::allocatedlistButtonClick(int row) {
    if (row < 1 || row > int(allocated_.size())) return;
    // Grid row 1 is element 0. The range test above matters, since erasing outside the vector is
    // undefined.
    allocated_.erase(allocated_.begin() + (row - 1));
    showAllocated();
}

void Tsearchwindow::rescanbuttonClick() {
    // Has to run before the scan is queued: it empties the queue and would otherwise throw the
    // scan command away.
    if (parts_.beforeScan) parts_.beforeScan();
    if (!parts_.sink || (parts_.linkOpen && !parts_.linkOpen())) {
        if (parts_.feedback) {
            parts_.feedback->errorBeep();
            parts_.feedback->showStatus(Tr(QStringLiteral("MSG_mod_no_link")));
        }
        return;
    }
    static NullFeedback quiet;
    // A refused command leaves the rows and the button as they were; they are cleared once the
    // scan is really queued.
    if (!QueueOrReport(*parts_.sink, parts_.feedback ? *parts_.feedback : quiet, CmdScanModules, 0)) return;
    setCursor(Qt::WaitCursor);
    c_.busy->show();
    detected_.clear();
    allocated_.clear();
    showDetected();
    showAllocated();
    c_.rescanbutton->setEnabled(false);
}

void Tsearchwindow::savemodulesClick() {
    if (!parts_.model || !parts_.modules || !parts_.feedback) return;
    // One take-over at a time: a second one would wait under the first for the same window.
    if (takingOver_) return;
    // Set and cleared around the call because takeOver returns from several places. Each of them
    // ends with the window hidden.
    takingOver_ = true;
    takeOver();
    takingOver_ = false;
    hide();
}

void Tsearchwindow::takeOver() {
    Feedback& feedback = *parts_.feedback;
    std::vector<ModuleAllocation> allocation;
    // Entry and bus are what the take-over uses of a row; slot, versions and colour flags serve
    // the display.
    for (const Row& r : allocated_) allocation.push_back({r.entry, r.bus});
    const ModuleScanTable scan = scan_;
    parts_.modules->ChangeModuleTable([&](ModuleConfigTable& table, PanelKinds& kinds) {
        TakeOverAllocation(table, kinds, scan, allocation);
    });
    // A reference, so that the second check below sees the table as the mapping windows left it; a
    // copy would still show the old clash.
    ModuleConfigTable& table = parts_.model->records.moduleConfig;
    if (parts_.openMapping) {
        if (!InputMapHasNoDuplicates(table)) parts_.openMapping(MapKind::Inputs, c_.savemodules);
        if (!OutputMapHasNoDuplicates(table)) parts_.openMapping(MapKind::Outputs, c_.savemodules);
    }
    // A table whose ranges still clash would be refused by the panel's next write: it stays
    // in memory for the user to fix, and nothing goes to the panel.
    if (!InputMapHasNoDuplicates(table) || !OutputMapHasNoDuplicates(table)) {
        // If both maps clash, the message for the inputs is the one shown.
        feedback.errorBox(Tr(!InputMapHasNoDuplicates(table) ? QStringLiteral("IDS_9096") : QStringLiteral("IDS_9097")));
        feedback.remindToSend();
        return;
    }
    if (!parts_.sink) {
        feedback.remindToSend();
        return;
    }
    // The module save is queued before the question, so answering no holds back the settings write
    // but not the save. If the save is refused, the question is not asked.
    if (!QueueOrReport(*parts_.sink, feedback, CmdSaveModules, 0)) return;
    if (feedback.askQuestion(Tr(QStringLiteral("MSG_scan_write_question"))))
        QueueOrReport(*parts_.sink, feedback, CmdWriteSettings, 0);
    else
        feedback.remindToSend();
}

void Tsearchwindow::sBitBtn1Click() {
    if (parts_.showAddressScreen) parts_.showAddressScreen();
}

void Tsearchwindow::checkNETButtonClick() {
    if (parts_.beforeScan) parts_.beforeScan();   // empties the queue; no automatic scan meanwhile
    if (!parts_.sink || (parts_.linkOpen && !parts_.linkOpen())) {
        if (parts_.feedback) {
            parts_.feedback->errorBeep();
            parts_.feedback->showStatus(Tr(QStringLiteral("MSG_mod_no_link")));
        }
        return;
    }
    // Asked for before the command is queued, so that the answer cannot arrive ahead of the
    // request to show it.
    if (parts_.showNextBusDiagnostics) parts_.showNextBusDiagnostics();
    static NullFeedback quiet;
    QueueOrReport(*parts_.sink, parts_.feedback ? *parts_.feedback : quiet, CmdBusDiagnostics, 0);
}

} // namespace kyr

/*
 * Shows a module map as a grid and lets the user renumber, reorder and store it. FillMapGrid
 * copies the module table into map_, the edits change map_ alone, and showMap redraws the grid
 * from it; the table is written when savedevicesbuttonClick succeeds. Grid rows are 1-based
 * because row 0 holds the captions, while map_ counts from 0. filled_ keeps the map as last filled
 * or stored, and a difference from it means there is work to lose. attach has to run before the
 * window can fill from the table or save.
 */
#include "pages/modules/module_map_window.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "widgets/grid_kit.h"
#include "widgets/page_kit.h"

namespace kyr {

namespace {
enum MapColumn { MapNumber, MapModule, MapFirst, MapLast, MapCount, MapColumns };
// The legend swatches in the constructor repeat these two colours as style sheet text, so a change
// here has to be made there too.
const QColor MapOverlapColour(255, 165, 0);
const QColor MapPastColour(Qt::yellow);
} // namespace

ModuleMapWindow::ModuleMapWindow(MapKind kind, const QString& captionId, QWidget* parent)
    : ShellWindow(captionId, parent), map_(kind) {
    const bool inputs = kind == MapKind::Inputs;
    captions_ = new kit::Captions(this);
    c_.grid = new kit::KitGrid(1, MapColumns, 1, 1);
    c_.grid->setObjectName(inputs ? QStringLiteral("i_mapgrid") : QStringLiteral("o_mapgrid"));
    c_.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    c_.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    c_.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c_.grid->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < MapColumns; ++c) c_.grid->setFixedCell(0, c, QString());
    captions_->cell(c_.grid, 0, MapModule, QStringLiteral("CAP_map_module"));
    captions_->cell(c_.grid, 0, MapFirst, QStringLiteral("CAP_map_first"));
    captions_->cell(c_.grid, 0, MapLast, QStringLiteral("CAP_map_last"));
    captions_->cell(c_.grid, 0, MapCount, inputs ? QStringLiteral("CAP_map_input_count") : QStringLiteral("CAP_map_output_count"));
    c_.grid->setColumnWidth(MapNumber, 36);
    c_.grid->setColumnWidth(MapModule, 200);
    // Row 0 holds the captions and Qt reports -1 when no cell is current. Both are ignored, so the
    // arrow buttons still have the last module row to work on.
    connect(c_.grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 1) selectedRow_ = row;
    });

    c_.renumber = new QPushButton;
    c_.renumber->setObjectName(inputs ? QStringLiteral("Renumbutton") : QStringLiteral("Renumbuttono"));
    captions_->text(c_.renumber, QStringLiteral("CAP_map_renumber"));
    c_.up = new QToolButton;
    c_.up->setObjectName(QStringLiteral("uplistbutton"));
    c_.up->setArrowType(Qt::UpArrow);
    captions_->toolTip(c_.up, QStringLiteral("CAP_map_up"));
    c_.down = new QToolButton;
    c_.down->setObjectName(QStringLiteral("downlistbutton"));
    c_.down->setArrowType(Qt::DownArrow);
    captions_->toolTip(c_.down, QStringLiteral("CAP_map_down"));
    c_.save = new QPushButton;
    c_.save->setObjectName(inputs ? QStringLiteral("savedevicesbutton") : QStringLiteral("savedevicesbuttono"));
    captions_->text(c_.save, inputs ? QStringLiteral("CAP_map_save_inputs") : QStringLiteral("CAP_map_save_outputs"));
    connect(c_.renumber, &QPushButton::clicked, this, &ModuleMapWindow::RenumbuttonClick);
    connect(c_.up, &QToolButton::clicked, this, &ModuleMapWindow::uplistbuttonClick);
    connect(c_.down, &QToolButton::clicked, this, &ModuleMapWindow::downlistbuttonClick);
    connect(c_.save, &QPushButton::clicked, this, [this] { savedevicesbuttonClick(); });

    auto* swatch = new QLabel;
    swatch->setFixedSize(16, 16);
    swatch->setStyleSheet(QStringLiteral("background: yellow; border: 1px solid gray;"));
    c_.legend = new QLabel;
    c_.legend->setWordWrap(true);
    captions_->text(c_.legend, inputs ? QStringLiteral("CAP_map_legend_inputs") : QStringLiteral("CAP_map_legend_outputs"));
    auto* swatch2 = new QLabel;
    swatch2->setFixedSize(16, 16);
    swatch2->setStyleSheet(QStringLiteral("background: rgb(255,165,0); border: 1px solid gray;"));
    auto* overlapLegend = new QLabel;
    overlapLegend->setWordWrap(true);
    captions_->text(overlapLegend, QStringLiteral("CAP_map_legend_overlap"));
    c_.note = new QLabel;
    c_.note->setWordWrap(true);
    captions_->text(c_.note, QStringLiteral("CAP_map_note"));
    c_.note->setVisible(inputs);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c_.renumber);
    buttons->addWidget(c_.up);
    buttons->addWidget(c_.down);
    buttons->addStretch(1);
    buttons->addWidget(c_.save);
    auto* legend = new QGridLayout;
    legend->addWidget(swatch, 0, 0);
    legend->addWidget(c_.legend, 0, 1);
    legend->addWidget(swatch2, 1, 0);
    legend->addWidget(overlapLegend, 1, 1);
    legend->setColumnStretch(1, 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(c_.grid, 1);
    v->addLayout(legend);
    v->addWidget(c_.note);
    v->addLayout(buttons);
    resize(560, 460);
}

// Module names stand in the cells as plain text, so a new language needs the rows written again.
// The map itself is not filled again, which keeps moves not yet stored.
void ModuleMapWindow::retranslate() {
    ShellWindow::retranslate();
    if (captions_) showMap();
}

// Keeps addresses, not copies: the three objects have to outlive the window. Until this runs,
// FillMapGrid leaves map_ as it is, the names stay blank and a save returns false.
void ModuleMapWindow::attach(SettingsModel& model, const ModuleNames& names, Feedback& feedback) {
    model_ = &model;
    names_ = &names;
    feedback_ = &feedback;
}

// A row outside the map is ignored, which also covers an empty map. selectedRow_ is set by hand
// because Qt sends no currentCellChanged when the cell is current already.
void ModuleMapWindow::selectRow(int row) {
    if (row < 1 || row > map_.size()) return;
    selectedRow_ = row;
    c_.grid->setCurrentCell(row, MapModule);
}

void ModuleMapWindow::showMap() {
    kit::KitGrid* g = c_.grid;
    const int n = map_.size();
    g->setRowCount(n + 1);
    for (int k = 0; k < n; ++k) {
        const int row = k + 1;
        const MapEntry& e = map_.entries()[size_t(k)];
        const MapRowMarks m = map_.marks(k);
        g->setFixedCell(row, MapNumber, QString::number(row));
        // An entry knows its slot, while the names go by list entry; the module table turns one
        // into the other. Without a model the slot itself is the index.
        const QString name = names_ ? names_->at(model_ ? ListEntryOfSlot(e.slot, model_->records.moduleConfig) : e.slot) : QString();
        g->setTextCell(row, MapModule, name);
        g->setTextCell(row, MapFirst, QString::number(map_.shownFirst(k)));
        g->setTextCell(row, MapLast, QString::number(map_.shownLast(k)));
        g->setTextCell(row, MapCount, QString::number(e.count));
        g->setCellColors(row, MapModule, QColor());
        // Overlap is tested first: a line that overlaps and also lies past the panel's end is
        // shown in orange.
        auto colour = [](bool overlap, bool past) { return overlap ? MapOverlapColour : past ? MapPastColour : QColor(); };
        g->setCellColors(row, MapFirst, colour(m.firstOverlap, m.firstOutOfRange));
        g->setCellColors(row, MapLast, colour(m.lastOverlap, m.lastOutOfRange));
        g->setCellColors(row, MapCount, colour(false, m.countOutOfRange));
        for (int c = MapModule; c < MapColumns; ++c) g->setCellEditable(row, c, false);
    }
    c_.save->setEnabled(map_.canStore());
}

void ModuleMapWindow::FillMapGrid() {
    if (model_) map_.Fill(model_->records.moduleConfig);
    // Taken right after the fill, so unsavedChanges starts out false. Moves the user had not
    // stored are gone from here on.
    filled_ = map_.entries();
    // The rows have to exist before one is selected. In the inputs window a selected row 7 in a
    // map of 5 becomes 5; an empty map gives 0, which selectRow ignores.
    showMap();
    // The outputs window starts at its first row; the inputs window keeps its selection.
    selectRow(map_.kind() == MapKind::Outputs ? 1 : std::min(std::max(selectedRow_, 1), map_.size()));
}

void ModuleMapWindow::showInFront(std::optional<QPoint> at) {
    if (at) {
        // `at` is the frame's corner. A hidden window's move() may not know its frame yet:
        // the client area is placed inside the frame it is expected to get.
        const QMargins frame = ExpectedFrameMargins(this);
        // setGeometry places the client area, so the margins are added: a corner at (100, 80) with
        // margins of 8 left and 31 top puts the client area at (108, 111).
        setGeometry(QRect(*at + QPoint(frame.left(), frame.top()), size()));
    }
    show();
    // Wholly on the screen, also when it was open already and only moved.
    if (at) KeepOnScreen(this);
    raise();
    activateWindow();
}

void ModuleMapWindow::showFilled(std::optional<QPoint> at) {
    FillMapGrid();
    showInFront(at);
}

void ModuleMapWindow::runModal(std::optional<QPoint> at) {
    if (modalRun_) {
        // Already waiting for the user: in front again, and no second wait under the first.
        raise();
        activateWindow();
        return;
    }
    FillMapGrid();
    // Modality takes hold only as a window is shown: one already open is shown afresh.
    if (isVisible()) hide();
    setWindowModality(Qt::ApplicationModal);
    // Set before the window shows, so a call to runModal from an event handled during the wait
    // takes the early return above.
    modalRun_ = true;
    showInFront(at);
    QEventLoop loop;
    QPointer<ModuleMapWindow> self(this);
    // Hidden by the save or closed by the user: either ends the wait.
    while (self && isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (!self) return;
    modalRun_ = false;
    // Back to non-modal, or a later showFilled would open the window modal and FormDeactivate
    // would keep returning early.
    setWindowModality(Qt::NonModal);
}

void ModuleMapWindow::RenumbuttonClick() {
    map_.Renumber();
    showMap();
    selectRow(std::min(std::max(selectedRow_, 1), map_.size()));
}

void ModuleMapWindow::uplistbuttonClick() {
    const int s = selectedRow_;
    // Grid row 3 is entry 2, hence s - 1. After the move the same module stands in row 2 and the
    // selection follows it, so repeated clicks carry one module upwards. A refused move leaves the
    // grid alone.
    if (!map_.MoveUp(s - 1)) return;
    showMap();
    selectRow(s - 1);
}

void ModuleMapWindow::downlistbuttonClick() {
    const int s = selectedRow_;
    if (!map_.MoveDown(s - 1)) return;
    showMap();
    selectRow(s + 1);
}

bool ModuleMapWindow::savedevicesbuttonClick() {
    if (!model_) return false;
    if (!map_.StoreInto(model_->records.moduleConfig)) {
        if (feedback_) {
            // The box takes the focus; the window stays under it.
            ownBoxOpen_ = true;
            feedback_->errorBox(Tr(map_.kind() == MapKind::Inputs ? QStringLiteral("MSG_map_inputs_past_panel")
                                                                   : QStringLiteral("MSG_map_outputs_past_panel")));
            ownBoxOpen_ = false;
        }
        return false;
    }
    // The stored map becomes the one to compare with, so unsavedChanges is false by the time the
    // window hides. Hiding it also ends the wait in runModal, which watches isVisible.
    filled_ = map_.entries();
    if (afterStore) afterStore();
    if (feedback_) feedback_->remindToSend();
    hide();
    return true;
}

void ModuleMapWindow::changeEvent(QEvent* event) {
    ShellWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible()) return;
    // Judged once the focus has settled on the window that took it.
    QTimer::singleShot(0, this, [this] {
        if (!isActiveWindow()) FormDeactivate();
    });
}

// A modal run is left alone since hiding the window would end its wait. ownBoxOpen_ covers the
// error box of a refused save.
void ModuleMapWindow::FormDeactivate() {
    if (map_.kind() != MapKind::Outputs || !isVisible() || isModal() || ownBoxOpen_) return;
    // A window of its own (a message box over it) keeps it open.
    if (QWidget* active = QApplication::activeWindow(); active && active != this && isAncestorOf(active)) return;
    // Closing would drop the user's renumbering or moves without a word: it stays open.
    if (unsavedChanges()) return;
    hide();
}

} // namespace kyr

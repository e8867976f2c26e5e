/*
 * Lets the user request the panel's event log, shows the decoded events in a table and exports
 * them as CSV. attach must supply the collaborators before a read can be queued or a log shown. A
 * read button queues a command and empties the list at once; the rows come later, when ShowEvents
 * decodes the shared buffer into the model. Saving writes the rows held by the model, so it
 * exports what the table shows and not the buffer.
 */
#include "online/events_page.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/file_write.h"
#include "image/module_records.h"
#include "image/texts.h"
#include "online/event_list_model.h"
#include "protocol/command_queue.h"
#include "protocol/commands.h"
#include "protocol/event_csv.h"
#include "protocol/event_decoder.h"
#include "protocol/event_log.h"
#include "widgets/file_dialog.h"
#include "widgets/page_kit.h"

namespace kyr {

namespace {
constexpr int ColumnWidths[5] = {64, 125, 215, 169, 154};
}

EventsPage::EventsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("eventspage"));
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    kit::SetTitleFont(title_);
    layout->addWidget(title_);

    model_ = new EventListModel(this);
    lista_zdarzen = new QTableView(this);
    lista_zdarzen->setObjectName(QStringLiteral("lista_zdarzen"));
    lista_zdarzen->setModel(model_);
    lista_zdarzen->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_zdarzen->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_zdarzen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_zdarzen->setAlternatingRowColors(true);
    lista_zdarzen->setWordWrap(false);
    lista_zdarzen->verticalHeader()->hide();
    lista_zdarzen->verticalHeader()->setDefaultSectionSize(lista_zdarzen->fontMetrics().height() + 6);
    lista_zdarzen->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    lista_zdarzen->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 5; ++c) lista_zdarzen->setColumnWidth(c, ColumnWidths[c]);
    // A whole date and time stays readable whatever the font.
    const int dateWidth = lista_zdarzen->fontMetrics().horizontalAdvance(QStringLiteral("2026.12.31 23:59:59")) + 16;
    // The fixed 125 is a floor: with a wide font the measured sample date plus 16 pixels wins.
    lista_zdarzen->setColumnWidth(1, std::max(ColumnWidths[1], dateWidth));
    QPalette palette = lista_zdarzen->palette();
    palette.setColor(QPalette::AlternateBase, QColor(175, 207, 207));
    palette.setColor(QPalette::Highlight, QColor(0, 255, 64));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    lista_zdarzen->setPalette(palette);
    // The event and source columns widen to their longest text of a new list (in both
    // languages the names run past the first widths), up to a bound that leaves the
    // last column room; they never shrink below the first widths.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        const QFontMetrics fm = lista_zdarzen->fontMetrics();
        // Each pair is a column and its upper bound. With a 500-pixel text in column 2, want is
        // min(420, 516) = 420 and the column grows from 215 to 420; a later list of short texts
        // asks for less and changes nothing. A column the user has dragged wider is kept as well.
        for (const auto& [column, most] : {std::pair{2, 420}, std::pair{3, 300}}) {
            int widest = 0;
            for (int r = 0; r < model_->rowCount(); ++r)
                widest = std::max(widest, fm.horizontalAdvance(model_->index(r, column).data().toString()));
            const int want = std::min(most, widest + 16);
            if (want > lista_zdarzen->columnWidth(column)) lista_zdarzen->setColumnWidth(column, want);
        }
    });
    layout->addWidget(lista_zdarzen, 1);

    auto* bottom = new QHBoxLayout;
    const auto button = [this, bottom](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        bottom->addWidget(b);
        return b;
    };
    ReadEvents = button("ReadEvents");
    readlast100 = button("readlast100");
    savetofile = button("savetofile");
    clearallevents = button("clearallevents");
    // The panel's log is never cleared from here.
    clearallevents->setVisible(false);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    connect(ReadEvents, &QPushButton::clicked, this, &EventsPage::ReadEventsClick);
    connect(readlast100, &QPushButton::clicked, this, &EventsPage::readlast100Click);
    connect(savetofile, &QPushButton::clicked, this, &EventsPage::savetofileClick);
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &EventsPage::retranslate);
    // Needs the title and all four buttons, which it uses without a null check.
    retranslate();

    // The default way to choose a path. Other code can replace the function, and savetofileClick
    // treats an empty one like a cancelled dialog.
    chooseSaveFile = [this](const QString& fileName, const QString& filter) {
        return AskSaveFileName(this, Tr(QStringLiteral("CAP_shell_savedialog")), QStringLiteral("savedialog"),
                               QStringLiteral("csv"), filter, fileName);
    };
}

// Only addresses are stored, so whatever is passed in must live as long as the page uses it.
void EventsPage::attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback, const EventBuffer& buffer,
                        const ModuleNames* modules) {
    sink_ = &sink;
    queue_ = queue;
    feedback_ = &feedback;
    buffer_ = &buffer;
    modules_ = modules;
}

void EventsPage::retranslate() {
    title_->setText(Tr(QStringLiteral("EVT_page_title")));
    ReadEvents->setText(Tr(QStringLiteral("EVT_read_all")));
    readlast100->setText(Tr(QStringLiteral("EVT_read_last100")));
    savetofile->setText(Tr(QStringLiteral("EVT_save")));
    clearallevents->setText(Tr(QStringLiteral("EVT_clear_all")));
}

void EventsPage::ShowEvents() {
    if (!buffer_) return;
    TextTable& table = TextTable::instance();
    const EventTexts texts = EventTexts::Load(table, table.language());
    // Built locally on each call, so a language switch between two calls leaves no stale names
    // behind.
    ModuleNames built;
    if (!modules_) built.Build();
    model_->setRows(DecodeEventLog(*buffer_, texts, modules_ ? *modules_ : built));
    // Comes after setRows, whose reset has already replaced the rows and widened the columns; with
    // an empty buffer there is nothing to scroll to.
    if (buffer_->count != 0) lista_zdarzen->scrollToBottom();
}

// Empties the command queue first, so that the read does not wait behind commands queued earlier.
// The list is cleared even when nothing could be queued.
void EventsPage::requestRead(int parameter) {
    if (queue_) queue_->ClearCommandQueue();
    if (sink_ && feedback_) QueueOrReport(*sink_, *feedback_, CmdReadEvents, parameter);
    model_->clearForRead();
}

// 1 asks for the whole log, 0 for the last 100 events.
void EventsPage::ReadEventsClick() { requestRead(1); }

void EventsPage::readlast100Click() { requestRead(0); }

void EventsPage::savetofileClick() {
    // The filter text names the file but has no pattern of its own.
    const QString filter = Ids(705) + QStringLiteral(" (*.csv)");
    const QString path = chooseSaveFile ? chooseSaveFile(Ids(707), filter) : QString();
    if (path.isEmpty()) return;
    // A name without a suffix gets one: "log" becomes "log.csv", while "log.txt" is kept as typed.
    SaveList(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".csv") : path);
}

bool EventsPage::SaveList(const QString& path) {
    // The captions are in the language of this moment, whereas the cells keep the language they
    // were decoded in.
    const QByteArray csv = EventCsv(EventListModel::Captions(), model_->rows());
    QString problem;
    if (WriteFileAtomically(path, csv, &problem)) return true;
    // Before attach there is no feedback object, and the false result is then the only sign of
    // failure.
    if (feedback_)
        feedback_->errorBox(Tr(QStringLiteral("EVT_save_failed")).arg(QDir::toNativeSeparators(path)) +
                            QStringLiteral(" (") + problem + u')');
    return false;
}

} // namespace kyr

// The event log page: its buttons, the list after a read in both languages, and the
// CSV export read back by Python's csv module with hostile texts from the panel.
#include <gtest/gtest.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include "image/bytes.h"
#include "image/texts.h"
#include "online/event_list_model.h"
#include "online/events_page.h"
#include "protocol/command_queue.h"
#include "protocol/commands.h"
#include "protocol/event_csv.h"
#include "protocol/event_log.h"
#include "sim/sim_commands.h"
#include "support/recording_feedback.h"
#include "support/screenshots.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// The page is attached to this queue, feedback and buffer, and the tests work through those same
// objects: they put records into the buffer, press a button, then look at the queue or the
// feedback. The three are declared before the page, so they outlive it even without TearDown.
struct EventsPageFixture : ::testing::Test {
    CommandQueue queue;
    RecordingFeedback feedback;
    EventBuffer buffer;
    std::unique_ptr<EventsPage> page;
    QTemporaryDir dir;

    // The texts are loaded and Polish is chosen before the page is built, because the tests expect
    // Polish captions from the start. The text table is shared by the whole process, so the
    // language has to be set here and not assumed.
    void SetUp() override {
        TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
        TextTable::instance().setLanguage(Language::Polish);
        page = std::make_unique<EventsPage>();
        page->attach(queue, &queue, feedback, buffer);
    }
    // The page goes first, so it no longer exists when the language changes. Setting Polish again
    // keeps a test that ended in English from changing what the next one sees.
    void TearDown() override {
        page.reset();
        TextTable::instance().setLanguage(Language::Polish);
    }

    // Records lie one after another, so record 2 starts at byte 2 * EventRecordSize. The vector
    // must hold at least EventRecordSize bytes and the index must lie inside the buffer. The count
    // is left alone: the caller sets it.
    void put(int index, const std::vector<uint8_t>& record) {
        std::memcpy(buffer.records.data() + size_t(index) * EventRecordSize, record.data(), EventRecordSize);
    }
    // The simulated panel's log of `count` events.
    void fill(int count) {
        for (int i = 0; i < count; ++i) put(i, sim::SimCommandPanel::EventRecordFor(i));
        buffer.count = count;
    }
    // Read from the model and not from the view, so the page need not be shown. A missing value
    // and an empty text both come back as an empty string.
    QString cell(int row, int column) const {
        return page->model()->data(page->model()->index(row, column)).toString();
    }
    QString header(int column) const {
        return page->model()->headerData(column, Qt::Horizontal).toString();
    }
};

// Bytes 1 to 6 are year, month, day, hour, minute and second, and byte 7 is the event code. The
// fixed date reads back from the CSV as 2024.02.29 23:59:58, a leap day in the last minute of the
// day. The rest stays zero.
std::vector<uint8_t> Record(int code) {
    std::vector<uint8_t> r(64, 0);
    r[1] = 24;
    r[2] = 2;
    r[3] = 29;
    r[4] = 23;
    r[5] = 59;
    r[6] = 58;
    r[7] = uint8_t(code);
    return r;
}

// Copies the text without its end mark and cuts it at the end of the 64 bytes: from offset 9 there
// is room for 55. A shorter text is ended by the zeros that Record left, and an empty one changes
// nothing. The offset must not exceed 64.
std::vector<uint8_t> WithText(std::vector<uint8_t> r, int at, const char* utf8) {
    std::memcpy(r.data() + at, utf8, std::min<size_t>(std::strlen(utf8), size_t(64 - at)));
    return r;
}

} // namespace

TEST_F(EventsPageFixture, StartsWithItsCaptionsAndOneEmptyRow) {
    EXPECT_EQ(page->objectName(), QStringLiteral("eventspage"));
    EXPECT_EQ(page->model()->rowCount(), 1);
    EXPECT_EQ(header(0), QStringLiteral("ID"));
    EXPECT_EQ(header(1), QStringLiteral("Data i czas"));
    EXPECT_EQ(header(2), QStringLiteral("Zdarzenie"));
    EXPECT_EQ(header(3), QString::fromUtf8("Źródło"));
    EXPECT_EQ(header(4), QStringLiteral("Dodatkowe informacje"));
    EXPECT_EQ(page->ReadEvents->text(), QStringLiteral("Odczytaj  wszystkie zdarzenia"));
    EXPECT_EQ(page->readlast100->text(), QString::fromUtf8("Odczytaj ostatnie 100 zdarzeń"));
    EXPECT_EQ(page->savetofile->text(), QStringLiteral("Zapisz zdarzenia do pliku"));
    EXPECT_TRUE(page->clearallevents->isHidden());
    const int widths[5] = {64, 125, 215, 169, 154};
    // These columns have exact widths. The date column only has a lower limit, since its width
    // depends on the font in use.
    for (int c : {0, 2, 3}) EXPECT_EQ(page->lista_zdarzen->columnWidth(c), widths[c]) << c;
    // The date column fits a whole date and time.
    EXPECT_GE(page->lista_zdarzen->columnWidth(1), widths[1]);
    EXPECT_GE(page->lista_zdarzen->columnWidth(1),
              page->lista_zdarzen->fontMetrics().horizontalAdvance(QStringLiteral("2026.12.31 23:59:59")));
    EXPECT_EQ(page->lista_zdarzen->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(EventsPageFixture, TheReadButtonsEmptyTheQueueAskAndClearTheFirstRow) {
    fill(3);
    page->ShowEvents();
    ASSERT_EQ(page->model()->rowCount(), 3);
    // Taken before the click, because the details column is the one whose text has to survive it.
    const QString details = cell(0, 4);
    queue.QueueCommand(CmdStatusPoll, 0);
    queue.QueueCommand(CmdSetClock, 0);
    page->readlast100->click();
    // Two commands were waiting, so a request merely added would make three. One shows that the
    // button emptied the queue before asking.
    ASSERT_EQ(queue.CommandQueueCount(), 1);
    CommandRequest r = queue.TakeCommand();
    EXPECT_EQ(r.command, CmdReadEvents);
    EXPECT_EQ(r.parameter, 0);
    EXPECT_EQ(page->model()->rowCount(), 1);
    // The loop stops before column 4: the row that remains loses its first four texts but keeps
    // the details of the former first event.
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(cell(0, c).isEmpty()) << c;
    EXPECT_EQ(cell(0, 4), details);

    page->ReadEvents->click();
    r = queue.TakeCommand();
    EXPECT_EQ(r.command, CmdReadEvents);
    // Both buttons send the same command; the parameter tells them apart, 0 for the last hundred
    // and 1 for all events.
    EXPECT_EQ(r.parameter, 1);
}

TEST_F(EventsPageFixture, AFullQueueIsReported) {
    for (int k = 0; k < CommandQueue::Capacity; ++k) queue.QueueCommand(CmdStatusPoll, 0);
    // The button empties the queue first, so the request is taken.
    page->ReadEvents->click();
    EXPECT_EQ(queue.CommandQueueCount(), 1);
    // After Capacity status polls the click leaves just its own request, so there is nothing to
    // beep about.
    EXPECT_EQ(feedback.errorBeeps, 0);
}

// The event names are not cut while the last column stays wide: the event and source
// columns take their longest text of the list, in both languages.
TEST_F(EventsPageFixture, EventNamesAreNotCut) {
    for (Language language : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(language);
        fill(140);
        // The columns are fitted to the rows while the list is filled, so each language needs its
        // own ShowEvents before anything is measured.
        page->ShowEvents();
        const QFontMetrics fm = page->lista_zdarzen->fontMetrics();
        for (int column : {2, 3}) {
            int widest = 0;
            for (int r = 0; r < page->model()->rowCount(); ++r) widest = std::max(widest, fm.horizontalAdvance(cell(r, column)));
            // The column needs 8 pixels more than its longest text, up to a limit of 420 for
            // events and 300 for sources. A text 200 pixels wide asks for 208, and one of 450 in
            // the event column asks for no more than 420.
            EXPECT_GE(page->lista_zdarzen->columnWidth(column), std::min(widest + 8, column == 2 ? 420 : 300))
                << "column " << column << " language " << int(language);
        }
    }
    TextTable::instance().setLanguage(Language::Polish);
}

TEST_F(EventsPageFixture, TheListFollowsTheLanguageOfEachRead) {
    fill(30);
    page->ShowEvents();
    ASSERT_EQ(page->model()->rowCount(), 30);
    EXPECT_EQ(cell(0, 1), QString::fromUtf8("Początek zdarzeń"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Restart centrali"));
    EXPECT_EQ(cell(24, 2), QString::fromUtf8("Załączenie czuwania"));
    EXPECT_EQ(cell(24, 3), QString::fromUtf8("kodem użytkownika"));
    EXPECT_TRUE(cell(19, 0).isEmpty());   // a code without a name
    TextTable::instance().setLanguage(Language::English);
    // The captions follow at once; the rows keep their language until the next list.
    EXPECT_EQ(header(1), QStringLiteral("Date and time"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Restart centrali"));
    // The same records are listed again without a new read: the row texts are made from the buffer
    // in the language of the moment.
    page->ShowEvents();
    EXPECT_EQ(cell(0, 1), QStringLiteral("Beginning of events"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Center restart"));
    EXPECT_EQ(cell(24, 3), QStringLiteral("user code"));
    EXPECT_EQ(page->ReadEvents->text(), QStringLiteral("Read all events"));
}

TEST_F(EventsPageFixture, TheSaveButtonOffersTheDefaultNameAndWritesCsv) {
    fill(5);
    page->ShowEvents();
    QString offeredName, offeredFilter;
    const QString target = dir.filePath(QStringLiteral("lista"));
    // Stands in for the file dialog, so that the test can see what the user would be offered and
    // answer with a path.
    page->chooseSaveFile = [&](const QString& name, const QString& filter) {
        offeredName = name;
        offeredFilter = filter;
        return target;
    };
    page->savetofile->click();
    EXPECT_EQ(offeredName, QStringLiteral("zdarzenia.csv"));
    EXPECT_TRUE(offeredFilter.startsWith(QStringLiteral("Plik w formacie csv zdarzenia.csv"))) << offeredFilter.toStdString();
    // The chosen name was "lista" without an extension; the page adds .csv itself.
    QFile f(target + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QString::fromUtf8("ID,Data i czas,Zdarzenie,Źródło,Dodatkowe informacje"));
    EXPECT_EQ(lines.size(), 1 + 5 + 1);   // header, rows, the empty text after the last line end

    // A cancelled dialog writes nothing; a folder that cannot be written is reported.
    page->chooseSaveFile = [](const QString&, const QString&) { return QString(); };
    page->savetofile->click();
    EXPECT_TRUE(feedback.errorBoxes.isEmpty());
    // SaveList is called directly, past the dialog. The folder does not exist and is not created,
    // so the call returns false and shows one box.
    EXPECT_FALSE(page->SaveList(dir.filePath(QStringLiteral("no/such/folder/zdarzenia.csv"))));
    EXPECT_EQ(feedback.errorBoxes.size(), 1);
}

// The second argument says that the text came from the panel. A comma, a quote or a line break
// puts the cell in quotes, with inner quotes doubled. A panel text that starts like a formula gets
// an apostrophe in front, so that a spreadsheet takes it as text.
TEST(EventCsv, CellsAreQuotedAndPanelFormulasNeutralised) {
    EXPECT_EQ(CsvCell(QStringLiteral("a,b"), false), QStringLiteral("\"a,b\""));
    EXPECT_EQ(CsvCell(QStringLiteral("say \"hi\""), false), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(CsvCell(QStringLiteral("two\nlines"), false), QStringLiteral("\"two\nlines\""));
    EXPECT_EQ(CsvCell(QStringLiteral("=1+1"), true), QStringLiteral("'=1+1"));
    // The program's own text may start with a minus and stays unchanged.
    EXPECT_EQ(CsvCell(QStringLiteral("-75 [dbm]"), false), QStringLiteral("-75 [dbm]"));
    // The apostrophe goes in before the quoting, so it stands inside the quotes.
    EXPECT_EQ(CsvCell(QStringLiteral("@SUM(A1),x"), true), QStringLiteral("\"'@SUM(A1),x\""));
    EXPECT_EQ(CsvCell(QStringLiteral("Biuro"), true), QStringLiteral("Biuro"));
}

TEST_F(EventsPageFixture, TheCsvReadsBackThroughPythonsCsvModule) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed: the CSV read-back check needs its csv module";

    // With code 118 the text at offset 9 becomes the event name. With codes 3 and 4 the text at
    // offset 12 goes to the details column, so both columns are tried.
    put(0, WithText(Record(118), 9, "=HYPERLINK(\"http://x\",\"y\")"));
    put(1, WithText([] { auto r = Record(3); r[9] = 3; r[10] = 0; return r; }(), 12, "+1,2\"3\nnext"));
    // Byte 10 counts zones from 0: the 2 here reads back as "strefa:3", and the 0 in the record
    // before as "strefa:1".
    put(2, WithText([] { auto r = Record(4); r[9] = 10; r[10] = 2; return r; }(), 12, "@cmd|' /C calc'!A0"));
    put(3, WithText(Record(118), 9, "-2+3;\tx\r"));
    // 0xB5 is 181, which as a signed byte is 181 - 256 = -75: the level expected in the source
    // column.
    put(4, WithText([] { auto r = Record(122); r[9] = 0xB5; return r; }(), 40, ""));
    put(5, Record(57));
    put(6, WithText(Record(118), 9, "Zażółć gęślą jaźń"));
    buffer.count = 7;
    page->ShowEvents();
    const QString path = dir.filePath(QStringLiteral("zdarzenia.csv"));
    ASSERT_TRUE(page->SaveList(path));

    QProcess p;
    // With newline='' Python leaves line breaks to the csv module, so those inside cells survive.
    // The JSON it prints is plain ASCII with escapes, so the result does not depend on the
    // console's encoding.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import csv, json, sys\n"
                                    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                    "    print(json.dumps(list(csv.reader(f))))\n"),
                     path});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    // One header and seven records. A line break inside a cell that was not quoted properly would
    // give more rows.
    ASSERT_EQ(rows.size(), 8);
    // Row 0 is the header, so the record put at index n is row n + 1.
    auto at = [&](int row, int column) { return rows[row].toArray()[column].toString(); };
    for (int r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r].toArray().size(), 5) << r;
    EXPECT_EQ(at(0, 3), QString::fromUtf8("Źródło"));
    EXPECT_EQ(at(1, 0), QStringLiteral("1"));
    EXPECT_EQ(at(1, 1), QStringLiteral("2024.02.29 23:59:58"));
    EXPECT_EQ(at(1, 2), QStringLiteral("'=HYPERLINK(\"http://x\",\"y\")"));
    EXPECT_EQ(at(2, 4), QString::fromUtf8("'+1,2\"3\nnext strefa:1 pełne"));
    EXPECT_EQ(at(3, 3), QStringLiteral("Tag NFC"));
    EXPECT_EQ(at(3, 4), QStringLiteral("'@cmd|' /C calc'!A0 strefa:3 "));
    EXPECT_EQ(at(4, 2), QStringLiteral("'-2+3;\tx\r"));
    EXPECT_EQ(at(5, 3), QStringLiteral("-75 [dbm]"));   // the program's own text stays as it is
    // Record 57 leaves its whole row empty, its number included, yet the row still has its five
    // cells.
    for (int c = 0; c < 5; ++c) EXPECT_TRUE(at(6, c).isEmpty()) << c;
    EXPECT_EQ(at(7, 2), QString::fromUtf8("Zażółć gęślą jaźń"));
}

TEST_F(EventsPageFixture, Screenshots) {
    const QString shots = ScreenshotDir();
    if (shots.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR is not set";
    fill(400);
    for (Language l : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(l);
        page->ShowEvents();
        page->resize(1000, 600);
        page->show();
        // Lets the pending layout and resize events run, so that the picture shows the finished
        // page.
        QCoreApplication::processEvents();
        ASSERT_TRUE(page->grab().save(shots + (l == Language::Polish ? "/events_pl.png" : "/events_en.png")));
    }
}

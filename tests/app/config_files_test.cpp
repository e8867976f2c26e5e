// Configuration files through the main window's real menus and tool bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>

#include "image/bytes.h"
#include "image/cipher.h"
#include "image/crc16.h"
#include "image/text_fields.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct FilesFixture : ShellFixture {
    QStringList openAnswers, saveAnswers;   // what the dialogs answer, in turn ("" cancels)
    int openAsked = 0, saveAsked = 0;
    QStringList shown;                     // steps of SettingsToGUI that ran

    Tokno& startWithDialogs() {
        Tokno& w = start();
        w.openFileDialog = [this](const QString&, const QString& filter) {
            EXPECT_EQ(filter, QtFileFilter(Ids(136)));
            ++openAsked;
            return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
        };
        w.saveFileDialog = [this](const QString&, const QString&) {
            ++saveAsked;
            return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
        };
        w.codecs().set("ZonesToGUI", [this] { shown << "ZonesToGUI"; });
        w.codecs().set("EmptyModemNumberField", [this] { shown << "EmptyModemNumberField"; });
        std::memcpy(w.model().panelId.data(), "ABCDEF0123456789", 16);
        w.model().records.zones.fill(0x5A);
        w.model().screens.fill(0x11);
        return w;
    }
};

// Re-enciphers a saved file after a change to its plain image.
QByteArray ChangeImage(QByteArray bytes, const std::function<void(uint8_t*)>& change) {
    uint8_t* img = reinterpret_cast<uint8_t*>(bytes.data()) + ConfigImageOffset;
    const auto key = KeyText16(ProgramKeys::current().keyText);
    ScrambleBuffer(img, ImageSize, key.data());
    change(img);
    ScrambleBuffer(img, ImageSize, key.data());
    return bytes;
}

} // namespace

TEST_F(FilesFixture, SaveAsThenSaveThenOpenThroughTheMenus) {
    Tokno& w = startWithDialogs();
    feedback = RecordingFeedback{};
    const QString file = path("site.kzc");

    saveAnswers << file;
    action("Zapiszjako1")->trigger();
    EXPECT_EQ(saveAsked, 1);
    ASSERT_EQ(QFileInfo(file).size(), ConfigFileSize);
    EXPECT_EQ(w.currentConfigFile, file);   // the full path: the next save goes to the same file
    EXPECT_FALSE(w.askFileName);
    EXPECT_EQ(feedback.statuses.last(), QStringLiteral("Plik zapisany, Nazwa: site.kzc rozmiar:76201 bajtów"));
    EXPECT_EQ(feedback.infoBeeps, 1);
    EXPECT_EQ(ReadAll(file).left(21), QByteArray("KyrGSABCDEF0123456789"));

    // The report beside it: Windows-1250, CRLF line ends, every heading.
    const QByteArray report = ReadAll(path("siteDBG.txt"));
    ASSERT_FALSE(report.isEmpty());
    EXPECT_TRUE(report.startsWith("\r\n\r\nBoardID \r\n\r\nStatus p\xB3yty\r\n"));
    EXPECT_TRUE(report.contains("\r\n\r\nWej\x9C" "cia\r\n"));
    EXPECT_TRUE(report.endsWith("Urz\xB9" "dzenia\r\n"));
    EXPECT_EQ(report.count('\n'), report.count("\r\n"));

    // "&Zapis" and the tool bar button write to the same file without asking.
    w.model().records.zones.fill(0x33);
    action("Za1")->trigger();
    action("file_write")->trigger();
    EXPECT_EQ(saveAsked, 1);
    EXPECT_EQ(feedback.infoBeeps, 3);

    // Loading gives back the saved records and shows them.
    w.model().records.zones.fill(0);
    w.model().panelId.fill('0');
    openAnswers << file;
    action("Wczytaj1")->trigger();
    EXPECT_EQ(openAsked, 1);
    EXPECT_EQ(w.model().records.zones[0], 0x33);
    EXPECT_EQ(std::memcmp(w.model().panelId.data(), "ABCDEF0123456789", 16), 0);
    EXPECT_EQ(shown, (QStringList{"EmptyModemNumberField", "ZonesToGUI"}));
    EXPECT_EQ(w.boardID()->text(), QStringLiteral("ABCDEF0123456789"));
    EXPECT_EQ(feedback.statuses.last(), QStringLiteral("Utworzony:KyrGSMIP64 Manager:2.7"));
    EXPECT_EQ(feedback.popUps.last(), QStringLiteral("Plik odczytany, nazwa: site.kzc"));
    EXPECT_EQ(feedback.infoBeeps, 4);
    EXPECT_EQ(feedback.errorBeeps, 0);
    // The image no longer holds the file's contents.
    EXPECT_EQ(w.model().container.image[1000], 0);

    // The same through the tool bar, in English.
    action("English")->trigger();
    openAnswers << file;
    action("file_read")->trigger();
    EXPECT_EQ(feedback.popUps.last(), QStringLiteral("File read, name:site.kzc"));
}

TEST_F(FilesFixture, DamagedFilesAreRefusedAndChangeNothing) {
    Tokno& w = startWithDialogs();
    const QString good = path("good.kzc");
    saveAnswers << good;
    action("Zapiszjako1")->trigger();
    const QByteArray bytes = ReadAll(good);
    ASSERT_EQ(bytes.size(), ConfigFileSize);

    // Each refusal says why in words: not a configuration file at all, or a damaged one.
    struct Case { const char* name; QByteArray bytes; const char* why; };
    QByteArray flipped = bytes;
    flipped[ConfigImageOffset + 3000] = char(flipped[ConfigImageOffset + 3000] ^ 0x01);
    const Case cases[] = {
        {"flipped.kzc", flipped, "MSG_file_damaged"},
        {"short.kzc", bytes.left(ConfigFileSize - 1), "MSG_file_not_config"},
        {"magic.kzc", QByteArray("XyzGS") + bytes.mid(5), "MSG_file_not_config"},
        {"length.kzc", ChangeImage(bytes, [](uint8_t* img) { putU32(img, ImageSize + 1); }), "MSG_file_damaged"},
        {"empty.kzc", QByteArray(), "MSG_file_not_config"},
    };
    w.model().records.zones.fill(0x77);
    w.boardID()->setText(QStringLiteral("KEEP"));
    w.currentConfigFile = good;
    for (const Case& c : cases) {
        WriteAll(path(c.name), c.bytes);
        feedback = RecordingFeedback{};
        openAnswers << path(c.name);
        action("Wczytaj1")->trigger();
        EXPECT_EQ(feedback.errorBeeps, 1) << c.name;
        EXPECT_TRUE(feedback.popUps.isEmpty()) << c.name;
        EXPECT_EQ(feedback.errorBoxes, QStringList{FormatText(Tr(QString::fromLatin1(c.why)), QString::fromLatin1(c.name))})
            << c.name;
        EXPECT_TRUE(feedback.errorBoxes.value(0).contains(QString::fromLatin1(c.name))) << c.name;
        EXPECT_EQ(w.model().records.zones[0], 0x77) << c.name;
        EXPECT_EQ(w.currentConfigFile, good) << c.name;
        EXPECT_EQ(w.boardID()->text(), QStringLiteral("KEEP")) << c.name;
        EXPECT_TRUE(shown.isEmpty()) << c.name;
    }

    // A file that cannot be opened.
    feedback = RecordingFeedback{};
    openAnswers << path("missing.kzc");
    action("Wczytaj1")->trigger();
    EXPECT_EQ(feedback.popUps, QStringList{"Błąd odczytu pliku"});
    EXPECT_EQ(feedback.errorBeeps, 1);

    // A newer format: the versions are shown, the file refused, and "&Zapis" does not
    // write over it afterwards.
    const QString newer = path("newer.kzc");
    WriteAll(newer, ChangeImage(bytes, [](uint8_t* img) {
                 img[HeaderOffsetInImage + hdr::FormatVersion] = 28;
                 putU16(img + ImageCrcOffset, Crc16Xmodem(img, ImageCrcOffset));
             }));
    feedback = RecordingFeedback{};
    openAnswers << newer;
    action("Wczytaj1")->trigger();
    EXPECT_EQ(feedback.errorCaptions, QStringList{Ids(557)});
    EXPECT_TRUE(feedback.errorBoxes.value(0).endsWith(QStringLiteral("v2.8")));
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(w.boardID()->text(), QStringLiteral("ABCDEF0123456789"));   // no panel connected
    EXPECT_EQ(w.model().records.zones[0], 0x77);
    EXPECT_EQ(w.currentConfigFile, good);
    // Cancelled dialog: nothing at all.
    feedback = RecordingFeedback{};
    action("file_read")->trigger();
    EXPECT_EQ(feedback.errorBeeps + feedback.infoBeeps + feedback.popUps.size(), 0);
}

TEST_F(FilesFixture, FailedOrCancelledSavesSaySoAndKeepAsking) {
    Tokno& w = startWithDialogs();
    feedback = RecordingFeedback{};
    action("Za1")->trigger();   // asks, and the dialog is cancelled
    EXPECT_EQ(saveAsked, 1);
    EXPECT_TRUE(w.askFileName);
    EXPECT_TRUE(feedback.statuses.isEmpty());

    saveAnswers << path("no/such/folder/x.kzc");
    action("file_write")->trigger();
    EXPECT_TRUE(w.askFileName);
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(feedback.infoBeeps, 0);
    ASSERT_EQ(feedback.statuses.size(), 1);
    EXPECT_TRUE(feedback.statuses[0].startsWith(QStringLiteral("Błąd zapisu pliku x.kzc")));
    EXPECT_FALSE(QFile::exists(path("no/such/folder/x.kzc")));

    // The next save asks again.
    saveAnswers << path("ok.kzc");
    action("Za1")->trigger();
    EXPECT_EQ(saveAsked, 3);
    EXPECT_FALSE(w.askFileName);
    EXPECT_TRUE(QFile::exists(path("ok.kzc")));
    // "Zapisz jako" asks even after a save.
    saveAnswers << QString();
    action("Zapiszjako1")->trigger();
    EXPECT_EQ(saveAsked, 4);
    EXPECT_TRUE(w.askFileName);
}

TEST_F(FilesFixture, TheReportNeverReplacesTheConfigurationFile) {
    Tokno& w = startWithDialogs();
    for (const char* name : {"plain", "upper.KZC"}) {
        saveAnswers << path(name);
        action("Zapiszjako1")->trigger();
        EXPECT_EQ(QFileInfo(path(name)).size(), ConfigFileSize) << name;
        EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(name) + "DBG.txt"))) << name;
    }
    // A folder whose name holds ".kzc" keeps its name: the report lies beside the file.
    QDir().mkpath(path("old.kzc.d"));
    saveAnswers << path("old.kzc.d/a.kzc");
    action("Zapiszjako1")->trigger();
    EXPECT_TRUE(QFile::exists(path("old.kzc.d/aDBG.txt")));
    // A report that cannot be written is only a pop-up; the configuration file is saved.
    QDir().mkpath(path("b/bDBG.txt"));   // a folder where the report should go
    feedback = RecordingFeedback{};
    saveAnswers << path("b/b.kzc");
    action("Zapiszjako1")->trigger();
    EXPECT_FALSE(w.askFileName);
    EXPECT_EQ(QFileInfo(path("b/b.kzc")).size(), ConfigFileSize);
    // The pop-up, and below it why.
    EXPECT_EQ(feedback.popUps, QStringList{"Błąd zapisu pliku DG.txt\n" + Tr(QStringLiteral("MSG_file_is_folder"))});
}

TEST_F(FilesFixture, TheReportTakesWhatTheWindowsShow) {
    Tokno& w = startWithDialogs();
    w.CheckVersionAndShow(23, 10, 27, 0, QStringLiteral("PANEL-0000000001"), true);
    w.addReportSource([](DiagnosticInputs& in) {
        in.inputGrid = {{"Nr", "Moduł", "Nazwa", "Stan", "R"}, {"1", "płyta", "Drzwi", "", "2.2"}};
        in.masks.violated = 1;
    });
    const QStringList lines = w.BuildDiagnosticReport();
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"2.3 pl", "1.0", "BoardID PANEL-0000000001", "\nStatus płyty"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("1 płyta Drzwi Naruszenie 2.2")));
}

TEST_F(FilesFixture, NewConfigurationFromTheMenu) {
    Tokno& w = startWithDialogs();
    QStringList steps;
    w.codecs().trace = [&](const StepCall& c) { steps << QString::fromLatin1(c.name.data(), qsizetype(c.name.size())); };
    w.model().records.phoneNumbers.fill(0x39);
    action("Nowy1")->trigger();
    EXPECT_EQ(steps.first(), QStringLiteral("ResetSettingsImage"));
    EXPECT_EQ(steps.count(QStringLiteral("ResetLogicModel")), 2);
    EXPECT_EQ(w.model().records.phoneNumbers[0], 0);
    // Saving runs every page into its record first.
    steps.clear();
    saveAnswers << path("n.kzc");
    action("Zapiszjako1")->trigger();
    EXPECT_EQ(steps.first(), QStringLiteral("ClearInfoText"));
    EXPECT_EQ(steps.last(), QStringLiteral("outputspanelExpand"));
}

TEST(ShellTexts, FileFilterAndPlaceholders) {
    EXPECT_EQ(QtFileFilter(QStringLiteral("Plik konfiguracji (*.kzc)|*.kzc")), QStringLiteral("Plik konfiguracji (*.kzc)"));
    EXPECT_EQ(QtFileFilter(QStringLiteral("Text|*.txt;*.log|All|*")), QStringLiteral("Text (*.txt *.log);;All (*)"));
    EXPECT_EQ(FormatText(QStringLiteral("File read, name:% s"), QStringLiteral("a.kzc")), QStringLiteral("File read, name:a.kzc"));
    EXPECT_EQ(FormatText(QStringLiteral("Plik odczytany, nazwa: %s"), QStringLiteral("a.kzc")),
              QStringLiteral("Plik odczytany, nazwa: a.kzc"));
    EXPECT_EQ(FormatText(QStringLiteral("no placeholder "), QStringLiteral("x")), QStringLiteral("no placeholder x"));
}

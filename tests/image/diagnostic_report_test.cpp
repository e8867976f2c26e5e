/*
 * Checks the diagnostic report from its inputs to the saved bytes: the word for an input's state,
 * the list of lines built from a filled or empty set of inputs, their encoding as Windows-1250
 * text, and the name of the report file. Expected texts are spelled out in full, so a changed
 * space, heading or line order shows up as a failure.
 */
#include <gtest/gtest.h>

#include "image/config_file.h"
#include "image/diagnostic_report.h"
#include "image/text_fields.h"

using namespace kyr;

TEST(DiagnosticReport, InputStateWords) {
    struct Case { uint64_t OnlineMasks::*mask; const char* word; };
    const Case cases[] = {{&OnlineMasks::blocked, "blokada"}, {&OnlineMasks::tamper, "tamper"},
                          {&OnlineMasks::failure, "Awaria"},  {&OnlineMasks::violated, "Naruszenie"}};
    for (const Case& c : cases) {
        OnlineMasks m;
        // Input numbers count from 0 and select the bit of the same number. Bit 5 marks input 5
        // alone, so input 4 must still read ok.
        m.*(c.mask) = uint64_t(1) << 5;
        EXPECT_EQ(InputStateText(m, 5), QString::fromUtf8(c.word));
        EXPECT_EQ(InputStateText(m, 4), QStringLiteral("ok"));
    }
    OnlineMasks both;
    both.blocked = both.violated = 1;
    EXPECT_EQ(InputStateText(both, 0), QStringLiteral("blokada"));   // the first that applies
    OnlineMasks memory;
    // Alarm memory does not replace the word for a violated input but adds to it. Bit 63 is the
    // last one a mask can hold.
    memory.violated = memory.alarmMemory = uint64_t(1) << 63;
    EXPECT_EQ(InputStateText(memory, 63), QStringLiteral("Naruszenie by? alarm"));
    // Numbers outside 0 to 63 need a range check before the shift, because shifting a 64-bit value
    // by 64 or by a negative count is undefined in C++.
    EXPECT_EQ(InputStateText(memory, 64), QStringLiteral("ok"));
    EXPECT_EQ(InputStateText(memory, -1), QStringLiteral("ok"));
}

TEST(DiagnosticReport, EmptyScreenStillHasEveryHeading) {
    DiagnosticInputs in;
    in.boardStatusCaption = QStringLiteral("Status płyty");
    in.modemStatusCaption = QStringLiteral("Status modemu GSM");
    in.wifiStatusCaption = QStringLiteral("Status wifi");
    in.connectionsCaption = QStringLiteral("Status połączeń zdalnych");
    in.zonesCaption = QStringLiteral("Status stref alarmowych");
    in.troublesCaption = QStringLiteral("Aktualne awarie");
    QStringList lines;
    BuildDiagnosticReport(in, lines);
    // Empty firmware and hardware texts still take a line each, so BoardID stays third. The
    // newline at the start of a heading makes the blank line above it. The last three headings are
    // not among the captions set here.
    EXPECT_EQ(lines, (QStringList{"", "", "BoardID ", "\nStatus płyty", "\nStatus modemu GSM", "\nStatus wifi",
                                  "\nStatus połączeń zdalnych", "\nStatus stref alarmowych", "\nAktualne awarie",
                                  "\nWyjścia", "\nWejścia", "\nUrządzenia"}));
}

TEST(DiagnosticReport, GridsMasksAndModules) {
    DiagnosticInputs in;
    in.firmwareText = QStringLiteral("2.7 pl");
    in.hardwareText = QStringLiteral("1.0");
    in.boardId = QStringLiteral("1234567890ABCDEF");
    in.onlineStatus = {{"Zasilanie", "13.2 V"}};
    // The report prints the first three columns of this grid, so x and y must not appear.
    in.zoneGrid = {{"Nr", "Nazwa", "Stan", "x"}, {"1", "Dom", "czuwa", "y"}};
    in.alarmPanel = {"alarm 1", "alarm 2"};
    in.panelTroubles = {"AC"};
    in.moduleTroubles = {"bus"};
    in.outputGrid = {{"Nr", "Moduł", "Nazwa", "Stan"}};
    in.inputGrid = {{"Nr", "Moduł", "Nazwa", "Stan", "kOhm"}};
    // Rows carry no state cell. The builder adds it from outputsOn, where row n uses bit n - 1:
    // bit 39 gives row 40 its 1, and row 1 gets 0.
    for (int n = 1; n <= 40; ++n) in.outputGrid.append({QString::number(n), "płyta", QStringLiteral("O%1").arg(n)});
    for (int n = 1; n <= 64; ++n)
        in.inputGrid.append({QString::number(n), "płyta", QStringLiteral("I%1").arg(n), "pic", "2.2"});
    in.masks.outputsOn = uint64_t(1) << 39;
    in.masks.tamper = uint64_t(1) << 63;
    in.moduleStatus[6 * ModuleRecordSize] = 1;                    // keyfob receiver present
    in.moduleStatus[0 * ModuleRecordSize] = 1;                    // touch panel 1 present
    in.moduleStatus[0 * ModuleRecordSize + 10] = 200;
    in.moduleStatus[0 * ModuleRecordSize + 11] = 7;
    in.moduleStatus[39 * ModuleRecordSize + 10] = 99;             // hub absent: no lines
    in.moduleNames[6] = QStringLiteral("XK4");
    in.moduleNames[0] = QStringLiteral("Panel 1");
    in.moduleNames[39] = QStringLiteral("Hub");
    // A row with one cell still gets the separator, hence the expected "Bateria " with a space at
    // its end.
    in.moduleGrids[6] = {{"Wersja", "1.2"}, {"Bateria"}};
    in.moduleGrids[39] = {{"never", "shown"}};

    QStringList lines;
    BuildDiagnosticReport(in, lines);
    // Joining with a bar lets one contains check prove both the text of neighbouring lines and
    // their order.
    const QString text = lines.join(u'|');
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"2.7 pl", "1.0", "BoardID 1234567890ABCDEF"}));
    EXPECT_TRUE(text.contains("|Zasilanie 13.2 V|")) << text.toStdString();
    EXPECT_TRUE(text.contains("|Nr Nazwa Stan|1 Dom czuwa|alarm 1|alarm 2|"));
    EXPECT_TRUE(text.contains("|AC|bus|\nWyjścia|Nr Moduł Nazwa Stan|1 płyta O1 0|"));
    EXPECT_TRUE(text.contains("|40 płyta O40 1|\nWejścia|Nr Moduł Nazwa Stan kOhm|1 płyta I1 ok 2.2|"));
    // Modules do not follow their index: number 6 is listed before number 0.
    EXPECT_TRUE(text.contains("|64 płyta I64 tamper 2.2|\nUrządzenia|\nXK4|Wersja 1.2|Bateria |\nPanel 1|health:200 LQI:7"));
    EXPECT_FALSE(text.contains("Hub"));
    EXPECT_TRUE(text.endsWith("health:200 LQI:7"));
}

TEST(DiagnosticReport, WindowsCodePageAndCrLf) {
    const QByteArray bytes = EncodeReportText({"Wejścia", "\nUrządzenia", "a\r\nb"});
    // The literals are split because a hex escape takes in every hex digit that follows, and both
    // c and d are such digits. Bare line feeds become CR LF, while an existing CR LF is not
    // doubled.
    EXPECT_EQ(bytes, QByteArray("Wej\x9C") + "cia\r\n\r\nUrz" + "\xB9" + "dzenia\r\na\r\nb\r\n");
    // Three entries give five line feeds: one ends each entry, and two were inside the entries.
    EXPECT_EQ(FromCp1250(bytes).count(u'\n'), 5);
}

TEST(DiagnosticReport, FileNameNeverTheConfigurationFile) {
    EXPECT_EQ(ReportFileName("site.kzc"), QStringLiteral("siteDBG.txt"));
    // Only the last extension is taken off.
    EXPECT_EQ(ReportFileName("a.kzc.kzc"), QStringLiteral("a.kzcDBG.txt"));
    // Names without the exact lower-case extension must come back changed too, or the report would
    // be written over the file it describes.
    for (const char* name : {"site", "site.KZC", "site.cfg"}) EXPECT_NE(ReportFileName(name), QString::fromLatin1(name));
}

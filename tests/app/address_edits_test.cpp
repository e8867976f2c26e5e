// Every address edit of every page, in the whole program against the simulated panel: a
// non-empty text that is no address stops the settings write, the file save and the export
// with a message naming the field, and nothing changes on the panel or in the file; an
// empty edit stores what it always stored, an address is stored as typed.
#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "image/ipv4_address.h"
#include "image/options_records.h"
#include "image/texts.h"
#include "pages/monitoring/monitoring_page.h"
#include "pages/mqtt/mqtt_page.h"
#include "pages/options/options_page.h"
#include "protocol/commands.h"
#include "support/settings_fixture.h"
#include "widgets/address_check.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using namespace kyr::test;

namespace {

enum class Stored { Ip, Text };

struct AddressEditCase {
    const char* check;        // the name the store check has
    const char* captionKey;   // the caption shown beside the field
    const char* section;
    int offset;
    Stored stored;
};

// The address edits of the pages: the static IP addresses and DNS servers of the WiFi/LAN
// settings and the two monitoring stations.
const AddressEditCase addressEdits[] = {
    {"ip_edit", "CAP_opt_ip", "WIFI", 109, Stored::Ip},
    {"ip_mask", "CAP_opt_mask", "WIFI", 113, Stored::Ip},
    {"ip_gateway", "CAP_opt_gateway", "WIFI", 117, Stored::Ip},
    {"ip_dns1", "CAP_opt_dns1", "WIFI", 121, Stored::Ip},
    {"ip_dns2", "CAP_opt_dns2", "WIFI", 125, Stored::Ip},
    {"gprssettings/4/1", "CAP_mon_row_address", "GPRSCFG", 122, Stored::Text},
    {"gprssettings/6/1", "CAP_mon_row_backup_address", "GPRSCFG", 138, Stored::Text},
};

constexpr int StationTextBytes = 16;

QByteArray SectionBytes(const ImageBytes& image, const char* name, int offset, int size) {
    const SectionLocation at = FindImageSection(image.data() + HeaderOffsetInImage, name);
    if (!at.found) return {};
    return QByteArray(reinterpret_cast<const char*>(image.data() + BankOffsetInImage(at.bank) + at.entry.offset + offset),
                      size);
}

int FieldSize(const AddressEditCase& c) { return c.stored == Stored::Ip ? 4 : StationTextBytes; }

// The bytes the panel should hold for a text that was accepted.
QByteArray ExpectedBytes(const AddressEditCase& c, const QString& text) {
    if (c.stored == Stored::Ip) {
        const auto parsed = kit::ReadAddressText(text) == kit::AddressText::Empty ? std::nullopt
                                                                                   : ParseIpv4Address(text.trimmed());
        if (!parsed) return QByteArray(4, char(0xFF));   // no address: 255.255.255.255, as always
        return QByteArray(reinterpret_cast<const char*>(parsed->data()), 4);
    }
    QByteArray out = text.trimmed().toLatin1();
    out.append(QByteArray(StationTextBytes - out.size(), '\0'));
    return out;
}

struct AddressEditSession : SettingsFixture {
    QLineEdit* edit(const AddressEditCase& c) {
        return pages.options->findChild<QLineEdit*>(QString::fromLatin1(c.check));
    }
    // Typed as an installer types it: into the edit, or into the monitoring grid's cell.
    void type(const AddressEditCase& c, const QString& text) {
        if (QLineEdit* e = edit(c)) {
            pages.options->controls().staticipgroup->setChecked(true);
            e->clear();
            QTest::keyClicks(e, text);
            ASSERT_EQ(e->text(), text) << c.check;
            return;
        }
        const int row = QString::fromLatin1(c.check).section(u'/', 1, 1).toInt();
        pages.monitoring->controls().gprssettings->enterText(row, 1, text);
        ASSERT_EQ(pages.monitoring->controls().gprssettings->cellText(row, 1), text) << c.check;
    }
    QString shownCaption(const AddressEditCase& c) { return Tr(QString::fromLatin1(c.captionKey)).trimmed(); }
};

} // namespace

TEST_F(AddressEditSession, EveryAddressEditOfEveryPageRefusesATextThatIsNoAddress) {
    Tokno& w = startWindow();
    // The table names every address edit the pages registered, and no other.
    QStringList names;
    for (const auto& c : addressEdits) names << QString::fromLatin1(c.check);
    EXPECT_EQ(w.codecs().storeCheckNames(), names);

    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());

    for (const auto& c : addressEdits) {
        SCOPED_TRACE(c.check);
        const ImageBytes panelBefore = simulator->image();
        const auto recordsBefore = std::make_unique<SettingsRecords>(w.model().records);
        const int writesBefore = countOf(CmdWriteSettings);
        const int boxesBefore = int(feedback.errorBoxes.size());

        // A mistyped address: refused at once, nothing goes to the panel.
        const QString bad = QStringLiteral("999.300.1.10.0.0.0").left(c.stored == Stored::Ip ? 20 : 15);
        type(c, bad);
        connection().writeAction()->trigger();
        ASSERT_EQ(int(feedback.errorBoxes.size()), boxesBefore + 1);
        EXPECT_EQ(feedback.errorBoxes.last(), kit::AddressRefusal(shownCaption(c), bad));
        EXPECT_TRUE(feedback.errorBoxes.last().contains(shownCaption(c)));
        // The image build, as a write from elsewhere than the button reaches it, refuses too.
        EXPECT_EQ(connection().PrepareSettingsWrite().request.size(), 0u);
        ASSERT_EQ(int(feedback.errorBoxes.size()), boxesBefore + 2);
        EXPECT_EQ(feedback.errorBoxes.last(), kit::AddressRefusal(shownCaption(c), bad));
        ASSERT_TRUE(pollsGoOn());
        EXPECT_EQ(countOf(CmdWriteSettings), writesBefore);
        EXPECT_TRUE(simulator->image() == panelBefore);
        EXPECT_EQ(std::memcmp(&w.model().records, recordsBefore.get(), sizeof(SettingsRecords)), 0);

        // An empty edit stores what it always did; an address is stored as typed.
        for (const QString& text : {QString(), QStringLiteral("10.20.30.40")}) {
            type(c, text);
            ASSERT_TRUE(writeSettings());
            EXPECT_EQ(int(feedback.errorBoxes.size()), boxesBefore + 2) << feedback.errorBoxes.last().toStdString();
            EXPECT_EQ(SectionBytes(simulator->image(), c.section, c.offset, FieldSize(c)).toHex(),
                      ExpectedBytes(c, text).toHex())
                << text.toStdString();
        }
    }
}

TEST_F(AddressEditSession, ARefusedSaveLeavesTheFileAsItWasAndAsksForNoName) {
    Tokno& w = startWindow();
    QString file = path("site.kzc");
    ASSERT_TRUE(w.zapisplik(file, false));
    const QByteArray before = ReadAll(file);
    ASSERT_FALSE(before.isEmpty());

    for (const auto& c : addressEdits) {
        SCOPED_TRACE(c.check);
        type(c, QStringLiteral("192.168.1"));
        const int boxes = int(feedback.errorBoxes.size());
        int dialogs = 0;
        w.saveFileDialog = [&](const QString&, const QString&) {
            ++dialogs;
            return path("other.kzc");
        };
        QString name = file;
        EXPECT_FALSE(w.zapisplik(name, false));
        EXPECT_FALSE(w.zapisplik(name, true));
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(name, file);
        ASSERT_EQ(int(feedback.errorBoxes.size()), boxes + 2);
        EXPECT_EQ(feedback.errorBoxes.last(), kit::AddressRefusal(shownCaption(c), QStringLiteral("192.168.1")));
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_FALSE(QFile::exists(path("other.kzc")));
        type(c, QString());
    }
    // With every field set right again the file is written.
    ASSERT_TRUE(w.zapisplik(file, false));
}

TEST_F(AddressEditSession, ARefusedExportWritesNoFile) {
    startWindow();
    pages.mqtt->controls().idHexEdit->setText(QStringLiteral("3c"));
    const AddressEditCase& station = addressEdits[5];
    type(station, QStringLiteral("stacja.example"));
    QTemporaryDir dir;
    int asked = 0;
    pages.mqtt->chooseSaveFile = [&](const QString& name) {
        ++asked;
        return dir.filePath(name);
    };
    EXPECT_FALSE(pages.mqtt->makeYAMLButtonClick());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    ASSERT_FALSE(feedback.errorBoxes.isEmpty());
    EXPECT_EQ(feedback.errorBoxes.last(), kit::AddressRefusal(shownCaption(station), QStringLiteral("stacja.example")));
    type(station, QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(pages.mqtt->makeYAMLButtonClick());
    EXPECT_EQ(asked, 1);
}

// With the program's own pauses: the panel's bytes are those it had before the write.
TEST_F(AddressEditSession, ThePanelKeepsItsBytesAfterARefusedWrite) {
    Tokno& w = startWindow();
    w.connection().timings = CommTimings();
    w.connection().transferTimings = TransferTimings();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    const ImageBytes panelBefore = simulator->image();
    const QString zoneBefore = zoneName(0)->text();
    const QString addressBefore = pages.options->controls().ip_edit->text();
    const QByteArray panelAddress = SectionBytes(panelBefore, "WIFI", 109, 4);
    ASSERT_EQ(addressBefore, Ipv4AddressText({uint8_t(panelAddress[0]), uint8_t(panelAddress[1]),
                                              uint8_t(panelAddress[2]), uint8_t(panelAddress[3])}));

    // Something else edited too: it does not go either.
    zoneName(0)->setText(QStringLiteral("Zmieniona"));
    type(addressEdits[0], QStringLiteral("999.300.1.10.0.0.0"));
    connection().writeAction()->trigger();
    ASSERT_FALSE(feedback.errorBoxes.isEmpty());
    EXPECT_EQ(feedback.errorBoxes.last(),
              kit::AddressRefusal(shownCaption(addressEdits[0]), QStringLiteral("999.300.1.10.0.0.0")));
    ASSERT_TRUE(pollsGoOn());
    EXPECT_EQ(countOf(CmdWriteSettings), 0);
    EXPECT_EQ(simulator->writesAccepted(), 0);
    EXPECT_TRUE(simulator->image() == panelBefore);

    // Read back: the panel still has its address.
    ASSERT_TRUE(readSettings());
    EXPECT_EQ(pages.options->controls().ip_edit->text(), addressBefore);
    EXPECT_EQ(zoneName(0)->text(), zoneBefore);
    EXPECT_TRUE(simulator->image() == panelBefore);
}

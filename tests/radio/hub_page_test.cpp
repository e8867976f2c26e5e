// The radio hub page against the simulated hub's answers: every answer kind decoded into
// the grids, cut answers refused, the device list rebuilt when types change, and the
// request bytes of each button handed to the simulated hub, whose answers come back.
#include <algorithm>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "image/texts.h"
#include "online/state_images.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/hub_requests.h"
#include "radio/hub_page.h"
#include "radio/tadddeviceform.h"
#include "sim/sim_hub.h"
#include "support/fake_command_sink.h"
#include "support/recording_feedback.h"

using namespace kyr;
using namespace kyr::test;

namespace {

using Bytes = std::vector<uint8_t>;

// A number as the grids show it, with the user's decimal point.
QString Dec(const char* text) { return QString::fromLatin1(text).replace(u'.', QLocale().decimalPoint()); }

// Module slot 39 of a poll: present, software 1.2, hardware 1.0, LQI 80.
Bytes HubSlot(bool linked = true) {
    Bytes slot(28, 0);
    slot[0] = 1;
    slot[8] = 12;
    slot[9] = 10;
    slot[10] = linked ? 0 : 1;
    slot[11] = 80;
    return slot;
}

Bytes SensorTable(const sim::SimHubPanel& hub) {
    Bytes t;
    for (const auto& s : hub.sensors) t.insert(t.end(), s.status.begin(), s.status.end());
    return t;
}

struct HubPageFixture : ::testing::Test {
    RecordingFeedback feedback;
    FakeCommandSink sink;
    int queueCleared = 0;
    std::unique_ptr<HubPage> page;
    std::unique_ptr<TaddDeviceForm> form;
    sim::SimHubPanel hub;
    HubGrids* g = nullptr;

    void SetUp() override {
        static const bool loaded = TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
        ASSERT_TRUE(loaded);
        TextTable::instance().setLanguage(Language::Polish);
        page = std::make_unique<HubPage>(feedback);
        page->sink = &sink;
        page->clearQueue = [this] { ++queueCleared; };
        page->range = [] { return HubRange{32, 16, 24, 8}; };
        form = std::make_unique<TaddDeviceForm>();
        page->addDeviceForm = form.get();
        g = page->grids.get();
        g->inputName = [](int n) { return QStringLiteral("In%1").arg(n + 1); };
        g->outputName = [](int n) { return QStringLiteral("Out%1").arg(n + 1); };
        page->setHubModule(HubSlot());
        page->ResetHubSettings();
    }

    // The poll's view of an answer: kinds '1' and '2' come by turns.
    void poll(const Bytes& answer) { page->DecodeHubStatus(answer, false, SensorTable(hub)); }
    void pollBoth() {
        poll(hub.RadioAnswer());
        poll(hub.DeviceStatusAnswer());
    }
    // The last queued request handed to the simulated hub; its answer decoded as command
    // 22's. Returns the request bytes.
    Bytes sendLast() {
        EXPECT_FALSE(sink.requests.empty());
        if (sink.requests.empty()) return {};
        const FakeCommandSink::Request r = sink.requests.back();
        EXPECT_EQ(r.command, CmdHubRequest);
        const Bytes answer = hub.Handle(r.arguments);
        page->DecodeHubStatus(answer, true);
        return r.arguments;
    }
    QString cell(QTableWidget* grid, int row, int column) const { return g->cell(grid, row, column); }
};

TEST_F(HubPageFixture, SampleHubFillsTheFiveGrids) {
    hub.LoadSample();
    pollBoth();
    QTableWidget* d = g->alarmdevgrid;
    // Positions: PIR, contact, two-row 24 V module, flood, smoke, battery module, empty,
    // two-row 230 V module, socket, PIR; then the empty positions 11-32.
    EXPECT_EQ(d->rowCount(), 1 + 32 + 2);
    EXPECT_EQ(cell(d, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(d, 1, 3), QStringLiteral("Czujka ruchu PIR-oru"));
    EXPECT_EQ(cell(d, 1, 1), QStringLiteral("In33"));
    EXPECT_EQ(g->cellImage(d, 1, 1), int(StateImage::Active));
    EXPECT_EQ(cell(d, 2, 4), QStringLiteral("---"));   // the contact has no serial of its own
    EXPECT_EQ(cell(d, 3, 0), QStringLiteral("3"));
    EXPECT_EQ(d->rowSpan(3, 0), 2);
    EXPECT_EQ(d->rowSpan(3, 3), 2);
    EXPECT_EQ(cell(d, 3, 1), QStringLiteral("In35"));
    EXPECT_EQ(cell(d, 4, 1), QStringLiteral("In36"));
    EXPECT_EQ(cell(d, 4, 2), QStringLiteral("Out28"));
    EXPECT_EQ(g->cellImage(d, 3, 1), 1);   // first input active
    EXPECT_EQ(g->cellImage(d, 4, 2), 1);   // second output on
    EXPECT_EQ(cell(d, 5, 0), QStringLiteral("4"));
    EXPECT_EQ(g->cellImage(d, 5, 1), int(StateImage::Warning));
    EXPECT_EQ(cell(d, 5, 7), QStringLiteral("---"));
    EXPECT_EQ(cell(d, 6, 11), QStringLiteral("<3V"));
    EXPECT_EQ(cell(d, 6, 12), QStringLiteral("Słaba bateria"));
    EXPECT_EQ(g->rowColour(d, 6), HubColour::Yellow());
    EXPECT_EQ(cell(d, 8, 0), QStringLiteral("7"));
    EXPECT_EQ(g->rowColour(d, 8), HubColour::Grey());
    EXPECT_EQ(cell(d, 12, 0), QStringLiteral("10"));
    EXPECT_EQ(g->cellImage(d, 12, 1), int(StateImage::Tamper));
    EXPECT_EQ(cell(d, 12, 7), QStringLiteral("Dobry"));
    EXPECT_EQ(cell(d, 12, 8), QStringLiteral("-60"));
    EXPECT_EQ(cell(d, 12, 10), QStringLiteral("10"));
    EXPECT_EQ(cell(d, 12, 11), Dec("3.00"));

    QTableWidget* v = g->vrbwgrid;
    EXPECT_EQ(cell(v, 1, 6), QStringLiteral("35"));
    EXPECT_EQ(cell(v, 1, 11), QStringLiteral("---"));
    EXPECT_EQ(g->cellImage(v, 1, 4), 1);
    EXPECT_EQ(cell(v, 1, 7), QStringLiteral("Doskonały"));   // LQI 100, RSSI -60: 520
    EXPECT_EQ(cell(v, 2, 6), QStringLiteral("---"));
    EXPECT_EQ(cell(v, 2, 11), QStringLiteral("7"));
    EXPECT_EQ(g->cellImage(v, 2, 11), int(StateImage::Warning));
    EXPECT_EQ(g->rowColour(v, 2), HubColour::Red());
    EXPECT_EQ(cell(v, 3, 6), QStringLiteral("Brak rolety"));
    EXPECT_EQ(cell(v, 4, 1), QStringLiteral("Brak"));
    EXPECT_EQ(g->rowColour(v, 4), HubColour::Grey());

    QTableWidget* t = g->tempgridNew;
    EXPECT_EQ(cell(t, 1, 4), Dec("23.1"));
    EXPECT_EQ(cell(t, 1, 5), QStringLiteral("48"));
    EXPECT_EQ(cell(t, 1, 11), QStringLiteral("tak"));
    EXPECT_EQ(cell(t, 1, 12), QStringLiteral("RHT Oru"));
    EXPECT_EQ(cell(t, 2, 4), Dec("-20.0"));
    EXPECT_EQ(cell(t, 2, 12), QStringLiteral("Thermo Oru czujnik zewnętrzny"));
    EXPECT_EQ(g->rowColour(t, 2), HubColour::Yellow());
    EXPECT_EQ(cell(t, 3, 11), QStringLiteral("brak połączenia"));
    EXPECT_EQ(g->rowColour(t, 3), HubColour::Red());

    QTableWidget* k = g->ruvNewKeyfobOnline;
    EXPECT_EQ(cell(k, 1, 0), QStringLiteral("3"));
    EXPECT_EQ(cell(k, 1, 1), QStringLiteral("12345678"));
    EXPECT_EQ(g->cellImage(k, 1, 2), 1);
    EXPECT_EQ(g->cellImage(k, 1, 3), 0);
    EXPECT_EQ(g->cellImage(k, 1, 4), 1);
    EXPECT_EQ(cell(k, 1, 6), QStringLiteral("Dostateczny"));
    EXPECT_EQ(cell(k, 1, 7), QStringLiteral("Ok"));

    QTableWidget* h = g->ruvOnlineGrid;
    EXPECT_EQ(cell(h, 0, 1), QStringLiteral("Jest"));
    EXPECT_EQ(cell(h, 1, 1), Dec("1.2"));
    EXPECT_EQ(cell(h, 3, 1), Dec("12.4"));
    EXPECT_EQ(cell(h, 4, 1), QStringLiteral("Zamknięty"));
    EXPECT_EQ(cell(h, 7, 1), QStringLiteral("-100"));
    EXPECT_EQ(cell(h, 8, 1), QStringLiteral("80"));
}

TEST_F(HubPageFixture, KnownAnswersOfTheGrids) {
    // Types 1, 6, 0 and 2 fill rows 1, 2-3, 4 (grey) and 5.
    ASSERT_TRUE(hub.LoadTypes(QStringLiteral("1,6,0,2"), nullptr));
    hub.devices[0].battery = 25;
    pollBoth();
    QTableWidget* d = g->alarmdevgrid;
    EXPECT_EQ(cell(d, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(d, 2, 0), QStringLiteral("2"));
    EXPECT_EQ(d->rowSpan(2, 0), 2);
    EXPECT_EQ(cell(d, 4, 0), QStringLiteral("3"));
    EXPECT_EQ(g->rowColour(d, 4), HubColour::Grey());
    EXPECT_EQ(cell(d, 5, 0), QStringLiteral("4"));
    EXPECT_EQ(cell(d, 5, 1), QStringLiteral("In37"));   // the empty position used up input 36
    EXPECT_EQ(cell(d, 1, 11), Dec("2.50"));

    // Heard again: light green whatever else, once.
    hub.devices[0].heard = 1;
    poll(hub.RadioAnswer());
    EXPECT_EQ(g->rowColour(d, 1), HubColour::LightGreen());
    poll(hub.RadioAnswer());
    EXPECT_NE(g->rowColour(d, 1), HubColour::LightGreen());

    // The hub's fault codes 1-3 are faults; the noise row turns yellow above -95.
    struct Case {
        int code;
        QString text;
    } const cases[] = {{0, QStringLiteral("Jest")},
                       {1, QStringLiteral("Awaria kod:1")},
                       {2, QStringLiteral("Awaria kod:2")},
                       {3, QStringLiteral("Awaria kod:3")}};
    for (const Case& c : cases) {
        hub.setFaultCode(c.code);
        poll(hub.DeviceStatusAnswer());
        EXPECT_EQ(cell(g->ruvOnlineGrid, 0, 1), c.text) << c.code;
    }
    hub.noise = -94;
    poll(hub.DeviceStatusAnswer());
    EXPECT_EQ(g->ruvOnlineGrid->item(7, 1)->background().color(), HubColour::Yellow());
    hub.noise = -95;
    poll(hub.DeviceStatusAnswer());
    EXPECT_EQ(g->ruvOnlineGrid->item(7, 1)->background().style(), Qt::NoBrush);

    // No link from the panel to the hub: the hub grid says so, nothing is decoded.
    page->setHubModule(HubSlot(false));
    hub.keyfobEvent = {5, 0, 1, 2, 3, 4};
    poll(hub.DeviceStatusAnswer());
    EXPECT_EQ(cell(g->ruvOnlineGrid, 0, 1), QStringLiteral("Brak"));
    EXPECT_EQ(page->image.keyfobEvent[0], 0);
}

TEST_F(HubPageFixture, ThirtyTwoTwoRowModulesFitAndRangesAreChecked) {
    for (auto& dev : hub.devices) dev = sim::SimHubDevice{7, 0x07000001};
    page->range = [] { return HubRange{60, 64, 38, 40}; };
    poll(hub.RadioAnswer());
    QTableWidget* d = g->alarmdevgrid;
    ASSERT_EQ(d->rowCount(), 1 + 64);
    EXPECT_EQ(cell(d, 63, 0), QStringLiteral("32"));
    EXPECT_EQ(cell(d, 4, 1), QStringLiteral("In64"));
    EXPECT_EQ(cell(d, 5, 1), QStringLiteral("Poza zakresem"));   // panel input 65 does not exist
    EXPECT_EQ(cell(d, 2, 2), QStringLiteral("Out40"));
    EXPECT_EQ(cell(d, 3, 2), QStringLiteral("Poza zakresem"));   // output 41
    pollBoth();
    EXPECT_EQ(g->cellImage(d, 64, 1), 0);
}

TEST_F(HubPageFixture, DeviceListIsRebuiltWhenTypesChange) {
    ASSERT_TRUE(hub.LoadTypes(QStringLiteral("1,2"), nullptr));
    poll(hub.RadioAnswer());
    QTableWidget* d = g->alarmdevgrid;
    EXPECT_EQ(cell(d, 2, 3), QStringLiteral("Kontaktron TVL-oru"));
    EXPECT_EQ(d->rowCount(), 33);
    hub.devices[1] = sim::SimHubDevice{6, 0x06000002};
    poll(hub.RadioAnswer());
    EXPECT_EQ(cell(d, 2, 3), QStringLiteral("Moduł I/O IO-oru-24V"));
    EXPECT_EQ(d->rowCount(), 34);
    // Deleting leaves the position empty: its row goes grey.
    hub.devices[1] = {};
    poll(hub.RadioAnswer());
    EXPECT_EQ(d->rowCount(), 33);
    EXPECT_EQ(cell(d, 2, 3), QStringLiteral("Brak"));
    EXPECT_EQ(g->rowColour(d, 2), HubColour::Grey());
}

TEST_F(HubPageFixture, CutAndOverlongAnswersAreRefused) {
    hub.LoadSample();
    pollBoth();
    const HubImage before = page->image;
    struct Case {
        const char* name;
        Bytes answer;
    };
    Bytes cutStatus = hub.DeviceStatusAnswer();
    cutStatus.resize(cutStatus.size() / 2);
    Bytes paddedStatus = cutStatus;
    paddedStatus.resize(128, 0x1A);   // what the link leaves after a cut block
    Bytes cutSerials = hub.SerialsAnswer(1);
    cutSerials.resize(100);
    Bytes cutSettings = hub.SettingsAnswer();
    cutSettings.resize(128);
    Bytes overlong = hub.DeviceStatusAnswer();
    overlong[1] = 255;
    const Case cases[] = {{"device status cut", cutStatus},
                          {"device status cut and padded", paddedStatus},
                          {"settings cut", cutSettings},
                          {"length beyond the answer", overlong}};
    for (const Case& c : cases) {
        feedback.popUps.clear();
        page->DecodeHubStatus(c.answer, true);
        EXPECT_EQ(page->image, before) << c.name;
        ASSERT_EQ(feedback.popUps.size(), 1) << c.name;
        EXPECT_TRUE(feedback.popUps[0].startsWith(QStringLiteral("Błąd dekodowania statusu RUV kod:"))) << c.name;
    }
    // A cut device list is refused without a word, whether asked for or polled.
    Bytes overlongSerials = hub.SerialsAnswer(1);
    overlongSerials[1] = 255;
    for (const Bytes& answer : {cutSerials, overlongSerials})
        for (bool asked : {true, false}) {
            feedback.popUps.clear();
            page->DecodeHubStatus(answer, asked);
            EXPECT_EQ(page->image, before);
            EXPECT_TRUE(feedback.popUps.isEmpty()) << feedback.popUps.join(u'|').toStdString();
        }
}

// The device settings group shows on the device and shutter tabs only; the sensor and
// keyfob tabs hide it and leave the device it edits as it was.
TEST_F(HubPageFixture, DeviceSettingsHiddenOnTheSensorAndKeyfobTabs) {
    hub.LoadSample();
    pollBoth();
    std::vector<std::pair<int, int>> shown;
    page->showDeviceParams = [&shown](int kind, int position) { shown.push_back({kind, position}); };
    struct Case {
        int tab;
        bool visible;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{0, true}, Case{3, false}}) {
        shown.clear();
        page->nimbPage->setCurrentIndex(c.tab);
        EXPECT_EQ(!page->categoryED->isHidden(), c.visible) << c.tab;
        EXPECT_EQ(page->image.selectedKind, c.tab);
        if (c.visible) {
            ASSERT_EQ(shown.size(), 1u) << c.tab;
            EXPECT_EQ(shown[0].first, c.tab);
        } else {
            EXPECT_TRUE(shown.empty()) << "the hidden panel keeps its device, tab " << c.tab;
        }
    }
    // The panel's own group of panel settings is on the page.
    ASSERT_NE(page->categoryPanel, nullptr);
    EXPECT_TRUE(page->categoryPanel->isAncestorOf(page->qhstrefatamperN));
    EXPECT_EQ(page->qhstrefatamperN->objectName(), QStringLiteral("qhstrefatamperN"));
}

TEST_F(HubPageFixture, SettingsComeFromARequestedAnswerOnly) {
    hub.LoadSample();
    pollBoth();
    // A poll that repeats the settings answer applies nothing.
    poll(hub.SettingsAnswer());
    EXPECT_FALSE(page->image.settingsRead);
    // Writing before reading sends nothing and says why.
    page->saveRUVButton->click();
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_EQ(feedback.popUps.back(), Tr(QStringLiteral("HUB_msg_read_first")));

    page->readRUVButton->click();
    EXPECT_EQ(sendLast(), (Bytes{2, HubReadSettings}));
    EXPECT_TRUE(page->image.settingsRead);
    EXPECT_EQ(cell(g->alarmdevgrid, 1, 13), QStringLiteral("10,0,0,0,0,0,0"));
    EXPECT_EQ(page->sensorsInterwal->currentText(), QStringLiteral("60"));

    page->sensorsInterwal->setCurrentIndex(2);
    page->saveRUVButton->click();
    const Bytes written = sendLast();
    ASSERT_EQ(written.size(), 255u);
    EXPECT_EQ(written[0], 255);
    EXPECT_EQ(written[1], HubWriteSettings);
    EXPECT_EQ(written[242], 90);
    EXPECT_EQ(written[244], 0x5A);   // the hub's own bytes, as it gave them
    EXPECT_EQ(written[245], 0xA5);
    EXPECT_EQ(hub.settings[240], 90);
}

TEST_F(HubPageFixture, EachButtonSendsItsOwnRequest) {
    hub.LoadSample();
    pollBoth();
    page->nimbPage->setCurrentIndex(0);
    // Learn mode and walk test.
    page->qhprogramN->click();
    EXPECT_EQ(sendLast(), (Bytes{2, HubLearnOn}));
    page->qhprogramN->click();
    EXPECT_EQ(sendLast(), (Bytes{2, HubLearnOff}));
    page->walkN->click();
    EXPECT_EQ(sendLast(), (Bytes{2, HubWalkTestOn}));
    page->walkN->click();
    EXPECT_EQ(sendLast(), (Bytes{2, HubWalkTestOff}));

    // Add at the empty position 7 (row 8): the window takes hexadecimal digits only.
    g->alarmdevgrid->setCurrentCell(8, 3);
    EXPECT_EQ(page->image.selectedPosition, 6);
    page->D1->trigger();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->nb->text(), QStringLiteral("7"));
    QTest::keyClicks(form->snEdit, QStringLiteral("04zq0bg0cx0d"));
    EXPECT_EQ(form->snEdit->text(), QStringLiteral("040B0C0D"));
    form->sButton1->click();
    EXPECT_EQ(sendLast(), (Bytes{8, HubAddDevice, 1, 6, 0x0D, 0x0C, 0x0B, 0x04}));
    poll(hub.RadioAnswer());
    EXPECT_EQ(cell(g->alarmdevgrid, 8, 3), QStringLiteral("Czujka dymu DYX-oru"));
    const size_t before = sink.requests.size();
    form->close();
    ASSERT_EQ(sink.requests.size(), before + 1);
    EXPECT_EQ(sendLast(), (Bytes{2, HubLearnOff}));

    // A taken position does not open the window.
    g->alarmdevgrid->setCurrentCell(1, 3);
    page->D1->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(feedback.popUps.last(), Tr(QStringLiteral("HUB_msg_position_taken")));

    // Delete one (asks first), delete all, moves, serial numbers.
    g->alarmdevgrid->setCurrentCell(5, 3);   // position 4
    page->U1->trigger();
    EXPECT_EQ(feedback.questions.last(), Tr(QStringLiteral("HUB_q_delete")));
    EXPECT_EQ(sendLast(), (Bytes{8, HubDeleteDevice, 1, 3, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(page->refreshMACTimer->isActive());
    EXPECT_EQ(hub.devices[3].type, 0);
    page->moveUp->trigger();
    EXPECT_EQ(sendLast(), (Bytes{4, HubMoveUp, 1, 3}));
    page->moveDown->trigger();
    EXPECT_EQ(sendLast(), (Bytes{4, HubMoveDown, 1, 3}));
    page->O1->trigger();
    EXPECT_EQ(sendLast(), (Bytes{4, HubReadSerials, 1, 3}));
    const int cleared = queueCleared;
    page->RefreshSerials();   // the 10 s timer
    EXPECT_FALSE(page->refreshMACTimer->isActive());
    EXPECT_EQ(sendLast(), (Bytes{4, HubReadSerials, 1, 255}));
    EXPECT_EQ(queueCleared, cleared + 1);
    EXPECT_EQ(cell(g->alarmdevgrid, 1, 4), QStringLiteral("01A0B0C1"));
    EXPECT_EQ(cell(g->alarmdevgrid, 2, 4), QStringLiteral("02A0B0C2"));   // real value after a serial answer
    page->U2->trigger();
    EXPECT_EQ(sendLast(), (Bytes{8, HubDeleteDevice, 1, 255, 0xFF, 0xFF, 0xFF, 0xFF}));

    // The ends of the list send nothing.
    const size_t count = sink.requests.size();
    page->image.selectedPosition = 0;
    page->moveUp->trigger();
    page->image.selectedPosition = 31;
    page->moveDown->trigger();
    EXPECT_EQ(sink.requests.size(), count);

    // Shutters: class 2.
    page->nimbPage->setCurrentIndex(1);
    g->vrbwgrid->setCurrentCell(2, 1);
    page->O1->trigger();
    EXPECT_EQ(sendLast(), (Bytes{4, HubReadSerials, 2, 1}));
    EXPECT_EQ(cell(g->vrbwgrid, 2, 1), QStringLiteral("0AB0C002"));

    // Keyfobs: class 5; deleting all asks twice.
    page->nimbPage->setCurrentIndex(3);
    page->qhNewKeyfobID->setValue(2);
    page->qhNewDelKeyfob->click();
    EXPECT_EQ(sendLast(), (Bytes{8, HubDeleteDevice, 5, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
    const qsizetype asked = feedback.questions.size();
    page->qhNewDelKeyfobAll->click();
    EXPECT_EQ(feedback.questions.size(), asked + 2);
    EXPECT_EQ(sendLast(), (Bytes{8, HubDeleteDevice, 5, 255, 0xFF, 0xFF, 0xFF, 0xFF}));
    page->qhNewAddlKeyfob->click();
    ASSERT_TRUE(form->isVisible());
    QTest::keyClicks(form->snEdit, QStringLiteral("a1"));
    form->sButton1->click();
    EXPECT_EQ(sendLast(), (Bytes{8, HubAddDevice, 5, 1, 0xA1, 0, 0, 0}));
    form->close();

    // Each queued request kept its own bytes.
    EXPECT_EQ(sink.requests[sink.requests.size() - 3].arguments, (Bytes{8, HubDeleteDevice, 5, 255, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(HubPageFixture, SwitchesFollowTheHubOnlyAfterFivePasses) {
    hub.LoadSample();
    pollBoth();
    page->qhprogramN->click();   // the user turns learn mode on; the request is not answered yet
    ASSERT_TRUE(page->qhprogramN->isChecked());
    for (int pass = 1; pass <= 5; ++pass) {
        poll(hub.DeviceStatusAnswer());   // the hub still reports learn mode off
        EXPECT_TRUE(page->qhprogramN->isChecked()) << pass;
        EXPECT_EQ(cell(g->ruvOnlineGrid, 6, 1), TrId("IDS_183"));
    }
    const size_t sent = sink.requests.size();
    poll(hub.DeviceStatusAnswer());
    EXPECT_FALSE(page->qhprogramN->isChecked());
    EXPECT_EQ(sink.requests.size(), sent);   // setting the switch sends nothing
    hub.flags |= 0x20;
    poll(hub.DeviceStatusAnswer());
    EXPECT_TRUE(page->walkN->isChecked());
}

TEST_F(HubPageFixture, EventsAreAnnouncedOncePerChange) {
    hub.LoadSample();
    hub.eventCode = 13;
    pollBoth();
    poll(hub.DeviceStatusAnswer());
    poll(hub.RadioAnswer());
    EXPECT_EQ(feedback.popUps.count(TrId("IDS_148d")), 1);
    EXPECT_EQ(page->qhnmessages->toPlainText().count(TrId("IDS_148d")), 1);
    hub.eventCode = 100;
    hub.eventData = {1, 2, 3, 4};
    poll(hub.DeviceStatusAnswer());
    EXPECT_TRUE(feedback.statuses.contains(QStringLiteral("Commit ID:4321")));
    EXPECT_FALSE(feedback.popUps.contains(QStringLiteral("Commit ID:4321")));
}

TEST_F(HubPageFixture, PageShownReadsTheSettingsOnceWithTheHubPresent) {
    page->setHubModule(Bytes(28, 0));
    page->show();
    EXPECT_TRUE(sink.requests.empty());
    page->hide();
    page->setHubModule(HubSlot());
    page->show();
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].arguments, (Bytes{2, HubReadSettings}));
    page->hide();
    page->show();
    EXPECT_EQ(sink.requests.size(), 1u);
}

// ---- positions of an added device ------------------------------------------------------

// One list of the hub page: its tab, list kind and class byte, its positions, and how the
// simulated hub registers a device at a position of it.
struct HubListCase {
    const char* name;
    int tab, kind;
    uint8_t cls;
    int positions;
    void (*put)(sim::SimHubPanel& hub, int position);
};

void PrintTo(const HubListCase& list, std::ostream* os) { *os << list.name; }

void PutDevice(sim::SimHubPanel& hub, int p) { hub.devices[size_t(p)] = sim::SimHubDevice{1, 0x01000000u + uint32_t(p)}; }
void PutShutter(sim::SimHubPanel& hub, int p) { hub.shutters[size_t(p)] = sim::SimHubShutter{true, 0x0A000000u + uint32_t(p)}; }
void PutSensor(sim::SimHubPanel& hub, int p) {
    hub.sensors[size_t(p)].serial = 0x0C000000u + uint32_t(p);
    hub.sensors[size_t(p)].status[5] = 1;   // connected
}
void PutKeyfob(sim::SimHubPanel& hub, int p) { hub.keyfobs[size_t(p)] = 0x0F000000u + uint32_t(p); }

const HubListCase HubLists[] = {
    {"alarm devices", 0, 0, 1, 32, PutDevice},
    {"shutters", 1, 1, 2, 16, PutShutter},
    {"sensors", 2, 2, 3, 8, PutSensor},
    {"keyfobs", 3, 3, 5, 8, PutKeyfob},
};

struct HubAddBase : HubPageFixture {
    // Registers the devices at `taken` and lets the page see the hub's answers.
    void registerAt(const HubListCase& list, std::initializer_list<int> taken) {
        for (int p : taken) list.put(hub, p);
        pollBoth();
    }
    void registerAll(const HubListCase& list) {
        for (int p = 0; p < list.positions; ++p) list.put(hub, p);
        pollBoth();
    }
    // "Usuń wszystkie piloty", answered Yes twice and sent to the hub.
    void deleteAllKeyfobs() {
        page->nimbPage->setCurrentIndex(3);
        page->qhNewDelKeyfobAll->click();
        ASSERT_EQ(sendLast(), (Bytes{8, HubDeleteDevice, 5, 255, 0xFF, 0xFF, 0xFF, 0xFF}));
    }
    // The add window of the list's tab: the menu command for a device list, the keyfob
    // button (with the keyfob number `keyfob`) for keyfobs.
    void openAdd(const HubListCase& list, int keyfob = 1) {
        page->nimbPage->setCurrentIndex(list.tab);
        if (list.kind == 3) {
            page->qhNewKeyfobID->setValue(keyfob);
            page->qhNewAddlKeyfob->click();
        } else {
            page->D1->trigger();
        }
    }
    // "Dodaj" with a serial number; the position as the window's field holds it.
    void pressAdd(const char* serial = "1A") {
        form->snEdit->setText(QString::fromLatin1(serial));
        form->sButton1->click();
    }
};

struct HubAddFixture : HubAddBase, ::testing::WithParamInterface<HubListCase> {};

// After every keyfob was deleted the page's selected position is 255; an add of any kind
// still offers a real position of its own list, a free one, and the hub is asked for it.
TEST_P(HubAddFixture, AfterDeletingEveryKeyfobAnAddOffersARealFreePosition) {
    const HubListCase& list = GetParam();
    registerAt(list, {0, 1, 2});
    deleteAllKeyfobs();
    const size_t before = sink.requests.size();
    // Keyfobs are added by their number: the fourth is chosen here.
    openAdd(list, 4);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->nb->text(), QStringLiteral("4"));
    EXPECT_EQ(form->position(), 3);
    EXPECT_EQ(sink.requests.size(), before);
    pressAdd();
    EXPECT_FALSE(form->wii->isHidden());
    ASSERT_EQ(sink.requests.size(), before + 1);
    EXPECT_EQ(sendLast(), (Bytes{8, HubAddDevice, list.cls, 3, 0x1A, 0, 0, 0}));
    form->close();
}

// A list with every position taken refuses the add with a message and queues nothing,
// whether no position of it or a taken one is selected. The hub tells nothing of its
// keyfobs (it reports a full keyfob memory itself), so keyfobs are left out.
TEST_P(HubAddFixture, AFullListRefusesTheAddWithAMessage) {
    const HubListCase& list = GetParam();
    if (list.kind == 3) GTEST_SKIP() << "the hub does not report which keyfobs it holds";
    registerAll(list);
    deleteAllKeyfobs();
    const size_t before = sink.requests.size();
    openAdd(list);
    EXPECT_FALSE(form->isVisible());
    ASSERT_FALSE(feedback.popUps.isEmpty());
    EXPECT_EQ(feedback.popUps.last(), Tr(QStringLiteral("HUB_msg_list_full")));
    EXPECT_EQ(sink.requests.size(), before);

    page->image.selectedPosition = list.positions - 1;   // a real position, taken
    feedback.popUps.clear();
    openAdd(list);
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(feedback.popUps.size(), 1);
    EXPECT_EQ(feedback.popUps.last(), Tr(QStringLiteral("HUB_msg_position_taken")));
    EXPECT_EQ(sink.requests.size(), before);
    form->close();
}

// A position typed into the window that is taken, or that the list does not have, is
// refused with a message: nothing is queued and the busy animation stays hidden.
TEST_P(HubAddFixture, ATypedTakenOrMissingPositionIsRefused) {
    const HubListCase& list = GetParam();
    registerAt(list, {0, 1});
    deleteAllKeyfobs();
    openAdd(list, 3);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->nb->text(), QStringLiteral("3"));
    const size_t before = sink.requests.size();
    struct Typed {
        QString text;
        const char* message;
    };
    std::vector<Typed> refused{{QString::number(list.positions + 1), "HUB_msg_position_invalid"},
                               {QStringLiteral("99"), "HUB_msg_position_invalid"}};
    // The program knows which device positions are taken, not which keyfobs.
    if (list.kind != 3) refused.push_back({QStringLiteral("2"), "HUB_msg_position_taken"});
    for (const Typed& t : refused) {
        SCOPED_TRACE(t.text.toStdString());
        form->nb->setText(t.text);
        feedback.popUps.clear();
        pressAdd();
        EXPECT_TRUE(form->wii->isHidden());
        EXPECT_EQ(sink.requests.size(), before);
        ASSERT_EQ(feedback.popUps.size(), 1);
        EXPECT_EQ(feedback.popUps.last(), Tr(QString::fromLatin1(t.message)));
    }
    form->nb->setText(QStringLiteral("3"));
    pressAdd();
    EXPECT_FALSE(form->wii->isHidden());
    EXPECT_EQ(sendLast(), (Bytes{8, HubAddDevice, list.cls, 2, 0x1A, 0, 0, 0}));
    form->close();
}

// "Usuń urządzenie" in another list after every keyfob was deleted has no device selected:
// it asks nothing and sends nothing (position 255 would delete the whole list).
TEST_P(HubAddFixture, DeletingOneDeviceNeedsARealPosition) {
    const HubListCase& list = GetParam();
    if (list.kind == 3) GTEST_SKIP() << "keyfobs are deleted by their number";
    registerAt(list, {0, 1});
    deleteAllKeyfobs();
    page->nimbPage->setCurrentIndex(list.tab);
    const size_t before = sink.requests.size();
    const qsizetype asked = feedback.questions.size();
    page->U1->trigger();
    EXPECT_EQ(sink.requests.size(), before);
    EXPECT_EQ(feedback.questions.size(), asked);
    page->image.selectedPosition = 1;
    page->U1->trigger();
    EXPECT_EQ(sendLast(), (Bytes{8, HubDeleteDevice, list.cls, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
}

INSTANTIATE_TEST_SUITE_P(Lists, HubAddFixture, ::testing::ValuesIn(HubLists),
                         [](const ::testing::TestParamInfo<HubListCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The window's arrows move the list of the device being added: a sensor stays a sensor.
TEST_F(HubAddBase, SensorArrowsMoveTheSensorList) {
    registerAt(HubLists[2], {0, 1});
    page->nimbPage->setCurrentIndex(2);
    g->tempgridNew->setCurrentCell(3, 0);
    page->D1->trigger();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->nb->text(), QStringLiteral("3"));
    form->downGrid->click();
    EXPECT_EQ(form->nb->text(), QStringLiteral("4"));
    EXPECT_EQ(g->tempgridNew->currentRow(), 4);
    EXPECT_EQ(page->image.selectedKind, 2);
    pressAdd();
    EXPECT_EQ(sendLast(), (Bytes{8, HubAddDevice, 3, 3, 0x1A, 0, 0, 0}));
    form->upGrid->click();
    form->upGrid->click();
    EXPECT_EQ(form->nb->text(), QStringLiteral("2"));
    feedback.popUps.clear();
    const size_t before = sink.requests.size();
    pressAdd();   // sensor 2 is registered
    EXPECT_EQ(sink.requests.size(), before);
    EXPECT_EQ(feedback.popUps.value(0), Tr(QStringLiteral("HUB_msg_position_taken")));
    form->close();
}

} // namespace

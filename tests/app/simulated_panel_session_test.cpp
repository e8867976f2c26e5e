// The whole program against the simulated panel as the README has a newcomer start it:
// the panel holds the settings the program writes for a new configuration, a read shows
// its names, the online page its running clock and its partitions, which the SMS command
// simulator arms and disarms, and the older radio module it reports is in its settings.
#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/application.h"
#include "image/mqtt_records.h"
#include "image/settings_image.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "online/tonline.h"
#include "online/tvirtualsms.h"
#include "radio/old_radio_page.h"
#include "sim/sim_oldradio.h"
#include "sim/sim_panel_state.h"
#include "sim/sim_status.h"
#include "support/windows_sim_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// The simulator as "kyrsimulator --pty" sets it up (with the switches a test adds).
struct SimulatedPanelSession : WindowsSimFixture {
    sim::SimPanelState panelState;
    sim::SimOldRadio oldRadio;
    QStringList switches;   // of the simulator program, e.g. "--old-radio", "30"

    void prepareSimulator(sim::PanelSimulator& s) override {
        sim::InstallCommandHandlers(s, commands);
        sim::InstallPanelState(s, commands, panelState);
        QCommandLineParser options;
        sim::AddOldRadioOptions(options);
        ASSERT_TRUE(options.parse(QStringList{QStringLiteral("kyrsimulator")} + switches));
        bool wanted = false;
        QString error;
        ASSERT_TRUE(sim::ApplyOldRadioOptions(options, oldRadio, wanted, error)) << error.toStdString();
        if (wanted) sim::InstallOldRadioHandlers(s, oldRadio);
    }
    ApplicationWindows& startAndRead() {
        ApplicationWindows& w = startWindows(sim::StatusBlockBuilder(38).bytes());
        EXPECT_TRUE(connect());
        link().readAction()->trigger();
        EXPECT_TRUE(waitFor([&] { return link().state().settingsRead.load(); }));
        return w;
    }
    OnlinePage* page() { return windows->okno->findChild<OnlinePage*>(); }
};

// Byte by byte, the sections of two records that differ, leaving out the bytes `skip` names.
QStringList differingSections(SettingsRecords& a, SettingsRecords& b,
                              const std::function<bool(std::string_view, size_t)>& skip) {
    QStringList out;
    for (const SectionLayout& l : SectionList) {
        const std::span<const uint8_t> x = RecordOf(a, l.name);
        const std::span<const uint8_t> y = RecordOf(b, l.name);
        for (size_t k = 0; k < x.size(); ++k) {
            if (skip(l.name, k) || x[k] == y[k]) continue;
            out << QStringLiteral("%1 byte %2: %3, simulator %4")
                       .arg(QLatin1String(l.name.data(), qsizetype(l.name.size())))
                       .arg(k)
                       .arg(x[k])
                       .arg(y[k]);
            break;
        }
    }
    return out;
}

} // namespace

TEST_F(SimulatedPanelSession, SettingsAreThoseTheProgramWritesForANewConfiguration) {
    ApplicationWindows w(environment());
    w.okno->Nowy1Click();
    SettingsContainer& c = w.okno->model().container;
    ASSERT_EQ(c.BuildSettingsImage(), ImageSize);
    auto written = std::make_unique<SettingsRecords>();
    ASSERT_TRUE(DecodeImageInto(c.image.data(), c.image.data() + HeaderOffsetInImage, *written, true));

    const sim::PanelSimulator panel;
    const ImageBytes held = panel.image();
    auto simulated = std::make_unique<SettingsRecords>();
    ASSERT_TRUE(DecodeImageInto(held.data(), held.data() + HeaderOffsetInImage, *simulated, true));

    // Left out: the passwords and the TCP/IP key, which the simulator is given (a new
    // configuration's key is random), and the MQTT board identifier, also random.
    const auto skip = [](std::string_view section, size_t k) {
        if (section == "COMM") return k >= offsetof(CommSettings, commPassword) && k < offsetof(CommSettings, latitude);
        if (section == "MQTT") return k == offsetof(MqttSettings, boardId);
        return false;
    };
    const QStringList differing = differingSections(*written, *simulated, skip);
    EXPECT_TRUE(differing.isEmpty()) << differing.join(u'\n').toStdString();
}

TEST_F(SimulatedPanelSession, AReadShowsNamesARunningClockAndPartitionsTheSmsCommandsArm) {
    ApplicationWindows& w = startAndRead();
    OnlinePage* p = page();
    ASSERT_NE(p, nullptr);
    showView(w.online);
    showView(p);

    // The lines have the names of a new configuration.
    Tonline& in = *w.online;
    ASSERT_TRUE(waitFor([&] { return in.online_wejscia->cell(0, 2) == Tr(QStringLiteral("IDS_481")) + QStringLiteral("1"); }))
        << in.online_wejscia->cell(0, 2).toStdString();
    EXPECT_EQ(in.online_wejscia->cell(15, 2), Tr(QStringLiteral("IDS_481")) + QStringLiteral("16"));

    // The clock is the computer's and it runs.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QDateTime first;
    ASSERT_TRUE(waitFor([&] {
        first = QDateTime::fromString(p->online_status->value(3), format);
        return first.isValid();
    })) << p->online_status->value(3).toStdString();
    EXPECT_LE(std::abs(first.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(waitFor([&] { return QDateTime::fromString(p->online_status->value(3), format) > first; }, 5000));

    // A quiet panel: no alarm in the list.
    EXPECT_TRUE(p->alarm_panel->toPlainText().isEmpty()) << p->alarm_panel->toPlainText().toStdString();

    // Every partition is disarmed; the SMS commands arm and disarm them.
    for (int z = 0; z < 4; ++z) EXPECT_EQ(p->strefa_online->cell(z, 2), Ids(547)) << z;
    Tvirtualsms& sms = *w.virtualsms;
    sms.code_input->setText(QStringLiteral("1234"));
    sms.macroClick(2);   // "zal 1"
    ASSERT_TRUE(waitFor([&] { return p->strefa_online->cell(0, 2) == Ids(546); }));
    for (int z = 1; z < 4; ++z) EXPECT_EQ(p->strefa_online->cell(z, 2), Ids(547)) << z;
    EXPECT_TRUE(waitFor([&] { return sms.sms_box->toPlainText().contains(QStringLiteral("Strefa 1: uzbrojona")); }))
        << sms.sms_box->toPlainText().toStdString();
    sms.macroClick(6);   // "wyl 1"
    ASSERT_TRUE(waitFor([&] { return p->strefa_online->cell(0, 2) == Ids(547); }));

    // A code the panel does not know arms nothing.
    sms.code_input->setText(QStringLiteral("0846"));
    sms.macroClick(0);   // "zal 1,2,3,4"
    ASSERT_TRUE(waitFor([&] { return sms.sms_box->toPlainText().contains(QStringLiteral("Błędny kod")); }));
    ASSERT_TRUE(pollsGoOn(3));
    for (int z = 0; z < 4; ++z) EXPECT_EQ(p->strefa_online->cell(z, 2), Ids(547)) << z;
}

TEST_F(SimulatedPanelSession, OldRadioModuleThePanelReportsIsInItsSettings) {
    switches = {QStringLiteral("--old-radio"), QStringLiteral("30")};
    ApplicationWindows& w = startAndRead();
    EXPECT_EQ(w.okno->model().records.moduleConfig.slot[ModuleSlot::OldRadio].configured, 1);
    EXPECT_TRUE(waitFor([&] { return w.okno->pageListed(w.pages.oldRadio); }));
}

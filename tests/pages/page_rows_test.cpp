// The pages built on field rows bind every row of their records, and copy and paste carry
// exactly the rows marked copyable.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>

#include "image/comm_records.h"
#include "image/input_records.h"
#include "image/module_records.h"
#include "image/monitoring_records.h"
#include "image/options_records.h"
#include "image/output_records.h"
#include "image/sms_centres.h"
#include "image/timer_records.h"
#include "pages/comm/comm_page.h"
#include "pages/inputs/inputs_page.h"
#include "pages/monitoring/monitoring_page.h"
#include "pages/notify/sendreq_window.h"
#include "pages/options/clock_panel.h"
#include "pages/options/options_page.h"
#include "pages/outputs/outputs_page.h"
#include "pages/timers/timers_page.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

// GoogleTest builds this fixture anew for each test, and the members initialise in declared order:
// the texts are loaded before the model and the module names are made. Pages are locals of the
// test bodies, so they are destroyed while the model and the names they were given still exist.
struct PageRowsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    ModuleNames names = test::BuiltModuleNames();
};

// The check runs one way: each row must be found in the table, while a binding with no row goes
// unnoticed. EXPECT rather than ASSERT lets one run report all the uncovered rows. The offset is
// printed because captionKey may be null, in which case the message has an empty text between the
// brackets.
void expectCovered(const kit::BindingTable& table, std::span<const FieldRow> rows, const char* what) {
    for (const FieldRow& row : rows)
        EXPECT_TRUE(table.covers(row.field)) << what << ": no binding covers the row at " << row.field.offset << " ("
                                             << (row.captionKey ? row.captionKey : "") << ")";
}

TEST_F(PageRowsFixture, TheInputsPageBindsEveryRowOfItsRecords) {
    InputsPage page(*h.model, h.feedback, names);
    expectCovered(page.bindings(), input_rows::all, "input");
    // The copy rules are checked on the table that copyable() gives, not on the row flags alone,
    // so a binding that disagrees with its row's flag fails here.
    const kit::BindingTable copies = page.bindings().copyable();
    // A copyable row must be in the copy table, and a row that is not copyable must be absent,
    // except when it is a bit row. covers() is given the field without the row's bit number, so a
    // copyable bit in the same field could make a bit row look covered, and its absence cannot be
    // asked for.
    for (const FieldRow& row : input_rows::all) {
        if (row.sharesBits) continue;   // the output number travels in the sensitivity's bytes
        if (row.copyable) { EXPECT_TRUE(copies.covers(row.field)) << row.captionKey; }
        else if (!row.isBits()) { EXPECT_FALSE(copies.covers(row.field)) << row.captionKey; }
    }
    // The general options are shared between several pages, so the inputs page is held to this
    // written-out part of them instead of the whole list. The last test of the file checks that
    // the pages together cover the captioned rows.
    const FieldRow globals[] = {general_option_rows::inputGroup1, general_option_rows::inputGroup2,
                                general_option_rows::lockTime1,   general_option_rows::lockTime2,
                                general_option_rows::counterViolations, general_option_rows::counterClearTime,
                                general_option_rows::impulseLine, general_option_rows::noInfoInputEvents};
    expectCovered(page.globalOptionsView().options, globals, "general options");
}

TEST_F(PageRowsFixture, TheOutputsPageBindsEveryRowOfItsRecord) {
    // The output record belongs to this page alone in these tests, so the full row list is asked
    // of its one table.
    OutputsPage page(*h.model, h.feedback, names);
    expectCovered(page.bindings(), output_rows::all, "output");
}

// A row bound by one of several tables (a record shown by more than one part of a page).
void expectCoveredByAny(std::initializer_list<const kit::BindingTable*> tables, std::span<const FieldRow> rows,
                        const char* what) {
    // The answers of the tables are joined with OR: a row found only in the second table goes from
    // false to true and passes, and a row bound by two tables passes as well. With no tables at
    // all each row would fail.
    for (const FieldRow& row : rows) {
        bool covered = false;
        for (const kit::BindingTable* t : tables) covered = covered || t->covers(row.field);
        EXPECT_TRUE(covered) << what << ": no binding covers the row at " << row.field.offset << " ("
                             << (row.captionKey ? row.captionKey : "") << ")";
    }
}

TEST_F(PageRowsFixture, TheCommunicationPageBindsEveryRowOfItsRecords) {
    // The dialog is declared before the page that takes it by reference, so it is destroyed after
    // the page.
    Tsendreqwindow dialog{h.feedback};
    CommPage page(*h.model, h.feedback, dialog);
    expectCovered(page.eventOptionBindings(), event_option_rows::all, "system-event options");
    expectCovered(page.testTransmissionBindings(), test_transmission_rows::all, "test transmission");
    // Only part of comm_rows is expected here; the latitude, longitude and shift rows of the same
    // group are asked of the timers page.
    const FieldRow passwords[] = {comm_rows::smsConfiguration, comm_rows::remoteAccess, comm_rows::userConsent,
                                  comm_rows::commPassword, comm_rows::servicePassword, comm_rows::tcpKey};
    expectCovered(page.commBindings(), passwords, "communication settings");
    const FieldRow general[] = {general_option_rows::acLossDelay, general_option_rows::batteryTest};
    expectCovered(page.generalOptionBindings(), general, "general options");
    // The ranges of the controls are the rows'.
    EXPECT_EQ(page.controls().acLossDelay->maximum(), general_option_rows::acLossDelay.maximum);
    // The expected values are read from the rows instead of being written as numbers, so a changed
    // limit in a row must reach its control without an edit here. Each of these controls is
    // sampled on a bound or a step, not on its whole range.
    EXPECT_EQ(page.controls().acLossDelay->singleStep(), general_option_rows::acLossDelay.step);
    EXPECT_EQ(page.controls().testHours->maximum(), test_transmission_rows::hour.maximum);
    EXPECT_EQ(page.controls().firstInput->minimum(), test_transmission_rows::firstInput.minimum);
    EXPECT_EQ(page.controls().lastOutput->maximum(), test_transmission_rows::lastOutput.maximum);
}

TEST_F(PageRowsFixture, TheTimersPageBindsTheAstronomicalRows) {
    TimersPage page(*h.model, h.feedback);
    // These rows come from comm_rows as well, although another page shows them. Together with the
    // list in the communication page's test they say which page answers for which row.
    const FieldRow astro[] = {comm_rows::latitude, comm_rows::longitude, comm_rows::offShift, comm_rows::sunReference,
                              comm_rows::onShift};
    expectCovered(page.astroBindings(), astro, "astronomical timer");
    EXPECT_EQ(page.controls().latitude->minimum(), comm_rows::latitude.minimum);
    EXPECT_EQ(page.controls().onShift->maximum(), comm_rows::onShift.maximum);
}

TEST_F(PageRowsFixture, TheMonitoringPageBindsEveryRowOfItsRecord) {
    test::FakeCommandSink sink;
    MonitoringPage page(*h.model, h.feedback, sink);
    // The APN grid is not made by the page but handed to it, so it must be bound before the tables
    // are checked. The monitoring rows are spread over bindings() and apnBindings(), and a row in
    // either one counts.
    kit::KitGrid apn{3, 2, 0, 1};
    page.bindApnGrid(&apn);
    expectCoveredByAny({&page.bindings(), &page.apnBindings()}, monitoring_rows::all, "monitoring");
}

TEST_F(PageRowsFixture, TheOptionsPageAndClockBindTheirRows) {
    const SmsCentreList centres{};
    OptionsPage page(*h.model, h.feedback, centres);
    expectCovered(page.emailBindings(), email_rows::all, "e-mail settings");
    ClockPanel clock(h.feedback);
    // The clock panel is a separate widget that shares the page's general options codec by adding
    // its view to it. The page's own view is number 0 and the clock's becomes number 1.
    page.generalOptions().addView(clock.view());
    // ASSERT stops the test before view(1) is read if the clock's view was not added.
    ASSERT_EQ(page.generalOptions().viewCount(), 2u);
    const auto& own = page.generalOptions().view(0);
    const auto& clockView = page.generalOptions().view(1);
    namespace go = general_option_rows;
    // The rows the page's own view must show are listed by name; the clock's rows are left out,
    // since view 1 answers for them below. A row moved from one view to the other has to move
    // between these lists too.
    const FieldRow shown[] = {go::simPin, go::modemNumber, go::smsCentre, go::callReaction, go::callReactionTime,
                              go::callTime, go::clipTime, go::callLimit, go::smsLimit, go::smsSendWait, go::ussdCode,
                              go::minMoney, go::remoteAccess, go::noSimCard, go::callActive, go::disarmEndsCall,
                              go::hashEndsCall, go::smsActive, go::smsControl, go::smsControlPhoneBookOnly,
                              go::confirmSmsCommands, go::echo, go::dontConfirmOutputs, go::noJamming, go::noLowSignal,
                              go::noGprsFailure, go::restart24h, go::prepaidCheck, go::sendAccountState,
                              go::networkFailures, go::restartNoInternet, go::noBridgeFailure, go::noGprs,
                              go::localAppConnections, go::push};
    expectCovered(own.options, shown, "general options on the SIM/WiFi page");
    const FieldRow wifi[] = {wifi_rows::interfaceMode, wifi_rows::ssid, wifi_rows::key, wifi_rows::channel,
                             wifi_rows::staticIp, wifi_rows::ip, wifi_rows::mask, wifi_rows::gateway,
                             wifi_rows::dns1, wifi_rows::dns2};
    expectCovered(own.wifi, wifi, "WiFi settings");
    const FieldRow clockRows[] = {go::clockCorrection, go::timeZone, go::summerTime, go::timeServer, go::gsmTime};
    expectCovered(clockView.options, clockRows, "clock");
    // The host name of the time server is a row of the WiFi record, yet the clock shows it. That
    // is why the clock's view is checked on both its options table and its wifi table.
    const FieldRow host[] = {wifi_rows::timeServerHost};
    expectCovered(clockView.wifi, host, "time server");
    EXPECT_EQ(page.controls().calltime->minimum(), go::callTime.minimum);
    // No settings have been put on the page by this test, so the value read here is the one the
    // control starts with, and it must be the row's default.
    EXPECT_EQ(page.controls().calltime->value(), go::callTime.defaultValue);
    EXPECT_EQ(page.controls().smssendtime->maximum(), go::smsSendWait.maximum);
    EXPECT_EQ(clock.controls().gmtvalue->minimum(), go::timeZone.minimum);
}

// Every row of the general options and the WiFi settings that has a caption is shown by
// some page (the SIM/WiFi page, the clock, the communication, inputs and zones pages); the rows without one are set by other means (counts of the lists in use, the
// mobile editor's switch, the time server's port).
TEST_F(PageRowsFixture, EveryCaptionedRowOfTheSharedRecordsIsShownSomewhere) {
    const SmsCentreList centres{};
    OptionsPage options(*h.model, h.feedback, centres);
    ClockPanel clock(h.feedback);
    // View 1 exists only after this call, so it must come before clockView is taken below.
    options.generalOptions().addView(clock.view());
    Tsendreqwindow dialog{h.feedback};
    CommPage comm(*h.model, h.feedback, dialog);
    InputsPage inputs(*h.model, h.feedback, names);
    const auto& own = options.generalOptions().view(0);
    const auto& clockView = options.generalOptions().view(1);
    const GeneralOptionsCodec::View inputView = inputs.globalOptionsView();
    // SiteNameView() builds its view around the line edit it is given, so a bare edit is enough
    // here and no zones page is needed. The edit is declared first so that it outlives the view.
    QLineEdit siteName;   // the zones page's
    const GeneralOptionsCodec::View siteView = SiteNameView(&siteName);
    for (const FieldRow& row : general_option_rows::all) {
        if (!row.captionKey) continue;
        // Offset and first bit are compared together because bit rows can share an offset.
        // Skipping by offset alone would also excuse the neighbours of this bit from the check.
        if (row.field.offset == general_option_rows::moduleLinkTamper.field.offset &&
            row.firstBit == general_option_rows::moduleLinkTamper.firstBit)
            continue;   // the modules page's
        // One view is enough for a row to count as shown. When a new page takes over a captioned
        // row, its table has to be added to this list, or the row fails with its caption key as
        // the message.
        const bool shown = own.options.covers(row.field) || clockView.options.covers(row.field) ||
                           comm.generalOptionBindings().covers(row.field) ||
                           inputView.options.covers(row.field) || siteView.options.covers(row.field);
        EXPECT_TRUE(shown) << row.captionKey;
    }
    for (const FieldRow& row : wifi_rows::all) {
        if (!row.captionKey) continue;
        // Only the SIM/WiFi page's view and the clock's view are asked about WiFi rows; the other
        // pages built above take no part in this loop.
        EXPECT_TRUE(own.wifi.covers(row.field) || clockView.wifi.covers(row.field)) << row.captionKey;
    }
}

} // namespace

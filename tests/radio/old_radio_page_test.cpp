// The older radio module's page: the remote-control reactions ("QHCFG") shown and stored,
// the defaults of a new configuration, the requests its controls queue, and the page
// watching and configuring the module of a simulated panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <functional>
#include <random>

#include "image/old_radio_records.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/old_radio.h"
#include "protocol/online_status.h"
#include "radio/old_radio_page.h"
#include "radio/trssiplotwindow.h"
#include "sim/sim_commands.h"
#include "sim/sim_oldradio.h"
#include "sim/sim_status.h"
#include "support/comm_thread_fixture.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "support/recording_feedback.h"
#include "widgets/grid_kit.h"
#include "widgets/time_series_chart.h"

using namespace kyr;

namespace {

using Bytes = std::vector<uint8_t>;

// A page on its own model, with no panel behind it. Its hooks lead back into the fixture: requests
// land in sink, queue clearing is counted in clears, and present decides whether the page believes
// a module is there. The references actions and c follow h and page in declaration order, because
// each is bound to a member that must already exist.
struct OldRadioPageFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    OldRadioActions& actions = h.records().oldRadioActions;
    OldRadioPage page{*h.model, h.feedback};
    const OldRadioPage::Controls& c = page.controls();
    test::FakeCommandSink sink;
    int clears = 0;
    bool present = true;

    // The hooks are set before InitOldRadioTexts, so that the page is fully wired when its
    // controls get their first values.
    OldRadioPageFixture() {
        page.hooks.sink = &sink;
        page.hooks.clearQueue = [this] { ++clears; };
        page.hooks.modulePresent = [this] { return present; };
        page.InitOldRadioTexts();
    }

    // Gives the arguments of the newest request, or an empty vector when nothing was sent, so a
    // comparison with head() then fails instead of reading past the end.
    Bytes last() const { return sink.requests.empty() ? Bytes{} : sink.requests.back().arguments; }
    // Builds an expected request: the given bytes first, zeros up to 24. Comparing it with last()
    // therefore also checks that the unused bytes are zero; head({5, 7}) is 5, 7 and twenty-two
    // zeros.
    static Bytes head(std::initializer_list<uint8_t> h) {
        Bytes b(24, 0);
        std::copy(h.begin(), h.end(), b.begin());
        return b;
    }
    // Feeds the page the poll the simulated module would send next.
    void poll(sim::SimOldRadio& module, int firmware = 38) {
        // The status block is made for the given firmware, the module writes its part into it, and
        // CutOnlineStatus turns it into what the page takes. One poll carries only part of the
        // module's data, which is why the tests poll 8 or 12 times before they look at the grids.
        sim::StatusBlockBuilder b(firmware);
        std::vector<uint8_t> block = b.bytes();
        module.fillStatus(block, firmware);
        page.ShowOldRadioStatus(CutOnlineStatus(block, firmware));
    }
};

} // namespace

// InitOldRadioTexts has to put defaults into the records, the controls and the page's image alike,
// and the three are checked against each other here.
TEST_F(OldRadioPageFixture, NewConfigurationDefaults) {
    // Whatever the previous configuration held.
    std::mt19937 random(7);
    // Random contents make sure a default is really written and does not merely happen to be there
    // already. The fixed seed gives the same bytes on each run.
    for (auto& b : actions.bytes()) b = uint8_t(random());
    page.InitOldRadioTexts();
    // The byte functionZone holds the function in its low nibble and the zone in its high nibble.
    // With zone 0 the byte equals the function index, so one table serves both the record and the
    // combo box.
    const int functions[] = {4, 5, 6, 7, 0};
    for (int b = 0; b < OldRadioButtonCount; ++b) {
        EXPECT_EQ(actions.button[b].functionZone, functions[b]) << b;
        EXPECT_EQ(c.buttons[size_t(b)].function->currentIndex(), functions[b]);
        EXPECT_EQ(c.buttons[size_t(b)].zone->currentIndex(), 0);
        EXPECT_TRUE(c.buttons[size_t(b)].smsOn->text().isEmpty());
        EXPECT_TRUE(c.buttons[size_t(b)].smsOff->text().isEmpty());
        EXPECT_FALSE(c.buttons[size_t(b)].addNumber->isChecked());
    }
    // The recipients are a bit mask: the value 1 is bit 0, shown as the first tick box set and the
    // second clear.
    EXPECT_EQ(actions.smsRecipients, 1);
    EXPECT_EQ(actions.emailRecipients, 0);
    EXPECT_EQ(actions.options, 0);
    EXPECT_TRUE(c.qh_sendmask[0]->isChecked());
    EXPECT_FALSE(c.qh_sendmask[1]->isChecked());
    EXPECT_FALSE(c.qh_buzzer->isChecked());
    EXPECT_TRUE(c.intervals[1]->isChecked());
    for (int i = 0; i < OldRadioDeviceCount; ++i) {
        EXPECT_TRUE(page.image().devices[size_t(i)].empty());
        EXPECT_EQ(page.image().devices[size_t(i)].sensitivity(), 4);
        // A device that is not there still has a configuration byte, with sensitivity 4 and the
        // other settings zero, and that is what a configuration request sends for it.
        EXPECT_EQ(page.image().deviceConfig[size_t(i)], OldRadioConfigByte(4, 0, 0, 0));
    }
    // The defaults travel through the page unchanged.
    const Bytes before(actions.begin(), actions.end());
    // Storing the untouched controls must give back the same bytes, otherwise merely opening and
    // saving a new configuration would alter it.
    page.GUIToOldRadioActions();
    EXPECT_EQ(Bytes(actions.begin(), actions.end()), before);
}

// Loads arbitrary records into the controls and stores them again. Values the controls cannot
// express have to survive as well, since a settings file may hold them and the user has not
// touched them.
TEST_F(OldRadioPageFixture, RemoteReactionsRoundTrip) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        test::RandomFill fill(seed);
        // The whole record is filled first and the text fields after it, because this fill covers
        // them too and would overwrite the prepared texts if it came second.
        fill.bytes(actions.bytes());
        for (int b = 0; b < OldRadioButtonCount; ++b) {
            fill.narrowField(actions.button[b].smsOn, OldRadioSmsWidth);
            fill.narrowField(actions.button[b].smsOff, OldRadioSmsWidth);
        }
        // A copy, not a reference: the page writes into actions, so the original contents are
        // needed for the comparison.
        const OldRadioActions before = actions;
        page.OldRadioActionsToGUI();
        page.GUIToOldRadioActions();
        for (int b = 0; b < OldRadioButtonCount; ++b) {
            SCOPED_TRACE(b);
            // A nibble without an item is kept as it was.
            EXPECT_EQ(actions.button[b].functionZone, before.button[b].functionZone);
            // A flag byte that is neither 0 nor 1 is shown ticked and kept while untouched.
            EXPECT_EQ(actions.button[b].addRemoteNumber, before.button[b].addRemoteNumber);
            // A field is read as up to 31 characters but stored as at most 30, so a random text
            // that fills all 31 loses its last character and any shorter one returns whole.
            EXPECT_EQ(AnsiFieldToText(actions.button[b].smsOn, 31), AnsiFieldToText(before.button[b].smsOn, 31).left(30));
            EXPECT_EQ(AnsiFieldToText(actions.button[b].smsOff, 31), AnsiFieldToText(before.button[b].smsOff, 31).left(30));
            EXPECT_EQ(page.image().buttonConfig[size_t(b)], before.button[b].functionZone);
        }
        EXPECT_EQ(actions.smsRecipients, before.smsRecipients);
        EXPECT_EQ(actions.options, before.options);
        EXPECT_EQ(actions.emailRecipients, before.emailRecipients);
        // Bytes that belong to no control must pass through the store unchanged.
        EXPECT_TRUE(std::equal(std::begin(before.unused323), std::end(before.unused323), actions.unused323));
        // The image's button settings have a sixth entry after the five buttons, and its lowest
        // bit mirrors the lowest bit of options.
        EXPECT_EQ(page.image().buttonConfig[5] & 1, before.options & 1);
        // A second pass changes nothing more.
        const Bytes once(actions.begin(), actions.end());
        // The first pass may shorten a text; after that the record is in a form the page
        // reproduces exactly, so showing and storing again must be a no-op.
        page.OldRadioActionsToGUI();
        page.GUIToOldRadioActions();
        EXPECT_EQ(Bytes(actions.begin(), actions.end()), once) << seed;
    }
}

// Forty characters typed come back as thirty, and byte 30 of the field stays zero as the end of
// the text.
TEST_F(OldRadioPageFixture, LongSmsIsCutTo30) {
    c.buttons[2].smsOn->setText(QString(40, u'x'));
    page.GUIToOldRadioActions();
    EXPECT_EQ(AnsiFieldToText(actions.button[2].smsOn, 31), QString(30, u'x'));
    EXPECT_EQ(actions.button[2].smsOn[30], 0);
}

// Goes through the buttons one by one and checks the first request byte, which names the action,
// and the second, which carries the number of the device, remote or sensor where one is needed.
TEST_F(OldRadioPageFixture, RequestsOfTheControls) {
    // Toggling the button by code sends the request just as a click does. Both directions send: 1
    // and 0 for program mode, 3 and 2 for the walk test.
    c.qhprogram->setChecked(true);
    EXPECT_EQ(last(), head({1}));
    EXPECT_EQ(clears, 1);
    c.qhprogram->setChecked(false);
    EXPECT_EQ(last(), head({0}));
    c.walk->setChecked(true);
    EXPECT_EQ(last(), head({3}));
    c.walk->setChecked(false);
    EXPECT_EQ(last(), head({2}));
    // Sending a command restarts the count of polls since it.
    EXPECT_EQ(page.image().pollsSinceCommand, 0);
    // Each of the four switch requests cleared the queue once, so an older, opposite request
    // cannot be carried out after the newer one.
    EXPECT_EQ(clears, 4);

    // From here the feedback object answers No to questions, then Yes further down, which stands
    // in for the confirmation dialog.
    h.feedback.answer = false;
    c.deleteallsensors->click();
    c.qh_del_all->click();
    c.delete_temp_sensor_al->click();
    // The four requests are those of the switches above; the three questions were asked, yet added
    // none.
    EXPECT_EQ(sink.requests.size(), 4u) << "a confirmation answered No sends nothing";
    EXPECT_EQ(h.feedback.questions.size(), 3);
    h.feedback.answer = true;
    c.deleteallsensors->click();
    EXPECT_EQ(last(), head({4}));
    // A delete also restarts its own counter, which the page uses to ignore the module's reports
    // for a few polls afterwards.
    EXPECT_EQ(page.image().pollsSinceDelete, 0);
    c.sensorid->setValue(7);
    c.delsensoridbutton->click();
    EXPECT_EQ(last(), head({5, 7}));
    c.qh_pilot_nr->setValue(12);
    c.qh_del_pilot->click();
    EXPECT_EQ(last(), head({8, 12}));
    c.qh_del_all->click();
    EXPECT_EQ(last(), head({9}));
    c.temp_sensorid->setValue(3);
    c.delete_temp_sensor->click();
    EXPECT_EQ(last(), head({10, 3}));
    c.delete_temp_sensor_al->click();
    EXPECT_EQ(last(), head({11}));
    // All actions share one command and parameter 0; only the argument bytes tell them apart.
    for (const auto& r : sink.requests) {
        EXPECT_EQ(r.command, CmdOldRadioRequest);
        EXPECT_EQ(r.parameter, 0);
    }

    // Without the module nothing is sent; the configuration button says so.
    present = false;
    // The size is taken after the module is declared absent, so that the two clicks below are
    // compared with everything sent so far.
    const size_t sent = sink.requests.size();
    c.qh_del_pilot->click();
    c.sendqhconfig->click();
    EXPECT_EQ(sink.requests.size(), sent);
    EXPECT_GE(h.feedback.errorBeeps, 1);
}

// Builds one configuration from all the controls and checks its bytes: the action, the interval,
// one byte per device from r[2], one per button from r[18], and the options in r[23].
TEST_F(OldRadioPageFixture, ConfigurationRequestKeepsTheQueue) {
    sim::SimOldRadio module;
    module.sampleSite();
    for (int k = 0; k < 8; ++k) poll(module);   // the device settings are on the page
    // The third interval button stands for 90, expected in r[1].
    c.intervals[2]->setChecked(true);
    c.buttons[1].function->setCurrentIndex(3);
    c.buttons[1].zone->setCurrentIndex(2);
    c.qh_buzzer->setChecked(true);
    // Row 1, column 9 is the sensitivity of the first detector; row 0 holds the titles.
    c.qhtable->setIntValue(1, 9, 7);
    const int clearsBefore = clears;
    c.sendqhconfig->click();
    ASSERT_EQ(sink.requests.size(), 1u);
    const Bytes r = last();
    // Unlike the switches and deletes, the configuration leaves the queue alone.
    EXPECT_EQ(clears, clearsBefore) << "a pending request stays in the queue";
    EXPECT_EQ(r[0], 6);
    EXPECT_EQ(r[1], 90);
    EXPECT_EQ(r[2], OldRadioConfigByte(7, 0, 0, 0));     // detector 1, sensitivity typed
    EXPECT_EQ(r[3], OldRadioConfigByte(4, 0, 0, 0));     // detector 2 as reported
    EXPECT_EQ(r[4], OldRadioFixedConfigByte(0));         // a contact has no settings
    // Button 0 is untouched and keeps its default, function 4 with zone 0, hence 0x04.
    EXPECT_EQ(r[18], 0x04);
    // Button 1 was set to function 3 and zone 2: 2 in the high nibble and 3 in the low one give
    // 0x23.
    EXPECT_EQ(r[19], 0x23);
    EXPECT_EQ(r[23] & 1, 1);
    EXPECT_EQ(page.image().pollsSinceCommand, 0);

    // A detector cell whose text is in no list is refused, not sent as all ones.
    c.qhtable->setComboCell(2, 10, {QStringLiteral("PULSE 9")}, 0);
    c.sendqhconfig->click();
    // The count stays at the one request sent before, and the refusal is told as a status message.
    EXPECT_EQ(sink.requests.size(), 1u);
    EXPECT_FALSE(h.feedback.statuses.isEmpty());
}

// Polls a module with sample devices and compares the cells with the texts and colours its raw
// bytes should give, then checks the switches and the lost link.
TEST_F(OldRadioPageFixture, GridsFollowTheSimulatedModule) {
    sim::SimOldRadio module;
    module.sampleSite();
    // Input numbers are stored from zero, so first input 24 makes the first detector read "1.
    // (I25)".
    h.records().moduleConfig.slot[4].firstInput = 24;
    // The remote's row is only required to be right after at least one of the polls, as its
    // display does not have to last until the end of the loop.
    bool remoteShown = false;
    for (int k = 0; k < 12; ++k) {
        poll(module);
        remoteShown = remoteShown || (c.pilotygrid->cellText(1, 0) == QStringLiteral("2") &&
                                      c.pilotygrid->cellText(1, 6) == QStringLiteral("Dobry"));
    }
    EXPECT_TRUE(remoteShown);
    kit::KitGrid* t = c.qhtable;
    EXPECT_EQ(t->cellText(1, 0), QStringLiteral("1. (I25)"));
    EXPECT_EQ(t->cellText(1, 1), QStringLiteral("PIR"));
    EXPECT_EQ(t->cellText(1, 4), QStringLiteral("Dobry"));
    EXPECT_EQ(t->cellText(1, 5), QStringLiteral("-58"));
    EXPECT_EQ(t->cellText(1, 7), QStringLiteral("3.10"));
    EXPECT_EQ(t->cellText(1, 8), QStringLiteral("Jest"));
    EXPECT_EQ(t->cellText(1, 9), QStringLiteral("5"));
    EXPECT_EQ(t->cellText(2, 7), QStringLiteral("<3V"));
    EXPECT_EQ(t->cellText(3, 1), QStringLiteral("Ktr./Moduł IO"));
    EXPECT_EQ(t->cellText(4, 8), QStringLiteral("Brak"));
    // Row 4 is the missing device, shown red, and row 2 is the one with the low battery, shown
    // yellow.
    EXPECT_EQ(t->item(4, 2)->background().color(), QColor(Qt::red));
    EXPECT_EQ(t->item(2, 2)->background().color(), QColor(Qt::yellow));
    EXPECT_EQ(t->item(5, 2)->background().color(), QColor(Qt::gray));
    EXPECT_EQ(c.qhstat->cellText(0, 1), QStringLiteral("Jest"));
    EXPECT_EQ(c.qhstat->cellText(2, 1), QStringLiteral("12.4"));
    EXPECT_EQ(c.qhstat->cellText(6, 1), QStringLiteral("-101"));
    EXPECT_EQ(c.tempgrid->cellText(1, 3), QStringLiteral("21.5"));
    EXPECT_EQ(c.tempgrid->cellText(2, 3), QStringLiteral("Brak/awaria"));
    EXPECT_EQ(c.tempgrid->cellText(2, 8), QStringLiteral("<3V"));
    EXPECT_EQ(c.tempgrid->cellText(3, 2), QStringLiteral("Brak"));
    EXPECT_EQ(c.tempgrid->cellText(4, 2), QStringLiteral("brak czujnika"));

    // The switches follow the module, and setting them sends nothing.
    {
        std::lock_guard l(module.lock);
        // Bit 0x40 of the first state byte is the walk test. It is set in the module, as if it had
        // been switched on elsewhere, and not through the page.
        module.state[0] |= 0x40;
    }
    for (int k = 0; k < 2; ++k) poll(module);
    EXPECT_TRUE(c.walk->isChecked());
    // Following the module ticks the walk switch by code, and that same toggle normally sends a
    // request. Without suppression the page would answer each change in the module with a command
    // of its own.
    EXPECT_TRUE(sink.requests.empty());

    // A module without link.
    module.noLink = true;
    // One poll without link is enough: the link cell changes, the measured values turn into
    // question marks and the settings group is disabled.
    poll(module);
    EXPECT_EQ(c.qhstat->cellText(0, 1), QStringLiteral("Brak"));
    EXPECT_EQ(c.qhstat->cellText(2, 1), QStringLiteral("???"));
    EXPECT_FALSE(c.qheditgroup->isEnabled());
}

// Texts shown from the module's answer follow a language switch made afterwards, both ways.
// The pulse count and pet weight columns show their titles and values whole, and the list
// a cell opens shows its choice whole, in either language, also in a font two points larger
// than the default (as some desktops have).
TEST_F(OldRadioPageFixture, ChoiceColumnsFitTheirTitlesAndLists) {
    // Polls first, so that the first detector has choices in columns 10 and 11 whose editors can
    // be opened.
    sim::SimOldRadio module;
    module.sampleSite();
    for (int k = 0; k < 12; ++k) poll(module);
    kit::KitGrid& grid = *c.qhtable;
    const QFont original = grid.font();
    for (int larger : {0, 2}) {
        QFont f = original;
        f.setPointSizeF(original.pointSizeF() + larger);
        grid.setFont(f);
        const QFontMetrics fm = grid.fontMetrics();
        // English first: the switch re-measures the columns.
        for (Language lang : {Language::English, Language::Polish}) {
            // The inner loop ends in Polish, so English is a real switch again on the next font
            // size, and the test leaves the language as it found it.
            TextTable::instance().setLanguage(lang);
            const char* name = lang == Language::Polish ? "pl" : "en";
            for (int column : {10, 11}) {
                // Six pixels are allowed for the cell's margins beside the text itself.
                EXPECT_GE(grid.columnWidth(column), fm.horizontalAdvance(grid.cellText(0, column)) + 6)
                    << name << " +" << larger << "pt: the title of column " << column << " is cut";
                // The whole list of possible values is measured, not just the one shown, since a
                // choice made later must also fit without a new measurement.
                const QStringList texts = column == 10 ? OldRadioPulseCountTexts() : OldRadioPetWeightTexts();
                for (const QString& text : texts)
                    EXPECT_GE(grid.columnWidth(column), fm.horizontalAdvance(text) + 6)
                        << name << " +" << larger << "pt: " << text.toStdString();
                ASSERT_FALSE(grid.cellText(1, column).isEmpty()) << "the first detector shows no choice";
                // A persistent editor puts the combo box into the cell at once, without a mouse
                // click, and lets indexWidget find it.
                grid.openPersistentEditor(grid.item(1, column));
                auto* list = qobject_cast<QComboBox*>(grid.indexWidget(grid.model()->index(1, column)));
                ASSERT_NE(list, nullptr) << column;
                // The editor takes the width of its cell, so comparing it with the size hint tells
                // whether the column leaves room for the text together with the box's frame and
                // arrow.
                EXPECT_GE(list->width(), list->sizeHint().width())
                    << name << " +" << larger << "pt: the list of column " << column << " is cut";
                // Closed again so that the next round opens a fresh editor with the new language
                // or font.
                grid.closePersistentEditor(grid.item(1, column));
            }
        }
    }
    grid.setFont(original);
}

// The cells were written by polls in Polish. After a switch they must change without another poll,
// and return to exactly the same texts when Polish is chosen again.
TEST_F(OldRadioPageFixture, ShownStatesFollowALanguageSwitch) {
    sim::SimOldRadio module;
    module.sampleSite();
    for (int k = 0; k < 12; ++k) poll(module);
    struct Cell {
        kit::KitGrid* grid;
        int row, column;
    };
    // Only cells whose text differs between the languages belong here, because the loop below
    // requires a difference for each of them. Numbers such as "-58" would fail it.
    const Cell cells[] = {{c.qhtable, 3, 1}, {c.qhtable, 1, 4}, {c.qhtable, 1, 8}, {c.qhtable, 4, 8},
                          {c.qhstat, 0, 1},  {c.tempgrid, 2, 3}, {c.tempgrid, 3, 2}, {c.tempgrid, 4, 2}};
    QStringList polish;
    for (const Cell& x : cells) polish << x.grid->cellText(x.row, x.column);
    // Indexes follow the cells list: 2 is a device that is present, 3 one that is missing, and 4
    // the module itself.
    EXPECT_EQ(polish.at(2), QStringLiteral("Jest"));
    EXPECT_EQ(polish.at(3), QStringLiteral("Brak"));

    TextTable& t = TextTable::instance();
    t.setLanguage(Language::English);
    QStringList english;
    for (const Cell& x : cells) english << x.grid->cellText(x.row, x.column);
    EXPECT_EQ(english.at(2), QStringLiteral("Yes"));
    EXPECT_EQ(english.at(3), QStringLiteral("Missing"));
    EXPECT_EQ(english.at(4), QStringLiteral("Yes"));
    for (int k = 0; k < polish.size(); ++k)
        EXPECT_NE(english.at(k), polish.at(k)) << "cell " << k;

    t.setLanguage(Language::Polish);
    for (int k = 0; k < polish.size(); ++k)
        EXPECT_EQ(cells[k].grid->cellText(cells[k].row, cells[k].column), polish.at(k)) << "cell " << k;
    // A poll afterwards writes the same texts.
    poll(module);
    for (int k = 0; k < polish.size(); ++k)
        EXPECT_EQ(cells[k].grid->cellText(cells[k].row, cells[k].column), polish.at(k)) << "cell " << k;
}

// What one panel's module reported is gone after ForgetModuleReports (a new link): the
// grids show nothing of it, the next panel's polls start from the first device pass, and
// the remote-control button settings, which are the panel settings', stay.
TEST_F(OldRadioPageFixture, ForgottenReportsLeaveNothingOfTheLastPanel) {
    // Fills the page from one module, adds things the user typed, breaks the link, and then checks
    // what ForgetModuleReports clears and what it keeps.
    sim::SimOldRadio module;
    module.sampleSite();
    for (int k = 0; k < 12; ++k) poll(module);
    ASSERT_EQ(c.qhtable->cellText(1, 1), QStringLiteral("PIR"));
    ASSERT_EQ(c.qhstat->cellText(0, 1), QStringLiteral("Jest"));
    ASSERT_EQ(c.tempgrid->cellText(1, 3), QStringLiteral("21.5"));
    // A sensor name is typed by the user and not reported by the module, so it has to outlive the
    // reset.
    c.tempgrid->setCellText(1, 1, QStringLiteral("Salon"));
    c.buttons[1].function->setCurrentIndex(3);
    // Takes the controls over into the page's image, so that buttonConfig holds the changed button
    // before it is remembered for comparison.
    ASSERT_TRUE(page.GUIToOldRadioTable());
    const auto buttons = page.image().buttonConfig;
    // The link is lost on purpose: the disabled settings group must be enabled again by the reset,
    // or a new panel would start with it locked.
    module.noLink = true;
    poll(module);
    ASSERT_FALSE(c.qheditgroup->isEnabled());

    page.ForgetModuleReports();
    // A newly initialised image is the reference for everything the module reports.
    OldRadioImage fresh;
    InitOldRadioImage(fresh);
    for (int k = 0; k < OldRadioDeviceCount; ++k) EXPECT_EQ(page.image().devices[size_t(k)].b, fresh.devices[size_t(k)].b) << k;
    for (int k = 0; k < OldRadioTempSensorCount; ++k)
        EXPECT_EQ(page.image().tempSensors[size_t(k)].b, fresh.tempSensors[size_t(k)].b) << k;
    EXPECT_EQ(page.image().deviceConfig, fresh.deviceConfig);
    EXPECT_EQ(page.image().moduleState.b, fresh.moduleState.b);
    // Tells the next polls to fill the settings columns of the table again from the new module.
    EXPECT_TRUE(page.image().tableNeedsFill);
    EXPECT_EQ(page.image().buttonConfig, buttons);
    EXPECT_EQ(c.buttons[1].function->currentIndex(), 3);
    for (int r = 1; r <= OldRadioDeviceCount; ++r) {
        // The row number remains but without an input number, since no device is known behind it.
        EXPECT_EQ(c.qhtable->cellText(r, 0), QStringLiteral("%1.").arg(r));
        for (int col : {1, 4, 5, 6, 7, 8}) EXPECT_TRUE(c.qhtable->cellText(r, col).isEmpty()) << r << "," << col;
        EXPECT_NE(c.qhtable->item(r, 2)->background().color(), QColor(Qt::gray)) << r;
    }
    for (int r = 0; r < c.qhstat->rowCount(); ++r) EXPECT_TRUE(c.qhstat->cellText(r, 1).isEmpty()) << r;
    for (int col : {0, 6, 7}) EXPECT_TRUE(c.pilotygrid->cellText(1, col).isEmpty()) << col;
    for (int r = 1; r <= OldRadioTempSensorCount; ++r)
        for (int col = 2; col < c.tempgrid->columnCount(); ++col) EXPECT_TRUE(c.tempgrid->cellText(r, col).isEmpty()) << r << "," << col;
    EXPECT_EQ(c.tempgrid->cellText(1, 1), QStringLiteral("Salon"));
    EXPECT_TRUE(c.qheditgroup->isEnabled());
    EXPECT_FALSE(c.walk->isChecked());
    // Clearing the walk switch must not go out as a request, as it would reach the newly linked
    // panel.
    EXPECT_TRUE(sink.requests.empty());

    // The next panel's module is shown from its own polls.
    module.noLink = false;
    for (int k = 0; k < 12; ++k) poll(module);
    EXPECT_EQ(c.qhtable->cellText(1, 1), QStringLiteral("PIR"));
    EXPECT_EQ(c.qhstat->cellText(0, 1), QStringLiteral("Jest"));
}

// The fake sink only records the request, so the simulated module never deletes anything and keeps
// reporting detector 2. The row can stay empty only because the page holds the reports back after
// a delete.
TEST_F(OldRadioPageFixture, DeleteEmptiesTheRowAndHoldsTheFramesBack) {
    sim::SimOldRadio module;
    module.sampleSite();
    for (int k = 0; k < 8; ++k) poll(module);
    ASSERT_EQ(c.qhtable->cellText(2, 1), QStringLiteral("PIR"));
    c.sensorid->setValue(2);
    c.delsensoridbutton->click();
    // The row is emptied at the click, before any poll, and the neighbouring row is left alone.
    EXPECT_TRUE(c.qhtable->cellText(2, 1).isEmpty());
    EXPECT_EQ(c.qhtable->cellText(1, 1), QStringLiteral("PIR"));
    // The module has not yet deleted it: the next five polls leave the row empty.
    for (int k = 0; k < 5; ++k) {
        poll(module);
        EXPECT_TRUE(c.qhtable->cellText(2, 1).isEmpty()) << k;
    }
}

// The module repeats the same event in ten polls, and the page must recognise the repetition and
// show the message once.
TEST_F(OldRadioPageFixture, EventsAnnouncedOnceWithoutWaiting) {
    sim::SimOldRadio module;
    {
        std::lock_guard l(module.lock);
        // The third number is the event code; 12 is the removal of all detectors.
        module.event = {0, 0, 12};
    }
    for (int k = 0; k < 10; ++k) poll(module);
    EXPECT_EQ(h.feedback.popUps.count(QStringLiteral("Wszystkie czujniki zostały usunięte")), 1);
}

// With older firmware and module software, and no sample devices, twelve polls must not leave any
// row looking like a detector.
TEST_F(OldRadioPageFixture, OlderPanelShowsNoPhantomDetectors) {
    sim::SimOldRadio module;
    module.software = 20;
    for (int k = 0; k < 12; ++k) poll(module, 29);
    for (int r = 1; r <= OldRadioDeviceCount; ++r) EXPECT_NE(c.qhtable->cellText(r, 1), QStringLiteral("PIR")) << r;
    for (const OldRadioDevice& d : page.image().devices) EXPECT_TRUE(d.empty());
}

// Each device has its series at its number minus one, so device 4 is series 3. The plot is fed
// through the hook during the polls, with no call from the test.
TEST_F(OldRadioPageFixture, SignalPlotGetsDevicePoints) {
    TrssiPlotWindow plot;
    page.hooks.plot = &plot;
    sim::SimOldRadio module;
    module.sampleSite();
    for (int k = 0; k < 12; ++k) poll(module);
    EXPECT_GT(plot.rssiPlot->pointCount(0), 0);
    // The same level the grid shows for the first detector.
    EXPECT_EQ(plot.rssiPlot->lastPoint(0)->y(), -58);
    EXPECT_GT(plot.rssiPlot->pointCount(16), 0);
    EXPECT_EQ(plot.rssiPlot->pointCount(4), 0);
    EXPECT_EQ(plot.rssiPlot->seriesCount(), 17);
    // Device 4 has no link: a gap, no point.
    EXPECT_EQ(plot.rssiPlot->pointCount(3), 0);
    plot.ClearClick();
    EXPECT_EQ(plot.rssiPlot->pointCount(0), 0);
    const QString file = QDir::temp().filePath(QStringLiteral("kyr_oldradio_rssi.bmp"));
    // The picture goes to the temporary directory and is removed right after the check.
    EXPECT_TRUE(plot.SaveTo(file));
    QFile::remove(file);
}

// ---- against the simulated panel through the communication thread -----------------------------

namespace {

// Runs the real command table on the communication thread against a simulated panel that has the
// module attached. The module's data are touched by both the simulator and the test, which is why
// its lock is taken around each look at them.
struct OldRadioPanelFixture : test::CommThreadFixture {
    CommandTable table;
    sim::SimCommandPanel panel;
    sim::SimOldRadio module;

    // Starts everything in order: sample data and timings before the thread runs, then the
    // handlers on the simulator, then the wait for the link. It returns void because ASSERT_TRUE
    // requires that.
    void go() {
        module.sampleSite();
        // Timings set for the test, so that an exchange does not take long.
        table.timings = CommandTableTimings{50, 20, 20, 5, 5};
        start(sim::SimConfig(), true, sim::SimFraming::Xmodem, [this](Komunikacja& k) { InstallCommandTable(k, table); });
        sim::InstallCommandHandlers(*simulator, panel);
        sim::InstallOldRadioHandlers(*simulator, module);
        ASSERT_TRUE(linkedUp());
    }
    size_t requestCount() {
        std::lock_guard l(module.lock);
        return module.requests.size();
    }
};

} // namespace

// Sends five requests and follows each one twice: to the module, which must get the same bytes,
// and back to the window, which must beep and show the matching message.
TEST_F(OldRadioPanelFixture, SubCommandsReachTheModuleAndAreConfirmed) {
    go();
    struct Case {
        OldRadioRequest request;
        QString text;
    };
    const Case cases[] = {
        {*OldRadioPlainRequest(OldRadioProgramOn), Ids(1004)},
        {*OldRadioPlainRequest(OldRadioWalkTestOn), Ids(1010)},
        {*OldRadioNumberRequest(OldRadioDeleteDetector, 2), Ids(1007)},
        {*OldRadioConfigRequest(30, {}, {4, 5, 6, 7, 0, 1}), Ids(1008)},
        {*OldRadioNumberRequest(OldRadioDeleteRemote, 1), QString()},
    };
    for (const Case& c : cases) {
        // Both counts are read before queueing; read afterwards, they could already include this
        // request and the waits would never end.
        const size_t before = requestCount();
        const int info = window.count(&test::RecordingCommWindow::infoBeeps);
        ASSERT_TRUE(queue.QueueCommand(CmdOldRadioRequest, 0, c.request));
        ASSERT_TRUE(test::WaitUntil([&] { return requestCount() > before; }));
        {
            std::lock_guard l(module.lock);
            // The next request is queued only after this one is confirmed, so the last one
            // recorded must be the one just sent.
            EXPECT_EQ(module.requests.back(), c.request);
        }
        ASSERT_TRUE(test::WaitUntil([&] { return window.count(&test::RecordingCommWindow::infoBeeps) > info; }));
        // Deleting a remote has an empty text in the list, so only its beep is expected.
        if (!c.text.isEmpty()) { EXPECT_TRUE(test::WaitUntil([&] { return window.hasMessage(c.text); })) << c.request[0]; }
    }
    std::lock_guard l(module.lock);
    // Bits 0x20 for program mode and 0x40 for the walk test were both switched on by the first two
    // cases, and the later ones must not clear them.
    EXPECT_EQ(module.state[0] & 0x60, 0x60);
    // Detector 2 is index 1 in the module, and byte 5 is its type, which the delete request
    // changed.
    EXPECT_EQ(module.devices[1][5], 2);
    // The interval from the configuration request, its first argument.
    EXPECT_EQ(module.interval, 30);
}

TEST_F(OldRadioPanelFixture, RefusedRequestShowsTheError) {
    go();
    {
        std::lock_guard l(module.lock);
        // A zero word makes the simulated module's answer count as a refusal, which must end in an
        // error beep and a message.
        module.word = 0;
    }
    const int errors = window.count(&test::RecordingCommWindow::errorBeeps);
    ASSERT_TRUE(queue.QueueCommand(CmdOldRadioRequest, 0, *OldRadioPlainRequest(OldRadioDeleteAllRemotes)));
    ASSERT_TRUE(test::WaitUntil([&] { return window.count(&test::RecordingCommWindow::errorBeeps) > errors; }));
    EXPECT_TRUE(test::WaitUntil([&] { return window.hasMessage(Ids(592)); }));
}

// Checks that the module's part of a status block survives the whole way over the link and through
// the thread, not just in a block handed to the page.
TEST_F(OldRadioPanelFixture, PollsCarryTheModule) {
    go();
    const int polls = window.pollCount();
    // Waits for at least three new polls, so that the block examined was received after the link
    // was up.
    ASSERT_TRUE(test::WaitUntil([&] { return window.pollCount() > polls + 2; }));
    // The shared pointer is copied under the lock; the status then stays alive while the thread
    // goes on replacing lastBlock.
    std::shared_ptr<const OnlineStatus> s;
    {
        std::lock_guard l(window.lock);
        s = window.lastBlock.online;
    }
    ASSERT_TRUE(s);
    // Index 4 is the module's slot, the same one whose first input the page tests set.
    EXPECT_TRUE(s->ModulePresent(4));
    const OldRadioPoll p = OldRadioPollOf(*s);
    ASSERT_TRUE(p.frame);
    EXPECT_EQ(p.moduleSoftware, 30);
    ASSERT_TRUE(p.temperatures);
    EXPECT_EQ((*p.temperatures)[5], 1);
}

// ---- screenshots -------------------------------------------------------------------------------

#include "support/screenshots.h"

// Drives a page and a plot window by hand for each language and saves one picture per tab and one
// of the plot.
TEST(OldRadioScreenshots, PageTabsAndSignalWindow) {
    const QString dir = test::ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (Language language : {Language::Polish, Language::English}) {
        test::LoadProgramTexts(language);
        const QString suffix = language == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        test::ModelHolder h;
        h.records().moduleConfig.slot[4].firstInput = 24;
        OldRadioPage page(*h.model, h.feedback);
        TrssiPlotWindow plot;
        page.hooks.plot = &plot;
        page.InitOldRadioTexts();
        sim::SimOldRadio module;
        module.sampleSite();
        for (int k = 0; k < 40; ++k) {
            {
                std::lock_guard l(module.lock);
                // The levels vary a little from poll to poll so that the plot shows curves: here
                // -58 down to -64, repeating every seven polls.
                module.devices[0][3] = uint8_t(int8_t(-58 - k % 7));
                module.devices[1][3] = uint8_t(int8_t(-77 + k % 5));
                module.state[2] = uint8_t(int8_t(-101 + k % 3));
            }
            sim::StatusBlockBuilder b(38);
            std::vector<uint8_t> block = b.bytes();
            module.fillStatus(block, 38);
            page.ShowOldRadioStatus(CutOnlineStatus(block, 38));
        }
        page.resize(1100, 640);
        // Shown only after the forty polls, so the pictures have both grids and plot filled.
        page.show();
        for (int tab = 0; tab < 3; ++tab) {
            page.controls().nmibpage->setCurrentIndex(tab);
            test::GrabWidget(page, dir + QStringLiteral("/oldradio_tab%1_%2.png").arg(tab).arg(suffix));
        }
        plot.show();
        test::GrabWidget(plot, dir + QStringLiteral("/rssiplot_%1.png").arg(suffix));
    }
    // Puts the shared texts back to Polish for the tests that follow.
    test::LoadProgramTexts(Language::Polish);
}

// Measuring columns is costly, so the grids count their refits, and a poll that brings the same
// texts must not add to the count.
TEST_F(OldRadioPageFixture, APollWithUnchangedTextsMeasuresNoColumn) {
    sim::SimOldRadio module;
    module.sampleSite();
    for (int k = 0; k < 12; ++k) poll(module);
    // The same answer again, for either kind of pass.
    for (int k = 0; k < 2; ++k) {
        sim::StatusBlockBuilder b(38);
        std::vector<uint8_t> block = b.bytes();
        module.fillStatus(block, 38);
        const OnlineStatus status = CutOnlineStatus(block, 38);
        // The first showing may still change texts and widths. Only the two repetitions after the
        // count is taken have to cost nothing.
        page.ShowOldRadioStatus(status);
        // Sums the counters of all four grids, so that a refit in any one of them shows.
        const auto refits = [&] {
            return c.qhtable->columnRefits() + c.qhstat->columnRefits() + c.pilotygrid->columnRefits() +
                   c.tempgrid->columnRefits();
        };
        const int measured = refits();
        const QString type = c.qhtable->cellText(1, 1);
        page.ShowOldRadioStatus(status);
        page.ShowOldRadioStatus(status);
        EXPECT_EQ(refits(), measured) << k;
        EXPECT_EQ(c.qhtable->cellText(1, 1), type);
    }
}

// A page that takes the polls while it is not on screen and paints once when shown shows
// what a page painted after every poll shows: the device, state, remote-control and
// temperature cells, their colours and icons, the switches and the lost link. Its events,
// settings cells and plot points come with every poll taken, painted or not.
TEST_F(OldRadioPageFixture, PollsTakenUnpaintedArePaintedAsTheyCame) {
    // The second page has its own feedback, so its announcements can be compared with those of the
    // fixture's page. Both use the same model and get the same polls.
    test::RecordingFeedback told;
    OldRadioPage later{*h.model, told};
    later.InitOldRadioTexts();
    const OldRadioPage::Controls& l = later.controls();
    sim::SimOldRadio module;
    module.sampleSite();
    h.records().moduleConfig.slot[4].firstInput = 8;

    // Compares both pages cell by cell. The label says after which step they differed.
    const auto sameScreen = [&](const char* when) {
        const std::pair<kit::KitGrid*, kit::KitGrid*> grids[] = {
            {c.qhtable, l.qhtable}, {c.qhstat, l.qhstat}, {c.pilotygrid, l.pilotygrid}, {c.tempgrid, l.tempgrid}};
        for (const auto& [a, b] : grids)
            for (int r = 0; r < a->rowCount(); ++r)
                for (int col = 0; col < a->columnCount(); ++col) {
                    ASSERT_EQ(a->cellText(r, col), b->cellText(r, col)) << when << " " << r << "," << col;
                    const QTableWidgetItem *x = a->item(r, col), *y = b->item(r, col);
                    // An item must exist in both grids or in neither; only then can colours and
                    // icons be compared.
                    ASSERT_EQ(x == nullptr, y == nullptr) << when << " " << r << "," << col;
                    if (!x) continue;
                    EXPECT_EQ(x->background().color(), y->background().color()) << when << " " << r << "," << col;
                    // A cache key of 0 means no icon at all, which is told apart from an icon
                    // before the pixels are compared.
                    EXPECT_EQ(x->icon().cacheKey() == 0, y->icon().cacheKey() == 0) << when << " " << r << "," << col;
                    EXPECT_EQ(x->icon().pixmap(8).toImage(), y->icon().pixmap(8).toImage()) << when << " " << r << "," << col;
                }
        EXPECT_EQ(c.walk->isChecked(), l.walk->isChecked()) << when;
        EXPECT_EQ(c.qhprogram->isChecked(), l.qhprogram->isChecked()) << when;
        EXPECT_EQ(c.qheditgroup->isEnabled(), l.qheditgroup->isEnabled()) << when;
    };
    // Each step changes the module, then `polls` polls are taken before `later` paints.
    struct Step {
        const char* what;
        std::function<void()> change;
        int polls;
    };
    // Wraps a change so that it runs under the module's lock when the step is carried out, not
    // when the list is built.
    auto withModule = [&](auto f) { return [&module, f] { std::lock_guard g(module.lock); f(module); }; };
    // The steps build on each other, each starting from the state the last one left. The poll
    // counts differ so that painting happens at different points of the module's cycle: the
    // remote's press is set to last three polls, is painted after two, and is over after the next
    // three.
    const Step steps[] = {
        {"first polls", [] {}, 12},
        {"a remote's event", withModule([](sim::SimOldRadio& m) { m.event = {3, 0x42, 5}; m.pressPolls = 3; }), 2},
        {"the remote gone", [] {}, 3},
        {"walk test", withModule([](sim::SimOldRadio& m) { m.state[0] |= 0x40; }), 3},
        {"program mode", withModule([](sim::SimOldRadio& m) { m.state[0] |= 0x20; }), 5},
        {"lost link", [&] { module.noLink = true; }, 2},
        {"link back", [&] { module.noLink = false; }, 1},
        {"link back, more", [] {}, 4},
        {"a device gone", withModule([](sim::SimOldRadio& m) { m.devices[0][5] = OldRadioEmptyType; m.flags[0] = 0; }), 6},
        {"a sensor gone", withModule([](sim::SimOldRadio& m) { m.temperatures[0][5] = 0; }), 11},
        {"lost link after status", [&] { module.noLink = true; }, 1},
    };
    // Remembers what the fixture's page had already announced, because only what comes during the
    // steps is compared with the other page.
    const int beepsBefore = h.feedback.infoBeeps;
    const QStringList statusesBefore = h.feedback.statuses;
    for (const Step& s : steps) {
        s.change();
        for (int k = 0; k < s.polls; ++k) {
            sim::StatusBlockBuilder b(38);
            std::vector<uint8_t> block = b.bytes();
            // The block is filled once and given to both pages. A second call would give the
            // module's next poll, and the pages would then see different data.
            module.fillStatus(block, 38);
            const OnlineStatus status = CutOnlineStatus(block, 38);
            page.ShowOldRadioStatus(status);
            later.TakeOldRadioStatus(status);
        }
        // The settings cells a write reads follow every poll taken.
        for (int r = 1; r <= OldRadioDeviceCount; ++r)
            for (int col = 9; col <= 11; ++col)
                EXPECT_EQ(c.qhtable->cellText(r, col), l.qhtable->cellText(r, col)) << s.what << " " << r << "," << col;
        // Up to twelve polls are painted in one go here, while the other page has painted after
        // each of them.
        later.PaintOldRadioStatus();
        sameScreen(s.what);
        // Painting again with nothing new changes nothing.
        later.PaintOldRadioStatus();
        sameScreen(s.what);
    }
    // Both pages announced the same events, as they came.
    EXPECT_GT(h.feedback.infoBeeps, beepsBefore);
    EXPECT_EQ(told.infoBeeps, h.feedback.infoBeeps - beepsBefore);
    // Skips the older messages, so both lists must hold the same texts in the same order.
    EXPECT_EQ(told.statuses, h.feedback.statuses.mid(statusesBefore.size()));
    // Event code 5 came with the remote's step, which proves that the unpainted page did announce
    // it.
    EXPECT_TRUE(told.statuses.contains(OldRadioEventText(5)));
}

// The user codes window of the running program against a simulated panel: codes read,
// edited and written back with the master code, a wrong code refused, all codes deleted.
#include <gtest/gtest.h>

#include <cstring>

#include "app/application.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "image/user_codes.h"
#include "pages/users/tuserswindow.h"
#include "sim/sim_commands.h"
#include "support/connection_fixture.h"
#include "support/recording_feedback.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// The hooks set up below capture this fixture, and the window is given references to members of
// it, so the windows must be destroyed while these members still exist.
struct UsersProgram : ConnectionFixture {
    std::unique_ptr<ApplicationWindows> windows;
    sim::SimCommandPanel commands;
    RecordingFeedback said;
    QStringList typed;   // what the master-code dialog gets, in order

    void SetUp() override {
        ConnectionFixture::SetUp();
        {
            // Filled in before the simulator starts. The record at offset 0 holds a name, a code
            // at byte 21 and a flag byte at 26.
            std::lock_guard l(commands.lock);
            TextToUtf8Field(QStringLiteral("Jan Kowalski"), commands.userCodes.data() + 0, UserNameWidth);
            TextToUtf8Field(QStringLiteral("1111"), commands.userCodes.data() + 21, UserCodeWidth);
            // 0x13 sets bits 0, 1 and 4. Bit n shows in grid column n + 3, so the test later
            // expects columns 3, 4 and 7 to be checked.
            commands.userCodes[26] = 0x13;
        }
        sim::SimConfig config;
        config.pollIntervalMs = 5;
        simulator = std::make_unique<sim::PanelSimulator>(config);
        sim::InstallCommandHandlers(*simulator, commands);
        QString error;
        setPort(simulator->startPty(&error));
        ASSERT_FALSE(port().isEmpty()) << error.toStdString();
        windows = std::make_unique<ApplicationWindows>(environment());
        aimAtSimulator(link());
        TUsersWindow::Hooks h;
        h.linkOpen = [this] { return link().state().commThreadRunning.load(); };
        h.askCode = [this](const QString&, const QString&) -> std::optional<QString> {
            // With nothing left in the list, a request gets no code at all, so a test must fill it
            // before each click that asks for one.
            if (typed.isEmpty()) return std::nullopt;
            return typed.takeFirst();
        };
        users().attach(link().commandSink(), &link().queue(), said, std::move(h));
    }
    void TearDown() override {
        // The windows go first, before the base fixture takes down the rest of the connection.
        windows.reset();
        ConnectionFixture::TearDown();
    }
    ConnectionControl& link() { return windows->okno->connection(); }
    TUsersWindow& users() { return *windows->UsersWindow; }
    kit::KitGrid& grid() { return *users().usersgrid; }
    bool connectNow() { return connectUsbOf(link()); }
};

} // namespace

TEST_F(UsersProgram, ReadEditWriteAndDelete) {
    ASSERT_TRUE(connectNow());

    // A wrong master code: the panel refuses and the grid stays empty.
    typed = {QStringLiteral("9999")};
    users().module_readClick();
    // This wait ends once the simulator has recorded the attempt. The lock is released between
    // tries.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard l(commands.lock);
        return !commands.users.masterCodesTried.empty();
    }));
    // An empty cell proves nothing until the refusal has had time to arrive, so more polling is
    // awaited before the grid is checked.
    ASSERT_TRUE(pollsGoOn());
    EXPECT_TRUE(grid().cellText(1, 1).isEmpty());

    typed = {QStringLiteral("1234")};
    users().module_readClick();
    ASSERT_TRUE(waitFor([&] { return grid().cellText(1, 1) == QStringLiteral("Jan Kowalski"); }));
    EXPECT_EQ(grid().cellText(1, 2), QStringLiteral("1111"));
    EXPECT_TRUE(grid().isChecked(1, 3));
    EXPECT_TRUE(grid().isChecked(1, 4));
    EXPECT_TRUE(grid().isChecked(1, 7));

    grid().setCellText(2, 1, QStringLiteral("Ewa"));
    grid().enterText(2, 2, QStringLiteral("2222"));
    // Column 8 stands for bit 5, which gives the 0x20 expected in the written record.
    grid().setChecked(2, 8, true);
    typed = {QStringLiteral("1234")};
    users().module_writeClick();
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard l(commands.lock);
        // 924 bytes are 33 records of 28 bytes, so the wait ends only when the whole table has
        // arrived.
        return commands.writtenUserCodes.size() == 924;
    }));
    {
        std::lock_guard l(commands.lock);
        // Record two starts at byte 28, which puts its code at 49 and its flag byte at 54.
        const uint8_t* second = commands.writtenUserCodes.data() + 28;
        EXPECT_EQ(Utf8FieldToText(second, UserNameWidth), QStringLiteral("Ewa"));
        EXPECT_EQ(Utf8FieldToText(second + 21, UserCodeWidth), QStringLiteral("2222"));
        EXPECT_EQ(second[26], 0x20);
        // The first row was not edited, yet it must come back unchanged with the rest of the
        // table.
        EXPECT_EQ(Utf8FieldToText(commands.writtenUserCodes.data(), UserNameWidth), QStringLiteral("Jan Kowalski"));
    }

    // Deleting all codes: the grid empties once the panel confirmed.
    said.answer = true;
    users().factory_codesClick();
    ASSERT_TRUE(waitFor([&] { return grid().cellText(1, 1).isEmpty(); }));
    // Row 2 was typed in here, not read from the panel, so its clearing shows that the grid itself
    // was emptied.
    EXPECT_TRUE(grid().cellText(2, 2).isEmpty());
    std::lock_guard l(commands.lock);
    EXPECT_EQ(commands.users.resets, 1);
}

// What one row of the shutters grid shows for a poll's shutter status, by driver.
#include <gtest/gtest.h>

#include "image/texts.h"
#include "protocol/online_texts.h"
#include "support/page_fixture.h"

using namespace kyr;

namespace {

// In byte 0, bit 0x80 is moving up, 0x40 a shutter present, and the low six bits the current in
// steps of 50 mA. In byte 1, bit 0x80 is moving down and the low seven bits are the position. For
// module channels, byte 2 holds the fault bits.
ShutterStatus shutterBytes(uint8_t b0, uint8_t b1, uint8_t b2) {
    ShutterStatus s;
    s.b = {b0, b1, b2};
    return s;
}

struct ShutterRowCase {
    const char* what;
    int driver;
    uint8_t b0, b1, b2;
    QString current;
    // -1 means that no bar is shown; otherwise it is the position from 0 to 100.
    int progress;
    // Stays empty when the bar shows the position, and also for the named radio states.
    QString position;
    QString state;
    StateImage image;
};

} // namespace

TEST(ShutterOnlineRow, DriversWithoutOnlineValuesShowNothing) {
    test::TextsLoaded texts;
    // These lie on both sides of the drivers 2 to 6 that the table below covers. With all status
    // bits set, a driver wrongly let through would fill some cell.
    for (int driver : {-1, 0, 1, 7, 100}) {
        const ShutterOnlineCells cells = ShutterOnlineRow(driver, shutterBytes(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(cells, ShutterOnlineCells{}) << driver;
        EXPECT_FALSE(cells.shown);
    }
}

TEST(ShutterOnlineRow, TableOfCases) {
    test::TextsLoaded texts;
    // TrId needs the texts loaded above, so these lines must come after that object is made.
    const QString ok = TrId("MSG_online_ok"), none = TrId("MSG_shutter_none"), calibrating = TrId("MSG_shutter_calibrating");
    const QString unknown = QStringLiteral("???");
    // For modules, 0x40 | 7 gives 7 * 50 = 350 mA, and 0x21 shows the missing link because 0x20
    // goes before the overload bit 0x01. Without a shutter or a fault the position is unknown, but
    // a fault brings the bar back. Radio controllers ignore the fault byte, and positions 22, 23,
    // 24, 30 and 31 are states there, not places on the bar.
    const ShutterRowCase cases[] = {
        // Module channels: current in mA, the position as a bar, the fault text and picture.
        {"module, resting", 2, 0x40 | 7, 57, 0, QStringLiteral("350"), 57, {}, ok, StateImage::None},
        {"module 4, rising", 5, 0x40 | 0x80 | 63, 100, 0, QStringLiteral("3150"), 100, {}, ok, StateImage::UpArrow},
        {"module, lowering", 3, 0x40, 0x80 | 20, 0, QStringLiteral("0"), 20, {}, ok, StateImage::DownArrow},
        {"module, at 0", 2, 0x40, 0, 0, QStringLiteral("0"), 0, {}, ok, StateImage::None},
        {"no shutter, whatever the position", 2, 0x00, 50, 0, QStringLiteral("0"), -1, unknown, none, StateImage::None},
        {"no shutter, moving up", 2, 0x80, 50, 0, QStringLiteral("0"), -1, unknown, none, StateImage::UpArrow},
        {"position past 100", 2, 0x40, 101, 0, QStringLiteral("0"), -1, unknown, ok, StateImage::None},
        {"position 127", 4, 0x40, 127, 0, QStringLiteral("0"), -1, unknown, ok, StateImage::None},
        {"no link before overload", 2, 0x40, 30, 0x21, QStringLiteral("0"), 30, {}, TrId("MSG_shutter_no_link"),
         StateImage::Warning},
        {"no link without a shutter", 2, 0x00, 30, 0x20, QStringLiteral("0"), 30, {}, TrId("MSG_shutter_no_link"),
         StateImage::Warning},
        {"calibrating: a bar, no warning", 2, 0x40 | 0x80, 30, 0x40, QStringLiteral("0"), 30, {}, calibrating,
         StateImage::UpArrow},
        {"no 230 V", 2, 0x40 | 0x80, 10, 0x08, QStringLiteral("0"), 10, {}, TrId("MSG_shutter_no_230v"), StateImage::Warning},
        {"no current flow", 2, 0x40, 10, 0x04, QStringLiteral("0"), 10, {}, TrId("MSG_shutter_no_current"), StateImage::Warning},
        {"overload", 2, 0x40, 10, 0x01, QStringLiteral("0"), 10, {}, TrId("MSG_shutter_overload"), StateImage::Warning},
        {"short circuit", 2, 0x40, 10, 0x02, QStringLiteral("0"), 10, {}, TrId("MSG_shutter_short"), StateImage::Warning},
        {"relay damaged", 2, 0x40, 10, 0x10, QStringLiteral("0"), 10, {}, TrId("MSG_shutter_relay"), StateImage::Warning},
        {"moving too long", 2, 0x40, 0x80 | 10, 0x80, QStringLiteral("0"), 10, {}, TrId("MSG_shutter_too_long"),
         StateImage::Warning},
        // Radio controllers: no current; a position as a bar, the named states without one.
        {"radio, position", 6, 0x00, 57, 0, {}, 57, {}, ok, StateImage::None},
        {"radio, rising", 6, 0x80, 40, 0xFF, {}, 40, {}, ok, StateImage::UpArrow},
        {"radio, lowering", 6, 0x00, 0x80 | 40, 0, {}, 40, {}, ok, StateImage::DownArrow},
        {"radio, no shutter", 6, 0x00, 22, 0, {}, -1, {}, none, StateImage::None},
        {"radio, unknown state", 6, 0x00, 23, 0, {}, -1, {}, unknown, StateImage::None},
        {"radio, calibrating", 6, 0x00, 24, 0, {}, -1, {}, calibrating, StateImage::None},
        {"radio, click", 6, 0x00, 30, 0, {}, -1, {}, QStringLiteral("Click"), StateImage::None},
        {"radio, click 31", 6, 0x00, 31, 0, {}, -1, {}, QStringLiteral("Click"), StateImage::None},
        {"radio, number past 100", 6, 0x00, 110, 0, {}, -1, unknown, ok, StateImage::None},
    };
    for (const ShutterRowCase& c : cases) {
        // Names the case in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.what);
        const ShutterOnlineCells cells = ShutterOnlineRow(c.driver, shutterBytes(c.b0, c.b1, c.b2));
        // A row without a shutter or with an unknown state still counts as shown; only drivers
        // without online values clear this.
        EXPECT_TRUE(cells.shown);
        EXPECT_EQ(cells.current, c.current);
        EXPECT_EQ(cells.progress, c.progress);
        EXPECT_EQ(cells.position, c.position);
        EXPECT_EQ(cells.state, c.state);
        // With a fault the warning replaces the direction arrow, as in the case without 230 V,
        // where the moving-up bit is set too. Calibrating is no fault, so its arrow stays.
        EXPECT_EQ(cells.image, c.image);
    }
}

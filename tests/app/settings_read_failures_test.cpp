// A settings read that fails on the way says how it failed: a bank that never arrived is
// a failed transfer, one that arrived and does not check is damaged; nothing reaches the
// pages either way.
#include <gtest/gtest.h>

#include <cstring>

#include "image/texts.h"
#include "support/settings_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct ReadFailureCase {
    const char* name;
    int lostBank, corruptBank;
    const char* shown;       // the status text naming the failure and the bank
    const char* notShown;
};

struct ReadFailure : SettingsFixture, ::testing::WithParamInterface<ReadFailureCase> {};

} // namespace

TEST_P(ReadFailure, TheFailureIsNamedAndNothingIsDecoded) {
    const ReadFailureCase c = GetParam();
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    sim::SimFaults f;
    f.lostReadBank = c.lostBank;
    f.corruptReadBank = c.corruptBank;
    simulator->setFaults(f);
    ASSERT_TRUE(connectUsb());
    const SettingsRecords before = okno->model().records;
    ASSERT_TRUE(readSettings());
    const int bank = c.lostBank ? c.lostBank : c.corruptBank;
    EXPECT_TRUE(feedback.statuses.contains(Ids(582)));
    EXPECT_TRUE(feedback.statuses.contains(Tr(QString::fromLatin1(c.shown)).arg(bank)))
        << feedback.statuses.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(feedback.statuses.contains(Tr(QString::fromLatin1(c.notShown)).arg(bank)));
    EXPECT_FALSE(feedback.statuses.contains(Ids(133)));
    EXPECT_EQ(std::memcmp(okno->model().records.zones.data(), before.zones.data(), before.zones.size()), 0);
    EXPECT_FALSE(connection().baselineValid());
    // The link survives a bank that did not arrive: the next read goes through.
    simulator->setFaults(sim::SimFaults());
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(133)));
}

INSTANTIATE_TEST_SUITE_P(Banks, ReadFailure,
                         ::testing::Values(ReadFailureCase{"LostBank2", 2, 0, "MSG_read_bank_missing", "MSG_read_bank_crc"},
                                           ReadFailureCase{"LostBank3", 3, 0, "MSG_read_bank_missing", "MSG_read_bank_crc"},
                                           ReadFailureCase{"CorruptBank2", 0, 2, "MSG_read_bank_crc", "MSG_read_bank_missing"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The command queue: order, capacity, refusals and copied arguments.
#include <gtest/gtest.h>

#include <thread>

#include "image/feedback.h"
#include "image/texts.h"
#include "protocol/command_queue.h"
#include "protocol/commands.h"
#include "support/recording_feedback.h"

using namespace kyr;

// An empty queue answers with a zero request instead of waiting or failing, so command 0 means
// there was nothing to take.
TEST(CommandQueue, TakesInOrderAndYieldsZeroWhenEmpty) {
    CommandQueue q;
    EXPECT_EQ(q.TakeCommand().command, 0);
    EXPECT_TRUE(q.QueueCommand(CmdReadSettings, 5));
    EXPECT_TRUE(q.QueueCommand(CmdStatusPoll, 6));
    EXPECT_EQ(q.CommandQueueCount(), 2);
    const CommandRequest first = q.TakeCommand();
    EXPECT_EQ(first.command, CmdReadSettings);
    EXPECT_EQ(first.parameter, 5);
    EXPECT_EQ(q.TakeCommand().command, CmdStatusPoll);
    const CommandRequest none = q.TakeCommand();
    EXPECT_EQ(none.command, 0);
    EXPECT_EQ(none.parameter, 0);
    EXPECT_EQ(q.CommandQueueCount(), 0);
}

// Codes 100 to 109 fill the ten places; the next request comes back false and leaves the count at
// 10. QueueOrReport gives the same refusal and adds one error beep and one status text.
TEST(CommandQueue, TheEleventhRequestIsRefusedAndTheUserIsTold) {
    CommandQueue q;
    for (int k = 0; k < CommandQueue::Capacity; ++k) EXPECT_TRUE(q.QueueCommand(100 + k, k));
    EXPECT_FALSE(q.QueueCommand(200, 0));
    EXPECT_EQ(q.CommandQueueCount(), 10);
    test::RecordingFeedback feedback;
    EXPECT_FALSE(QueueOrReport(q, feedback, 201, 0));
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(feedback.statuses, QStringList{Tr(QStringLiteral("MSG_command_refused"))});
    // The queue kept the first ten, in order.
    for (int k = 0; k < CommandQueue::Capacity; ++k) EXPECT_EQ(q.TakeCommand().command, 100 + k);
    q.QueueCommand(7, 1);
    q.ClearCommandQueue();
    EXPECT_EQ(q.CommandQueueCount(), 0);
}

// The queue is empty here, so the refusal comes from the code itself and not from a lack of room.
TEST(CommandQueue, TheConnectByteIsNeverQueued) {
    CommandQueue q;
    EXPECT_FALSE(q.QueueCommand(CmdHello, 0));
    EXPECT_EQ(q.CommandQueueCount(), 0);
}

TEST(CommandQueue, ArgumentsAreCopiedWhenQueued) {
    CommandQueue q;
    uint8_t args[3] = {1, 2, 3};
    ASSERT_TRUE(q.queue(0x40, 9, args));
    args[0] = 99;
    const CommandRequest r = q.TakeCommand();
    EXPECT_EQ(r.arguments, (std::vector<uint8_t>{1, 2, 3}));
}

// Four threads with 500 requests each make 2000, and each request must end as taken or refused, so
// a lost one shows in the sum. The codes run from 2 to 51; a 0 could not be told from an empty
// queue.
TEST(CommandQueue, ManyThreadsQueueWhileOneTakes) {
    CommandQueue q;
    std::atomic<int> taken{0}, refused{0};
    std::atomic<bool> done{false};
    std::thread taker([&] {
        // done is read before the count: once it is true nobody queues any more, so a count of 0
        // is then final.
        while (!done || q.CommandQueueCount() > 0)
            if (q.TakeCommand().command != 0) ++taken;
    });
    std::vector<std::thread> queuers;
    for (int t = 0; t < 4; ++t)
        queuers.emplace_back([&] {
            for (int k = 0; k < 500; ++k)
                if (!q.QueueCommand(2 + k % 50, k)) ++refused;
        });
    for (auto& t : queuers) t.join();
    // Set only after the joins. Earlier, the taker could leave on a momentarily empty queue and
    // later requests would be counted nowhere.
    done = true;
    taker.join();
    EXPECT_EQ(taken + refused, 2000);
}

// Polls stand before, between and after the two other requests, so the removal has to close gaps
// at both ends and in the middle while the arguments stay with their own request.
TEST(CommandQueue, DroppingWaitingPollsKeepsEveryOtherRequestInOrder) {
    CommandQueue q;
    const uint8_t args[] = {7, 8};
    ASSERT_TRUE(q.QueueCommand(CmdStatusPoll, 0));
    ASSERT_TRUE(q.QueueCommand(CmdWriteSettings, 0));
    ASSERT_TRUE(q.QueueCommand(CmdStatusPoll, 0));
    ASSERT_TRUE(q.QueueCommand(CmdIoModule, 3, args));
    ASSERT_TRUE(q.QueueCommand(CmdStatusPoll, 0));
    q.dropWaitingPolls();
    EXPECT_EQ(q.CommandQueueCount(), 2);
    CommandRequest r = q.TakeCommand();
    EXPECT_EQ(r.command, CmdWriteSettings);
    r = q.TakeCommand();
    EXPECT_EQ(r.command, CmdIoModule);
    EXPECT_EQ(r.parameter, 3);
    EXPECT_EQ(r.arguments, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(q.TakeCommand().command, 0);
    // Room again for ten.
    for (int k = 0; k < CommandQueue::Capacity; ++k) EXPECT_TRUE(q.QueueCommand(CmdStatusPoll, 0));
    q.dropWaitingPolls();
    EXPECT_EQ(q.CommandQueueCount(), 0);
    q.dropWaitingPolls();
    EXPECT_EQ(q.CommandQueueCount(), 0);
}

// The message seam's Ignore All: offered only inside a run, remembered until
// the run ends. The pace that keeps a window alive during long jobs.
#include "sonotool/Messages.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::int64_t g_now = 0;
std::int64_t FakeClock() { return g_now; }

TMsgAnswer AskAboutFile() { return ShowMessage(TMsgKind::Error, TMsgButtons::CancelRetryIgnore, "file"); }
} // namespace

TEST(IgnoreAll, OutsideARunTheQuestionKeepsItsThreeButtons)
{
    ScriptedMessages messages;
    EXPECT_EQ(AskAboutFile(), TMsgAnswer::Ignore);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::CancelRetryIgnore);
}

TEST(IgnoreAll, AnsweredOnceSkipsTheRestOfTheRunUnasked)
{
    ScriptedMessages messages;
    {
        TIgnoreAllScope run;
        messages.Answer(TMsgAnswer::Retry);
        EXPECT_EQ(AskAboutFile(), TMsgAnswer::Retry);
        messages.Answer(TMsgAnswer::IgnoreAll);
        EXPECT_EQ(AskAboutFile(), TMsgAnswer::Ignore) << "the caller sees Ignore";
        EXPECT_TRUE(run.IgnoringAll());
        EXPECT_EQ(AskAboutFile(), TMsgAnswer::Ignore);
        EXPECT_EQ(AskAboutFile(), TMsgAnswer::Ignore);
        // Other messages are still shown.
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK, "note");
    }
    ASSERT_EQ(messages.Shown().size(), 3u);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::CancelRetryIgnoreAll);
    messages.Answer(TMsgAnswer::Cancel);
    EXPECT_EQ(AskAboutFile(), TMsgAnswer::Cancel) << "the next run asks again";
}

TEST(IgnoreAll, AnInnerRunAsksAgainAndTheOuterKeepsItsAnswer)
{
    ScriptedMessages messages;
    TIgnoreAllScope outer;
    messages.Answer(TMsgAnswer::IgnoreAll);
    AskAboutFile();
    {
        TIgnoreAllScope inner;
        messages.Answer(TMsgAnswer::Cancel);
        EXPECT_EQ(AskAboutFile(), TMsgAnswer::Cancel);
    }
    EXPECT_EQ(AskAboutFile(), TMsgAnswer::Ignore);
    EXPECT_EQ(messages.Shown().size(), 2u);
}

TEST(IgnoreAll, WithoutASinkTheBatchAnswerIsIgnore)
{
    TMessageSink* previous = SetMessageSink(nullptr);
    TIgnoreAllScope run;
    EXPECT_EQ(AskAboutFile(), TMsgAnswer::Ignore);
    SetMessageSink(previous);
}

// Calls at the given times (ms); which of them the pace lets through.
TEST(MessagePace, LetsACallThroughOnlyAfterTheGap)
{
    struct Case {
        std::vector<int> at;
        std::vector<bool> due;
    };
    const Case cases[] = {
        {{0, 1, 14, 15, 16, 29, 30}, {true, false, false, true, false, false, true}},
        {{500}, {true}},                                  // the first call is due whatever the clock says
        {{0, 40, 41, 100}, {true, true, false, true}},    // a long gap is not saved up for later calls
        {{7, 7, 7, 22}, {true, false, false, true}},      // a clock that stands still lets nothing more through
    };
    for (const Case& c : cases) {
        TMessagePace pace(std::chrono::milliseconds(15), &FakeClock);
        std::vector<bool> due;
        for (int ms : c.at) {
            g_now = std::int64_t{ms} * 1'000'000;
            due.push_back(pace.Due());
        }
        EXPECT_EQ(due, c.due) << "first call at " << c.at.front() << " ms";
    }
}

TEST(MessagePace, TheCoarseClockMovesForward)
{
    TMessagePace pace(std::chrono::milliseconds(5));
    ASSERT_TRUE(pace.Due());
    const std::int64_t start = TMessagePace::CoarseClock();
    while (TMessagePace::CoarseClock() - start < 20'000'000) {
    }
    EXPECT_TRUE(pace.Due()) << "20 ms after the last call the next one is due";
}

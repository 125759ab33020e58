// The message seam's Ignore All: offered only inside a run, remembered until
// the run ends.
#include "sonotool/Messages.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace {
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

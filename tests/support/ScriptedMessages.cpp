/*
 * Takes the place of the current message sink, logs each message and hands out queued answers,
 * oldest first.
 */
#include "support/ScriptedMessages.h"

ScriptedMessages::ScriptedMessages() : previous_(SetMessageSink(this)) {}

ScriptedMessages::~ScriptedMessages() { SetMessageSink(previous_); }

TMsgAnswer ScriptedMessages::Show(TMsgKind kind, TMsgButtons buttons, const std::string& text)
{
    // Recorded before an answer is chosen, so messages without a scripted answer are listed too.
    shown_.push_back({kind, buttons, text});
    if (answers_.empty())
        return BatchAnswer(buttons);
    TMsgAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::vector<std::string> ScriptedMessages::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& m : shown_)
        texts.push_back(m.text);
    return texts;
}

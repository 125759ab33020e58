// A message sink for tests: records every message and answers from a script.
// Installs itself for its lifetime and restores the previous sink after.
#pragma once

#include "sonotool/Messages.h"

#include <deque>
#include <string>
#include <vector>

struct ShownMessage {
    TMsgKind kind;
    TMsgButtons buttons;
    std::string text;
};

class ScriptedMessages : public TMessageSink {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // Queues answers; when the queue is empty the batch answer is taken.
    void Answer(TMsgAnswer answer) { answers_.push_back(answer); }
    TMsgAnswer Show(TMsgKind kind, TMsgButtons buttons, const std::string& text) override;

    const std::vector<ShownMessage>& Shown() const { return shown_; }
    std::vector<std::string> Texts() const;

private:
    TMessageSink* previous_;
    std::deque<TMsgAnswer> answers_;
    std::vector<ShownMessage> shown_;
};

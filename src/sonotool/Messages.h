// The one seam through which the core asks or tells the user something, and
// the hooks that let a window system work during long jobs. The GUI installs
// a message box sink and a ProcessMessages hook; tests install scripted ones.
// Without a sink, messages go to standard error and take the answer a batch
// run takes: OK, No for a question, Ignore for Cancel/Retry/Ignore.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The prompt shown when an audio file or an input entry cannot be read; the
// name follows it.
inline constexpr std::string_view FileOpenErrorText = "Error openning file: ";

enum class TMsgKind { Warning, Error, Information, Confirmation };
enum class TMsgButtons { OK, YesNo, CancelRetryIgnore };
enum class TMsgAnswer { OK, Yes, No, Cancel, Retry, Ignore };

class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    // text may hold "\r\n" line breaks.
    virtual TMsgAnswer Show(TMsgKind kind, TMsgButtons buttons, const std::string& text) = 0;
};

// Installs the program-wide sink and returns the previous one (nullptr: batch answers).
TMessageSink* SetMessageSink(TMessageSink* sink);
TMsgAnswer ShowMessage(TMsgKind kind, TMsgButtons buttons, const std::string& text);
// The answer a run without a person takes for these buttons.
TMsgAnswer BatchAnswer(TMsgButtons buttons);

// Lets the window system handle pending messages; does nothing until a hook is set.
void ProcessMessages();
void SetProcessMessagesHook(std::function<void()> hook);
// The warning beep; does nothing until a hook is set.
void Beep();
void SetBeepHook(std::function<void()> hook);

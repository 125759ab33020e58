// The one seam through which the core asks or tells the user something, and
// the hooks that let a window system work during long jobs. The GUI installs
// a message box sink and a ProcessMessages hook; tests install scripted ones.
// Without a sink, messages go to standard error and take the answer a batch
// run takes: OK, No for a question, Ignore for Cancel/Retry/Ignore, Discard
// for Retry/Save As/Discard.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The prompt shown when an audio file or an input entry cannot be read; the
// name follows it.
inline constexpr std::string_view FileOpenErrorText = "Error openning file: ";

enum class TMsgKind { Warning, Error, Information, Confirmation };
// CancelRetryIgnoreAll adds "Ignore All" to Cancel/Retry/Ignore; a sink sees it
// only inside a TIgnoreAllScope. RetrySaveAsDiscard is the question of a save
// that failed: try again, save to another file, or go on without saving.
enum class TMsgButtons { OK, YesNo, CancelRetryIgnore, CancelRetryIgnoreAll, RetrySaveAsDiscard };
enum class TMsgAnswer { OK, Yes, No, Cancel, Retry, Ignore, IgnoreAll, SaveAs, Discard };

class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    // text may hold "\r\n" line breaks.
    virtual TMsgAnswer Show(TMsgKind kind, TMsgButtons buttons, const std::string& text) = 0;
};

// Installs the program-wide sink and returns the previous one (nullptr: batch answers).
TMessageSink* SetMessageSink(TMessageSink* sink);
TMsgAnswer ShowMessage(TMsgKind kind, TMsgButtons buttons, const std::string& text);

// One run (the read of an input list) in which a Cancel/Retry/Ignore question
// also offers Ignore All. Once the user answers so, the caller gets Ignore and
// every further such question of the run is answered Ignore without being
// shown. Scopes nest: an inner scope starts asking again.
class TIgnoreAllScope {
public:
    TIgnoreAllScope();
    ~TIgnoreAllScope();
    TIgnoreAllScope(const TIgnoreAllScope&) = delete;
    TIgnoreAllScope& operator=(const TIgnoreAllScope&) = delete;
    // Whether the user has answered Ignore All in this scope.
    bool IgnoringAll() const;

private:
    int previous_;
};

// The answer a run without a person takes for these buttons.
TMsgAnswer BatchAnswer(TMsgButtons buttons);

// Lets the window system handle pending messages; does nothing until a hook is set.
// The places that call it run often (every few hundred bytes of a search),
// so a window's hook lets a TMessagePace decide when the work is due.
void ProcessMessages();
void SetProcessMessagesHook(std::function<void()> hook);
// The warning beep; does nothing until a hook is set.
void Beep();
void SetBeepHook(std::function<void()> hook);

// Lets a frequent call through only when a gap has passed since the last call
// it let through: the window stays responsive (repaints, Cancel) while a long
// job spends next to nothing on it. The first call is always due.
class TMessagePace {
public:
    // Nanoseconds on a monotonic clock.
    using TClock = std::int64_t (*)();
    static std::int64_t CoarseClock();

    explicit TMessagePace(std::chrono::nanoseconds gap, TClock clock = &CoarseClock) : gap_(gap.count()), clock_(clock) {}
    bool Due();

private:
    std::int64_t gap_;
    TClock clock_;
    std::int64_t last_ = 0;
    bool started_ = false;
};

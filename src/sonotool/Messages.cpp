#include "sonotool/Messages.h"

#include <cstdio>
#include <ctime>
#include <thread>

namespace {
TMessageSink* g_sink = nullptr;
std::function<void()> g_processMessages;
// The thread that set the hook: the window system's. Work on other threads
// (the template preview's reading) has no messages to handle.
std::thread::id g_processMessagesThread;
std::function<void()> g_beep;
// The Ignore All state: no scope, a scope that asks, a scope that ignores all.
enum : int { kNoScope, kAsking, kIgnoringAll };
int g_ignoreAll = kNoScope;

const char* KindName(TMsgKind kind)
{
    switch (kind) {
    case TMsgKind::Warning: return "Warning";
    case TMsgKind::Error: return "Error";
    case TMsgKind::Information: return "Information";
    case TMsgKind::Confirmation: return "Confirm";
    }
    return "";
}
} // namespace

TMessageSink* SetMessageSink(TMessageSink* sink)
{
    TMessageSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

TMsgAnswer BatchAnswer(TMsgButtons buttons)
{
    switch (buttons) {
    case TMsgButtons::OK: return TMsgAnswer::OK;
    case TMsgButtons::YesNo: return TMsgAnswer::No;
    case TMsgButtons::CancelRetryIgnore:
    case TMsgButtons::CancelRetryIgnoreAll: return TMsgAnswer::Ignore;
    case TMsgButtons::RetrySaveAsDiscard: return TMsgAnswer::Discard;
    }
    return TMsgAnswer::OK;
}

TIgnoreAllScope::TIgnoreAllScope() : previous_(g_ignoreAll) { g_ignoreAll = kAsking; }
TIgnoreAllScope::~TIgnoreAllScope() { g_ignoreAll = previous_; }
bool TIgnoreAllScope::IgnoringAll() const { return g_ignoreAll == kIgnoringAll; }

TMsgAnswer ShowMessage(TMsgKind kind, TMsgButtons buttons, const std::string& text)
{
    if (buttons == TMsgButtons::CancelRetryIgnore && g_ignoreAll != kNoScope) {
        if (g_ignoreAll == kIgnoringAll)
            return TMsgAnswer::Ignore;
        buttons = TMsgButtons::CancelRetryIgnoreAll;
    }
    if (g_sink) {
        TMsgAnswer answer = g_sink->Show(kind, buttons, text);
        if (answer == TMsgAnswer::IgnoreAll) {
            if (g_ignoreAll != kNoScope)
                g_ignoreAll = kIgnoringAll;
            answer = TMsgAnswer::Ignore;
        }
        return answer;
    }
    std::string line;
    line.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            line += c;
    std::fprintf(stderr, "tracklore: %s: %s\n", KindName(kind), line.c_str());
    return BatchAnswer(buttons);
}

void ProcessMessages()
{
    if (g_processMessages && std::this_thread::get_id() == g_processMessagesThread)
        g_processMessages();
}

void SetProcessMessagesHook(std::function<void()> hook)
{
    g_processMessages = std::move(hook);
    g_processMessagesThread = std::this_thread::get_id();
}

void Beep()
{
    if (g_beep)
        g_beep();
}

void SetBeepHook(std::function<void()> hook) { g_beep = std::move(hook); }

std::int64_t TMessagePace::CoarseClock()
{
    // The coarse clock is read without a system call; its resolution (a few
    // milliseconds) is ample for a gap of that order.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool TMessagePace::Due()
{
    const std::int64_t now = clock_();
    if (started_ && now - last_ < gap_)
        return false;
    started_ = true;
    last_ = now;
    return true;
}

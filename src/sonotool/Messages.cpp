#include "sonotool/Messages.h"

#include <cstdio>

namespace {
TMessageSink* g_sink = nullptr;
std::function<void()> g_processMessages;
std::function<void()> g_beep;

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
    case TMsgButtons::CancelRetryIgnore: return TMsgAnswer::Ignore;
    }
    return TMsgAnswer::OK;
}

TMsgAnswer ShowMessage(TMsgKind kind, TMsgButtons buttons, const std::string& text)
{
    if (g_sink)
        return g_sink->Show(kind, buttons, text);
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
    if (g_processMessages)
        g_processMessages();
}

void SetProcessMessagesHook(std::function<void()> hook) { g_processMessages = std::move(hook); }

void Beep()
{
    if (g_beep)
        g_beep();
}

void SetBeepHook(std::function<void()> hook) { g_beep = std::move(hook); }

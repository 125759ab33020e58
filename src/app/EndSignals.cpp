/*
 * Brings SIGTERM and SIGINT out of the handler and into the event loop: OnEndSignal writes to a
 * pipe, the notifier on its read end wakes Deliver, and Deliver calls onSignal_. The pipe and the
 * saved earlier actions belong to the whole process, so a later object reuses the pipe. Handlers
 * go in only once the pipe exists.
 */
#include "app/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
struct sigaction previousTerm {};
struct sigaction previousInt {};
constexpr int CaughtSignals[] = {SIGTERM, SIGINT};

void OnEndSignal(int signo)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void SetHandler(int signo, void (*handler)(int), struct sigaction* previous)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signo, &action, previous);
}

} // namespace

TEndSignals::TEndSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    // Non-blocking, so a full pipe cannot stall the handler and Deliver's draining loop ends once
    // the pipe is empty.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // no pipe: the signals keep their default action
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Deliver(); });
    SetHandler(SIGTERM, OnEndSignal, &previousTerm);
    SetHandler(SIGINT, OnEndSignal, &previousInt);
}

TEndSignals::~TEndSignals()
{
    if (!notifier_)
        return;
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
}

void TEndSignals::Deliver()
{
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // Both are reset before the callback, which may take long.
    for (int signo : CaughtSignals)
        ::signal(signo, SIG_DFL);
    if (onSignal_)
        onSignal_();
}

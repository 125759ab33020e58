// SIGTERM and SIGINT (a session ending, kill, Ctrl+C in the terminal) end the
// program through its own event loop, so the window can save what it holds
// as File > Exit does instead of dying with the settings unsaved.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class TEndSignals : public QObject {
public:
    // Catches SIGTERM and SIGINT from now on and runs onSignal in the event
    // loop when one arrives. The handler itself only writes a byte to a
    // pipe, the one thing a signal handler may safely do. After the first
    // signal the default action returns, so a second one ends a program
    // that no longer responds. The destructor restores the earlier handlers.
    explicit TEndSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TEndSignals() override;

    TEndSignals(const TEndSignals&) = delete;
    TEndSignals& operator=(const TEndSignals&) = delete;

private:
    void Deliver();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

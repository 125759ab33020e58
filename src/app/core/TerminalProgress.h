// Progress of a batch run on a terminal: one line, redrawn in place, saying
// what is read or written and how far it got. Never cancelled.
#pragma once

#include "templates/Progress.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class TTerminalProgress : public TProgressFactory {
public:
    using TWriter = std::function<void(std::string_view)>;

    // Lines go to write, cut to width - 1 columns so that they never wrap;
    // a line is redrawn at most once per interval, the last of a task always.
    TTerminalProgress(TWriter write, int width, std::chrono::milliseconds interval = std::chrono::milliseconds(100));

    std::unique_ptr<TReadProgress> CreateReadProgress() override;
    std::unique_ptr<TConvertProgress> CreateConvertProgress() override;
    std::unique_ptr<TSortProgress> CreateSortProgress() override;

    // Shows text as the line (throttled unless final).
    void Draw(const std::string& text, bool final);
    // Removes the line, so that messages and the shell prompt start clean.
    void Clear();

private:
    TWriter write_;
    int width_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point lastDraw_{};
    bool shown_ = false;
};

// The progress a batch run shows on standard error: a terminal line when
// standard error is a terminal and quiet is false, otherwise nothing.
TProgressFactory& BatchProgress(bool quiet);

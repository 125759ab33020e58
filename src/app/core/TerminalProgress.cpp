/*
 * Adapters for reading, converting and sorting turn progress calls into text for one shared
 * TTerminalProgress, which does the throttling, the cutting and the escape sequences. Each adapter
 * keeps a reference to it, so the factory has to outlive what it creates. Messages take another
 * path: a sink removes the line before it passes a message on. BatchProgress joins both on
 * standard error, or gives out the silent progress when there is no terminal to draw on.
 */
#include "app/core/TerminalProgress.h"

#include "sonotool/Messages.h"
#include "text/TextHelpers.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Cuts text to at most columns characters, counting UTF-8 sequences as one
// and never splitting one.
std::string CutToColumns(const std::string& text, int columns)
{
    // The cut falls where one character too many would begin: with columns 3, "abcd" is cut at
    // index 3 to "abc", while "abc" runs out first and comes back whole.
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes (binary 10xxxxxx) are passed over, so a cut can only land on the
        // first byte of a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (count == columns)
            return text.substr(0, i);
        ++count;
    }
    return text;
}

std::string CountText(int position, int maximum)
{
    // Without a maximum there is nothing to measure against: 5 of 20 gives "5/20", 5 of 0 just
    // "5".
    return maximum > 0 ? std::to_string(position) + "/" + std::to_string(maximum) : std::to_string(position);
}

class TTerminalRead : public TReadProgress {
public:
    explicit TTerminalRead(TTerminalProgress& line) : line_(line) {}
    ~TTerminalRead() override { line_.Clear(); }
    void Show() override {}
    void Repaint() override {}
    void Close() override { line_.Clear(); }
    void ClearCancel() override {}
    bool Cancelled() const override { return false; }
    // Positions count within one input entry (a playlist, a single file);
    // the line counts the songs of the whole run instead.
    bool ReadProgress(const std::string&, const std::string& fileName, int, int) override
    {
        // The count goes up even when Draw skips the line for coming too soon, so the next line
        // drawn has the right number.
        line_.Draw("Reading song " + std::to_string(++songs_) + ": " + std::string(NamePart(fileName)), false);
        ProcessMessages();
        return true;
    }

private:
    TTerminalProgress& line_;
    int songs_ = 0;
};

class TTerminalConvert : public TConvertProgress {
public:
    explicit TTerminalConvert(TTerminalProgress& line) : line_(line) {}
    // A run may end without hiding its window: the line goes with it.
    ~TTerminalConvert() override { line_.Clear(); }
    void SetCaption(const std::string&) override {}
    void SetOutputFile(const std::string& fileName) override
    {
        // A new file restarts the position but keeps maximum_. Nothing is drawn until Repaint or
        // SaveProgress.
        output_ = NamePart(fileName);
        position_ = 0;
    }
    void SetMaximum(int maximum) override { maximum_ = maximum; }
    void SetPosition(int position) override { position_ = position; }
    void SetFileText(const std::string&) override {}
    void Show() override {}
    void Hide() override { line_.Clear(); }
    void Repaint() override { Draw(); }
    void ClearCancel() override {}
    bool Cancelled() const override { return false; }
    bool SaveProgress(const std::string&, int position) override
    {
        position_ = position;
        Draw();
        ProcessMessages();
        return true;
    }

private:
    void Draw()
    {
        // Before the first SetOutputFile there is no name to show, so early repaints leave the
        // terminal alone.
        if (output_.empty())
            return;
        // Reaching the maximum makes the line final: 20/20 is drawn even right after 19/20, where
        // the interval would have dropped it. With maximum_ at 0, positions from 0 up all count as
        // final.
        line_.Draw("Writing " + output_ + " " + CountText(position_, maximum_), position_ >= maximum_);
    }

    TTerminalProgress& line_;
    std::string output_;
    int maximum_ = 0;
    int position_ = 0;
};

class TTerminalSort : public TSortProgress {
public:
    explicit TTerminalSort(TTerminalProgress& line) : line_(line) {}
    ~TTerminalSort() override { line_.Clear(); }
    void SetMaximum(int) override {}
    void Reset() override {}
    // Drawn as final because no later call repeats it: a throttled "Sorting" would be lost.
    void Show() override { line_.Draw("Sorting", true); }
    void Close() override { line_.Clear(); }
    void SortProgress(int) override {}
    bool ShowsProgress() const override { return false; }

private:
    TTerminalProgress& line_;
};

// Messages of a batch run go to standard error too: the progress line is
// removed first so that a message starts on a clean line.
class TLineClearingSink : public TMessageSink {
public:
    TLineClearingSink(TTerminalProgress& line, TMessageSink* next) : line_(line), next_(next) {}
    TMsgAnswer Show(TMsgKind kind, TMsgButtons buttons, const std::string& text) override
    {
        line_.Clear();
        if (next_)
            return next_->Show(kind, buttons, text);
        // With no earlier sink the message goes through ShowMessage, which would lead back here
        // while this sink is installed. It is taken out for the call and put back afterwards.
        SetMessageSink(nullptr);
        const TMsgAnswer answer = ShowMessage(kind, buttons, text);
        SetMessageSink(this);
        return answer;
    }

private:
    TTerminalProgress& line_;
    TMessageSink* next_;
};

int StandardErrorWidth()
{
    winsize size{};
    // The call fails when standard error is no terminal, and some terminals report 0 columns; both
    // fall back to 80.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

// A width of at least 2 leaves Draw one column after it takes one off.
TTerminalProgress::TTerminalProgress(TWriter write, int width, std::chrono::milliseconds interval)
    : write_(std::move(write)), width_(width < 2 ? 2 : width), interval_(interval)
{
}

std::unique_ptr<TReadProgress> TTerminalProgress::CreateReadProgress()
{
    return std::make_unique<TTerminalRead>(*this);
}

std::unique_ptr<TConvertProgress> TTerminalProgress::CreateConvertProgress()
{
    return std::make_unique<TTerminalConvert>(*this);
}

std::unique_ptr<TSortProgress> TTerminalProgress::CreateSortProgress()
{
    return std::make_unique<TTerminalSort>(*this);
}

void TTerminalProgress::Draw(const std::string& text, bool final)
{
    const auto now = std::chrono::steady_clock::now();
    // A line that comes too soon is dropped, not kept for later. After Clear the next line is
    // drawn at once, since shown_ is false.
    if (shown_ && !final && now - lastDraw_ < interval_)
        return;
    lastDraw_ = now;
    shown_ = true;
    // Carriage return, the line, then erase what a longer line left behind.
    write_("\r" + CutToColumns(text, width_ - 1) + "\x1b[K");
}

void TTerminalProgress::Clear()
{
    // Repeated calls write nothing, so an adapter can clear on Close or Hide and again in its
    // destructor.
    if (!shown_)
        return;
    shown_ = false;
    write_("\r\x1b[K");
}

TProgressFactory& BatchProgress(bool quiet)
{
    if (quiet || ::isatty(STDERR_FILENO) != 1)
        return SilentProgress();
    // Built on the first call that gets this far, so the width is measured once and kept for the
    // run.
    static TTerminalProgress terminal(
        [](std::string_view text) {
            // The view need not end in a null character, so its length is passed along.
            std::fwrite(text.data(), 1, text.size(), stderr);
            std::fflush(stderr);
        },
        StandardErrorWidth());
    // Initialised once: taking out the current sink yields the one to pass messages to. Doing this
    // on every call would make the sink its own successor.
    static TLineClearingSink sink(terminal, SetMessageSink(nullptr));
    SetMessageSink(&sink);
    return terminal;
}

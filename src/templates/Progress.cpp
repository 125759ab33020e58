/*
 * Supplies progress windows that draw nothing, for work that runs without a display. A caller
 * takes the shared factory from SilentProgress, asks it for a reading, generation or sorting
 * window, and owns the object it gets back. The windows hold no state and never ask the work to
 * stop.
 */
#include "templates/Progress.h"

#include "sonotool/Messages.h"

namespace {

class TSilentRead : public TReadProgress {
public:
    void Show() override {}
    void Repaint() override {}
    void Close() override {}
    void ClearCancel() override {}
    bool Cancelled() const override { return false; }
    bool ReadProgress(const std::string&, const std::string&, int, int) override
    {
        // Pending messages still get their turn on each call; the true result tells the reader to
        // go on, in agreement with Cancelled.
        ProcessMessages();
        return true;
    }
    bool ShowsProgress() const override { return false; }
};

class TSilentConvert : public TConvertProgress {
public:
    void SetCaption(const std::string&) override {}
    void SetOutputFile(const std::string&) override {}
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void SetFileText(const std::string&) override {}
    void Show() override {}
    void Hide() override {}
    void Repaint() override {}
    void ClearCancel() override {}
    bool Cancelled() const override { return false; }
    bool SaveProgress(const std::string&, int) override
    {
        ProcessMessages();
        return true;
    }
    bool ShowsProgress() const override { return false; }
};

class TSilentSort : public TSortProgress {
public:
    void SetMaximum(int) override {}
    void Reset() override {}
    void Show() override {}
    void Close() override {}
    void SortProgress(int) override {}
    // SortProgress does nothing here, not even message handling, so a sort that leaves it out
    // loses nothing.
    bool ShowsProgress() const override { return false; }
};

class TSilentFactory : public TProgressFactory {
public:
    std::unique_ptr<TReadProgress> CreateReadProgress() override { return std::make_unique<TSilentRead>(); }
    std::unique_ptr<TConvertProgress> CreateConvertProgress() override
    {
        return std::make_unique<TSilentConvert>();
    }
    std::unique_ptr<TSortProgress> CreateSortProgress() override { return std::make_unique<TSilentSort>(); }
};

} // namespace

TProgressFactory& SilentProgress()
{
    // Built on the first call and kept until the program ends, so callers must not delete it.
    static TSilentFactory factory;
    return factory;
}

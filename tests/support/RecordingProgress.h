// Progress windows for tests of runs that read, sort and write: they show
// nothing, record what they were told and can press Cancel at a set point.
// Header-only: the support library itself links no layer above sonotool.
#pragma once

#include "templates/Progress.h"

#include <string>
#include <vector>

// The test sets the two cancel fields before the run; the windows fill in the rest. The negative
// defaults of the maximums show that no window has set them yet.
struct ProgressLog {
    int readWindows = 0;
    int readCalls = 0;
    // The count starts at 1, so the default of -1 never matches.
    int cancelReadAt = -1;  // the reading window's Cancel at this record (from 1)
    int sortWindows = 0;
    int sortMaximum = -2;
    int writeWindows = 0;
    std::string caption;
    std::string outputFile;
    int writeMaximum = -1;
    int cancelWriteAt = -1;  // the generation window's Cancel at this record (from 1)
    int hidden = 0;
};

// The windows hold a reference to log, so this factory must outlive every window it creates.
// Counts add up over all windows made by one factory.
class RecordingProgress : public TProgressFactory {
public:
    ProgressLog log;

    std::unique_ptr<TReadProgress> CreateReadProgress() override { return std::make_unique<Read>(log); }
    std::unique_ptr<TConvertProgress> CreateConvertProgress() override { return std::make_unique<Convert>(log); }
    std::unique_ptr<TSortProgress> CreateSortProgress() override { return std::make_unique<Sort>(log); }

private:
    class Read : public TReadProgress {
    public:
        // Counted on creation, whether or not the window is ever shown.
        explicit Read(ProgressLog& log) : log_(log) { ++log_.readWindows; }
        void Show() override {}
        void Repaint() override {}
        void Close() override {}
        void ClearCancel() override { cancelled_ = false; }
        bool Cancelled() const override { return cancelled_; }
        bool ReadProgress(const std::string&, const std::string&, int, int) override
        {
            // Counts first, then compares: with cancelReadAt 3 the third call returns false, and
            // so do later ones until ClearCancel. As readCalls is not reset, the cancel fires only
            // once, even across windows.
            if (++log_.readCalls == log_.cancelReadAt)
                cancelled_ = true;
            return !cancelled_;
        }

    private:
        ProgressLog& log_;
        bool cancelled_ = false;
    };

    class Convert : public TConvertProgress {
    public:
        explicit Convert(ProgressLog& log) : log_(log) { ++log_.writeWindows; }
        void SetCaption(const std::string& caption) override { log_.caption = caption; }
        void SetOutputFile(const std::string& fileName) override { log_.outputFile = fileName; }
        void SetMaximum(int maximum) override { log_.writeMaximum = maximum; }
        void SetPosition(int) override {}
        void SetFileText(const std::string&) override {}
        void Show() override {}
        void Hide() override { ++log_.hidden; }
        void Repaint() override {}
        void ClearCancel() override { cancelled_ = false; }
        bool Cancelled() const override { return cancelled_; }
        bool SaveProgress(const std::string&, int position) override
        {
            // Compares the caller's position, not a number of calls, so a later run that reaches
            // the same position is cancelled again.
            if (position == log_.cancelWriteAt)
                cancelled_ = true;
            return !cancelled_;
        }

    private:
        ProgressLog& log_;
        bool cancelled_ = false;
    };

    // Has no cancel state; only its creation and its maximum are recorded.
    class Sort : public TSortProgress {
    public:
        explicit Sort(ProgressLog& log) : log_(log) { ++log_.sortWindows; }
        void SetMaximum(int maximum) override { log_.sortMaximum = maximum; }
        void Reset() override {}
        void Show() override {}
        void Close() override {}
        void SortProgress(int) override {}

    private:
        ProgressLog& log_;
    };
};

// The three progress windows as the work sees them: the reading window, the
// generation window and the sorting window. The GUI implements them as small
// modeless dialogs; batch runs and tests use windows that show nothing.
// Every call happens on the user-interface thread.
#pragma once

#include <memory>
#include <string>

// The reading window, shown while input entries are read into an audio list.
class TReadProgress {
public:
    virtual ~TReadProgress() = default;
    virtual void Show() = 0;
    virtual void Repaint() = 0;
    virtual void Close() = 0;
    virtual void ClearCancel() = 0;
    virtual bool Cancelled() const = 0;
    // The read-progress callback: shows the input entry being read, the audio
    // file (full path and name) and position out of maximum, lets the window
    // system handle pending messages, and returns false once Cancel was pressed.
    virtual bool ReadProgress(const std::string& inputItem, const std::string& fileName,
                              int position, int maximum) = 0;
    // The selected input entry being read: number (from 1) of count.
    virtual void SetEntry(int /*number*/, int /*count*/) {}
    // False for a window that shows nothing and is never cancelled: reading
    // then makes no call for every record.
    virtual bool ShowsProgress() const { return true; }
};

// The generation window, shown while documents are made and while a list is exported.
class TConvertProgress {
public:
    virtual ~TConvertProgress() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetOutputFile(const std::string& fileName) = 0;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void SetFileText(const std::string& fileName) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Repaint() = 0;
    virtual void ClearCancel() = 0;
    virtual bool Cancelled() const = 0;
    // The write-progress callback of the list writers: gauge to position, file
    // text to fileName, repaint, handle pending messages; false once Cancel was pressed.
    virtual bool SaveProgress(const std::string& fileName, int position) = 0;
    // False for a window that shows nothing: a document run then skips the
    // gauge, file text and repaint of every record (it still asks Cancelled).
    virtual bool ShowsProgress() const { return true; }
};

// The sorting window: fifteen squares lit from the middle outward; no Cancel.
class TSortProgress {
public:
    virtual ~TSortProgress() = default;
    virtual void SetMaximum(int maximum) = 0;  // number of list entries - 1
    virtual void Reset() = 0;                  // current position 0, all squares dark
    virtual void Show() = 0;
    virtual void Close() = 0;
    // The sort-progress callback: lights the squares for position and repaints.
    virtual void SortProgress(int position) = 0;
    // False for a window that shows nothing: the sort then runs without the
    // callback, which it would otherwise call at every step.
    virtual bool ShowsProgress() const { return true; }
};

// Creates a window for one task; the caller closes and destroys it.
class TProgressFactory {
public:
    virtual ~TProgressFactory() = default;
    virtual std::unique_ptr<TReadProgress> CreateReadProgress() = 0;
    // The generation window is visible from the moment it is created.
    virtual std::unique_ptr<TConvertProgress> CreateConvertProgress() = 0;
    virtual std::unique_ptr<TSortProgress> CreateSortProgress() = 0;
};

// Windows that show nothing and are never cancelled (batch runs, tests).
// Their ShowsProgress is false, so a generation run skips the per-record
// and per-step calls; ReadProgress and SaveProgress, when called, still call
// ProcessMessages.
TProgressFactory& SilentProgress();

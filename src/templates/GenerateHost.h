// What the generation run and output naming need from the program around
// them: the main window's lists and fields, the options, and starting
// programs. The GUI implements TMainWindowState on its widgets; a plain
// implementation serves batch runs without windows and tests.
#pragma once

#include "sonotool/audio/MPEGAudio.h"
#include "templates/Progress.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct TemplateRecord;
class TMPEGAudioList;

// The main window as the run sees it. Rows count from 0; a focused row of -1 means none.
class TMainWindowState {
public:
    virtual ~TMainWindowState() = default;

    // Input list: entry texts (full paths of input files) with their selection.
    virtual int InputCount() const = 0;
    virtual std::string InputText(int row) const = 0;
    virtual bool InputSelected(int row) const = 0;
    virtual int InputFocused() const = 0;

    // Template list: row i stands for store entry i.
    virtual int TemplateCount() const = 0;
    virtual bool TemplateSelected(int row) const = 0;
    virtual int TemplateFocused() const = 0;
    virtual void SetTemplateFocused(int row) = 0;
    virtual const TemplateRecord& TemplateAt(int row) const = 0;

    // The output file field (edOutputFile).
    virtual std::string OutputFileName() const = 0;
    virtual void SetOutputFileName(const std::string& name) = 0;

    // Commands: the Generate button with the Run menu's "&Generate" item, the
    // Export button with its "&Export" item, and the Run menu itself.
    virtual bool GenerateEnabled() const = 0;
    virtual void SetGenerateEnabled(bool enabled) = 0;
    virtual void SetExportEnabled(bool enabled) = 0;
    virtual void SetRunMenuEnabled(bool enabled) = 0;

    // The whole main window, disabled while input is read and documents are made.
    virtual void SetMainWindowEnabled(bool enabled) = 0;
    virtual void BringToFront() = 0;

    // Reads the selected input entries into list (the main window's
    // LoadInputList), showing reading; true on success, false when reading
    // failed or was cancelled (the list is then empty).
    virtual bool LoadInput(TMPEGAudioList& list, TReadProgress& reading) = 0;
};

// Starts other programs, never through a shell: each argument reaches the
// program as it stands. A failure to start gives false, and LastError says
// why; the caller tells the user.
class TProcessStarter {
public:
    virtual ~TProcessStarter() = default;
    // Starts program with document as its one argument and waits until it
    // ends, handling pending messages meanwhile (ProcessMessages).
    virtual bool RunAndWait(const std::string& program, const std::string& document) = 0;
    // Starts program with argument as its one argument; does not wait.
    virtual bool Start(const std::string& program, const std::string& argument) = 0;
    // Opens target with the desktop's default handler; does not wait.
    virtual bool Open(const std::string& target) = 0;
    // Why the last start failed, in the system's words; empty when unknown.
    virtual std::string LastError() const { return {}; }
};

// Starts programs with posix_spawnp; the default handler is "xdg-open".
// Children that are not waited for are reaped later, so none stays a zombie.
class TSpawnProcessStarter : public TProcessStarter {
public:
    ~TSpawnProcessStarter() override;
    bool RunAndWait(const std::string& program, const std::string& document) override;
    bool Start(const std::string& program, const std::string& argument) override;
    bool Open(const std::string& target) override;
    std::string LastError() const override { return lastError_; }

private:
    void ReapFinished();
    bool Spawn(const std::string& program, const std::string& argument, pid_t& pid);
    std::string lastError_;
    std::vector<pid_t> running_;
};

// The options of a run, taken from the program-wide settings.
struct TGenerateOptions {
    bool IgnoreErrors = false;
    bool ShowOutputFile = true;
    std::string TextViewer = "xdg-open";
    TReadOptions ReadOptions;
    // Folder of the program file, with its trailing '/': bare header and footer names are looked up there.
    std::string ProgramFolder;
    // A batch run (/E): no text viewer is started.
    bool Batch = false;
};

// Everything a run works against.
struct TGenerateHost {
    TMainWindowState& Window;
    TProgressFactory& Progress;
    TProcessStarter& Processes;
    TGenerateOptions Options;
};

// A main window without widgets: plain lists and fields. Serves batch runs
// without a display and tests. LoadInput calls Loader (false when it is empty).
class TPlainWindowState : public TMainWindowState {
public:
    struct TInputRow {
        std::string Text;
        bool Selected = false;
    };
    struct TTemplateRow {
        const TemplateRecord* Template = nullptr;
        bool Selected = false;
    };

    std::vector<TInputRow> Inputs;
    int InputRow = -1;
    std::vector<TTemplateRow> Templates;
    int TemplateRow = -1;
    std::string OutputFile;
    bool Generate = false;
    bool Export = false;
    bool RunMenu = false;
    bool WindowEnabled = true;
    int BroughtToFront = 0;
    std::function<bool(TMPEGAudioList&, TReadProgress&)> Loader;

    int InputCount() const override { return static_cast<int>(Inputs.size()); }
    std::string InputText(int row) const override { return Inputs.at(row).Text; }
    bool InputSelected(int row) const override { return Inputs.at(row).Selected; }
    int InputFocused() const override { return InputRow; }
    int TemplateCount() const override { return static_cast<int>(Templates.size()); }
    bool TemplateSelected(int row) const override { return Templates.at(row).Selected; }
    int TemplateFocused() const override { return TemplateRow; }
    void SetTemplateFocused(int row) override { TemplateRow = row; }
    const TemplateRecord& TemplateAt(int row) const override { return *Templates.at(row).Template; }
    std::string OutputFileName() const override { return OutputFile; }
    void SetOutputFileName(const std::string& name) override { OutputFile = name; }
    bool GenerateEnabled() const override { return Generate; }
    void SetGenerateEnabled(bool enabled) override { Generate = enabled; }
    void SetExportEnabled(bool enabled) override { Export = enabled; }
    void SetRunMenuEnabled(bool enabled) override { RunMenu = enabled; }
    void SetMainWindowEnabled(bool enabled) override { WindowEnabled = enabled; }
    void BringToFront() override { ++BroughtToFront; }
    bool LoadInput(TMPEGAudioList& list, TReadProgress& reading) override
    {
        return Loader ? Loader(list, reading) : false;
    }
};

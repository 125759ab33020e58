/*
 * Reads the input once into a single audio list, then renders each selected template over that
 * list, in row order, into its own output file. The list and the macro context last for the whole
 * run, so a sort done for one template is the order the next one starts from. For each document
 * the renderer is prepared, the output path is expanded, the text goes through a temporary file,
 * and only a complete document is put in place. A refused load, a cancel or a failed write sets
 * one abort flag that ends the run, while a viewer or program that does not start is only
 * reported.
 */
#include "templates/Generate.h"

#include "sonotool/Messages.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/ListMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "templates/DocumentFile.h"
#include "templates/DocumentRender.h"
#include "templates/OutputNaming.h"
#include "templates/TemplateStore.h"
#include "text/TextHelpers.h"

#include <string_view>

namespace {

// Empty text counts as blank too; a tab does not.
bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The document file as the renderer's lines.
class TWriterLines : public TDocumentLines {
public:
    explicit TWriterLines(TDocumentWriter& writer) : writer_(writer) {}
    std::string& Line() override { return writer_.Line(); }
    void EndLine() override { writer_.EndLine(); }

private:
    // Borrowed, so the writer has to outlive this adapter's use: MakeDocument resets document_
    // only after Write has returned.
    TDocumentWriter& writer_;
};

// One Generate run: the audio list, the run context and the documents.
class TGenerationRun {
public:
    TGenerationRun(TGenerateHost& host, TGenerateResult& result) : host_(host), result_(result) {}

    void Run();

private:
    void ReadInput();
    void MakeDocument(int row);
    void SortWithProgress(TMPEGAudioList& list);
    bool RecordProgress(int position, const TMPEGAudio& record);
    bool ReadFileAsking(const std::string& path, const char* kind, std::vector<std::string>& lines);
    void WriteDocument();
    void ReportNotStarted(const std::string& what);
    void RunProgram(const TemplateRecord& tmplt);

    TGenerateHost& host_;
    TGenerateResult& result_;
    TMPEGAudioList list_;
    TListMacroContext context_;
    // Null until the input has been read; MakeDocument and the hooks it installs rely on it being
    // set.
    std::unique_ptr<TConvertProgress> converting_;
    // The document being made, each line ending with CR LF.
    std::unique_ptr<TDocumentWriter> document_;
    std::string fileText_; // the generation window's file label, reused
    bool showProgress_ = false;
    bool abort_ = false;
    // Set together with abort_ when a commit fails, so that Run does not follow the write error
    // with the general abort message.
    bool writeFailed_ = false;
};

void TGenerationRun::Run()
{
    TMainWindowState& window = host_.Window;
    context_ = TListMacroContext{};  // CurrentFile null: a blank record

    ReadInput();
    if (!abort_) {
        // Done once, before any template sorts the list: the artist count therefore follows the
        // order in which the records were read, for every document of the run.
        SetListTotals(list_, context_);
        converting_ = host_.Progress.CreateConvertProgress();
        converting_->SetMaximum(context_.FileCount);
        converting_->ClearCancel();
        for (int row = 0; row < window.TemplateCount() && !abort_; ++row) {
            if (window.TemplateSelected(row))
                MakeDocument(row);
        }
        converting_.reset();
    }

    // CurrentFile points at a record inside list_, so it is let go before the list is emptied.
    context_.CurrentFile = nullptr;
    list_.Clear();
    result_.Aborted = abort_;
    // A document that could not be written was reported with its reason.
    if (abort_ && !writeFailed_)
        ShowMessage(TMsgKind::Information, TMsgButtons::OK, "Loading data aborted.");
}

void TGenerationRun::ReadInput()
{
    const TGenerateOptions& options = host_.Options;
    list_.ReadOptions = options.ReadOptions;
    // Keeps at most the first 30 bytes; a shorter default passes unchanged.
    list_.ReadOptions.DefaultArtist = options.ReadOptions.DefaultArtist.substr(0, 30);
    list_.ReadOptions.DefaultTitle = options.ReadOptions.DefaultTitle.substr(0, 30);
    // The fields beyond the record's own are read only when a style asks for them.
    auto fields = std::make_shared<TFieldRequest>();
    const TMainWindowState& window = host_.Window;
    // The fields of all selected templates are gathered into one request, because the list is read
    // only once and serves every document.
    for (int row = 0; row < window.TemplateCount(); ++row)
        if (window.TemplateSelected(row))
            AddFieldsUsedByTemplate(window.TemplateAt(row), *fields);
    // The output name is expanded for each document as well, so the fields it names must also be
    // read.
    AddFieldsUsedBy(window.OutputFileName(), MacroDefinitions, *fields);
    if (!fields->Empty())
        list_.ReadOptions.Fields = std::move(fields);

    auto reading = host_.Progress.CreateReadProgress();
    TReadProgress* readingWindow = reading.get();
    // One name buffer for every record read.
    if (readingWindow->ShowsProgress()) {
        list_.OnProgress = [readingWindow, name = std::string()](TMPEGAudio& record, const std::string& source,
                                                                 int position, int total) mutable {
            name.assign(record.FileNameView());
            return readingWindow->ReadProgress(source, name, position, total);
        };
    }
    if (options.IgnoreErrors) {
        list_.OnFileError = nullptr;
    } else {
        list_.OnFileError = DefaultFileErrorPrompt;
    }

    host_.Window.SetMainWindowEnabled(false);
    // After a failed load the main window stays disabled here; RunGenerate enables it when the run
    // is over.
    if (!host_.Window.LoadInput(list_, *reading))
        abort_ = true;
    else
        host_.Window.SetMainWindowEnabled(true);
}

void TGenerationRun::MakeDocument(int row)
{
    TMainWindowState& window = host_.Window;
    window.SetTemplateFocused(row);
    OutputFileChange(window, row, false);
    const TemplateRecord& tmplt = window.TemplateAt(row);

    converting_->SetPosition(0);
    converting_->Show();
    converting_->Repaint();
    window.SetMainWindowEnabled(false);

    TDocumentRenderer renderer(tmplt, list_, context_);
    renderer.ProgramFolder = host_.Options.ProgramFolder;
    renderer.SortList = [this](TMPEGAudioList& list) { SortWithProgress(list); };
    renderer.OnRecord = [this](int position, const TMPEGAudio& record) { return RecordProgress(position, record); };
    renderer.ReadFile = [this](const std::string& path, const char* kind, std::vector<std::string>& lines) {
        return ReadFileAsking(path, kind, lines);
    };
    // Must come before the output name is expanded: it sorts the list and sets TemplateName,
    // GroupCount and CurrentFile, so a name built from record values takes them from the first
    // record in sorted order.
    renderer.Prepare();

    // Set before Write so that the template's styles can use the document's path themselves.
    context_.OutputDoc = DocumentPathOf(ExpandRunText(window.OutputFileName(), context_));
    converting_->SetOutputFile(context_.OutputDoc);
    // The temporary file is created here, but a failure, such as a missing folder, is not checked
    // until Commit reports it.
    document_ = std::make_unique<TDocumentWriter>(context_.OutputDoc);
    // Asked once per document, so RecordProgress need not ask again for each record.
    showProgress_ = converting_->ShowsProgress();
    TWriterLines lines(*document_);
    // False means that a hook refused: RecordProgress on a cancel, or ReadFileAsking when the user
    // answered Cancel.
    if (!renderer.Write(lines))
        abort_ = true;

    if (!abort_)
        WriteDocument();
    document_.reset();  // an abandoned document leaves the previous one
    if (host_.Options.ShowOutputFile && !host_.Options.Batch && !abort_) {
        // The document is whole: the window says what it waits for instead
        // of standing at the last record's percentage.
        converting_->SetPosition(context_.FileCount);
        converting_->SetFileText(std::string(WaitingForViewerText));
        converting_->Repaint();
        if (!host_.Processes.RunAndWait(host_.Options.TextViewer, context_.OutputDoc))
            ReportNotStarted("The text viewer \"" + host_.Options.TextViewer + "\" could not be started");
    }
    if (tmplt.RunProgram && !abort_) {
        RunProgram(tmplt);
        window.SetMainWindowEnabled(true);
        converting_->Hide();
    }
}

void TGenerationRun::SortWithProgress(TMPEGAudioList& list)
{
    auto sorting = host_.Progress.CreateSortProgress();
    TSortProgress* sortingWindow = sorting.get();
    sorting->SetMaximum(list.Count() - 1);
    sorting->Reset();
    sorting->Show();
    if (sortingWindow->ShowsProgress())
        list.OnSortProgress = [sortingWindow](int position) { sortingWindow->SortProgress(position); };
    list.Sort();
    // The callback holds a pointer to the sorting window, which ends with this method, while the
    // list lives on and may be sorted again for the next template.
    list.OnSortProgress = nullptr;
    sorting->Close();
}

// Before each record of the body: Cancel, pending messages, the gauge.
bool TGenerationRun::RecordProgress(int position, const TMPEGAudio& record)
{
    // False makes the renderer stop, which sets abort_ in MakeDocument. The check precedes
    // ProcessMessages, so a cancel set while messages are handled takes effect at the next record.
    if (abort_ || converting_->Cancelled())
        return false;
    ProcessMessages();
    if (showProgress_) {
        // Positions start at 0 and the gauge's maximum is FileCount: with 200 records the first
        // shows 1 and the last 200.
        converting_->SetPosition(position + 1);
        fileText_.assign(record.FileNameView());
        converting_->SetFileText(fileText_);
        converting_->Repaint();
    }
    return true;
}

// Reads a header or footer file. A file that is missing or cannot be read
// gets a beep and, unless errors are ignored, Cancel/Retry/Ignore; Cancel
// abandons the run.
bool TGenerationRun::ReadFileAsking(const std::string& path, const char* kind, std::vector<std::string>& lines)
{
    for (;;) {
        if (ReadTextLines(path, lines))
            return true;
        Beep();
        // A failed read leaves lines untouched, so returning true here lets the document go on
        // with nothing added for this file. The answer Ignore has the same effect below.
        if (host_.Options.IgnoreErrors)
            return true;
        const TMsgAnswer answer =
            ShowMessage(TMsgKind::Warning, TMsgButtons::CancelRetryIgnore,
                        std::string("Error opening ") + kind + " file\r\n\"" + path + "\"");
        if (answer == TMsgAnswer::Retry)
            continue;
        return answer != TMsgAnswer::Cancel;
    }
}

void TGenerationRun::WriteDocument()
{
    // Only a document that is in place gets into Written, which BatchGenerateRun later compares
    // with the number selected.
    if (document_->Commit()) {
        result_.Written.push_back(context_.OutputDoc);
        return;
    }
    ShowMessage(TMsgKind::Warning, TMsgButtons::OK,
                "Error writing to output file\r\n\"" + context_.OutputDoc + "\"\r\n" + document_->ErrorText());
    writeFailed_ = true;
    abort_ = true;
}

// The parameters go to the program as one argument, blanks and all: the
// program is started with an argument list, so nothing needs quoting.
void TGenerationRun::RunProgram(const TemplateRecord& tmplt)
{
    // Expanded after the document is written, so record items refer to the last record of the
    // list, and FileNo equals the number of records.
    const std::string parameters = ExpandRunText(tmplt.ProgramStyle, context_);
    // Without a program name the expanded parameters are themselves what is opened.
    if (IsBlank(tmplt.ProgramFile)) {
        if (!host_.Processes.Open(parameters))
            ReportNotStarted("No program could be started to open \"" + parameters + "\"");
    } else if (!host_.Processes.Start(tmplt.ProgramFile, parameters)) {
        ReportNotStarted("The program \"" + tmplt.ProgramFile + "\" of template \"" + tmplt.Name +
                         "\" could not be started");
    }
}

void TGenerationRun::ReportNotStarted(const std::string& what)
{
    // Fetched directly after the failed call, before a message box is shown. With no reason the
    // text just ends in a full stop.
    const std::string reason = host_.Processes.LastError();
    ShowMessage(TMsgKind::Warning, TMsgButtons::OK, what + (reason.empty() ? "." : ":\r\n" + reason));
}

int CountSelectedTemplates(const TMainWindowState& window)
{
    int selected = 0;
    for (int row = 0; row < window.TemplateCount(); ++row) {
        if (window.TemplateSelected(row))
            ++selected;
    }
    return selected;
}

} // namespace

void AddFieldsUsedByTemplate(const TemplateRecord& tmplt, TFieldRequest& request)
{
    // Pointers are listed so that the style strings are not copied.
    for (const std::string* style : {&tmplt.HeaderStyle, &tmplt.GroupHeaderStyle, &tmplt.BodyStyle,
                                     &tmplt.GroupFooterStyle, &tmplt.FooterStyle, &tmplt.SortDataStyle,
                                     &tmplt.GroupDataStyle, &tmplt.ProgramStyle})
        AddFieldsUsedBy(*style, MacroDefinitions, request);
}

TGenerateResult RunGenerate(TGenerateHost& host, TGenerateSender sender)
{
    TGenerateResult result;
    TMainWindowState& window = host.Window;
    // Nothing has been changed at this point, so the caller gets a result with Started false and
    // no selected count.
    if (window.TemplateFocused() < 0 || !window.GenerateEnabled())
        return result;
    result.Started = true;
    result.Selected = CountSelectedTemplates(window);

    {
        // The inner block destroys the run, and with it the audio list, before the main window is
        // enabled again.
        TGenerationRun run(host, result);
        run.Run();
    }

    // Covers every way out of the run, including an abort that left the window disabled.
    window.SetMainWindowEnabled(true);
    if (sender == TGenerateSender::User)
        window.BringToFront();
    return result;
}

int BatchGenerateRun(TGenerateHost& host)
{
    host.Options.Batch = true;
    TMainWindowState& window = host.Window;
    // The restored selections decide; give the template list a focused row
    // when it has a selected one, and set the commands' state from them.
    if (window.TemplateFocused() < 0) {
        // RunGenerate refuses to start without a focused row, so the first selected one gets the
        // focus; with none selected the focus stays below 0.
        for (int row = 0; row < window.TemplateCount(); ++row) {
            if (window.TemplateSelected(row)) {
                window.SetTemplateFocused(row);
                break;
            }
        }
    }
    OutputFileChange(window, window.TemplateFocused(), false);

    const TGenerateResult result = RunGenerate(host, TGenerateSender::StartUp);
    if (!result.Started || result.Selected == 0) {
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK,
                    "Nothing to generate: select at least one input file and one template.");
        return 2;
    }
    // Both tests must hold: 3 selected templates with 2 documents written give status 1.
    const bool complete = !result.Aborted && static_cast<int>(result.Written.size()) == result.Selected;
    return complete ? 0 : 1;
}

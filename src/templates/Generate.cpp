#include "templates/Generate.h"

#include "sonotool/Messages.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/Escape.h"
#include "sonotool/macros/ListMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "templates/DocumentFile.h"
#include "templates/OutputNaming.h"
#include "templates/TemplateStore.h"
#include "text/TextHelpers.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string AbsoluteForm(const std::string& name)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(std::filesystem::path(name), error);
    if (error)
        return name;
    return absolute.lexically_normal().string();
}

// One Generate run: the audio list, the run context and the documents.
class TGenerationRun {
public:
    TGenerationRun(TGenerateHost& host, TGenerateResult& result) : host_(host), result_(result) {}

    void Run();

private:
    void ReadInput();
    void ComputeListTotals();
    void MakeDocument(int row);
    void SortFor(const TemplateRecord& tmplt);
    void ComputeGroupKeys(const TemplateRecord& tmplt);
    std::string_view Key(int i) const;
    void BodyPass(const TemplateRecord& tmplt);
    void LookAhead(int j);
    void AppendStyle(const std::string& style);
    void AppendStyle(TCompiledStyle& style);
    void AppendFile(const std::string& path, const char* kind);
    std::string WrapperPath(const std::string& file);
    void WriteDocument();
    void ReportNotStarted(const std::string& what);
    void RunProgram(const TemplateRecord& tmplt);

    TGenerateHost& host_;
    TGenerateResult& result_;
    TMPEGAudioList list_;
    TListMacroContext context_;
    std::unique_ptr<TConvertProgress> converting_;
    // The document being made, each line ending with CR LF.
    std::unique_ptr<TDocumentWriter> document_;
    std::string fileText_; // the generation window's file label, reused
    // The group keys of the present document in list order, one after the
    // other, and where each ends.
    std::string keyText_;
    std::vector<std::size_t> keyEnds_;
    // The styles written for every record or group, resolved once per
    // document (user macros and rebinds may change the registry between runs).
    TCompiledStyle groupHeader_;
    TCompiledStyle body_;
    TCompiledStyle groupFooter_;
    char escape_ = 'N';  // the template's escape of item values
    bool abort_ = false;
    bool writeFailed_ = false;
};

void TGenerationRun::Run()
{
    TMainWindowState& window = host_.Window;
    context_ = TListMacroContext{};  // CurrentFile null: a blank record

    ReadInput();
    if (!abort_) {
        ComputeListTotals();
        converting_ = host_.Progress.CreateConvertProgress();
        converting_->SetMaximum(context_.FileCount);
        converting_->ClearCancel();
        for (int row = 0; row < window.TemplateCount() && !abort_; ++row) {
            if (window.TemplateSelected(row))
                MakeDocument(row);
        }
        converting_.reset();
    }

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
    list_.ReadOptions.DefaultArtist = options.ReadOptions.DefaultArtist.substr(0, 30);
    list_.ReadOptions.DefaultTitle = options.ReadOptions.DefaultTitle.substr(0, 30);
    // The fields beyond the record's own are read only when a style asks for them.
    auto fields = std::make_shared<TFieldRequest>();
    const TMainWindowState& window = host_.Window;
    for (int row = 0; row < window.TemplateCount(); ++row)
        if (window.TemplateSelected(row))
            AddFieldsUsedByTemplate(window.TemplateAt(row), *fields);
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
    if (!host_.Window.LoadInput(list_, *reading))
        abort_ = true;
    else
        host_.Window.SetMainWindowEnabled(true);
}

void TGenerationRun::ComputeListTotals()
{
    const int count = list_.Count();
    context_.FileCount = count;
    std::string_view previousArtist = "   ";  // the artist before the first record
    for (int i = 0; i < count; ++i) {
        const TMPEGAudio& record = list_.Items(i);
        const std::string_view artist = ArtistView(record);
        if (artist != previousArtist)
            ++context_.ArtistCount;
        previousArtist = artist;
        context_.DurationSum += record.Data.Duration;
        context_.LengthSum += record.Data.FileSize;
    }
    if (count > 0)
        context_.CurrentFile = &list_.Items(0);
}

void TGenerationRun::MakeDocument(int row)
{
    TMainWindowState& window = host_.Window;
    window.SetTemplateFocused(row);
    OutputFileChange(window, row, false);
    const TemplateRecord& tmplt = window.TemplateAt(row);

    context_.FileNo = 0;
    context_.GroupNo = 0;
    context_.GroupFileNo = 0;
    context_.GroupFileCount = 0;
    context_.GroupDuration = 0;
    context_.GroupLength = 0;
    context_.TemplateName = tmplt.Name;

    converting_->SetPosition(0);
    converting_->Show();
    converting_->Repaint();
    window.SetMainWindowEnabled(false);

    SortFor(tmplt);
    ComputeGroupKeys(tmplt);
    if (list_.Count() > 0)
        context_.CurrentFile = &list_.Items(0);

    context_.OutputDoc = AbsoluteForm(ExpandRunText(window.OutputFileName(), context_));
    converting_->SetOutputFile(context_.OutputDoc);
    document_ = std::make_unique<TDocumentWriter>(context_.OutputDoc);

    // The template's escape applies to the styles that write the document;
    // the group and sort keys and the file names stay as the tags hold them.
    escape_ = TemplateEscapeLetter(tmplt.ValueEscaping);
    groupHeader_ = TCompiledStyle::ForRun(tmplt.GroupHeaderStyle, MacroDefinitions, escape_);
    body_ = TCompiledStyle::ForRun(tmplt.BodyStyle, MacroDefinitions, escape_);
    groupFooter_ = TCompiledStyle::ForRun(tmplt.GroupFooterStyle, MacroDefinitions, escape_);
    const std::string headerPath = WrapperPath(tmplt.HeaderFile);
    const std::string footerPath = WrapperPath(tmplt.FooterFile);

    if (tmplt.IncludeHeaderAndFooter) {
        AppendFile(headerPath, "header");
        AppendStyle(tmplt.HeaderStyle);
    }
    BodyPass(tmplt);
    if (tmplt.GroupData)
        AppendStyle(groupFooter_);
    if (tmplt.IncludeHeaderAndFooter && !abort_) {
        AppendStyle(tmplt.FooterStyle);
        AppendFile(footerPath, "footer");
    }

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

void TGenerationRun::SortFor(const TemplateRecord& tmplt)
{
    list_.SortStyle = tmplt.SortDataStyle;
    list_.SortDescending = tmplt.SortDescending;
    if (!tmplt.SortData || tmplt.SortDataStyle.empty()) {
        // The list keeps its order, perhaps one an earlier template sorted it into.
        list_.SortMode = 0;
        return;
    }
    list_.SortMode = 1;
    auto sorting = host_.Progress.CreateSortProgress();
    TSortProgress* sortingWindow = sorting.get();
    sorting->SetMaximum(list_.Count() - 1);
    sorting->Reset();
    sorting->Show();
    if (sortingWindow->ShowsProgress())
        list_.OnSortProgress = [sortingWindow](int position) { sortingWindow->SortProgress(position); };
    list_.Sort();
    list_.OnSortProgress = nullptr;
    sorting->Close();
}

// Counts the groups the way the program always has: a record whose key is
// empty counts as a group but leaves the previous key as it was, so the count
// can exceed the groups written.
void TGenerationRun::ComputeGroupKeys(const TemplateRecord& tmplt)
{
    const int count = list_.Count();
    TCompiledStyle style = TCompiledStyle::ForRecord(tmplt.GroupDataStyle);
    keyText_.clear();
    keyEnds_.clear();
    keyEnds_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        style.AppendText(keyText_, list_.Items(i));
        keyEnds_.push_back(keyText_.size());
    }
    context_.GroupCount = 0;
    std::optional<std::string_view> previous;  // none before the first record
    for (int i = 0; i < count; ++i) {
        const std::string_view key = Key(i);
        if (!previous || key != *previous) {
            ++context_.GroupCount;
            if (!key.empty())
                previous = key;
        }
    }
}

std::string_view TGenerationRun::Key(int i) const
{
    const std::size_t start = i == 0 ? 0 : keyEnds_[static_cast<std::size_t>(i - 1)];
    return std::string_view(keyText_).substr(start, keyEnds_[static_cast<std::size_t>(i)] - start);
}

void TGenerationRun::BodyPass(const TemplateRecord& tmplt)
{
    const int count = list_.Count();
    // None before the first record and after an empty key, so any key (even
    // one of blanks) opens a group then.
    std::optional<std::string_view> previous;
    bool groupOpen = false;
    const bool showProgress = converting_->ShowsProgress();
    for (int j = 0; j < count; ++j) {
        if (abort_ || converting_->Cancelled()) {
            abort_ = true;
            return;
        }
        ProcessMessages();

        TMPEGAudio& record = list_.Items(j);
        context_.CurrentFile = &record;
        if (showProgress) {
            converting_->SetPosition(j + 1);
            fileText_.assign(record.FileNameView());
            converting_->SetFileText(fileText_);
            converting_->Repaint();
        }

        if (tmplt.GroupData) {
            const std::string_view key = Key(j);
            if (!previous || key != *previous) {
                // CurrentFile is already the new group's first record while the
                // group values are still those of the group that ends.
                if (groupOpen)
                    AppendStyle(groupFooter_);
                groupOpen = true;
                previous = key;
                ++context_.GroupNo;
                context_.GroupFileNo = 0;
                LookAhead(j);
                AppendStyle(groupHeader_);
            }
            if (key.empty())
                previous.reset();
        }

        ++context_.FileNo;
        ++context_.GroupFileNo;
        AppendStyle(body_);
    }
}

// Finds the size of the group that starts at record j: the records from j on
// whose key equals j's. An empty key makes a group of one record.
void TGenerationRun::LookAhead(int j)
{
    const std::string_view key = Key(j);
    context_.GroupFileCount = 0;
    context_.GroupDuration = 0;
    context_.GroupLength = 0;
    const int count = list_.Count();
    while (j + context_.GroupFileCount < count) {
        const int next = j + context_.GroupFileCount;
        if (Key(next) != key)
            break;
        const TMPEGAudio& record = list_.Items(next);
        context_.GroupDuration += record.Data.Duration;
        context_.GroupLength += record.Data.FileSize;
        ++context_.GroupFileCount;
        if (key.empty())
            break;
    }
}

// Each style gives one line of the document.
void TGenerationRun::AppendStyle(const std::string& style)
{
    if (style.empty())
        return;
    TCompiledStyle::ForRun(style, MacroDefinitions, escape_).AppendRunText(document_->Line(), context_);
    document_->EndLine();
}

void TGenerationRun::AppendStyle(TCompiledStyle& style)
{
    if (style.Empty())
        return;
    style.AppendRunText(document_->Line(), context_);
    document_->EndLine();
}

std::string TGenerationRun::WrapperPath(const std::string& file)
{
    std::string path = ExpandRunText(file, context_);
    if (path.find_first_of("/\\") == std::string::npos && !IsBlank(path))
        path = host_.Options.ProgramFolder + path;
    return path;
}

// Appends a header or footer file. A file that is missing or cannot be read
// gets a beep and, unless errors are ignored, Cancel/Retry/Ignore.
void TGenerationRun::AppendFile(const std::string& path, const char* kind)
{
    if (IsBlank(path))
        return;
    for (;;) {
        std::vector<std::string> fileLines;
        if (ReadTextLines(path, fileLines)) {
            for (const std::string& line : fileLines)
                document_->AddLine(line);
            return;
        }
        Beep();
        if (host_.Options.IgnoreErrors)
            return;
        const TMsgAnswer answer =
            ShowMessage(TMsgKind::Warning, TMsgButtons::CancelRetryIgnore,
                        std::string("Error opening ") + kind + " file\r\n\"" + path + "\"");
        if (answer == TMsgAnswer::Retry)
            continue;
        if (answer == TMsgAnswer::Cancel)
            abort_ = true;
        return;
    }
}

void TGenerationRun::WriteDocument()
{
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
    const std::string parameters = ExpandRunText(tmplt.ProgramStyle, context_);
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
    for (const std::string* style : {&tmplt.HeaderStyle, &tmplt.GroupHeaderStyle, &tmplt.BodyStyle,
                                     &tmplt.GroupFooterStyle, &tmplt.FooterStyle, &tmplt.SortDataStyle,
                                     &tmplt.GroupDataStyle, &tmplt.ProgramStyle})
        AddFieldsUsedBy(*style, MacroDefinitions, request);
}

TGenerateResult RunGenerate(TGenerateHost& host, TGenerateSender sender)
{
    TGenerateResult result;
    TMainWindowState& window = host.Window;
    if (window.TemplateFocused() < 0 || !window.GenerateEnabled())
        return result;
    result.Started = true;
    result.Selected = CountSelectedTemplates(window);

    {
        TGenerationRun run(host, result);
        run.Run();
    }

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
    const bool complete = !result.Aborted && static_cast<int>(result.Written.size()) == result.Selected;
    return complete ? 0 : 1;
}

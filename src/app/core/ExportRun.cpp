/*
 * Carries an export from the dialog's values to a finished file. ExportFromDialog stores the
 * options, lets ReturnBeforeExport ask its questions and then calls RunExport. That fills a list
 * of its own through the caller's loader, sets the volume label, sorts, and hands the list to the
 * Save of the chosen kind. The progress callbacks put on that list hold plain pointers to windows
 * owned by the running step, so each must be cleared before the list is used without its window.
 */
#include "app/core/ExportRun.h"

#include "app/core/AppSettings.h"
#include "sonotool/Messages.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/lists/ListPaths.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "text/TextHelpers.h"

#include <cstdio>
#include <filesystem>

namespace {

// Maps a type number to the type of the kind ExportKind returns for it, the same lookup that picks
// the writer in WriteList, so the tests for a catalogue agree with what is written.
int KnownType(int type) { return ExportKind(type).ExportType; }

void Notify(const std::function<void(bool)>& hook, bool on)
{
    // Calling an empty std::function throws, and both hooks may be left empty.
    if (hook)
        hook(on);
}

void SortForExport(TMPEGAudioList& list, const TExportOptions& options, TProgressFactory& progress,
                   const TExportHooks& hooks)
{
    Notify(hooks.Busy, true);
    // The style and direction are set in either case; SortMode alone decides. SortData with an
    // empty style takes the else branch and keeps the order as read.
    list.SortStyle = options.SortStyle;
    list.SortDescending = options.SortDescending;
    if (options.SortData && !options.SortStyle.empty()) {
        list.SortMode = 1;
        auto sorting = progress.CreateSortProgress();
        // With 12 records the maximum is 11. RunExport has already turned away an empty list, so
        // it does not fall below 0.
        sorting->SetMaximum(list.Count() - 1);
        sorting->Reset();
        sorting->Show();
        TSortProgress* window = sorting.get();
        // Without a visible window the callback stays unset and the sort runs without reporting.
        if (window->ShowsProgress())
            list.OnSortProgress = [window](int position) { window->SortProgress(position); };
        list.Sort();
        // The list outlives the window, which is destroyed at the end of this block.
        list.OnSortProgress = nullptr;
        sorting->Close();
    } else {
        list.SortMode = 0;
    }
    Notify(hooks.Busy, false);
}

int WriteList(TMPEGAudioList& list, const TExportOptions& options, const std::string& fileName)
{
    // A cancelled export that replaces a file leaves the old file whole; a
    // failed one always does (the writers' temporary file).
    const TListSaveOptions save{.Append = options.Append,
                                .ValidOnly = options.ValidOnly,
                                .RelativePaths = options.RelativePath,
                                .WholeOrNothing = true,
                                .CatalogueVersion = options.CatalogueCompatible ? CatalogueFormat::Version12
                                                                                : CatalogueFormat::Version20};
    // The writer's code goes back unchanged; RunExport reads 0 as written and SaveCancelled as
    // cancelled.
    return ExportKind(options.Type).Save(list, fileName, save, options.CatalogueTitle);
}

// With "valid files only" the writers skip every invalid record, so a list
// of invalid records holds nothing to write either.
bool HoldsSongToWrite(const TMPEGAudioList& list, bool validOnly)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (!validOnly || list.Items(i).IsValid())
            return true;
    }
    return false;
}

} // namespace

TExportOptions ExportOptionsOf(const TAppSettings& s)
{
    TExportOptions o;
    o.FileName = s.ExportFile;
    // A stored number is mapped to a kind's own type here, on reading; StoreExportOptions writes
    // the type as it stands.
    o.Type = KnownType(s.ExportType);
    o.Append = s.ExportAppend;
    o.RelativePath = s.ExportRelativePath;
    o.ValidOnly = s.ExportValid;
    o.SortData = s.ExportSortData;
    o.SortStyle = s.ExportSortDataStyle;
    o.SortDescending = s.ExportSortDescending;
    o.CatalogueTitle = s.ExportCatalogueTitle;
    o.CatalogueCompatible = s.ExportCatalogueCompatible;
    // Copied one way only: StoreExportOptions does not write the read options back.
    o.ReadOptions = s.ReadOptions;
    return o;
}

void StoreExportOptions(const TExportOptions& o, TAppSettings& s)
{
    s.ExportFile = o.FileName;
    s.ExportType = o.Type;
    s.ExportAppend = o.Append;
    s.ExportRelativePath = o.RelativePath;
    s.ExportValid = o.ValidOnly;
    s.ExportSortData = o.SortData;
    s.ExportSortDataStyle = o.SortStyle;
    s.ExportSortDescending = o.SortDescending;
    s.ExportCatalogueTitle = o.CatalogueTitle;
    s.ExportCatalogueCompatible = o.CatalogueCompatible;
}

std::string ExportFileNameForType(std::string_view fileName, int type)
{
    return ChangeExtension(fileName, ExportExtension(type));
}

bool ExportNameUsable(std::string_view fileName) { return !TrimSpaces(fileName).empty(); }

bool CatalogueGroupShown(int type) { return KnownType(type) == ExportTypeCatalogue; }

TExportBrowse ExportBrowseOf(int type)
{
    return {std::string(ExportKind(type).ExportFilter), std::string(ExportExtension(type))};
}

std::string NoVolumeLabelQuestion(const std::string& fileName)
{
    return "You have not set forced volume label. If you are going to\r\n"
           "record CD-ROM you should force volume label used for each MPEG\r\n"
           "file in " +
           fileName +
           " to match future CD-ROM\r\n"
           "volume label.\r\n\r\n"
           "Do you want to return and set it now?";
}

std::string OverwriteQuestion(const std::string& fileName)
{
    return "Are you sure you want to overwrite file:\r\n" + fileName;
}

std::string ExportWriteErrorText(const std::string& fileName)
{
    return "Error writing to export file\r\n\"" + fileName + "\"";
}

bool ReturnBeforeExport(const TExportOptions& options, bool fileExists)
{
    if (KnownType(options.Type) == ExportTypeCatalogue) {
        if (TrimSpaces(options.CatalogueTitle).empty() &&
            ShowMessage(TMsgKind::Warning, TMsgButtons::YesNo, std::string(NoTitleQuestion)) == TMsgAnswer::Yes)
            return true;
        if (TrimSpaces(options.VolumeLabel).empty() &&
            ShowMessage(TMsgKind::Warning, TMsgButtons::YesNo, NoVolumeLabelQuestion(options.FileName)) ==
                TMsgAnswer::Yes)
            return true;
    }
    // Appending keeps the old content, so it needs no overwrite question.
    if (fileExists && !options.Append) {
        Beep();
        // Here No returns to the dialog, while Yes does so for the catalogue questions, because
        // those ask about returning and this one about going on.
        if (ShowMessage(TMsgKind::Warning, TMsgButtons::YesNo, OverwriteQuestion(options.FileName)) ==
            TMsgAnswer::No)
            return true;
    }
    return false;
}

TExportResult RunExport(const TExportOptions& options, const TInputLoader& load, TProgressFactory& progress,
                        const TExportHooks& hooks)
{
    TMPEGAudioList list;
    // Records are exported as read: no artist or title stands in for a missing tag.
    list.ReadOptions = options.ReadOptions;
    list.ReadOptions.DefaultArtist.clear();
    list.ReadOptions.DefaultTitle.clear();
    auto fields = std::make_shared<TFieldRequest>();
    // This case comes first because all fields include those a sort needs. A 1.2 catalogue with
    // sorting falls to the second case; without sorting the request stays empty.
    if (KnownType(options.Type) == ExportTypeCatalogue && !options.CatalogueCompatible) {
        // A version 2.0 catalogue keeps every field, for whatever template
        // reads it later.
        fields->AddAll();
    } else if (options.SortData) {
        // A sort by album artist, disc or any named field needs those fields read.
        AddFieldsUsedBy(options.SortStyle, MacroDefinitions, *fields);
    }
    // An empty request is not handed over, so Fields keeps what the caller's read options hold.
    if (!fields->Empty())
        list.ReadOptions.Fields = std::move(fields);
    Notify(hooks.Working, true);
    // The destructor reports the end of the work on every return below. The windows are declared
    // later and so are destroyed first; Working(false) comes after they are gone.
    struct TDone {
        const TExportHooks& hooks;
        ~TDone() { Notify(hooks.Working, false); }
    } done{hooks};

    {
        // The block ends the reading window before the sorting window is made.
        auto reading = progress.CreateReadProgress();
        TReadProgress* window = reading.get();
        if (window->ShowsProgress()) {
            list.OnProgress = [window](TMPEGAudio& record, const std::string& source, int position, int total) {
                return window->ReadProgress(source, record.FileName(), position, total);
            };
        }
        // A missing loader counts as a stopped reading.
        if (!load || !load(list, *reading))
            return TExportResult::ReadStopped;
        list.OnProgress = nullptr;
    }
    // Tested before the writer is called, so an existing file is left alone.
    if (!HoldsSongToWrite(list, options.ValidOnly))
        return TExportResult::NothingRead;

    // The trimmed text serves only for the test; the label is set as typed. A blank one leaves
    // each record its own label.
    if (!TrimSpaces(options.VolumeLabel).empty()) {
        for (int i = 0; i < list.Count(); ++i)
            SetVolumeLabel(list.Items(i), options.VolumeLabel);
    }
    SortForExport(list, options, progress, hooks);

    auto writing = progress.CreateConvertProgress();
    TConvertProgress* window = writing.get();
    window->SetMaximum(list.Count());
    window->ClearCancel();
    window->SetCaption("Exporting...");
    window->SetPosition(0);
    window->SetOutputFile(options.FileName);
    window->Repaint();
    window->Show();
    list.OnSaveProgress = [window](TMPEGAudio& record, int position) {
        return window->SaveProgress(record.FileName(), position);
    };
    const int result = WriteList(list, options, options.FileName);
    // The callback points into the generation window, so it goes as soon as the writer has
    // returned.
    list.OnSaveProgress = nullptr;
    window->Hide();
    if (result == SaveCancelled)
        return TExportResult::WriteCancelled;
    return result == 0 ? TExportResult::Written : TExportResult::WriteFailed;
}

bool ExportFromDialog(const TExportOptions& options, TAppSettings& settings, const TInputLoader& load,
                      TProgressFactory& progress, const TExportHooks& hooks)
{
    // Stored before any question, so the values are remembered even when the user returns to the
    // dialog or the export fails.
    StoreExportOptions(options, settings);
    std::error_code ec;
    // With an error code, exists does not throw but gives false when the check fails; the
    // overwrite question is then not asked.
    if (ReturnBeforeExport(options, std::filesystem::exists(options.FileName, ec)))
        return false;
    const TExportResult result = RunExport(options, load, progress, hooks);
    // A stopped reading and a cancelled write get no message; both only return false.
    if (result == TExportResult::WriteFailed)
        ShowMessage(TMsgKind::Error, TMsgButtons::OK, ExportWriteErrorText(options.FileName));
    else if (result == TExportResult::NothingRead)
        ShowMessage(TMsgKind::Information, TMsgButtons::OK, std::string(NothingToExportText));
    return result == TExportResult::Written;
}

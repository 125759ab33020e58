/*
 * Supplies the preview with records and turns a template into the text shown over them. Records
 * are read or made up once, and their order is remembered; each rendering puts that order back,
 * lets the document be written in memory, then adds notices, unclosed items and the choice between
 * web page and plain text. Progress and cancelling pass through the atomics of TPreviewReading,
 * but the list itself has no lock, so reading and rendering must not overlap.
 */
#include "app/core/TemplatePreview.h"

#include "sonotool/audio/TagFields.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "templates/DocumentRender.h"
#include "templates/OutputNaming.h"
#include "templates/SampleRecords.h"

#include <algorithm>
#include <cctype>
#include <memory>

std::vector<std::string> PreviewEntries(const std::vector<TInputEntry>& entries)
{
    // Whether anything is selected has to be known before the first entry is judged, hence a pass
    // of its own.
    const bool anySelected =
        std::any_of(entries.begin(), entries.end(), [](const TInputEntry& entry) { return entry.Selected; });
    std::vector<std::string> files;
    for (const TInputEntry& entry : entries)
        if (entry.Selected || !anySelected)
            files.push_back(entry.Text);
    return files;
}

TPreviewRecords::TPreviewRecords() : list_(std::make_unique<TMPEGAudioList>()) {}

TPreviewRecords::~TPreviewRecords() = default;

int TPreviewRecords::Count() const { return list_->Count(); }

bool TPreviewRecords::Read(const std::vector<std::string>& files, const TReadOptions& options,
                           TPreviewReading& reading)
{
    list_->Clear();
    list_->ReadOptions = options;
    list_->ReadOptions.DefaultArtist = options.DefaultArtist.substr(0, 30);
    list_->ReadOptions.DefaultTitle = options.DefaultTitle.substr(0, 30);
    // The request is set after the options are copied, so it replaces whatever field request the
    // caller's options carried.
    auto fields = std::make_shared<TFieldRequest>();
    fields->AddAll();
    list_->ReadOptions.Fields = std::move(fields);
    // No questions: a file that cannot be read is left out and counted.
    list_->OnFileError = nullptr;
    list_->OnListFileError = nullptr;
    // Runs during loading; returning false asks the loader to stop, which lets a long folder or
    // playlist be cancelled in the middle of an entry.
    list_->OnProgress = [&reading](TMPEGAudio&, const std::string&, int, int) {
        reading.Records.fetch_add(1, std::memory_order_relaxed);
        return !reading.Cancel.load(std::memory_order_relaxed);
    };
    reading.Entries = static_cast<int>(files.size());
    bool complete = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (reading.Cancel) {
            complete = false;
            break;
        }
        reading.Entry = static_cast<int>(i + 1);
        const int before = list_->Count();
        const int result = list_->LoadFromFile(files[i]);
        // Replaces the running tally of the callback with the list's real count after each entry.
        reading.Records = list_->Count();
        // Both conditions are needed: a loader that reports cancelling without the flag being set
        // does not end the whole reading. A flag set only after the last entry has loaded leaves
        // the reading complete.
        if (result == LoadCancelled && reading.Cancel) {
            complete = false;
            break;
        }
        // An entry that fails after adding some records is not counted as unread, because part of
        // it is there to show.
        if (result < 0 && list_->Count() == before)
            ++reading.Unread;
    }
    // The callback refers to reading, which belongs to the caller and may be gone once this
    // returns.
    list_->OnProgress = nullptr;
    // Until this line order_ still describes the earlier records, so List() must not be called
    // while a reading runs. A stopped reading comes here too and keeps the records it got.
    order_ = list_->Order();
    kind_ = TKind::Inputs;
    const int count = list_->Count();
    Notice = std::to_string(count) + (count == 1 ? " record" : " records") + " from " +
             std::to_string(files.size()) + (files.size() == 1 ? " input entry" : " input entries");
    if (!complete)
        Notice += " (reading stopped)";
    if (reading.Unread > 0)
        Notice += "; " + std::to_string(reading.Unread.load()) + " could not be read";
    Notice += ".";
    return complete;
}

void TPreviewRecords::UseSamples()
{
    list_->Clear();
    list_->ReadOptions = TReadOptions{};
    AddSampleRecords(*list_);
    // The remembered order has to be taken again after any change of the records, or List() would
    // restore one that no longer fits.
    order_ = list_->Order();
    kind_ = TKind::Samples;
    Notice = std::string(SampleRecordsNotice);
}

void TPreviewRecords::AddRecord(const TMPEGAudioData& data)
{
    // Going through List() first undoes the sorting of an earlier document, so the new record
    // follows the others in reading order and the order saved next is not a sorted one.
    List().AddRecord(data);
    order_ = list_->Order();
    kind_ = TKind::Inputs;
}

TMPEGAudioList& TPreviewRecords::List()
{
    // Rendering may leave the list sorted; without this, one preview would depend on the template
    // shown before it.
    list_->RestoreOrder(order_);
    return *list_;
}

std::vector<TUnclosedItem> UnclosedItems(const TemplateRecord& tmplt)
{
    const std::pair<const char*, const std::string*> styles[] = {
        {"Header style", &tmplt.HeaderStyle},      {"Group header style", &tmplt.GroupHeaderStyle},
        {"Body style", &tmplt.BodyStyle},          {"Group footer style", &tmplt.GroupFooterStyle},
        {"Footer style", &tmplt.FooterStyle},      {"Sort style", &tmplt.SortDataStyle},
        {"Group style", &tmplt.GroupDataStyle},    {"Program command parameters", &tmplt.ProgramStyle}};
    std::vector<TUnclosedItem> unclosed;
    for (const auto& [name, style] : styles) {
        if (CheckItemSyntax(*style))
            continue;
        // The delimiter that opens the item without end: the last one.
        const std::size_t at = style->rfind(TMacroDefinitions::ItemDelimiter);
        // In "%AR% - %Arti" the last '%' is at offset 7, so the column is 8 and the item "%Arti".
        // More than 24 bytes are cut there and marked with "...".
        std::string item = style->substr(at, 24);
        if (style->size() - at > 24)
            item += "...";
        unclosed.push_back({name, at + 1, std::move(item)});
    }
    return unclosed;
}

std::string UnclosedItemText(const TUnclosedItem& item)
{
    return item.Style + ", column " + std::to_string(item.Column) + ": " + item.Item;
}

namespace {
bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    // Only the characters of text are lowered, so end must be given in lower case. The length test
    // above keeps the start of the comparison inside text.
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}
} // namespace

bool LooksLikeHtml(const TemplateRecord& tmplt, std::string_view document)
{
    if (tmplt.ValueEscaping == EscapeHtml)
        return true;
    if (EndsWithNoCase(tmplt.Extension, ".htm") || EndsWithNoCase(tmplt.Extension, ".html"))
        return true;
    // Leading blanks and line breaks are passed over, so "\r\n <html>" counts as a page; an empty
    // or blank document does not.
    const std::size_t first = document.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && document[first] == '<';
}

TPreviewDocument RenderPreview(const TemplateRecord& tmplt, TPreviewRecords& records,
                               const std::string& outputFileName, const std::string& programFolder)
{
    TPreviewDocument preview;
    std::vector<std::string> unreadFiles;
    // The output name as Generate adapts the main window's to the template.
    const TRenderOptions options{AdaptOutputFileName(outputFileName, tmplt.Extension, nullptr), programFolder,
                                 &unreadFiles};
    const std::string document = RenderDocument(tmplt, records.List(), options);
    preview.Text.reserve(document.size());
    // Drops the CR of each CR LF pair: "a\r\nb" becomes "a\nb". A CR that stands alone stays.
    for (std::size_t i = 0; i < document.size(); ++i) {
        if (document[i] == '\r' && i + 1 < document.size() && document[i + 1] == '\n')
            continue;
        preview.Text.push_back(document[i]);
    }
    preview.Notice = records.Notice;
    // The list is filled while the document is rendered, so it can be read only after that.
    for (const std::string& file : unreadFiles)
        preview.Notice += " The file \"" + file + "\" could not be read.";
    preview.Unclosed = UnclosedItems(tmplt);
    preview.Html = LooksLikeHtml(tmplt, document);
    return preview;
}

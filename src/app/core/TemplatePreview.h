// The template editor's preview without widgets: the records it shows (read
// once from the input list, or made-up samples), the document a template
// writes over them, and what is wrong with the template's styles.
#pragma once

#include "app/core/InputList.h"
#include "sonotool/audio/ReadOptions.h"
#include "templates/TemplateStore.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMPEGAudio;
class TMPEGAudioList;
struct TMPEGAudioData;

// What the preview is shown for, taken from the main window when the editor opens.
struct TPreviewInputs {
    std::vector<TInputEntry> Entries;  // the input list with its selection
    std::string OutputFileName;        // the output file field
};

// The entries the preview reads: the selected ones, or every one when none is selected.
std::vector<std::string> PreviewEntries(const std::vector<TInputEntry>& entries);

// How far a reading has come; written by the reading thread, read by the
// window's thread, Cancel set by it.
struct TPreviewReading {
    std::atomic<int> Entry{0};    // the entry being read, from 1
    std::atomic<int> Entries{0};  // entries to read
    std::atomic<int> Records{0};  // records read so far
    std::atomic<int> Unread{0};   // entries that could not be read
    std::atomic<bool> Cancel{false};
};

// The preview's records and the order they were read in: every document
// starts from that order, as Generate's first template does.
class TPreviewRecords {
public:
    enum class TKind { Samples, Inputs };

    TPreviewRecords();
    ~TPreviewRecords();

    // Reads files into the records with the loaders Generate uses (every
    // tag field, so any field a style names is there), without questions:
    // an entry that cannot be read counts in reading.Unread. May run on a
    // thread of its own. False when reading.Cancel stopped it.
    bool Read(const std::vector<std::string>& files, const TReadOptions& options, TPreviewReading& reading);
    // Puts the sample records in place of what the list holds.
    void UseSamples();
    // Appends a record made elsewhere (a catalogue's) as if it had been read.
    void AddRecord(const TMPEGAudioData& data);

    TKind Kind() const { return kind_; }
    // Where the records come from, for the pane: set by Read and UseSamples.
    std::string Notice;
    int Count() const;
    // The list in the order it was read, for a document to sort.
    TMPEGAudioList& List();

private:
    std::unique_ptr<TMPEGAudioList> list_;
    std::vector<const TMPEGAudio*> order_;
    TKind kind_ = TKind::Samples;
};

// An item that is not closed in one of a template's styles.
struct TUnclosedItem {
    std::string Style;   // the style's name, "Body style"
    std::size_t Column;  // where its '%' stands, from 1
    std::string Item;    // the text from there on, shortened
};

// The template's styles whose items do not balance (CheckItemSyntax), in
// the editor's order of them.
std::vector<TUnclosedItem> UnclosedItems(const TemplateRecord& tmplt);
// "Body style, column 12: %Arti" for the pane.
std::string UnclosedItemText(const TUnclosedItem& item);

// True when the document is best shown as a web page: the template escapes
// for HTML, writes an .htm or .html file, or its document starts with a tag.
bool LooksLikeHtml(const TemplateRecord& tmplt, std::string_view document);

// The document as the pane shows it.
struct TPreviewDocument {
    std::string Text;  // lines ending with LF
    std::string Notice;  // where the records come from, and files not read
    std::vector<TUnclosedItem> Unclosed;
    bool Html = false;
};

// The document tmplt writes over records, its output name the main window's
// outputFileName as the template adapts it: nothing is written and no
// program is started.
TPreviewDocument RenderPreview(const TemplateRecord& tmplt, TPreviewRecords& records, const std::string& outputFileName,
                               const std::string& programFolder);

inline constexpr std::string_view SampleRecordsNotice = "The input list is empty: the preview shows sample records.";

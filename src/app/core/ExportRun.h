// Exporting the selected input entries as a data catalogue, an M3U or a PLS
// playlist: the rules of the export dialog and the run itself, shared by the
// dialog and the batch export so both write the same bytes.
#pragma once

#include "templates/Progress.h"

#include "sonotool/audio/ReadOptions.h"
#include "sonotool/lists/FileKinds.h"

#include <functional>
#include <string>
#include <string_view>

struct TAppSettings;
class TMPEGAudioList;

// The export dialog's values. All but the volume label are kept in the
// "Export" section of the settings.
struct TExportOptions {
    std::string FileName;
    int Type = ExportTypeCatalogue;
    bool Append = false;
    bool RelativePath = true;
    bool ValidOnly = false;
    bool SortData = true;
    std::string SortStyle;
    bool SortDescending = false;
    std::string CatalogueTitle;  // stored whole, written as its first 30 bytes
    // A new catalogue in version 1.2 (cut texts and names, no tag fields)
    // instead of 2.0; an appended catalogue keeps its own version.
    bool CatalogueCompatible = false;
    std::string VolumeLabel;     // replaces every record's label when not blank
    TReadOptions ReadOptions;    // the program-wide setting, not the dialog's

    bool operator==(const TExportOptions&) const = default;
};

// The remembered options; the volume label starts empty.
TExportOptions ExportOptionsOf(const TAppSettings& settings);
// Stores every option but the volume label.
void StoreExportOptions(const TExportOptions& options, TAppSettings& settings);

// The name with the type's extension (ExportExtension): replaced, or
// appended to a name without one; an empty name becomes just the extension.
std::string ExportFileNameForType(std::string_view fileName, int type);
// "&Export" is enabled while the name holds more than blanks.
bool ExportNameUsable(std::string_view fileName);
// The "Catalogue Data" group shows only for the catalogue type.
bool CatalogueGroupShown(int type);

// What the Browse dialog offers for a type.
struct TExportBrowse {
    std::string Filter;            // the exported kind's ExportFilter
    std::string DefaultExtension;  // added to a name chosen without one
};
TExportBrowse ExportBrowseOf(int type);

// The questions asked before a dialog export.
inline constexpr std::string_view NoTitleQuestion =
    "You have not set title.\r\n\r\nDo you want to return and set it now?";
std::string NoVolumeLabelQuestion(const std::string& fileName);
std::string OverwriteQuestion(const std::string& fileName);
std::string ExportWriteErrorText(const std::string& fileName);
// Told when the selected entries hold no song to write (none at all, or
// none valid with "valid files only"); the file is left as it was.
inline constexpr std::string_view NothingToExportText =
    "The selected input files hold no songs; nothing was exported.";

// Asks the questions of a dialog export in order: for a catalogue the title
// question when the title is blank, then the volume label question when the
// label is blank; then, for an existing file that is to be overwritten, a
// beep and the overwrite question. True when the user chose to return to the
// dialog (Yes to a catalogue question, No to the overwrite question); the
// questions after that answer are not asked.
bool ReturnBeforeExport(const TExportOptions& options, bool fileExists);

// Reads the selected input entries into the list while the reading window shows.
using TInputLoader = std::function<bool(TMPEGAudioList& list, TReadProgress& reading)>;

enum class TExportResult {
    Written,
    NothingRead,     // no song to write (none valid with ValidOnly): no file is written
    ReadStopped,     // the reading failed or was cancelled: nothing written
    WriteFailed,     // the file is as it was before
    WriteCancelled,  // cancelled in the generation window
};

// Called with true when the work starts and false when it ends (the dialog
// then keeps its controls from a second press), and around the sort (busy
// cursor). Either may be empty.
struct TExportHooks {
    std::function<void(bool)> Working;
    std::function<void(bool)> Busy;
};

// Reads the input with load (every tag field the files have when a version
// 2.0 catalogue is written, else the fields the sort style uses), applies a non-blank volume label to every
// record, sorts when asked and the style is not empty (with the sorting
// window), and writes the file while the generation window, captioned
// "Exporting...", shows the progress.
TExportResult RunExport(const TExportOptions& options, const TInputLoader& load, TProgressFactory& progress,
                        const TExportHooks& hooks = {});

// The dialog's "&Export": stores the options in settings, asks the questions
// (ReturnBeforeExport) and runs the export. A failed write is reported with
// an error naming the file, entries without a song to write with
// NothingToExportText. True when the file was written and the dialog closes;
// false keeps the dialog open with its values.
bool ExportFromDialog(const TExportOptions& options, TAppSettings& settings, const TInputLoader& load,
                      TProgressFactory& progress, const TExportHooks& hooks = {});

// LoadInputList: reads the selected entries of the main window's input list
// into an audio list, asking the user about entries that cannot be read.
#pragma once

#include "sonotool/Messages.h"

#include <string>
#include <string_view>
#include <vector>

class TMPEGAudioList;
class TMainWindowState;
class TReadProgress;

// One entry of the input list: an audio file, playlist or catalogue, and
// whether it is selected.
struct TInputEntry {
    std::string Text;
    bool Selected = false;
};

// Shown (with the entry behind it) for a damaged catalogue, and for an entry
// that cannot be read unless errors are ignored.
inline constexpr std::string_view DamagedFileText = "Error reading file format. File possibly damaged.\r\n";
inline constexpr std::string_view EntryErrorText = FileOpenErrorText;

// Loads every selected entry, in list order, with LoadFromFile, while the
// reading window is shown. An entry that fails with -1 is asked about
// (Cancel, Retry, Ignore) unless ignoreErrors is set; a damaged catalogue is
// reported. The questions of one load offer Ignore All, which skips every
// later failure of the load unasked. Loading stops with an empty list and
// false when the first selected entry is a damaged catalogue, when an entry
// is cancelled, or when the user answers Cancel; otherwise true.
bool LoadInputList(const std::vector<TInputEntry>& entries, TMPEGAudioList& list, bool ignoreErrors,
                   TReadProgress& reading);
// The same for the input list of a main window.
bool LoadInputList(const TMainWindowState& window, TMPEGAudioList& list, bool ignoreErrors,
                   TReadProgress& reading);

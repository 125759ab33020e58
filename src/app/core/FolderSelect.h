// The logic of the insert-files-from-folder dialog: its options, the enabled
// states of its controls, the check of the folder and the scan that adds the
// files of a folder tree to the input list.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TAppSettings;

// Receives the full name of each file found (the main window's AddInputFile).
using TAddFileCallback = std::function<void(const std::string& fileName)>;

// "Folder \"<folder>\" does not exist.\r\nSelect existing folder."
std::string MissingFolderText(const std::string& folder);

class TFolderSelection {
public:
    // The dialog's values; the options start as settings holds them.
    explicit TFolderSelection(const TAppSettings& settings);

    std::string Folder;
    bool InsertSubfolders;
    bool SelectedTypes;  // false: every file
    // The type boxes: MPEG audio, playlists, data files, other audio.
    bool MPEGAudio;
    bool WinAmp;
    bool PLS;
    bool MPEGData;
    bool OtherAudio;
    // The type box of a kind the dialog offers (FolderChoices); null for another kind.
    const bool* Chosen(int kind) const;

    // The enabled states as last computed. The dialog computes them when it
    // becomes active, on clicks of the mode and type boxes and after
    // browsing, not while the folder is typed.
    bool TypeBoxesEnabled = true;
    bool InsertEnabled = false;
    void UpdateEnabledStates();

    // The patterns Insert scans: those of the checked type boxes' kinds in
    // the order of the boxes, or only "*.*" for every file.
    std::vector<std::string_view> Patterns() const;

    // Whether Folder names an existing folder; if not, shows the error
    // (MissingFolderText, OK) and returns false.
    bool CheckFolder() const;

    // Insert after a successful CheckFolder: LastInputPath := Folder, one scan
    // per pattern handing every file to addFile (the window repaints after
    // each), then the six options go back into settings.
    void Insert(TAppSettings& settings, const TAddFileCallback& addFile) const;
};

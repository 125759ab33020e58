/*
 * Holds the choices of the insert-from-folder dialog and turns them into folder scans. The choices
 * are copied from the settings on construction and go back only at the end of Insert, so leaving
 * the dialog without inserting changes no setting.
 */
#include "app/core/FolderSelect.h"

#include "app/core/AppSettings.h"
#include "app/core/Dirscan.h"
#include "sonotool/Messages.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/lists/FileKinds.h"
#include "text/TextHelpers.h"

#include <filesystem>

std::string MissingFolderText(const std::string& folder)
{
    return "Folder \"" + folder + "\" does not exist." + "\r\n" + "Select existing folder.";
}

TFolderSelection::TFolderSelection(const TAppSettings& settings)
    : InsertSubfolders(settings.InsertSubfolders), SelectedTypes(settings.InsertSelectedTypes),
      MPEGAudio(settings.SelectedMPEGAudio), WinAmp(settings.SelectedWinAmp), PLS(settings.SelectedPLS),
      MPEGData(settings.SelectedMPEGDataFile), OtherAudio(settings.SelectedOtherAudio)
{
}

void TFolderSelection::UpdateEnabledStates()
{
    TypeBoxesEnabled = SelectedTypes;
    // Without SelectedTypes every file is taken, so the boxes do not matter; with it, at least one
    // must be checked, since Patterns would otherwise be empty and Insert would scan nothing.
    const bool anyType = !SelectedTypes || MPEGAudio || WinAmp || PLS || MPEGData || OtherAudio;
    InsertEnabled = !TrimSpaces(Folder).empty() && anyType;
}

std::vector<std::string_view> TFolderSelection::Patterns() const
{
    if (!SelectedTypes)
        return {AllFilesPattern};
    std::vector<std::string_view> patterns;
    for (const TFileKindInfo* kind : FolderChoices()) {
        const bool* chosen = Chosen(kind->Kind);
        // Null means a kind without a box, false a box left unchecked; neither adds patterns.
        if (chosen && *chosen)
            for (std::string_view pattern : KindPatterns(*kind))
                patterns.push_back(pattern);
    }
    return patterns;
}

const bool* TFolderSelection::Chosen(int kind) const
{
    switch (kind) {
    case FileKindAudio: return &MPEGAudio;
    case FileKindM3U: return &WinAmp;
    case FileKindPLS: return &PLS;
    case FileKindCatalogue: return &MPEGData;
    case FileKindOtherAudio: return &OtherAudio;
    default: return nullptr;
    }
}

bool TFolderSelection::CheckFolder() const
{
    std::error_code ec;
    // An empty name or a failed check also gives false here, without an exception, and leads to
    // the message.
    if (std::filesystem::is_directory(Folder, ec))
        return true;
    ShowMessage(TMsgKind::Error, TMsgButtons::OK, MissingFolderText(Folder));
    return false;
}

void TFolderSelection::Insert(TAppSettings& settings, const TAddFileCallback& addFile) const
{
    settings.LastInputPath = Folder;
    // Entries of the input list are absolute, so a folder typed relative to
    // the current directory still names the same files at the next start.
    const std::string start = AbsoluteFileName(Folder);
    // Files arrive grouped by pattern in the order of Patterns, each scan sorted by itself.
    for (std::string_view pattern : Patterns()) {
        ScanFolder(start, pattern, InsertSubfolders, [&](const std::string& folder, const TDirEntry& entry) {
            if (addFile)
                addFile(folder + entry.Name);
            ProcessMessages();
            // The scan is never stopped from here.
            return true;
        });
    }
    settings.InsertSubfolders = InsertSubfolders;
    settings.InsertSelectedTypes = SelectedTypes;
    settings.SelectedMPEGAudio = MPEGAudio;
    settings.SelectedWinAmp = WinAmp;
    settings.SelectedPLS = PLS;
    settings.SelectedMPEGDataFile = MPEGData;
    settings.SelectedOtherAudio = OtherAudio;
}

// TAppSettings: every program-wide option that is not part of a template or
// a user macro, with how it is read from the settings file at start
// (LoadSettings) and written back at exit (SaveSettings).
#pragma once

#include "sonotool/audio/ReadOptions.h"
#include "app/core/InputList.h"
#include "app/core/Version.h"
#include "text/IniFile.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TTemplateListModel;

inline constexpr std::string_view ProductName = "Tracklore";
inline constexpr std::string_view DefaultSettingsFileName = "Tracklor.ini";
inline constexpr std::string_view SemaphoreName = "SemaphoreName";

// Lower limits of the main window and its template side.
inline constexpr int MinMainWidth = 636;
inline constexpr int MinMainHeight = 370;
inline constexpr int MinSeparation = 186;

inline constexpr std::string_view DefaultExportSortDataStyle = "%Artist%%Title%";
// The default text viewer: the desktop's default handler.
inline constexpr std::string_view DefaultTextViewer = "xdg-open";
// The ID3v1 encoding a new settings file starts with.
inline constexpr const char* FirstStartID3v1Encoding = "Windows-1252";

// Every persisted field is stored under its own name, except PadCharacters
// ("ItemPadCharacters") and the read options. The initial values are the
// defaults that do not depend on the screen or on other values.
struct TAppSettings {
    // "Window"
    int MainWidth = MinMainWidth;
    int MainHeight = MinMainHeight;
    int MainLeft = 0;
    int MainTop = 0;
    int Separation = MinSeparation;
    int TemplateEditorLeft = 0;
    int TemplateEditorTop = 0;
    int TemplateEditorPage = 0;
    int StyleEditorHeight = 226;
    int StyleEditorWidth = 634;
    int StyleEditorLeft = 0;
    int StyleEditorTop = 0;
    std::string LastInputPath;
    std::string LastOutputFile;
    int LastFileType = 0;
    bool ShowOutputFile = true;
    bool IgnoreErrors = false;
    bool ShowHints = true;
    bool RememberInputList = true;

    // "Items"
    int ItemListLeft = 0;
    int ItemListTop = 0;
    int LastItem = 0;
    int ItemCathegory = 0;
    int ItemType = 0;
    int ItemAlignment = 0;
    std::string ItemLength = "0";
    std::string PadCharacters;
    int ItemPadChar = 0;
    int ItemCapitalization = 0;

    // "Export"
    std::string ExportFile;
    int ExportType = 0;  // 0 data catalogue, 1 M3U list, 2 PLS list
    bool ExportAppend = false;
    bool ExportRelativePath = true;
    bool ExportValid = false;
    bool ExportSortData = true;
    std::string ExportSortDataStyle = std::string(DefaultExportSortDataStyle);
    bool ExportSortDescending = false;
    std::string ExportCatalogueTitle;
    // A catalogue is written in version 1.2, which older programs read,
    // instead of 2.0 (missing in settings files written before: 2.0).
    bool ExportCatalogueCompatible = false;

    // "FolderSelection"
    bool InsertSubfolders = true;
    bool InsertSelectedTypes = true;
    bool SelectedMPEGAudio = true;
    bool SelectedWinAmp = false;
    bool SelectedPLS = false;
    bool SelectedMPEGDataFile = false;
    bool SelectedOtherAudio = true;

    // "OSIF": the overrides of the system's formatting conventions.
    std::string DecimalSeparator = ".";
    bool DecimalSeparatorOverride = true;
    std::string ThousandSeparator = ",";
    bool ThousandSeparatorOverride = true;
    std::string ShortDateFormat = "dd.mm.yyyy";
    bool ShortDateFormatOverride = true;
    std::string LongTimeFormat = "HH:nn:ss";
    bool LongTimeFormatOverride = true;
    std::string TimeSeparator = ":";
    bool TimeSeparatorOverride = true;
    std::string TimeAMString = "AM";
    bool TimeAMStringOverride = true;
    std::string TimePMString = "PM";
    bool TimePMStringOverride = true;

    // "Misc"
    std::string TextViewer = std::string(DefaultTextViewer);
    // How files are read: "UnknownArtistSubstitution",
    // "UnknownTitleSubstitution", "TagSource" and "ID3v1Encoding". A new
    // settings file reads both tags (ID3v2First) and ID3v1 texts as
    // FirstStartID3v1Encoding; one without a key keeps its default.
    TReadOptions ReadOptions;

    // Run-time values, not stored.
    std::string ProgramFolder;     // with its trailing '/'
    std::string SettingsFileName;  // the settings file in use
    bool BatchGenerate = false;    // "/E" was given
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // The system's formatting conventions as they were at start.
    std::string SystemDecimalSeparator = ".";
    std::string SystemThousandSeparator = ",";
    std::string SystemShortDateFormat;
    std::string SystemLongTimeFormat;
    std::string SystemTimeSeparator = ":";
    std::string SystemTimeAMString;
    std::string SystemTimePMString;

    bool operator==(const TAppSettings&) const = default;
};

// Reads the sections "Window", "Items", "Export", "FolderSelection", "OSIF"
// and "Misc" into settings, in the start-up order (later defaults use the
// values read before them), with screenWidth x screenHeight as the screen:
// - the main window's left and top default to centring the size as read,
//   then its width and height are raised to 636 x 370; the separation is
//   raised to 186; the style editor's top defaults to below the main window;
// - the export sort style is trimmed of blanks at both ends;
// - the system conventions are recorded from SystemFormatConventions(), the
//   overrides read and put into force (ApplyFormatOverrides);
// - LastOutputFile is cleared when its folder does not exist (no folder
//   counts as missing), LastInputPath when it names no existing folder.
// The run-time fields other than the screen and the system values are
// left as they are. A missing key gives its default.
void LoadSettings(const TBINIFile& ini, TAppSettings& settings, int screenWidth, int screenHeight);

// Writes the options and the input list into the accessor's memory, in the
// shutdown order. The main window's left, top, width and height are written
// only when mainWindowNormal (neither minimised nor maximised), otherwise
// their stored values stay. The "Input Files" section is rewritten whether
// RememberInputList is on or not. Texts are quoted where needed to read back
// unchanged.
void WriteSettings(TBINIFile& ini, const TAppSettings& settings, const std::vector<TInputEntry>& inputs,
                   bool mainWindowNormal);

// The question after the settings write warning at exit.
inline constexpr std::string_view ExitWriteQuestion =
    "Retry, save the settings to another file, or quit without saving them?";

// The shutdown's writing block: WriteSettings, every template section, the
// template row selection, then one rewrite of the file. A refused write shows
// the warning IniWriteErrorMessage (the file and the system's reason). With
// no chooseOtherFile it is shown once with OK. With chooseOtherFile it asks
// ExitWriteQuestion with Retry, Save As and Discard until the settings are
// written or the user discards them: Retry writes again, Save As writes to
// the name chooseOtherFile gives (an empty name asks again). Returns whether
// the settings were written; a refused file keeps everything it held.
bool SaveSettings(TBINIFile& ini, const TAppSettings& settings, const std::vector<TInputEntry>& inputs,
                  TTemplateListModel& templates, bool mainWindowNormal,
                  const std::function<std::string()>& chooseOtherFile = {});

// Puts the formatting overrides into force: each of the seven conventions of
// FormatConventions gets the override value when its flag is on, the system
// value recorded at start when it is off.
void ApplyFormatOverrides(const TAppSettings& settings);

// The input list as the last exit stored it: entries "File0", "File1", ... of
// "Input Files" up to the first empty one, however many, each selected when
// its "File" n "Selected" is true. Entries are taken as they stand, also when
// the file no longer exists. The start-up restores it only when
// RememberInputList is on.
std::vector<TInputEntry> ReadInputList(const TBINIFile& ini);
// Erases "Input Files" and writes every entry, with "File" n "Selected" for
// the selected ones (memory only).
void WriteInputList(TBINIFile& ini, const std::vector<TInputEntry>& inputs);

#include "app/core/AppSettings.h"

#include "sonotool/Messages.h"
#include "templates/ReadyTemplates.h"
#include "templates/TemplateListModel.h"
#include "text/Formatting.h"
#include "text/TextHelpers.h"
#include "text/Utf8.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <variant>

namespace {

constexpr const char* Window = "Window";
constexpr const char* Items = "Items";
constexpr const char* Export = "Export";
constexpr const char* FolderSelection = "FolderSelection";
constexpr const char* OSIF = "OSIF";
constexpr const char* Misc = "Misc";
constexpr const char* InputFiles = "Input Files";

// The member that holds a stored option; its type says how it is stored.
using TSettingField = std::variant<int*, bool*, char*, std::string*, TTagSource*>;

enum class TStore {
    Plain,     // read with the member's initialiser as default, written as it stands
    ByRule,    // written as it stands; its default depends on the screen or on other values
    Geometry,  // like ByRule, and written only while the main window is neither minimised nor maximised
    LongText,  // a long value in numbered pieces, trimmed of blanks when read
    Character, // one character (FirstCharacter of the value); an empty key gives the default
};

struct TSettingRow {
    const char* Section;
    const char* Key;
    TSettingField (*Field)(TAppSettings&);
    TStore Store = TStore::Plain;
};

// The member at the end of a path of members: FieldOf<&TAppSettings::ReadOptions, &TReadOptions::TagSource>.
template <auto... Path>
TSettingField FieldOf(TAppSettings& settings)
{
    return &(settings .* ... .* Path);
}

using S = TAppSettings;

// Every stored option, in the order the shutdown writes them. A key of the
// file that has no row here is read or written by a rule below.
constexpr TSettingRow SettingRows[] = {
    {Window, "MainLeft", FieldOf<&S::MainLeft>, TStore::Geometry},
    {Window, "MainTop", FieldOf<&S::MainTop>, TStore::Geometry},
    {Window, "MainWidth", FieldOf<&S::MainWidth>, TStore::Geometry},
    {Window, "MainHeight", FieldOf<&S::MainHeight>, TStore::Geometry},
    {Window, "Separation", FieldOf<&S::Separation>, TStore::ByRule},
    {Window, "LastInputPath", FieldOf<&S::LastInputPath>},
    {Window, "LastFileType", FieldOf<&S::LastFileType>},
    {Window, "LastOutputFile", FieldOf<&S::LastOutputFile>},
    {Window, "ShowOutputFile", FieldOf<&S::ShowOutputFile>},
    {Window, "IgnoreErrors", FieldOf<&S::IgnoreErrors>},
    {Window, "ShowHints", FieldOf<&S::ShowHints>},
    {Window, "RememberInputList", FieldOf<&S::RememberInputList>},
    {Window, "TemplateEditorLeft", FieldOf<&S::TemplateEditorLeft>, TStore::ByRule},
    {Window, "TemplateEditorTop", FieldOf<&S::TemplateEditorTop>, TStore::ByRule},
    {Window, "TemplateEditorPage", FieldOf<&S::TemplateEditorPage>},
    {Window, "StyleEditorLeft", FieldOf<&S::StyleEditorLeft>, TStore::ByRule},
    {Window, "StyleEditorTop", FieldOf<&S::StyleEditorTop>, TStore::ByRule},
    {Window, "StyleEditorHeight", FieldOf<&S::StyleEditorHeight>},
    {Window, "StyleEditorWidth", FieldOf<&S::StyleEditorWidth>},

    {Items, "ItemListLeft", FieldOf<&S::ItemListLeft>},
    {Items, "ItemListTop", FieldOf<&S::ItemListTop>},
    {Items, "LastItem", FieldOf<&S::LastItem>},
    {Items, "ItemCathegory", FieldOf<&S::ItemCathegory>},
    {Items, "ItemType", FieldOf<&S::ItemType>},
    {Items, "ItemAlignment", FieldOf<&S::ItemAlignment>},
    {Items, "ItemLength", FieldOf<&S::ItemLength>},
    {Items, "ItemPadCharacters", FieldOf<&S::PadCharacters>},
    {Items, "ItemPadChar", FieldOf<&S::ItemPadChar>},
    {Items, "ItemCapitalization", FieldOf<&S::ItemCapitalization>},

    {Export, "ExportFile", FieldOf<&S::ExportFile>},
    {Export, "ExportType", FieldOf<&S::ExportType>},
    {Export, "ExportAppend", FieldOf<&S::ExportAppend>},
    {Export, "ExportRelativePath", FieldOf<&S::ExportRelativePath>},
    {Export, "ExportValid", FieldOf<&S::ExportValid>},
    {Export, "ExportSortData", FieldOf<&S::ExportSortData>},
    {Export, "ExportSortDataStyle", FieldOf<&S::ExportSortDataStyle>, TStore::LongText},
    {Export, "ExportSortDescending", FieldOf<&S::ExportSortDescending>},
    {Export, "ExportCatalogueTitle", FieldOf<&S::ExportCatalogueTitle>},
    {Export, "ExportCatalogueCompatible", FieldOf<&S::ExportCatalogueCompatible>},

    {FolderSelection, "InsertSubfolders", FieldOf<&S::InsertSubfolders>},
    {FolderSelection, "InsertSelectedTypes", FieldOf<&S::InsertSelectedTypes>},
    {FolderSelection, "SelectedMPEGAudio", FieldOf<&S::SelectedMPEGAudio>},
    {FolderSelection, "SelectedWinAmp", FieldOf<&S::SelectedWinAmp>},
    {FolderSelection, "SelectedPLS", FieldOf<&S::SelectedPLS>},
    {FolderSelection, "SelectedMPEGDataFile", FieldOf<&S::SelectedMPEGDataFile>},
    {FolderSelection, "SelectedOtherAudio", FieldOf<&S::SelectedOtherAudio>},

    {OSIF, "DecimalSeparator", FieldOf<&S::DecimalSeparator>, TStore::Character},
    {OSIF, "DecimalSeparatorOverride", FieldOf<&S::DecimalSeparatorOverride>},
    {OSIF, "ThousandSeparator", FieldOf<&S::ThousandSeparator>, TStore::Character},
    {OSIF, "ThousandSeparatorOverride", FieldOf<&S::ThousandSeparatorOverride>},
    {OSIF, "ShortDateFormat", FieldOf<&S::ShortDateFormat>},
    {OSIF, "ShortDateFormatOverride", FieldOf<&S::ShortDateFormatOverride>},
    {OSIF, "LongTimeFormat", FieldOf<&S::LongTimeFormat>},
    {OSIF, "LongTimeFormatOverride", FieldOf<&S::LongTimeFormatOverride>},
    {OSIF, "TimeSeparator", FieldOf<&S::TimeSeparator>, TStore::Character},
    {OSIF, "TimeSeparatorOverride", FieldOf<&S::TimeSeparatorOverride>},
    {OSIF, "TimeAMString", FieldOf<&S::TimeAMString>},
    {OSIF, "TimeAMStringOverride", FieldOf<&S::TimeAMStringOverride>},
    {OSIF, "TimePMString", FieldOf<&S::TimePMString>},
    {OSIF, "TimePMStringOverride", FieldOf<&S::TimePMStringOverride>},

    {Misc, "UnknownArtistSubstitution", FieldOf<&S::ReadOptions, &TReadOptions::DefaultArtist>},
    {Misc, "UnknownTitleSubstitution", FieldOf<&S::ReadOptions, &TReadOptions::DefaultTitle>},
    {Misc, "TextViewer", FieldOf<&S::TextViewer>},
    {Misc, "TagSource", FieldOf<&S::ReadOptions, &TReadOptions::TagSource>, TStore::ByRule},
    {Misc, "ID3v1Encoding", FieldOf<&S::ReadOptions, &TReadOptions::ID3v1Encoding>, TStore::ByRule},
};

// The member a row names, in settings that are only read.
TSettingField FieldIn(const TSettingRow& row, const TAppSettings& settings)
{
    return row.Field(const_cast<TAppSettings&>(settings));
}

// Reads one option; a missing key gives the member's initial value.
void ReadRow(const TBINIFile& ini, const TSettingRow& row, TAppSettings& s, const TAppSettings& defaults)
{
    std::visit(
        [&](auto* member) {
            using T = std::remove_pointer_t<decltype(member)>;
            const T fallback = *std::get<T*>(FieldIn(row, defaults));
            if constexpr (std::is_same_v<T, int>)
                *member = ini.ReadInteger(row.Section, row.Key, fallback);
            else if constexpr (std::is_same_v<T, bool>)
                *member = ini.ReadBool(row.Section, row.Key, fallback);
            else if constexpr (std::is_same_v<T, char>)
                *member = ini.ReadChar(row.Section, row.Key, fallback);  // an empty key has no first character
            else if constexpr (std::is_same_v<T, TTagSource>)
                *member = TagSourceOf(ini.ReadInteger(row.Section, row.Key, static_cast<int>(fallback)));
            else if (row.Store == TStore::LongText)
                *member = TrimSpaces(ini.ReadLongString(row.Section, row.Key, fallback));
            else if (row.Store == TStore::Character) {
                const std::string value = ini.ReadString(row.Section, row.Key, "");
                *member = value.empty() ? fallback : std::string(FirstCharacter(value));
            }
            else
                *member = ini.ReadString(row.Section, row.Key, fallback);
        },
        row.Field(s));
}

// Texts and characters go through IniQuotedValue, so that a pad text of
// blanks or a blank thousands separator survives the reading rules.
void WriteRow(TBINIFile& ini, const TSettingRow& row, const TAppSettings& settings)
{
    std::visit(
        [&](auto* member) {
            using T = std::remove_pointer_t<decltype(member)>;
            if constexpr (std::is_same_v<T, int>)
                ini.WriteInteger(row.Section, row.Key, *member);
            else if constexpr (std::is_same_v<T, bool>)
                ini.WriteBool(row.Section, row.Key, *member);
            else if constexpr (std::is_same_v<T, char>)
                ini.WriteString(row.Section, row.Key, IniQuotedValue(std::string(1, *member)));
            else if constexpr (std::is_same_v<T, TTagSource>)
                ini.WriteInteger(row.Section, row.Key, static_cast<int>(*member));
            else if (row.Store == TStore::LongText)
                ini.WriteLongString(row.Section, row.Key, *member + " ");  // the blank keeps an empty text empty
            else
                ini.WriteString(row.Section, row.Key, IniQuotedValue(*member));
        },
        FieldIn(row, settings));
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Sums of stored values are taken in 64 bits and clamped, so a damaged file
// with extreme numbers cannot overflow.
int Clamped(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Centres size on a screen of the given extent, rounding toward zero.
int Centred(int screen, int size)
{
    return Clamped((static_cast<long long>(screen) - size) / 2);
}

// The options whose defaults depend on the screen or on values read before them.
void ReadByRules(const TBINIFile& ini, TAppSettings& s, int screenWidth, int screenHeight)
{
    // The main window: a fresh start takes two thirds of the screen, so that
    // full file names show; its default position centres the size as stored,
    // before the size limits raise it.
    s.MainWidth = ini.ReadInteger(Window, "MainWidth", std::max(MinMainWidth, screenWidth / 3 * 2));
    s.MainHeight = ini.ReadInteger(Window, "MainHeight", std::max(MinMainHeight, screenHeight / 3 * 2));
    s.MainLeft = ini.ReadInteger(Window, "MainLeft", Centred(screenWidth, s.MainWidth));
    s.MainTop = ini.ReadInteger(Window, "MainTop", Centred(screenHeight, s.MainHeight));
    s.MainWidth = std::max(s.MainWidth, MinMainWidth);
    s.MainHeight = std::max(s.MainHeight, MinMainHeight);
    s.Separation = std::max(ini.ReadInteger(Window, "Separation", 0), MinSeparation);

    s.TemplateEditorLeft = ini.ReadInteger(Window, "TemplateEditorLeft", Centred(screenWidth, 639));
    s.TemplateEditorTop = ini.ReadInteger(Window, "TemplateEditorTop", Centred(screenHeight, 453));
    s.StyleEditorLeft = ini.ReadInteger(Window, "StyleEditorLeft", Centred(screenWidth, s.StyleEditorWidth));
    s.StyleEditorTop = ini.ReadInteger(
        Window, "StyleEditorTop",
        Clamped(static_cast<long long>(s.MainTop) + s.MainHeight - s.StyleEditorHeight - 10));

    // A new settings file reads both tags; one without the key keeps the
    // default, ID3v1 alone, so that its documents stay as they were.
    // Likewise a new settings file reads ID3v1 texts as Windows-1252, the
    // encoding most writers of old tags used; one without the key keeps
    // their bytes as stored.
    const bool firstStart = IsFirstStart(ini.FileName());
    const TTagSource firstChoice = firstStart ? TTagSource::ID3v2First : TReadOptions{}.TagSource;
    s.ReadOptions.TagSource = TagSourceOf(ini.ReadInteger(Misc, "TagSource", static_cast<int>(firstChoice)));
    s.ReadOptions.ID3v1Encoding =
        ini.ReadString(Misc, "ID3v1Encoding", firstStart ? FirstStartID3v1Encoding : TReadOptions{}.ID3v1Encoding);
}

} // namespace

void LoadSettings(const TBINIFile& ini, TAppSettings& s, int screenWidth, int screenHeight)
{
    s.ScreenWidth = screenWidth;
    s.ScreenHeight = screenHeight;

    const TAppSettings defaults;
    for (const TSettingRow& row : SettingRows)
        if (row.Store == TStore::Plain || row.Store == TStore::LongText || row.Store == TStore::Character)
            ReadRow(ini, row, s, defaults);
    ReadByRules(ini, s, screenWidth, screenHeight);

    const TFormatConventions& system = SystemFormatConventions();
    s.SystemDecimalSeparator = system.DecimalSeparator;
    s.SystemThousandSeparator = system.ThousandSeparator;
    s.SystemShortDateFormat = system.ShortDateFormat;
    s.SystemLongTimeFormat = system.LongTimeFormat;
    s.SystemTimeSeparator = system.TimeSeparator;
    s.SystemTimeAMString = system.TimeAMString;
    s.SystemTimePMString = system.TimePMString;
    ApplyFormatOverrides(s);

    if (!IsFolder(std::string(FolderPartAnySeparator(s.LastOutputFile))))
        s.LastOutputFile.clear();
    if (!IsFolder(s.LastInputPath))
        s.LastInputPath.clear();
}

void WriteSettings(TBINIFile& ini, const TAppSettings& s, const std::vector<TInputEntry>& inputs,
                   bool mainWindowNormal)
{
    // The input list's section follows the window's.
    const auto write = [&](bool windowSection) {
        for (const TSettingRow& row : SettingRows) {
            if ((row.Section == Window) != windowSection)
                continue;
            if (row.Store == TStore::Geometry && !mainWindowNormal)
                continue;
            WriteRow(ini, row, s);
        }
    };
    write(true);
    WriteInputList(ini, inputs);
    write(false);
}
bool SaveSettings(TBINIFile& ini, const TAppSettings& settings, const std::vector<TInputEntry>& inputs,
                  TTemplateListModel& templates, bool mainWindowNormal,
                  const std::function<std::string()>& chooseOtherFile)
{
    WriteSettings(ini, settings, inputs, mainWindowNormal);
    templates.WriteTemplates();
    templates.SaveTemplateSelection();
    if (!chooseOtherFile)
        return UpdateIniFileOrWarn(ini);
    while (!ini.UpdateFile()) {
        const TMsgAnswer answer = ShowMessage(TMsgKind::Warning, TMsgButtons::RetrySaveAsDiscard,
                                              IniWriteErrorMessage(ini) + "\r\n\r\n" + std::string(ExitWriteQuestion));
        if (answer == TMsgAnswer::SaveAs) {
            const std::string other = chooseOtherFile();
            if (!other.empty())
                ini.Rebind(other);
        } else if (answer != TMsgAnswer::Retry) {
            return false;
        }
    }
    return true;
}

void ApplyFormatOverrides(const TAppSettings& s)
{
    TFormatConventions& c = FormatConventions;
    c.DecimalSeparator = s.DecimalSeparatorOverride ? s.DecimalSeparator : s.SystemDecimalSeparator;
    c.ThousandSeparator = s.ThousandSeparatorOverride ? s.ThousandSeparator : s.SystemThousandSeparator;
    c.ShortDateFormat = s.ShortDateFormatOverride ? s.ShortDateFormat : s.SystemShortDateFormat;
    c.LongTimeFormat = s.LongTimeFormatOverride ? s.LongTimeFormat : s.SystemLongTimeFormat;
    c.TimeSeparator = s.TimeSeparatorOverride ? s.TimeSeparator : s.SystemTimeSeparator;
    c.TimeAMString = s.TimeAMStringOverride ? s.TimeAMString : s.SystemTimeAMString;
    c.TimePMString = s.TimePMStringOverride ? s.TimePMString : s.SystemTimePMString;
}

std::vector<TInputEntry> ReadInputList(const TBINIFile& ini)
{
    std::vector<TInputEntry> entries;
    for (int n = 0;; ++n) {
        std::string key = "File" + std::to_string(n);
        TInputEntry entry;
        entry.Text = ini.ReadString(InputFiles, key, "");
        if (entry.Text.empty())
            break;
        entry.Selected = ini.ReadBool(InputFiles, key + "Selected", false);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void WriteInputList(TBINIFile& ini, const std::vector<TInputEntry>& inputs)
{
    ini.ClearSection(InputFiles);
    for (std::size_t n = 0; n < inputs.size(); ++n) {
        std::string key = "File" + std::to_string(n);
        ini.WriteString(InputFiles, key, IniQuotedValue(inputs[n].Text));
        if (inputs[n].Selected)
            ini.WriteBool(InputFiles, key + "Selected", true);
    }
}

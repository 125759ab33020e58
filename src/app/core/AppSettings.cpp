#include "app/core/AppSettings.h"

#include "templates/ReadyTemplates.h"
#include "templates/TemplateListModel.h"
#include "text/Formatting.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace {

constexpr const char* Window = "Window";
constexpr const char* Items = "Items";
constexpr const char* Export = "Export";
constexpr const char* FolderSelection = "FolderSelection";
constexpr const char* OSIF = "OSIF";
constexpr const char* Misc = "Misc";
constexpr const char* InputFiles = "Input Files";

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

// Texts and characters go through IniQuotedValue, so that a pad text of
// blanks or a blank thousands separator survives the reading rules.
void WriteText(TBINIFile& ini, const char* section, const char* key, const std::string& value)
{
    ini.WriteString(section, key, IniQuotedValue(value));
}

void WriteCharacter(TBINIFile& ini, const char* section, const char* key, char value)
{
    ini.WriteString(section, key, IniQuotedValue(std::string(1, value)));
}

} // namespace

TTagSource TagSourceOf(int value)
{
    return value == 1 || value == 2 ? static_cast<TTagSource>(value) : TTagSource::ID3v1Only;
}

void LoadSettings(const TBINIFile& ini, TAppSettings& s, int screenWidth, int screenHeight)
{
    s.ScreenWidth = screenWidth;
    s.ScreenHeight = screenHeight;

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
    s.TemplateEditorPage = ini.ReadInteger(Window, "TemplateEditorPage", 0);
    s.StyleEditorHeight = ini.ReadInteger(Window, "StyleEditorHeight", 226);
    s.StyleEditorWidth = ini.ReadInteger(Window, "StyleEditorWidth", 634);
    s.StyleEditorLeft = ini.ReadInteger(Window, "StyleEditorLeft", Centred(screenWidth, s.StyleEditorWidth));
    s.StyleEditorTop = ini.ReadInteger(
        Window, "StyleEditorTop",
        Clamped(static_cast<long long>(s.MainTop) + s.MainHeight - s.StyleEditorHeight - 10));

    s.ItemListLeft = ini.ReadInteger(Items, "ItemListLeft", 0);
    s.ItemListTop = ini.ReadInteger(Items, "ItemListTop", 0);
    s.LastItem = ini.ReadInteger(Items, "LastItem", 0);
    s.ItemCathegory = ini.ReadInteger(Items, "ItemCathegory", 0);
    s.ItemType = ini.ReadInteger(Items, "ItemType", 0);
    s.ItemAlignment = ini.ReadInteger(Items, "ItemAlignment", 0);
    s.ItemLength = ini.ReadString(Items, "ItemLength", "0");
    s.PadCharacters = ini.ReadString(Items, "ItemPadCharacters", "");
    s.ItemPadChar = ini.ReadInteger(Items, "ItemPadChar", 0);
    s.ItemCapitalization = ini.ReadInteger(Items, "ItemCapitalization", 0);

    s.LastInputPath = ini.ReadString(Window, "LastInputPath", "");
    s.LastOutputFile = ini.ReadString(Window, "LastOutputFile", "");
    s.LastFileType = ini.ReadInteger(Window, "LastFileType", 0);

    s.ExportFile = ini.ReadString(Export, "ExportFile", "");
    s.ExportType = ini.ReadInteger(Export, "ExportType", 0);
    s.ExportAppend = ini.ReadBool(Export, "ExportAppend", false);
    s.ExportRelativePath = ini.ReadBool(Export, "ExportRelativePath", true);
    s.ExportValid = ini.ReadBool(Export, "ExportValid", false);
    s.ExportSortData = ini.ReadBool(Export, "ExportSortData", true);
    s.ExportSortDataStyle = TrimSpaces(ini.ReadLongString(Export, "ExportSortDataStyle", DefaultExportSortDataStyle));
    s.ExportSortDescending = ini.ReadBool(Export, "ExportSortDescending", false);
    s.ExportCatalogueTitle = ini.ReadString(Export, "ExportCatalogueTitle", "");

    s.InsertSubfolders = ini.ReadBool(FolderSelection, "InsertSubfolders", true);
    s.InsertSelectedTypes = ini.ReadBool(FolderSelection, "InsertSelectedTypes", true);
    s.SelectedMPEGAudio = ini.ReadBool(FolderSelection, "SelectedMPEGAudio", true);
    s.SelectedWinAmp = ini.ReadBool(FolderSelection, "SelectedWinAmp", false);
    s.SelectedMPEGDataFile = ini.ReadBool(FolderSelection, "SelectedMPEGDataFile", false);

    const TFormatConventions& system = SystemFormatConventions();
    s.SystemDecimalSeparator = system.DecimalSeparator;
    s.SystemThousandSeparator = system.ThousandSeparator;
    s.SystemShortDateFormat = system.ShortDateFormat;
    s.SystemLongTimeFormat = system.LongTimeFormat;
    s.SystemTimeSeparator = system.TimeSeparator;
    s.SystemTimeAMString = system.TimeAMString;
    s.SystemTimePMString = system.TimePMString;
    // An empty character key has no first character: it takes its default.
    s.DecimalSeparator = ini.ReadChar(OSIF, "DecimalSeparator", '.');
    s.DecimalSeparatorOverride = ini.ReadBool(OSIF, "DecimalSeparatorOverride", true);
    s.ThousandSeparator = ini.ReadChar(OSIF, "ThousandSeparator", ',');
    s.ThousandSeparatorOverride = ini.ReadBool(OSIF, "ThousandSeparatorOverride", true);
    s.ShortDateFormat = ini.ReadString(OSIF, "ShortDateFormat", "dd.mm.yyyy");
    s.ShortDateFormatOverride = ini.ReadBool(OSIF, "ShortDateFormatOverride", true);
    s.LongTimeFormat = ini.ReadString(OSIF, "LongTimeFormat", "HH:nn:ss");
    s.LongTimeFormatOverride = ini.ReadBool(OSIF, "LongTimeFormatOverride", true);
    s.TimeSeparator = ini.ReadChar(OSIF, "TimeSeparator", ':');
    s.TimeSeparatorOverride = ini.ReadBool(OSIF, "TimeSeparatorOverride", true);
    s.TimeAMString = ini.ReadString(OSIF, "TimeAMString", "AM");
    s.TimeAMStringOverride = ini.ReadBool(OSIF, "TimeAMStringOverride", true);
    s.TimePMString = ini.ReadString(OSIF, "TimePMString", "PM");
    s.TimePMStringOverride = ini.ReadBool(OSIF, "TimePMStringOverride", true);
    ApplyFormatOverrides(s);

    if (!IsFolder(std::string(FolderPartAnySeparator(s.LastOutputFile))))
        s.LastOutputFile.clear();
    if (!IsFolder(s.LastInputPath))
        s.LastInputPath.clear();

    s.ShowOutputFile = ini.ReadBool(Window, "ShowOutputFile", true);
    s.IgnoreErrors = ini.ReadBool(Window, "IgnoreErrors", false);
    s.ShowHints = ini.ReadBool(Window, "ShowHints", true);
    s.RememberInputList = ini.ReadBool(Window, "RememberInputList", true);

    s.UnknownArtistSubstitution = ini.ReadString(Misc, "UnknownArtistSubstitution", "UNKNOWN ARTIST");
    s.UnknownTitleSubstitution = ini.ReadString(Misc, "UnknownTitleSubstitution", "Unknown Title");
    s.TextViewer = ini.ReadString(Misc, "TextViewer", DefaultTextViewer);
    s.TagSource = TagSourceOf(ini.ReadInteger(Misc, "TagSource", IsFirstStart(ini.FileName()) ? 1 : 0));
}

void WriteSettings(TBINIFile& ini, const TAppSettings& s, const std::vector<TInputEntry>& inputs,
                   bool mainWindowNormal)
{
    if (mainWindowNormal) {
        ini.WriteInteger(Window, "MainLeft", s.MainLeft);
        ini.WriteInteger(Window, "MainTop", s.MainTop);
        ini.WriteInteger(Window, "MainWidth", s.MainWidth);
        ini.WriteInteger(Window, "MainHeight", s.MainHeight);
    }
    ini.WriteInteger(Window, "Separation", s.Separation);
    WriteText(ini, Window, "LastInputPath", s.LastInputPath);

    WriteInputList(ini, inputs);

    ini.WriteInteger(Window, "LastFileType", s.LastFileType);
    WriteText(ini, Window, "LastOutputFile", s.LastOutputFile);
    ini.WriteBool(Window, "ShowOutputFile", s.ShowOutputFile);
    ini.WriteBool(Window, "IgnoreErrors", s.IgnoreErrors);
    ini.WriteBool(Window, "ShowHints", s.ShowHints);
    ini.WriteBool(Window, "RememberInputList", s.RememberInputList);
    ini.WriteInteger(Window, "TemplateEditorLeft", s.TemplateEditorLeft);
    ini.WriteInteger(Window, "TemplateEditorTop", s.TemplateEditorTop);
    ini.WriteInteger(Window, "TemplateEditorPage", s.TemplateEditorPage);
    ini.WriteInteger(Window, "StyleEditorLeft", s.StyleEditorLeft);
    ini.WriteInteger(Window, "StyleEditorTop", s.StyleEditorTop);
    ini.WriteInteger(Window, "StyleEditorHeight", s.StyleEditorHeight);
    ini.WriteInteger(Window, "StyleEditorWidth", s.StyleEditorWidth);

    ini.WriteInteger(Items, "ItemListLeft", s.ItemListLeft);
    ini.WriteInteger(Items, "ItemListTop", s.ItemListTop);
    ini.WriteInteger(Items, "LastItem", s.LastItem);
    ini.WriteInteger(Items, "ItemCathegory", s.ItemCathegory);
    ini.WriteInteger(Items, "ItemType", s.ItemType);
    ini.WriteInteger(Items, "ItemAlignment", s.ItemAlignment);
    WriteText(ini, Items, "ItemLength", s.ItemLength);
    WriteText(ini, Items, "ItemPadCharacters", s.PadCharacters);
    ini.WriteInteger(Items, "ItemPadChar", s.ItemPadChar);
    ini.WriteInteger(Items, "ItemCapitalization", s.ItemCapitalization);

    WriteText(ini, Export, "ExportFile", s.ExportFile);
    ini.WriteInteger(Export, "ExportType", s.ExportType);
    ini.WriteBool(Export, "ExportAppend", s.ExportAppend);
    ini.WriteBool(Export, "ExportRelativePath", s.ExportRelativePath);
    ini.WriteBool(Export, "ExportValid", s.ExportValid);
    ini.WriteBool(Export, "ExportSortData", s.ExportSortData);
    // The blank keeps an empty style empty; reading trims it off again.
    ini.WriteLongString(Export, "ExportSortDataStyle", s.ExportSortDataStyle + " ");
    ini.WriteBool(Export, "ExportSortDescending", s.ExportSortDescending);
    WriteText(ini, Export, "ExportCatalogueTitle", s.ExportCatalogueTitle);

    ini.WriteBool(FolderSelection, "InsertSubfolders", s.InsertSubfolders);
    ini.WriteBool(FolderSelection, "InsertSelectedTypes", s.InsertSelectedTypes);
    ini.WriteBool(FolderSelection, "SelectedMPEGAudio", s.SelectedMPEGAudio);
    ini.WriteBool(FolderSelection, "SelectedWinAmp", s.SelectedWinAmp);
    ini.WriteBool(FolderSelection, "SelectedMPEGDataFile", s.SelectedMPEGDataFile);

    WriteCharacter(ini, OSIF, "DecimalSeparator", s.DecimalSeparator);
    ini.WriteBool(OSIF, "DecimalSeparatorOverride", s.DecimalSeparatorOverride);
    WriteCharacter(ini, OSIF, "ThousandSeparator", s.ThousandSeparator);
    ini.WriteBool(OSIF, "ThousandSeparatorOverride", s.ThousandSeparatorOverride);
    WriteText(ini, OSIF, "ShortDateFormat", s.ShortDateFormat);
    ini.WriteBool(OSIF, "ShortDateFormatOverride", s.ShortDateFormatOverride);
    WriteText(ini, OSIF, "LongTimeFormat", s.LongTimeFormat);
    ini.WriteBool(OSIF, "LongTimeFormatOverride", s.LongTimeFormatOverride);
    WriteCharacter(ini, OSIF, "TimeSeparator", s.TimeSeparator);
    ini.WriteBool(OSIF, "TimeSeparatorOverride", s.TimeSeparatorOverride);
    WriteText(ini, OSIF, "TimeAMString", s.TimeAMString);
    ini.WriteBool(OSIF, "TimeAMStringOverride", s.TimeAMStringOverride);
    WriteText(ini, OSIF, "TimePMString", s.TimePMString);
    ini.WriteBool(OSIF, "TimePMStringOverride", s.TimePMStringOverride);

    WriteText(ini, Misc, "UnknownArtistSubstitution", s.UnknownArtistSubstitution);
    WriteText(ini, Misc, "UnknownTitleSubstitution", s.UnknownTitleSubstitution);
    WriteText(ini, Misc, "TextViewer", s.TextViewer);
    ini.WriteInteger(Misc, "TagSource", static_cast<int>(s.TagSource));
}

bool SaveSettings(TBINIFile& ini, const TAppSettings& settings, const std::vector<TInputEntry>& inputs,
                  TTemplateListModel& templates, bool mainWindowNormal)
{
    WriteSettings(ini, settings, inputs, mainWindowNormal);
    templates.WriteTemplates();
    templates.SaveTemplateSelection();
    return UpdateIniFileOrWarn(ini);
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
    for (int n = 0; n < MaxRestoredInputEntries; ++n) {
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

// The template record, the template store and the template sections of the
// settings file ("Template0", "Template1", ...), which template exchange
// files share.
#pragma once

#include "templates/ListWS.h"
#include "text/IniFile.h"

#include <string>
#include <string_view>
#include <vector>

// One template; the initial values are those of a new template.
struct TemplateRecord {
    std::string Name;
    std::string Extension = ".out";
    bool IncludeHeaderAndFooter = false;
    bool SortData = false;
    std::string SortDataStyle;
    bool SortDescending = false;
    bool GroupData = false;
    std::string GroupDataStyle;
    bool RunProgram = false;
    std::string HeaderFile;
    std::string FooterFile;
    std::string HeaderStyle;
    std::string GroupHeaderStyle;
    std::string BodyStyle;
    std::string GroupFooterStyle;
    std::string FooterStyle;
    std::string ProgramFile;
    std::string ProgramStyle;
    // How item values are escaped where an item gives no escape of its own:
    // one of the ValueEscaping constants below.
    int ValueEscaping = 0;
    // The comment and blank lines that stood above the template's section in
    // the settings file; they are written above its section again wherever
    // the sort puts it.
    std::vector<std::string> LinesAbove;
    // The comment and blank lines inside its section, each above its key:
    // they go with the template into whatever section a save writes it.
    std::vector<TBINIFile::TInsideLine> LinesInside;

    bool operator==(const TemplateRecord&) const = default;
};

using TTemplateStore = TListWS<TemplateRecord>;

// Sections "Template0", "Template1", ... are read; the first section without
// a name ends the list, however many come before it.
inline constexpr std::string_view DefaultGroupDataStyle = "%Artist%";
inline constexpr std::string_view DefaultSortDataStyle = "%Artist%%Title%";
// The template's "Escape values" choices, as stored under "ValueEscaping".
inline constexpr int EscapeNone = 0;
inline constexpr int EscapeHtml = 1;
inline constexpr int EscapeCsvField = 2;
inline constexpr int EscapeJson = 3;

// The warning shown when the settings file cannot be written.
inline constexpr std::string_view IniWriteErrorText = "Error writing INI file. Changes will not be saved.";

// Compares the names with a-z taken as A-Z, byte by byte on unsigned
// values; a name that is a prefix of the other sorts first.
int CompareTemplateNames(const TemplateRecord& a, const TemplateRecord& b);
// Sorts the store by CompareTemplateNames (not stable).
void SortTemplates(TTemplateStore& store);

// "Template" followed by n in decimal.
std::string TemplateSectionName(int n);

// Reads the template of section; false (and record untouched) when its
// "Name" is absent or empty. Missing keys take their defaults; the group
// and sort styles are trimmed of blanks at both ends; a ValueEscaping
// other than the known choices escapes nothing.
bool ReadTemplateSection(const TBINIFile& ini, const std::string& section, TemplateRecord& record);
// Writes the keys of record into section, each under its condition (flags
// only when true, texts and styles only when not empty, ValueEscaping only
// when it escapes; group and sort
// styles always, with one blank appended so that an empty style stays
// empty). Writes no "Selected".
void WriteTemplateSection(TBINIFile& ini, const std::string& section, const TemplateRecord& record);
// Appends the templates of sections Template0 ... to store in section order;
// returns how many.
int ReadTemplateSections(const TBINIFile& ini, TTemplateStore& store);
// Erases the sections Template0, Template1, ... up to the first without a
// name.
void EraseTemplateSections(TBINIFile& ini);
// EraseTemplateSections, then every template of store into "Template" + its
// position. Changes the accessor's memory only.
void WriteTemplateSections(TBINIFile& ini, const TTemplateStore& store);

// IniWriteErrorText followed by the file's name and the reason of the
// refused write (ini.WriteError()) on lines of their own.
std::string IniWriteErrorMessage(const TBINIFile& ini);

// ini.UpdateFile(); when the file system refuses, shows the warning
// IniWriteErrorMessage with an OK button. Returns whether the file was written.
bool UpdateIniFileOrWarn(TBINIFile& ini);

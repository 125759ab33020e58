// User-defined items: sections "UserMacro0", "UserMacro1", ... of the settings
// file, read at start-up into the item registry after the built-in catalogue,
// and rewritten by the user macro editor.
#pragma once

#include "sonotool/macros/MacroDefinitions.h"

#include <string>
#include <vector>

class TBINIFile;

// Category of a user macro whose "Group" is missing or empty.
inline constexpr const char* UserMacroDefaultGroup = "Custom";

// One user macro as its section holds it. Group stays empty when the key is
// missing (the registry files such a macro under UserMacroDefaultGroup);
// Align and Capitalization keep the first character as it stands, so only
// the upper-case option letters have an effect. PadChar (key "PadChar", a
// blank when missing) pads the item's value when the item gives no pad
// character of its own.
struct TUserMacro {
    std::string ShortName;
    std::string LongName;
    std::string Group;
    char Align = 'L';
    int Length = 0;
    char PadChar = ' ';
    char Capitalization = 'N';
    std::string Description;
    std::string Contents;

    bool operator==(const TUserMacro&) const = default;
};

// "UserMacro" followed by n in decimal.
std::string UserMacroSectionName(int n);

// The user macros of sections UserMacro0, UserMacro1, ... in order. Reading
// stops at the first section without a "ShortName" (so a gap in the numbering
// ends it); there is no limit on their number.
std::vector<TUserMacro> ReadUserMacros(const TBINIFile& settings);

// Replaces the user macro sections of settings (in memory) by macros, as
// UserMacro0 ... without gaps; keys are written as ReadUserMacros reads them
// back. The sections read before are erased, and so is the section that
// follows the new ones, so that no section left behind a former gap joins
// the list. Sections further on stay as they are (they are never read).
void WriteUserMacros(TBINIFile& settings, const std::vector<TUserMacro>& macros);

// Appends a composite definition for each macro, in order; returns the
// position of the first one (the registry's count when macros is empty).
int AddUserMacros(const std::vector<TUserMacro>& macros, TMacroDefinitions& definitions = MacroDefinitions);

// ReadUserMacros into the registry. Returns the number of user macros added.
int LoadUserMacros(const TBINIFile& settings, TMacroDefinitions& definitions = MacroDefinitions);

// The editor's OK: the registry's user macros, which are those of settings'
// sections and stand at its end, are replaced by macros; then the sections
// are rewritten and the settings file written (a refused write shows the
// settings write warning; memory keeps the change and the exit writes it
// again). Returns whether the file was written.
bool ApplyUserMacros(TBINIFile& settings, const std::vector<TUserMacro>& macros,
                     TMacroDefinitions& definitions = MacroDefinitions);

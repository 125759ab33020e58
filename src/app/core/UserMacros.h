// User-defined items: read once at start-up from the settings file into the
// item registry, after the built-in catalogue.
#pragma once

#include "sonotool/macros/MacroDefinitions.h"

class TBINIFile;

// Sections "UserMacro0" up to "UserMacro1000" are read.
inline constexpr int MaxUserMacros = 1001;
// Category of a user macro whose "Group" is missing or empty.
inline constexpr const char* UserMacroDefaultGroup = "Custom";

// Appends a composite definition for each section "UserMacro<n>", n = 0, 1, ...,
// in order. Reading stops at the first section without a "ShortName" (so a gap
// in the numbering ends it) and after MaxUserMacros sections. Returns the
// number of user macros added.
int LoadUserMacros(const TBINIFile& settings, TMacroDefinitions& definitions = MacroDefinitions);

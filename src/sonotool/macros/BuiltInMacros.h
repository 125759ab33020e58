// The built-in item catalogue: file-level, system, special, composite and
// list-level items, registered in the order the item picker shows them.
#pragma once

#include "sonotool/macros/MacroDefinitions.h"

#include <string_view>

// What ProgramVersion gives until the program binds its own version text.
inline constexpr std::string_view LibraryVersionText = "Sonotool 1.7.6";
// The category of the file-level items in the item picker.
inline constexpr std::string_view FileItemCategory = "Mpeg audio file";
// Separates artist and title in file names ("Abba - Waterloo.mp3").
inline constexpr char ArtistTitleSeparator = '-';

// Adds every built-in item to the registry (normally the program's
// MacroDefinitions, once at start-up, before anything else is added).
void RegisterBuiltInMacros(TMacroDefinitions& definitions = MacroDefinitions);

// Makes ProgramVersion give versionText, with its length as default length
// (the product name and version once the main window has started).
void BindProgramVersion(std::string_view versionText, TMacroDefinitions& definitions = MacroDefinitions);

// Artist and title read from a file name of the form "Artist - Title.ext";
// both empty when the last component holds no ArtistTitleSeparator.
std::string_view ExtractedArtistOf(std::string_view fileName);
std::string_view ExtractedTitleOf(std::string_view fileName);

// Text helpers shared by every layer. Texts are byte strings (no character-set
// conversion); positions count from 1; case changes touch only a-z and A-Z.
// Widths (alignment, the extension limit) count the code points of a valid
// UTF-8 text and the bytes of any other.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

// blank ! ( ) , . / : ; < > ?  -- the word starts for capitalisation.
inline constexpr std::string_view WordDelimiters = " !(),./:;<>?";

std::string TrimLeftSpaces(std::string_view text);
std::string TrimRightSpaces(std::string_view text);
std::string TrimSpaces(std::string_view text);
// Cuts at the first zero character, then removes trailing blanks and zeros.
std::string TrimRightValue(std::string_view text);
std::string TrimValue(std::string_view text);

std::string AlignLeft(std::string_view text, int width, char pad);
std::string AlignRight(std::string_view text, int width, char pad);
std::string AlignCenter(std::string_view text, int width, char pad);

// Position (from 1) of the first occurrence at or after start; 0 when none.
int PosFrom(std::string_view text, std::string_view search, int start);
int FieldCount(std::string_view text, std::string_view delimiters);
std::string ExtractField(int n, std::string_view text, std::string_view delimiters);
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);
int CountChar(std::string_view text, char c, bool caseSensitive);
std::string CapitalizeWords(std::string_view text, std::string_view delimiters);
std::string CapitalizeFirst(std::string_view text);
bool IsNumberText(std::string_view text);
std::string ChooseText(bool flag, std::string_view a, std::string_view b);
// File names split into their folder and their last component. A folder
// part keeps its last separator and is empty when the name has none; the
// name part is everything after it. Three rules for three kinds of name:
//   FolderPart, NamePart          this system's names: only '/' separates
//   FolderPartAnySeparator,       names that may come from Windows: '/' and
//   NamePartAnySeparator          '\' separate
//   FilePathPart, FileNamePart    as the previous, and a drive prefix belongs
//                                 to the folder ("X:name" splits after ':')
// Any other colon is an ordinary character.
bool IsPathSeparator(char c);
// An ASCII letter and a colon at the very start ("C:").
bool HasDrivePrefix(std::string_view name);
std::string_view FolderPart(std::string_view name);
std::string_view NamePart(std::string_view name);
std::string_view FolderPartAnySeparator(std::string_view name);
std::string_view NamePartAnySeparator(std::string_view name);
std::string_view FilePathPart(std::string_view name);
std::string_view FileNamePart(std::string_view name);
// The folder with a '/' at its end, added when it has none ("" gives "/").
std::string WithTrailingSlash(std::string folder);

// Finds the last '.' of the name; found when no path separator stands in the
// 64 characters after it. dotPos gets its position (from 1).
bool HasExtension(std::string_view fileName, int& dotPos);
std::string ChangeExtension(std::string_view fileName, std::string_view extension);
std::string SecondsToHMS(long long seconds);

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Compares two texts as UpperCase would see them: <0, 0, >0.
int CompareTextNoCase(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// Hash and equality of names as SameText sees them (a-z count as A-Z).
// Transparent, so that a name can be looked up as a view without building
// a string.
struct TNoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};
struct TNoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

// Reads the rest of a stream into text, in large blocks; false when reading
// failed (the text then holds what was read).
bool ReadRestOf(std::istream& in, std::string& text);

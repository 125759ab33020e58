// Walks a folder tree and reports the files whose names match a wildcard
// pattern; the insert-files-from-folder dialog adds them to the input list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One listed file: its name within the folder and its attribute bits as
// FileFactsOf gives them (1 read-only, 2 hidden, 32 regular file).
struct TDirEntry {
    std::string Name;
    std::uint16_t Attr = 0;
};

// folder always ends with '/', so folder + entry.Name is the file's full name.
// Returning false stops the whole scan.
using TScanCallback = std::function<bool(const std::string& folder, const TDirEntry& entry)>;

inline constexpr std::string_view AllFilesPattern = "*.*";

// Calls callback for every entry of folder that matches pattern and is not a
// folder (hidden files, links to files and dangling links included), in byte
// order of the names; with subfolders, then walks each subfolder the same
// way, depth first, also in byte order. The pattern never limits which
// subfolders are entered.
// - An empty folder means the current directory; a missing trailing '/' is
//   added. An empty pattern means "*.*".
// - Symbolic links to folders are neither reported nor entered, and a folder
//   already being walked (a bind-mount loop) is not entered again.
// - A folder that does not exist or cannot be listed yields nothing; the scan
//   goes on with the others.
void ScanFolder(const std::string& folder, std::string_view pattern, bool withSubfolders,
                const TScanCallback& callback);

// Wildcard match ignoring ASCII letter case: '*' matches any run of bytes,
// '?' exactly one byte. A pattern ending in ".*" also matches a name without
// that dot, so "*.*" matches every name and "song.*" matches "song".
bool MatchesPattern(std::string_view name, std::string_view pattern);

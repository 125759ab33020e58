// File names inside playlists and catalogues: Windows-made entries, resolution against a playlist and shortening to a relative name.
// Names are compared byte for byte, as the file system compares them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// An entry written on Windows (holding '\' and no '/') with '\' turned into
// '/'; any other entry unchanged.
std::string LinuxEntryForm(std::string_view entry);

// Where a playlist entry points: an absolute entry or one with a drive prefix
// as it stands, any other entry inside the folder of playlistName (absolute).
std::string ResolvePlaylistEntry(std::string_view entry, std::string_view playlistName);

// path without folder (which ends with '/') when path begins with it;
// otherwise path unchanged. No ".." forms are made.
std::string RelativeToFolder(std::string_view path, std::string_view folder);

// The lines of a playlist text: CR LF, a lone CR and a lone LF end a line;
// the text ends at its first zero byte; a UTF-8 byte order mark in front is
// dropped. Lines are not trimmed.
std::vector<std::string_view> SplitPlaylistLines(std::string_view text);

// One-line listings and exports from the command line: the document of one
// template, or one playlist or catalogue, made from the files, folders,
// playlists and catalogues named, without any window and without writing a
// settings file.
#pragma once

#include "app/core/CommandLine.h"
#include "sonotool/audio/ReadOptions.h"
#include "templates/Progress.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The tag choice a "--tags" value names, in any letter case: "id3v1" (the
// ID3v1 tag only), "id3v2" or "id3v2-first" (each value from the ID3v2 tag,
// else from the ID3v1 tag), "id3v1-first" (the other way round); nullopt for
// any other text.
std::optional<TTagSource> TagSourceNamed(std::string_view value);

// The character set an "--id3v1-encoding" value names: "none" (or "as-stored")
// gives the empty name (the bytes as stored); a set the setup offers is
// spelt as the setup spells it; any other name iconv knows stays as typed;
// nullopt for a name iconv does not know.
std::optional<std::string> ID3v1EncodingNamed(std::string_view value);

// The export type that "--type" names ("m3u", "pls", "m3d", in any letter
// case; "catalogue" too), or, when type is empty, the type whose extension
// fileName has; -1 when there is none.
int ExportTypeNamed(std::string_view type, std::string_view fileName);

// Runs a listing (request.Wanted). The settings file settingsFileName is
// read when it exists, for its templates ("--template"), user macros, number
// formats and tag options; it is never written. Paths are taken against the
// current folder; a folder gives the files under it (subfolders too) of the
// kinds the folder dialog chooses by default. A template's document goes to
// request.OutputFile, or to standardOutput (lines ending in LF) when that is
// empty or "-"; "--export-to" writes the playlist or catalogue instead.
// Problems go to standard error. Returns 0 when the document or file was
// written, 1 otherwise. Expects the built-in items registered.
int RunListing(const TListingRequest& request, const std::string& settingsFileName,
               const std::string& programFolder, TProgressFactory& progress, std::FILE* standardOutput);

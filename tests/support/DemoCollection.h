// The demo collection: invented artists, albums and songs as short synthetic
// MPEG files (no recorded sound), with an M3U playlist, a PLS playlist and a
// data catalogue of part of them, and the settings file that lists them as
// input. The demo program and the tests of the example templates make it.
//
//   music/<Artist>/<Album>/<NN> <Title>.mp3    tagged songs (ID3v1.0 or ID3v1.1)
//   music/Unsorted/<Artist> - <Title>.mp3      songs without a tag
//   music/evening.m3u, music/road-trip.pls     playlists (names relative to music/)
//   music/archive.m3d                          data catalogue (full names)
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// How a song's audio is written.
enum class DemoAudio {
    Mpeg1Vbr,  // MPEG-1 Layer III, a few frames and a Xing header that gives the duration
    Mpeg2Vbr,  // MPEG-2 Layer III, likewise
    Mpeg1Cbr,  // MPEG-1 Layer III at 32 kbit/s, as many frames as the duration needs
    Mpeg2Cbr,  // MPEG-2 Layer III at 8 kbit/s, likewise
};

struct DemoSong {
    std::string Artist;
    std::string Album;
    std::string Year;
    std::string Title;
    std::string Comment;
    int Genre = 255;
    int Track = -1;  // -1: an ID3v1.0 tag, which has no track number
    int Seconds = 0;
    bool Tagged = true;
    DemoAudio Audio = DemoAudio::Mpeg1Vbr;
    int Mode = 0;  // channel mode of the frame header: 0 stereo, 1 joint, 2 dual, 3 mono
    std::string Path;   // inside the demo folder, with '/'
    std::string Input;  // the input entry that brings it in: a list file, or Path itself
};

// Every song, in the order of the folders.
const std::vector<DemoSong>& DemoSongs();

// The input entries of the demo settings file, inside the demo folder, in
// input-list order: the two playlists, the catalogue, then the songs that
// none of them holds.
std::vector<std::string> DemoInputs();

// Writes the collection into folder (created when missing); existing files
// of the same names are replaced. The output depends only on the folder's
// absolute path (and the volume label stored in the catalogue). Throws
// std::runtime_error when something cannot be written.
void WriteDemoCollection(const std::filesystem::path& folder);

// Writes folder/Tracklor.ini from examples/Tracklor.ini with every "@DEMO@"
// replaced by the absolute path of folder, and copies the files of
// examples/templates (header and footer files) into folder/templates.
// Throws std::runtime_error when something cannot be read or written.
void WriteDemoSettings(const std::filesystem::path& examples, const std::filesystem::path& folder);

/*
 * Builds the demo collection on disk from two tables in memory, one of albums and one of untagged
 * songs. MakeSongs flattens both into one list of songs, which DemoSongs builds on its first call
 * and then shares with the rest of the code. WriteDemoCollection turns each song into an MPEG file
 * through SongSpec and fixes its time. It then reads the finished files back to write the two
 * playlists and the catalogue, so the songs have to exist before the lists. WriteDemoSettings
 * works from the example folder alone and needs no song on disk.
 */
#include "support/DemoCollection.h"

#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"

#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <tuple>
#include <utility>

namespace {

namespace fs = std::filesystem;

const std::string MusicFolder = "music/";
const std::string UnsortedFolder = "music/Unsorted/";
// The three list file names are also keys: an album names one of them in its Input, and
// ReadSongsOf picks songs by comparing that string exactly.
const std::string EveningM3U = "music/evening.m3u";
const std::string RoadTripPLS = "music/road-trip.pls";
const std::string ArchiveM3D = "music/archive.m3d";
const std::string ArchiveTitle = "Demo archive";
const std::string DemoPlaceholder = "@DEMO@";

// One row of the table in Albums. The rows are filled by position, so moving or inserting a field
// means changing every row too.
struct Album {
    std::string Artist;
    std::string Name;
    std::string Year;
    int Genre;
    bool V11;  // ID3v1.1 with track numbers, else ID3v1.0
    std::string Comment;
    DemoAudio Audio;
    int Mode;
    std::string Input;  // the list file that holds the album; empty: listed song by song
    std::vector<std::pair<std::string, int>> Songs;  // title, seconds
};

// Genre codes of the ID3v1 table.
constexpr int Jazz = 8, Pop = 13, Rock = 17, Alternative = 20, Ambient = 26, Electronic = 52, Folk = 80,
              Latin = 86;

// The order of rows is the order of DemoSongs, and so of the list entries and file times: an album
// inserted in the middle moves the time of each later song.
const std::vector<Album>& Albums()
{
    static const std::vector<Album> albums = {
        {"The Paper Lanterns", "Harbour Lights", "1998", Pop, false, "Recorded live at the Dock Hall",
         DemoAudio::Mpeg1Vbr, 1, EveningM3U,
         {{"Harbour Lights", 214}, {"Paper Boats at Dawn", 187}, {"Lighthouse Keeper", 243}, {"Tidewater", 199},
          {"Last Ferry Home", 262}}},
        {"The Paper Lanterns", "Northern Wires", "2003", Alternative, true, "Demo collection",
         DemoAudio::Mpeg1Cbr, 0, EveningM3U,
         {{"Static on the Line", 148}, {"Northern Wires", 131}, {"Telegraph Hill", 156}, {"Copper and Glass", 122}}},
        {"Mira Castell", "Salt and Cedar", "2011", Folk, true, "Demo collection", DemoAudio::Mpeg2Vbr, 3, "",
         {{"Salt and Cedar", 201}, {"The Miller's Daughter", 224}, {"Winter Orchard", 178},
          {"Rain, Steam and Speed", 236}, {"Homeward", 195}}},
        {"Quiet Engine", "Low Voltage", "2016", Electronic, true, "Demo collection", DemoAudio::Mpeg1Vbr, 0, "",
         {{"Idle Current", 312}, {"Low Voltage", 287}, {"Capacitor", 254}, {"Night Shift Signal", 341},
          {"Grid Down", 298}}},
        {"Okoro Brass Collective", "Night Market", "1979", Jazz, false, "Transferred from the master tape",
         DemoAudio::Mpeg2Cbr, 3, ArchiveM3D,
         {{"Night Market", 402}, {"Lagos Boulevard", 365}, {"Slow Burn", 289}, {"Brass Lantern", 331}}},
        {"Hollow Pines", "Embers", "2007", Rock, true, "Demo collection", DemoAudio::Mpeg2Vbr, 1, RoadTripPLS,
         {{"Embers", 226}, {"Timberline", 241}, {"Smoke Signals", 208}, {"Ashfall", 263},
          {"Where the River Bends", 297}}},
        {"Duo Serrano", "Calle Luna", "1994", Latin, true, "Demo collection", DemoAudio::Mpeg1Vbr, 2, RoadTripPLS,
         {{"Calle Luna", 218}, {"Noche de Feria", 234}, {"Dos Guitarras", 189}, {"Mar de Fondo", 251}}},
        {"Ada Winter", "Small Hours", "2020", Ambient, true, "Demo collection", DemoAudio::Mpeg2Cbr, 3, ArchiveM3D,
         {{"Small Hours", 384}, {"Frost on the Pane", 422}, {"Quiet Street", 356}, {"First Light", 401}}},
    };
    return albums;
}

// Songs without a tag: only their file names tell artist and title.
const std::vector<std::tuple<std::string, std::string, int>>& Untagged()
{
    // Each row is artist, title, seconds; MakeSongs unpacks it in that order, and the two strings
    // could be swapped without a compile error.
    static const std::vector<std::tuple<std::string, std::string, int>> songs = {
        {"Felix Armand", "Blue Corridor", 205},
        {"Felix Armand", "Glass Harbour", 232},
        {"Juniper Rowe", "Long Way Round", 248},
        {"Tin Orchard", "Kites over the Marsh", 191},
    };
    return songs;
}

// Pads to two digits so that file names sort in track order: 7 gives "07", 12 gives "12". From 100
// on the number is longer and that order is lost.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::vector<DemoSong> MakeSongs()
{
    std::vector<DemoSong> songs;
    for (const Album& album : Albums()) {
        // Counts from 1 within each album, for the file name as well as the tag.
        int n = 0;
        for (const auto& [title, seconds] : album.Songs) {
            ++n;
            DemoSong song;
            song.Artist = album.Artist;
            song.Album = album.Name;
            song.Year = album.Year;
            song.Title = title;
            song.Comment = album.Comment;
            song.Genre = album.Genre;
            // An ID3v1.0 album keeps its numbers in the file names only; the tag gets -1.
            song.Track = album.V11 ? n : -1;
            song.Seconds = seconds;
            song.Audio = album.Audio;
            song.Mode = album.Mode;
            song.Path = MusicFolder + album.Artist + "/" + album.Name + "/" + TwoDigits(n) + " " + title + ".mp3";
            // A song that no list file holds is its own input. DemoInputs recognises such songs by
            // Input being equal to Path.
            song.Input = album.Input.empty() ? song.Path : album.Input;
            songs.push_back(song);
        }
    }
    // Album, Year and Comment stay empty here, and Genre and Track keep their defaults; with
    // Tagged false, SongSpec writes none of these fields.
    for (const auto& [artist, title, seconds] : Untagged()) {
        DemoSong song;
        song.Artist = artist;
        song.Title = title;
        song.Seconds = seconds;
        song.Tagged = false;
        song.Audio = DemoAudio::Mpeg1Vbr;
        song.Path = UnsortedFolder + artist + " - " + title + ".mp3";
        song.Input = song.Path;
        songs.push_back(song);
    }
    return songs;
}

// The frames of a song: a variable-bit-rate song is a few frames whose Xing
// header gives the frame count of the whole song; a constant-bit-rate song
// needs the bytes of its whole duration (the reader takes the duration from
// the file size), so it is made at the lowest bit rates.
MpegFileSpec SongSpec(const DemoSong& song)
{
    MpegFileSpec spec;
    const bool vbr = song.Audio == DemoAudio::Mpeg1Vbr || song.Audio == DemoAudio::Mpeg2Vbr;
    // The sample rate has to be one that the MPEG version allows. The two constant rates also give
    // Layer III frames of a whole number of bytes: 144 * 32000 / 32000 = 144 and 72 * 8000 / 24000
    // = 24, so no frame needs padding to hold the bit rate.
    switch (song.Audio) {
    case DemoAudio::Mpeg1Vbr: spec.Frame = {.Version = 1, .BitRate = 128, .SampleRate = 44100}; break;
    case DemoAudio::Mpeg2Vbr: spec.Frame = {.Version = 2, .BitRate = 64, .SampleRate = 22050}; break;
    case DemoAudio::Mpeg1Cbr: spec.Frame = {.Version = 1, .BitRate = 32, .SampleRate = 32000}; break;
    case DemoAudio::Mpeg2Cbr: spec.Frame = {.Version = 2, .BitRate = 8, .SampleRate = 24000}; break;
    }
    spec.Frame.Layer = 3;
    spec.Frame.Mode = song.Mode;
    spec.Frame.Original = true;

    if (song.Tagged)
        spec.Tag = Id3v1Spec{.Title = song.Title, .Artist = song.Artist, .Album = song.Album, .Year = song.Year,
                             .Comment = song.Comment, .Track = song.Track, .Genre = song.Genre};
    const int frameBytes = MpegFrameBytes(spec.Frame);
    if (vbr) {
        // A Layer III frame holds 1152 samples in MPEG-1 and 576 in MPEG-2.
        const int samplesPerFrame = spec.Frame.Version == 1 ? 1152 : 576;
        spec.FrameCount = 6;
        // Adding half a frame before the division rounds to the nearest frame. For 187 seconds at
        // 44100 Hz, 8246700 samples are 7158.6 frames, which gives 7159; plain division would give
        // 7158.
        const auto frames = static_cast<std::uint32_t>(
            (static_cast<long long>(song.Seconds) * spec.Frame.SampleRate + samplesPerFrame / 2) / samplesPerFrame);
        // Frames speaks for the whole song, while Bytes counts just the six frames asked for
        // above.
        spec.Xing = XingSpec{.Flags = 3, .Frames = frames,
                             .Bytes = static_cast<std::uint32_t>(spec.FrameCount * frameBytes)};
    } else {
        // duration = file bytes * 8 / bit rate: the smallest whole number of
        // frames that reaches the song's seconds, the tag counted.
        const long long bytesPerSecond = spec.Frame.BitRate * 125LL;
        // The 128 bytes are the ID3v1 tag at the end of the file, which the reader's duration
        // includes.
        const long long needed = song.Seconds * bytesPerSecond - (song.Tagged ? 128 : 0);
        // Rounds up. For 148 seconds at 32 kbit/s, needed is 592000 - 128 = 591872 bytes; 4110
        // frames of 144 bytes fall short, so 4111 are written and the file has 592112 bytes with
        // its tag.
        spec.FrameCount = static_cast<int>((needed + frameBytes - 1) / frameBytes);
    }
    return spec;
}

// A fixed modification time (local time, so the packed date in the
// catalogue is the same in every time zone): 14 March 2025, 10:00, plus
// one minute per song.
void SetFileTime(const std::string& path, int index)
{
    std::tm tm{};
    tm.tm_year = 2025 - 1900;
    // Months count from 0, so 2 is March.
    tm.tm_mon = 2;
    tm.tm_mday = 14;
    tm.tm_hour = 10;
    // mktime carries minutes above 59 into the hour, so an index of 60 would give 11:00.
    tm.tm_min = index;
    // Leaves it to mktime to find out whether daylight saving time applies on that day; a fixed 0
    // or 1 could shift the hour in some zones.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // Access time first, then modification time; both get the same value.
    const timespec times[2] = {{t, 0}, {t, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}

// Resolves against the current directory and removes "." and ".." by text alone, so the folder
// need not exist yet.
fs::path AbsoluteFolder(const fs::path& folder) { return fs::absolute(folder).lexically_normal(); }

// The inside part must be relative: the path operator drops the folder when its right side is
// absolute.
std::string Join(const fs::path& folder, const std::string& inside) { return (folder / inside).string(); }

// The songs that the list file holds, read into a list.
void ReadSongsOf(const fs::path& folder, const std::string& listFile, TMPEGAudioList& list)
{
    // With no error handler set, a failed read shows in the result of AddFile, which is checked
    // below.
    list.OnFileError = nullptr;
    // Songs are added in the order of DemoSongs. The files must already be written and have their
    // final times, because the records are read from disk.
    for (const DemoSong& song : DemoSongs()) {
        if (song.Input != listFile)
            continue;
        if (list.AddFile(Join(folder, song.Path)) < 0)
            throw std::runtime_error("cannot read back " + song.Path);
    }
}

// Binary mode keeps line ends as they are. An empty file gives an empty string; one that can't be
// opened throws.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a full disk is noticed too. A failed open
    // also ends here, since the stream stays in its failed state.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

const std::vector<DemoSong>& DemoSongs()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    // MakeSongs copies the string constants above, so the first call must come after they are
    // initialised.
    static const std::vector<DemoSong> songs = MakeSongs();
    return songs;
}

std::vector<std::string> DemoInputs()
{
    std::vector<std::string> inputs = {EveningM3U, RoadTripPLS, ArchiveM3D};
    // Adds the songs of the two albums with an empty Input and the untagged ones; songs held by a
    // list file would otherwise be brought in twice.
    for (const DemoSong& song : DemoSongs())
        if (song.Input == song.Path)
            inputs.push_back(song.Path);
    return inputs;
}

void WriteDemoCollection(const fs::path& where)
{
    const fs::path folder = AbsoluteFolder(where);
    int index = 0;
    for (const DemoSong& song : DemoSongs()) {
        const std::string path = Join(folder, song.Path);
        fs::create_directories(fs::path(path).parent_path());
        WriteMpegFile(path, SongSpec(song));
        // Comes after the write, which would itself set the time to now. The index starts at 0, so
        // the first song gets 10:00.
        SetFileTime(path, index++);
    }

    const TListSaveOptions relative{.RelativePaths = true};
    {
        TMPEGAudioList list;
        // Each list file gets a fresh list, so no songs carry over from the one before.
        ReadSongsOf(folder, EveningM3U, list);
        if (list.SaveM3U(Join(folder, EveningM3U), relative) != 0)
            throw std::runtime_error("cannot write " + EveningM3U);
    }
    {
        TMPEGAudioList list;
        ReadSongsOf(folder, RoadTripPLS, list);
        if (list.SavePLS(Join(folder, RoadTripPLS), relative) != 0)
            throw std::runtime_error("cannot write " + RoadTripPLS);
    }
    {
        // Catalogue readers take the stored names as they stand, so the
        // catalogue keeps full names. The archive is one an older program
        // wrote (version 1.2): the demo reads both versions, and its
        // documents can be compared with those of earlier builds.
        TMPEGAudioList list;
        ReadSongsOf(folder, ArchiveM3D, list);
        const TListSaveOptions older{.CatalogueVersion = CatalogueFormat::Version12};
        if (list.SaveCatalogue(Join(folder, ArchiveM3D), CatalogueInfoWithTitle(ArchiveTitle), older) != 0)
            throw std::runtime_error("cannot write " + ArchiveM3D);
    }
}

void WriteDemoSettings(const fs::path& examples, const fs::path& where)
{
    const fs::path folder = AbsoluteFolder(where);
    // Read before any folder is made, so a missing example file throws without leaving a new
    // folder behind.
    std::string text = ReadFile(examples / "Tracklor.ini");
    const std::string demo = folder.string();
    // The search resumes behind the inserted path, so a folder name that itself contains the
    // placeholder can't cause an endless loop. With "/tmp/d", "@DEMO@/music" becomes
    // "/tmp/d/music" and the search goes on at position 6.
    for (std::size_t at = text.find(DemoPlaceholder); at != std::string::npos;
         at = text.find(DemoPlaceholder, at + demo.size()))
        text.replace(at, DemoPlaceholder.size(), demo);
    // WriteFile doesn't create folders, and this function may run before WriteDemoCollection.
    fs::create_directories(folder);
    WriteFile(folder / "Tracklor.ini", text);

    const fs::path templates = folder / "templates";
    fs::create_directories(templates);
    // Copies the top level only, skipping subfolders. Files already in the target under other
    // names stay. A missing source folder throws a filesystem_error, which is a std::runtime_error
    // too.
    for (const auto& entry : fs::directory_iterator(examples / "templates"))
        if (entry.is_regular_file())
            WriteFile(templates / entry.path().filename(), ReadFile(entry.path()));
}

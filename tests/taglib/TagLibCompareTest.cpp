// The tag values the reader gives ("ID3v2, else ID3v1") beside those TagLib
// reads from the same files: the real samples and synthesized tags of every
// version, encoding and layout.
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/TagFields.h"
#include "support/FakeDrives.h"
#include "support/Id3v2Fixture.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Values {
    std::string Title, Artist, Album, Comment, Genre;
    unsigned Year = 0, Track = 0;
};

Values TagLibValues(const std::string& path)
{
    TagLib::MPEG::File file(path.c_str(), false);
    Values v;
    if (!file.isValid() || !file.tag())
        return v;
    const TagLib::Tag& t = *file.tag();
    v.Title = t.title().to8Bit(true);
    v.Artist = t.artist().to8Bit(true);
    v.Album = t.album().to8Bit(true);
    v.Comment = t.comment().to8Bit(true);
    v.Genre = t.genre().to8Bit(true);
    v.Year = t.year();
    v.Track = t.track();
    return v;
}

unsigned YearNumber(std::string_view year)
{
    unsigned n = 0;
    for (const char c : year) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    return n;
}

// The reader's values of a file that has a tag (else the empty values
// TagLib gives for a file without one).
Values TrackloreValues(const std::string& path)
{
    TMPEGAudio audio;
    audio.OnFileError = nullptr;
    audio.ReadOptions.TagSource = TTagSource::ID3v2First;
    audio.SetFileName(path);
    EXPECT_EQ(audio.Read(), ReadDone) << path;
    if (!HasTag(audio))
        return {};
    Values v;
    v.Title = std::string(TagTitleView(audio));
    v.Artist = std::string(TagArtistView(audio));
    v.Album = std::string(AlbumView(audio));
    v.Comment = std::string(CommentView(audio));
    v.Genre = audio.Data.Genre == 255 && audio.Whole.Genre.empty() ? "" : GenreName(audio);
    v.Year = YearNumber(audio.Data.Year.View());
    v.Track = audio.Data.Track;
    return v;
}

// Genre names compared without case, blanks and hyphens: the program's
// genre table keeps its established spellings ("Dance Hall" where TagLib
// writes "Dancehall").
std::string GenreKey(const std::string& name)
{
    std::string key;
    for (const char c : name)
        if (c != ' ' && c != '-')
            key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}

void ExpectSame(const std::string& path)
{
    const Values ours = TrackloreValues(path);
    const Values theirs = TagLibValues(path);
    const std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(ours.Title, theirs.Title) << name;
    EXPECT_EQ(ours.Artist, theirs.Artist) << name;
    EXPECT_EQ(ours.Album, theirs.Album) << name;
    EXPECT_EQ(ours.Comment, theirs.Comment) << name;
    EXPECT_EQ(GenreKey(ours.Genre), GenreKey(theirs.Genre)) << name << ": " << ours.Genre << " / " << theirs.Genre;
    EXPECT_EQ(ours.Year, theirs.Year) << name;
    EXPECT_EQ(ours.Track, theirs.Track) << name;
}

class TagLibCompare : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const MpegFileSpec& spec)
    {
        const std::string path = dir.File(name);
        WriteMpegFile(path, spec);
        return path;
    }
    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    TempDir dir;
};

TEST_F(TagLibCompare, RealSamples)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRACKLORE_TEST_DATA) + "/samples")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".mp3" && ext != ".mp2")
            continue;
        ExpectSame(entry.path().string());
        ++files;
    }
    EXPECT_GE(files, 7);
}

const std::string Long = "Symphony No. 9 in D minor, Op. 125: IV. Presto";
const std::string Unicode = "Dvořák – Ελληνικά 日本語 \xF0\x9D\x84\x9E";

Id3v2TagSpec FullTag(int version, Id3v2Encoding encoding, const std::string& text)
{
    const bool v22 = version == 2;
    Id3v2TagSpec tag{.Version = version};
    tag.Frames = {
        TextFrame(v22 ? "TT2" : "TIT2", text, encoding),
        TextFrame(v22 ? "TP1" : "TPE1", "Artist " + text, encoding),
        TextFrame(v22 ? "TAL" : "TALB", "Album " + text, encoding),
        TextFrame(v22 ? "TYE" : (version == 4 ? "TDRC" : "TYER"), "2004", encoding),
        TextFrame(v22 ? "TRK" : "TRCK", "7/12", encoding),
        TextFrame(v22 ? "TCO" : "TCON", "(32)", encoding),
        {v22 ? "COM" : "COMM", CommentFrameData("", "Note " + text, encoding)},
    };
    return tag;
}

TEST_F(TagLibCompare, EveryVersionAndEncoding)
{
    struct Case {
        int Version;
        Id3v2Encoding Encoding;
        std::string Text;
    };
    const Case cases[] = {
        {2, Latin1, "Caf\xC3\xA9"}, {2, Utf16, Unicode}, {3, Latin1, Long}, {3, Utf16, Unicode},
        {4, Latin1, Long},          {4, Utf16, Unicode}, {4, Utf16BE, Unicode}, {4, Utf8, Unicode},
    };
    int n = 0;
    for (const Case& c : cases) {
        MpegFileSpec spec;
        spec.Lead = Id3v2Tag(FullTag(c.Version, c.Encoding, c.Text));
        ExpectSame(Write("enc" + std::to_string(n++) + ".mp3", spec));
    }
}

TEST_F(TagLibCompare, TagLayouts)
{
    struct Case {
        const char* Name;
        Id3v2TagSpec Tag;
    };
    std::vector<Case> cases;
    for (const int version : {2, 3, 4}) {
        Id3v2TagSpec unsync = FullTag(version, Latin1, "\xC3\xBF\xC3\xBF ÿ title");
        unsync.Unsynchronised = true;
        cases.push_back({"unsync", unsync});
    }
    Id3v2TagSpec extended = FullTag(4, Utf8, Long);
    extended.ExtendedHeader = true;
    cases.push_back({"extended", extended});
    Id3v2TagSpec footer = FullTag(4, Utf8, "With footer");
    footer.Footer = true;
    cases.push_back({"footer", footer});
    Id3v2TagSpec picture = FullTag(3, Utf16, "Behind a picture");
    picture.Frames.insert(picture.Frames.begin(), PictureFrame(3'000'000));
    cases.push_back({"picture", picture});
    Id3v2TagSpec padded = FullTag(3, Latin1, "Padded");
    padded.Padding = 4096;
    cases.push_back({"padded", padded});
    Id3v2TagSpec empty{.Version = 3, .Frames = {TextFrame("TPE1", "Only artist"), {"TIT2", ""}}};
    cases.push_back({"emptyframe", empty});

    int n = 0;
    for (const Case& c : cases) {
        MpegFileSpec spec;
        spec.Lead = Id3v2Tag(c.Tag);
        ExpectSame(Write(std::string(c.Name) + std::to_string(n++) + ".mp3", spec));
    }
}

// Tags that writers get wrong or that use the rarer parts of the format:
// plain frame sizes in 2.4, junk behind the frames, a large unsynchronised
// tag, both year frames, compressed frames, an extended-header flag without
// the header.
TEST_F(TagLibCompare, HardTags)
{
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    std::vector<Case> cases;

    Id3v2TagSpec plainPicture = FullTag(4, Latin1, "After the picture");
    plainPicture.PlainSizes = true;
    plainPicture.Padding = 64;
    std::string picture = std::string(1, '\0') + "image/jpeg" + '\0' + '\3' + '\0';
    picture += std::string(0x012345 - picture.size() - 2, '\0') + "\xFF\xD9";  // size bytes 00 01 23 45
    plainPicture.Frames.insert(plainPicture.Frames.begin(), {"APIC", picture});
    cases.push_back({"plainpicture", Id3v2Tag(plainPicture)});

    Id3v2TagSpec plainTitle = FullTag(4, Utf16BE, std::string(128, 't'));  // title size bytes 00 00 01 01
    plainTitle.PlainSizes = true;
    // The long comment first: as the last frame TagLib would cut it (see DeliberateDifferences).
    std::rotate(plainTitle.Frames.rbegin(), plainTitle.Frames.rbegin() + 1, plainTitle.Frames.rend());
    cases.push_back({"plaintitle", Id3v2Tag(plainTitle)});

    Id3v2TagSpec junkBehind = FullTag(4, Latin1, std::string(128, 's'));
    std::rotate(junkBehind.Frames.begin(), junkBehind.Frames.begin() + 1, junkBehind.Frames.end());  // title last
    junkBehind.Padding = 300;
    std::string junk(300, 'j');
    junk[257 - 129] = '\0';
    std::string junkBytes = Id3v2Tag(junkBehind);
    junkBytes.replace(junkBytes.size() - junk.size(), junk.size(), junk);
    cases.push_back({"junk", junkBytes});

    Id3v2TagSpec unsync = FullTag(3, Latin1, "\xC3\xBF behind a picture");
    unsync.Unsynchronised = true;
    unsync.Frames.insert(unsync.Frames.begin(), PictureFrame(5'000'000));
    cases.push_back({"unsyncpicture", Id3v2Tag(unsync)});

    Id3v2TagSpec years = FullTag(4, Utf8, "Two years");
    years.Frames.insert(years.Frames.begin(), TextFrame("TYER", "1999"));
    cases.push_back({"years", Id3v2Tag(years)});

    for (const int version : {3, 4}) {
        Id3v2TagSpec packed = FullTag(version, Utf16, Unicode);
        for (Id3v2FrameSpec& f : packed.Frames)
            f = CompressedFrame(f, version);
        cases.push_back({"compressed", Id3v2Tag(packed)});

        Id3v2TagSpec lying = FullTag(version, Latin1, "Punk To Funk");
        std::string lyingBytes = Id3v2Tag(lying);
        lyingBytes[5] = static_cast<char>(lyingBytes[5] | 0x40);  // the extended-header flag, no header
        cases.push_back({"extendedflag", lyingBytes});
    }

    int n = 0;
    for (const Case& c : cases) {
        MpegFileSpec spec;
        spec.Lead = c.Bytes;
        ExpectSame(Write(std::string(c.Name) + std::to_string(n++) + ".mp3", spec));
    }
}

TEST_F(TagLibCompare, GenreAndTrackForms)
{
    const char* genres[] = {"(17)", "17", "(17)Rock", "Rock", "Chamber Pop", "(125)"};
    const char* tracks[] = {"3", "3/12", "03", "12/12"};
    int n = 0;
    for (const char* genre : genres) {
        for (const int version : {3, 4}) {
            MpegFileSpec spec;
            spec.Lead = Id3v2Tag({.Version = version, .Frames = {TextFrame("TIT2", "x"), TextFrame("TCON", genre)}});
            ExpectSame(Write("genre" + std::to_string(n++) + ".mp3", spec));
        }
    }
    for (const char* track : tracks) {
        MpegFileSpec spec;
        spec.Lead = Id3v2Tag({.Version = 3, .Frames = {TextFrame("TIT2", "x"), TextFrame("TRCK", track)}});
        ExpectSame(Write("track" + std::to_string(n++) + ".mp3", spec));
    }
}

// Both tags: each field from the ID3v2 tag when it gives one, else from the
// ID3v1 tag, as TagLib's joined tag does.
TEST_F(TagLibCompare, BothTags)
{
    MpegFileSpec spec;
    spec.Lead = Id3v2Tag({.Version = 3, .Frames = {TextFrame("TIT2", Long), TextFrame("TPE1", "Band")}});
    spec.Tag = Id3v1Spec{.Title = "Short", .Artist = "V1 band", .Album = "V1 album", .Year = "1999",
                         .Comment = "V1 note", .Track = 5, .Genre = 17};
    ExpectSame(Write("both.mp3", spec));
}

// Where the two must differ, and why.
TEST_F(TagLibCompare, DeliberateDifferences)
{
    // Only described comments: TagLib falls back to the first of them; a
    // song list shows none, as such frames hold data of other programs
    // (iTunNORM and the like), not a comment.
    MpegFileSpec spec;
    spec.Lead = Id3v2Tag({.Version = 3, .Frames = {TextFrame("TIT2", "x"),
                                                  {"COMM", CommentFrameData("iTunNORM", " 0000", Latin1)}}});
    const std::string path = Write("described.mp3", spec);
    EXPECT_EQ(TrackloreValues(path).Comment, "");
    EXPECT_EQ(TagLibValues(path).Comment, " 0000");

    // A 2.3 extended header's size counts the bytes behind its size field;
    // TagLib passes only that many, lands inside the header and finds no frames.
    Id3v2TagSpec extended = FullTag(3, Latin1, "Behind an extended header");
    extended.ExtendedHeader = true;
    spec.Lead = Id3v2Tag(extended);
    const std::string extendedPath = Write("extended23.mp3", spec);
    EXPECT_EQ(TrackloreValues(extendedPath).Title, "Behind an extended header");
    EXPECT_EQ(TagLibValues(extendedPath).Title, "");

    // An empty frame (size 0): TagLib stops reading the tag there, the reader
    // passes it and reads the frames behind it.
    spec.Lead = Id3v2Tag({.Version = 3, .Frames = {{"TIT2", ""}, TextFrame("TPE1", "Behind an empty frame")}});
    const std::string emptyPath = Write("empty.mp3", spec);
    EXPECT_EQ(TrackloreValues(emptyPath).Artist, "Behind an empty frame");
    EXPECT_EQ(TagLibValues(emptyPath).Artist, "");

    // A 2.4 tag with plain frame sizes whose last frame's sync-safe reading
    // falls short: its plain reading ends exactly at the end of the frames.
    // TagLib trusts only a frame ID there and cuts the text; the reader, like
    // mutagen, takes the end of the frames (or padding to the tag's end) too.
    const std::string text(133, 'c');  // 1 + 2 * 133 = 267 bytes: 00 00 01 0B
    for (const std::size_t padding : {0u, 64u}) {
        Id3v2TagSpec plain{.Version = 4, .Padding = padding, .PlainSizes = true};
        plain.Frames = {TextFrame("TPE1", "Band"), TextFrame("TIT2", text, Utf16BE)};
        spec.Lead = Id3v2Tag(plain);
        const std::string plainPath = Write("plainlast" + std::to_string(padding) + ".mp3", spec);
        EXPECT_EQ(TrackloreValues(plainPath).Title, text) << padding;
        EXPECT_EQ(TagLibValues(plainPath).Title, std::string(69, 'c')) << padding;  // read sync-safe: 139 bytes
    }
}

// The fields beyond the record's own, by name, as TagLib's property map
// gives them (its first value) and as the reader gives them.
TEST_F(TagLibCompare, NamedFields)
{
    const char* const names[] = {"ALBUMARTIST", "DISCNUMBER", "TRACKNUMBER", "COMPOSER", "BPM", "ISRC",
                                 "REPLAYGAIN_TRACK_GAIN", "MUSICBRAINZ_ALBUMID", "MUSICBRAINZ_TRACKID",
                                 "ARTISTWEBPAGE", "ALBUMARTISTSORT", "CONDUCTOR", "LABEL", "MOOD"};
    auto request = std::make_shared<TFieldRequest>();
    for (const char* name : names)
        request->Add(name);

    const auto userText = [](std::string_view description, std::string_view value, Id3v2Encoding encoding) {
        std::string data = TextFrameData(description, encoding);
        data += encoding == Utf16 ? std::string(2, '\0') : std::string(1, '\0');
        return data + TextFrameData(value, encoding).substr(1);
    };
    std::vector<std::string> paths;
    for (const int version : {3, 4}) {
        for (const Id3v2Encoding encoding : {Latin1, Utf16}) {
            const std::string text = encoding == Latin1 ? "Caf\xC3\xA9" : Unicode;
            Id3v2TagSpec tag{.Version = version};
            tag.Frames = {
                TextFrame("TIT2", "Title", encoding),
                TextFrame("TPE2", "Album artist " + text, encoding),
                TextFrame("TPOS", "1/2", encoding),
                TextFrame("TRCK", "3/9", encoding),
                TextFrame("TCOM", "Composer " + text, encoding),
                TextFrame("TBPM", "96", encoding),
                TextFrame("TSRC", "USRC17607839", encoding),
                TextFrame("TSO2", "Sort " + text, encoding),
                TextFrame("TPE3", "Conductor " + text, encoding),
                TextFrame("TPUB", "Label " + text, encoding),
                {"TXXX", userText("replaygain_track_gain", "-7.01 dB", encoding)},
                {"TXXX", userText("MusicBrainz Album Id", "9e8d", encoding)},
                {"UFID", std::string("http://musicbrainz.org\0", 23) + "7c6b"},
                {"WOAR", "https://example.org/a"},
            };
            if (version == 4)
                tag.Frames.push_back(TextFrame("TMOO", "Calm", encoding));
            MpegFileSpec spec;
            spec.Lead = Id3v2Tag(tag);
            paths.push_back(Write("named" + std::to_string(paths.size()) + ".mp3", spec));
        }
    }
    // Written by ffmpeg (ID3v2.4).
    paths.push_back(std::string(TRACKLORE_TEST_DATA) + "/formats/fields.mp3");

    for (const std::string& path : paths) {
        TMPEGAudio audio;
        audio.OnFileError = nullptr;
        audio.ReadOptions.Fields = request;
        audio.SetFileName(path);
        ASSERT_EQ(audio.Read(), ReadDone) << path;
        TagLib::MPEG::File file(path.c_str(), false);
        const TagLib::PropertyMap map = file.properties();
        int found = 0;
        for (const char* name : names) {
            const auto entry = map.find(name);
            const std::string theirs =
                entry == map.end() || entry->second.isEmpty() ? "" : entry->second.front().to8Bit(true);
            const std::string ours = audio.Fields ? std::string(audio.Fields->Value(name)) : "";
            EXPECT_EQ(ours, theirs) << path << " " << name;
            found += !ours.empty();
        }
        EXPECT_GE(found, 4) << path;
    }
}

} // namespace

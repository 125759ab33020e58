// Writes the synthesized seeds of the id3v2 fuzz target into <folder>/id3v2/
// and a few files with both tags into <folder>/mpeg/: one tag for each
// version, header flag, frame flag and text encoding the reader knows, and
// the sizes that lie. Run it again after a change here and commit the files.
//
//   make_fuzz_seeds tests/fuzz/corpus
#include "support/Id3v2Fixture.h"
#include "support/MpegFixture.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

struct TSeed {
    std::string Name;
    std::string Bytes;
};

// The frames a song list reads, in the version's ids.
std::vector<Id3v2FrameSpec> SongFrames(int version, Id3v2Encoding encoding)
{
    if (version == 2)
        return {TextFrame("TT2", "Title 2.2", encoding), TextFrame("TP1", "Artist", encoding),
                TextFrame("TAL", "Album", encoding),     TextFrame("TYE", "1999", encoding),
                TextFrame("TRK", "3/12", encoding),      TextFrame("TCO", "(17)", encoding),
                {"COM", CommentFrameData("", "A comment", encoding)}};
    return {TextFrame("TIT2", "Titel \xC3\xA4\xC3\xB6\xC3\xBC", encoding),
            TextFrame("TPE1", "K\xC3\xBCnstler", encoding),
            TextFrame("TALB", "Album", encoding),
            TextFrame(version == 4 ? "TDRC" : "TYER", version == 4 ? "2004-05-01" : "2004", encoding),
            TextFrame("TRCK", "7", encoding),
            TextFrame("TCON", "(17)Rock", encoding),
            {"COMM", CommentFrameData("", "A comment", encoding)}};
}

std::string Tag(int version, std::vector<Id3v2FrameSpec> frames, Id3v2TagSpec flags = {})
{
    flags.Version = version;
    flags.Frames = std::move(frames);
    return Id3v2Tag(flags);
}

std::vector<TSeed> Id3v2Seeds()
{
    std::vector<TSeed> seeds;
    const char* encodingNames[] = {"latin1", "utf16", "utf16be", "utf8"};
    for (const int version : {2, 3, 4})
        for (const Id3v2Encoding encoding : {Latin1, Utf16, Utf16BE, Utf8}) {
            if (version < 4 && (encoding == Utf16BE || encoding == Utf8))
                continue;  // encodings 2 and 3 came with 2.4
            seeds.push_back({"v2" + std::to_string(version) + "-" + encodingNames[encoding],
                             Tag(version, SongFrames(version, encoding), {.Padding = 32})});
        }

    // Header flags: unsynchronisation (0xFF in a Latin-1 text and a picture
    // full of frame syncs), extended header, footer, a compressed 2.2 tag.
    const std::string ff = "\xC3\xBF\xC3\xBF end";  // U+00FF twice
    for (const int version : {2, 3, 4}) {
        std::vector<Id3v2FrameSpec> frames = {TextFrame(version == 2 ? "TT2" : "TIT2", ff),
                                              PictureFrame(300, version),
                                              TextFrame(version == 2 ? "TP1" : "TPE1", "After")};
        seeds.push_back({"v2" + std::to_string(version) + "-unsync", Tag(version, frames, {.Unsynchronised = true})});
    }
    seeds.push_back({"v23-extended", Tag(3, SongFrames(3, Latin1), {.ExtendedHeader = true})});
    seeds.push_back({"v23-extended-unsync",
                     Tag(3, {TextFrame("TIT2", ff)}, {.Unsynchronised = true, .ExtendedHeader = true})});
    seeds.push_back({"v24-extended", Tag(4, SongFrames(4, Utf8), {.ExtendedHeader = true})});
    seeds.push_back({"v24-footer", Tag(4, SongFrames(4, Utf8), {.Footer = true})});
    seeds.push_back({"v24-all-flags", Tag(4, {TextFrame("TIT2", ff), TextFrame("TPE1", "Band")},
                                          {.Unsynchronised = true, .ExtendedHeader = true, .Footer = true})});
    std::string compressed = Tag(2, SongFrames(2, Latin1));
    compressed[5] = '\x40';
    seeds.push_back({"v22-compressed-tag", compressed});

    // Frame flags: 2.3 compressed, encrypted, grouped; 2.4 grouped, data
    // length, compressed, encrypted.
    auto flagged = [](std::string id, std::string data, std::uint8_t flags) {
        Id3v2FrameSpec f{std::move(id), std::move(data)};
        f.FormatFlags = flags;
        return f;
    };
    seeds.push_back({"v23-frame-flags", Tag(3, {flagged("TIT2", TextFrameData("Packed", Latin1), 0x80),
                                                flagged("TPE1", TextFrameData("Secret", Latin1), 0x40),
                                                flagged("TALB", "G" + TextFrameData("Grouped", Latin1), 0x20),
                                                TextFrame("TIT2", "Plain")})});
    seeds.push_back({"v24-frame-flags",
                     Tag(4, {flagged("TIT2", "G" + TextFrameData("Grouped", Utf8), 0x40),
                             flagged("TPE1", std::string("\0\0\0\x07", 4) + TextFrameData("Length", Utf8), 0x01),
                             flagged("TALB", TextFrameData("Packed", Utf8), 0x08),
                             flagged("TCON", TextFrameData("Secret", Utf8), 0x04)})});

    // Sizes that lie: a 2.4 frame with a plain size (256 read as sync-safe
    // is 128), a frame running past the tag, a tag longer than the bytes.
    Id3v2FrameSpec plain = TextFrame("TIT2", std::string(255, 'p'));
    plain.Size = 128;
    seeds.push_back({"v24-plain-size", Tag(4, {plain, TextFrame("TPE1", "Next")})});
    Id3v2FrameSpec tooLong = TextFrame("TIT2", "Short");
    tooLong.Size = 5000;
    seeds.push_back({"v23-frame-past-tag", Tag(3, {tooLong})});
    seeds.push_back({"v23-tag-past-bytes", Tag(3, SongFrames(3, Latin1), {.Size = 100000})});

    // Texts: genres, tracks, a described comment before a plain one, UTF-16
    // surrogates (a pair and a lone one), a UTF-8 byte order mark.
    seeds.push_back({"v23-genres-tracks",
                     Tag(3, {TextFrame("TCON", "((Parenthesis"), TextFrame("TRCK", " 12/20"),
                             {"COMM", CommentFrameData("description", "Not this one", Latin1)},
                             {"COMM", CommentFrameData("", "This one", Latin1)}})});
    seeds.push_back({"v24-genre-names", Tag(4, {TextFrame("TCON", "RX"), TextFrame("TIT2", "Chiptune")})});
    seeds.push_back({"v24-surrogates",
                     Tag(4, {TextFrame("TIT2", "Note \xF0\x9D\x84\x9E", Utf16),
                             {"TPE1", std::string("\x02\xD8\x00\x00\x41", 5)},
                             {"TALB", "\x03\xEF\xBB\xBF" "BOM"}})});
    seeds.push_back({"v23-long-title", Tag(3, {TextFrame("TIT2", std::string(29, 'x') + "\xC3\xA9 and more")})});

    // An ID3v1 tag at the end, for the choice between the two.
    seeds.push_back({"v23-and-id3v1", Tag(3, {TextFrame("TIT2", ""), TextFrame("TPE1", "V2 artist")}) +
                                          Id3v1Block({.Title = "V1 title", .Artist = "V1 artist", .Track = 4})});

    // Two tags in a row, and padding only.
    seeds.push_back({"two-tags", Tag(3, {TextFrame("TIT2", "First")}) + Tag(4, {TextFrame("TIT2", "Second")})});
    seeds.push_back({"v24-padding-only", Tag(4, {}, {.Padding = 64})});
    return seeds;
}

// MPEG files with both tags for the mpeg target, which reads each input with
// every tag choice.
std::vector<TSeed> MpegSeeds()
{
    MpegFileSpec spec;
    spec.Frame = {.Version = 2, .Layer = 3, .BitRate = 32, .SampleRate = 22050, .Mode = 3};
    spec.FrameCount = 4;
    spec.Tag = Id3v1Spec{.Title = "V1 title", .Artist = "", .Year = "1990", .Track = 5, .Genre = 125};
    std::string audio;
    for (int i = 0; i < spec.FrameCount; ++i)
        audio += MpegFrame(spec.Frame);
    const std::string v1 = Id3v1Block(*spec.Tag);
    return {
        {"both-tags-v23", Tag(3, SongFrames(3, Utf16)) + audio + v1},
        {"both-tags-v24-footer", Tag(4, {TextFrame("TPE1", "V2 artist", Utf8)}, {.Footer = true}) + audio + v1},
    };
}

void Write(const fs::path& folder, const std::vector<TSeed>& seeds)
{
    fs::create_directories(folder);
    for (const TSeed& seed : seeds) {
        std::ofstream out(folder / seed.Name, std::ios::binary);
        out.write(seed.Bytes.data(), static_cast<std::streamsize>(seed.Bytes.size()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds <corpus folder>\n";
        return 2;
    }
    const fs::path corpus = argv[1];
    Write(corpus / "id3v2", Id3v2Seeds());
    Write(corpus / "mpeg", MpegSeeds());
    return 0;
}

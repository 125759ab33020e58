// Reading 2,000 files the way a Generate reads its inputs, by kind of tag:
//   plain:   ID3v1 only, read with "ID3v1 only" (the reading of earlier versions);
//   plainV2: the same files read with "ID3v2, else ID3v1" (no ID3v2 tag to find);
//   text:    an ID3v2.3 tag with seven text frames and an ID3v1 tag;
//   picture: the same tag with a 500 KB picture before the text frames.
// The text frames may cost at most 20% over plain; picture must cost about
// what text does (the picture is passed, not read). Files are warm in the page cache.
#include "sonotool/audio/MPEGAudio.h"
#include "support/Id3v2Fixture.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int FileCount = 2000;

Id3v2TagSpec TextTag()
{
    Id3v2TagSpec tag{.Version = 3};
    tag.Frames = {TextFrame("TIT2", "Symphony No. 9 in D minor, Op. 125: IV. Presto", Utf16),
                  TextFrame("TPE1", "Wiener Philharmoniker"), TextFrame("TALB", "Beethoven: The Symphonies"),
                  TextFrame("TYER", "1963"), TextFrame("TRCK", "4/9"), TextFrame("TCON", "(32)"),
                  {"COMM", CommentFrameData("", "Remastered", Latin1)}};
    tag.Padding = 1024;
    return tag;
}

struct Set {
    std::vector<std::string> Names;
};

struct Files {
    TempDir dir;
    Set plain, text, picture;

    Files()
    {
        MpegFileSpec spec;
        spec.FrameCount = 20;
        spec.Tag = Id3v1Spec{.Title = "Symphony No. 9", .Artist = "Wiener Philharmoniker", .Track = 4, .Genre = 32};
        const std::string audio = BuildMpegFile(spec);
        Id3v2TagSpec withPicture = TextTag();
        withPicture.Frames.insert(withPicture.Frames.begin(), PictureFrame(500 * 1024));
        Write(plain, "plain", audio);
        Write(text, "text", Id3v2Tag(TextTag()) + audio);
        Write(picture, "picture", Id3v2Tag(withPicture) + audio);
    }

    void Write(Set& set, const std::string& kind, const std::string& bytes)
    {
        for (int i = 0; i < FileCount; ++i) {
            const std::string name = dir.File(kind + std::to_string(i) + ".mp3");
            std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            set.Names.push_back(name);
        }
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void ReadAll(benchmark::State& state, const Set& set, TTagSource source)
{
    for (auto _ : state) {
        for (const std::string& name : set.Names) {
            TMPEGAudio audio;
            audio.OnFileError = nullptr;
            audio.ReadOptions.TagSource = source;
            audio.SetFileName(name);
            if (audio.Read() != ReadDone)
                std::abort();
            benchmark::DoNotOptimize(audio.Data.Title);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.Names.size()));
}

void BM_Plain_ID3v1Only(benchmark::State& s) { ReadAll(s, TheFiles().plain, TTagSource::ID3v1Only); }
void BM_Plain_ID3v2First(benchmark::State& s) { ReadAll(s, TheFiles().plain, TTagSource::ID3v2First); }
void BM_Text_ID3v2First(benchmark::State& s) { ReadAll(s, TheFiles().text, TTagSource::ID3v2First); }
void BM_Picture500KB_ID3v2First(benchmark::State& s) { ReadAll(s, TheFiles().picture, TTagSource::ID3v2First); }
void BM_Picture500KB_ID3v1Only(benchmark::State& s) { ReadAll(s, TheFiles().picture, TTagSource::ID3v1Only); }

} // namespace

BENCHMARK(BM_Plain_ID3v1Only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_ID3v2First)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_ID3v2First)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture500KB_ID3v2First)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture500KB_ID3v1Only)->Unit(benchmark::kMillisecond);

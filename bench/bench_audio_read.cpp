// Reading audio files, each beside a plain read of the same file:
//   (a) a 4 MB constant-bit-rate file: Read against a minimal reader that
//       opens the file, reads its first 4 KB and its last 128 bytes, closes it;
//   (b) a file behind a 512 KB ID3v2 tag: Read against a plain read of it;
//   (c) 5 MB without any MPEG frame: the whole search against a plain read;
//   (d) the file kind test of (b), which an input entry goes through before
//       it is read.
// Files are written once and read warm from the page cache.
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Files {
    TempDir dir;
    std::string cbr, id3v2, noFrames;

    Files()
    {
        MpegFileSpec cbrSpec;
        cbrSpec.FrameCount = 4 * 1024 * 1024 / 417;
        cbrSpec.Tag = Id3v1Spec{.Title = "Four megabytes", .Artist = "Bench"};
        cbr = dir.File("cbr.mp3");
        WriteMpegFile(cbr, cbrSpec);

        MpegFileSpec tagged;
        tagged.Id3v2 = Id3v2Spec{.PictureBytes = 512 * 1024};
        tagged.FrameCount = 500;
        id3v2 = dir.File("id3v2.mp3");
        WriteMpegFile(id3v2, tagged);

        // Noise with 0xFF bytes (as in compressed data) but no pair that a
        // frame header could begin with, so that no frame is ever found.
        std::string noise(5 * 1024 * 1024, '\0');
        std::uint32_t x = 12345;
        for (char& c : noise) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x >> 11);
        }
        for (std::size_t i = 0; i + 1 < noise.size(); ++i)
            if (static_cast<unsigned char>(noise[i]) == 0xFF)
                noise[i + 1] = static_cast<char>(noise[i + 1] & 0x1F);
        noFrames = dir.Write("noise.bin", noise);

        for (const std::string* f : {&cbr, &id3v2, &noFrames}) {
            TMPEGAudio check;
            check.OnFileError = nullptr;
            check.SetFileName(*f);
            const int result = check.Read();
            if ((f == &noFrames) != (result != ReadDone)) {
                std::fprintf(stderr, "unexpected read result %d for %s\n", result, f->c_str());
                std::abort();
            }
        }
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void ReadAudio(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        TMPEGAudio audio;
        audio.OnFileError = nullptr;
        audio.SetFileName(path);
        benchmark::DoNotOptimize(audio.Read());
        benchmark::DoNotOptimize(audio.Data.Duration);
    }
}

void PlainRead(benchmark::State& state, const std::string& path)
{
    std::vector<char> buffer(256 * 1024);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}

void MinimalReader(benchmark::State& state, const std::string& path)
{
    char head[4096];
    char tail[128];
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        benchmark::DoNotOptimize(::pread(fd, head, sizeof head, 0));
        benchmark::DoNotOptimize(::pread(fd, tail, sizeof tail, size - 128));
        ::close(fd);
    }
}

void BM_D_FileKind_Id3v2_512KB(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TMPEGAudioList::FileKind(TheFiles().id3v2));
}

void BM_A_Read_Cbr4MB(benchmark::State& s) { ReadAudio(s, TheFiles().cbr); }
void BM_A_MinimalReader_Cbr4MB(benchmark::State& s) { MinimalReader(s, TheFiles().cbr); }
void BM_B_Read_Id3v2_512KB(benchmark::State& s) { ReadAudio(s, TheFiles().id3v2); }
void BM_B_PlainRead_Id3v2_512KB(benchmark::State& s) { PlainRead(s, TheFiles().id3v2); }
void BM_C_Read_NoFrames5MB(benchmark::State& s) { ReadAudio(s, TheFiles().noFrames); }
void BM_C_PlainRead_NoFrames5MB(benchmark::State& s) { PlainRead(s, TheFiles().noFrames); }

} // namespace

BENCHMARK(BM_A_Read_Cbr4MB);
BENCHMARK(BM_A_MinimalReader_Cbr4MB);
BENCHMARK(BM_B_Read_Id3v2_512KB);
BENCHMARK(BM_B_PlainRead_Id3v2_512KB);
BENCHMARK(BM_C_Read_NoFrames5MB);
BENCHMARK(BM_C_PlainRead_NoFrames5MB);
BENCHMARK(BM_D_FileKind_Id3v2_512KB);

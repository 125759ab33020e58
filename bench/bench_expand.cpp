// Expanding a body style of twelve items for 100,000 records with the
// run-context expansion, side by side with hand-written code that appends the
// same values with the same padding. Also counts heap allocations per record.

#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/ListMacros.h"
#include "text/Formatting.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
// Constant-initialised, so the count already works for allocations made by static constructors
// before main.
std::atomic<long long> g_allocations{0};
}

// Counting replacements of the global allocation functions. GCC cannot see
// that new and delete below pair malloc with free and warns wrongly.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    // Relaxed order is enough: the count is only added to and read, and no other data is published
    // through it.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for a size of zero, while operator new must return a usable pointer,
    // so zero is asked for as one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int RecordCount = 100000;
// Artist, title, album, year, DurationForm, bit rate, sample rate, file name,
// No, LengthKB, genre, new line.
constexpr std::string_view BodyStyle = "%A% %T% %ALB% %Y% %DF% %BR% %SR% %FN% %N% %LK% %G%%NL%";

const std::vector<TMPEGAudio>& Records()
{
    // Built on the first call and kept until exit, so the pointers that the contexts take into
    // this vector stay valid. The callers fetch it before their timed loops, which keeps the
    // building out of the figures.
    static const std::vector<TMPEGAudio> records = [] {
        std::vector<TMPEGAudio> list(RecordCount);
        for (int i = 0; i < RecordCount; ++i) {
            TMPEGAudio& a = list[static_cast<std::size_t>(i)];
            a.Clear();
            const std::string n = std::to_string(i);
            a.SetFileName("/home/me/Music/Some Artist " + n + " - A Rather Long Title " + n + ".mp3");
            a.Data.TagId = "TAG";
            a.Data.Artist = "Some Artist Name " + n;
            a.Data.Title = "A Rather Long Song Title " + n;
            a.Data.Album = "Greatest Hits Volume " + n;
            a.Data.Year = "1999";
            // Ranges from 120 to 519 seconds, which gives one-digit minutes and fits 16 bits.
            a.Data.Duration = static_cast<std::uint16_t>(120 + i % 400);
            // Every seventh record takes the -1 that HandWritten prints as VBR, so both branches
            // of the bit rate are exercised.
            a.Data.BitRate = i % 7 == 0 ? -1 : 128;
            a.Data.SampleRate = 44100;
            a.Data.FileSize = 3000000 + i * 17;
            a.Data.Genre = static_cast<std::uint8_t>(i % 130);
        }
        return list;
    }();
    return records;
}

// Declared ahead because Setup calls it, while its body needs HandWritten, which follows further
// down.
bool SameOutput();

// Registers the catalogue once and checks that both sides write the same
// text, or the comparison would mean nothing.
void Setup()
{
    // The library may enter a benchmark function several times while it settles the iteration
    // count; the static lets registration and check run only once.
    static const bool done = [] {
        // Must come before SameOutput, which expands the style by these items.
        RegisterBuiltInMacros();
        if (!SameOutput())
            std::abort();
        return true;
    }();
    (void)done;
}

// ---- the hand-written counterpart -------------------------------------------

std::string_view TrimmedView(std::string_view text)
{
    // The cut at the first zero byte comes before the trimming, so that spaces in front of the
    // zero go too: "ab  \0xy" becomes "ab".
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

// Puts the value at the left of its field and the spaces after it. Exactly width bytes are
// appended: a longer value loses its end.
void PadLeft(std::string& out, std::string_view value, std::size_t width)
{
    value = TrimmedView(value);
    if (value.size() >= width) {
        out.append(value.substr(0, width));
        return;
    }
    out.append(value);
    out.append(width - value.size(), ' ');
}

// The mirror of PadLeft, with the spaces in front, for numbers and times. A value that is too long
// still keeps its beginning, so 12345 in a field of 4 gives "1234".
void PadRight(std::string& out, std::string_view value, std::size_t width)
{
    if (value.size() >= width) {
        out.append(value.substr(0, width));
        return;
    }
    out.append(width - value.size(), ' ');
    out.append(value);
}

void PadNumber(std::string& out, long long n, std::size_t width)
{
    // The longest long long takes 20 characters with its sign, so to_chars cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    PadRight(out, std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}

// Fields, widths and single spaces follow BodyStyle item by item; a change to one needs the same
// change to the other, or SameOutput fails and Setup aborts. Since each field has a fixed width,
// every line is 205 bytes long: 193 of fields, 10 spaces and the line end.
void HandWritten(std::string& out, const TMPEGAudio& a, int fileNo)
{
    PadLeft(out, a.Data.Artist.View(), 30);
    out.push_back(' ');
    PadLeft(out, a.Data.Title.View(), 30);
    out.push_back(' ');
    PadLeft(out, a.Data.Album.View(), 35);
    out.push_back(' ');
    PadLeft(out, a.Data.Year.View(), 4);
    out.push_back(' ');
    char form[16];
    const int seconds = a.Data.Duration;
    // Whole hours are dropped, so minutes stay below 60. With ":" as separator, 125 seconds gives
    // "2:05", padded to 8 bytes.
    char* p = std::to_chars(form, form + 8, (seconds % 3600) / 60).ptr;
    for (char c : FormatConventions.TimeSeparator)  // one character, up to 4 bytes
        *p++ = c;
    *p++ = static_cast<char>('0' + seconds % 60 / 10);
    *p++ = static_cast<char>('0' + seconds % 10);
    PadRight(out, std::string_view(form, static_cast<std::size_t>(p - form)), 8);
    out.push_back(' ');
    if (a.Data.BitRate == -1)
        PadRight(out, "VBR", 3);
    else
        PadNumber(out, a.Data.BitRate, 3);
    out.push_back(' ');
    PadNumber(out, a.Data.SampleRate, 5);
    out.push_back(' ');
    const std::string_view name = a.Data.FileName.View();
    // Without a separator find_last_of returns npos, and adding 1 wraps it to 0, which keeps the
    // whole name.
    PadLeft(out, name.substr(name.find_last_of("/\\") + 1), 40);
    out.push_back(' ');
    PadNumber(out, fileNo, 4);
    out.push_back(' ');
    PadNumber(out, a.Data.FileSize / 1024, 9);
    out.push_back(' ');
    // The comparison guards the table access: a genre number past the end is written as Unknown.
    PadLeft(out, a.Data.Genre < GenreCount ? std::string_view(GenreNames[a.Data.Genre]) : "Unknown", 25);
    out.append("\r\n");
}

// ---- benchmarks ------------------------------------------------------------

void ReportPerRecord(benchmark::State& state, long long allocations)
{
    // Both counters divide by the records of all iterations, not by the iterations.
    const double records = static_cast<double>(state.iterations()) * RecordCount;
    state.counters["allocs_per_record"] = static_cast<double>(allocations) / records;
    // Rate and invert together give seconds per record: 1,000,000 records in 0.5 s come out as 500
    // ns.
    state.counters["ns_per_record"] =
        benchmark::Counter(records, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One new result string per record, as the generation run gets it.
void BM_ExpandRunText(benchmark::State& state)
{
    Setup();
    const auto& records = Records();
    TListMacroContext context;
    context.FileCount = RecordCount;
    long long allocations = 0;
    for (auto _ : state) {
        // Sampled inside each iteration, so that allocations outside the record loop are left out
        // of the sum.
        const long long before = g_allocations.load();
        for (int i = 0; i < RecordCount; ++i) {
            context.CurrentFile = &records[static_cast<std::size_t>(i)];
            context.FileNo = i + 1;
            std::string line = ExpandRunText(BodyStyle, context);
            benchmark::DoNotOptimize(line.data());
        }
        allocations += g_allocations.load() - before;
    }
    ReportPerRecord(state, allocations);
}
BENCHMARK(BM_ExpandRunText)->Unit(benchmark::kMillisecond);

void BM_HandWritten(benchmark::State& state)
{
    Setup();
    const auto& records = Records();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        for (int i = 0; i < RecordCount; ++i) {
            std::string line;
            // Holds the 205 bytes of a line, so the string does not have to grow while the fields
            // are appended.
            line.reserve(256);
            HandWritten(line, records[static_cast<std::size_t>(i)], i + 1);
            benchmark::DoNotOptimize(line.data());
        }
        allocations += g_allocations.load() - before;
    }
    ReportPerRecord(state, allocations);
}
BENCHMARK(BM_HandWritten)->Unit(benchmark::kMillisecond);

// One buffer reused for every record: what is left is the work per item.
// append(line, context) appends one record's line.
template <class Append>
void RunReused(benchmark::State& state, Append append)
{
    Setup();
    const auto& records = Records();
    TListMacroContext context;
    context.FileCount = RecordCount;
    // Lives outside both loops: clear() keeps the capacity in practice, so once the buffer has
    // grown, later records can reuse it without allocating for the result.
    std::string line;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        for (int i = 0; i < RecordCount; ++i) {
            context.CurrentFile = &records[static_cast<std::size_t>(i)];
            context.FileNo = i + 1;
            line.clear();
            append(line, context);
            benchmark::DoNotOptimize(line.data());
        }
        allocations += g_allocations.load() - before;
    }
    ReportPerRecord(state, allocations);
}

void BM_AppendRunTextReused(benchmark::State& state)
{
    RunReused(state, [](std::string& line, const TListMacroContext& context) {
        AppendRunText(line, BodyStyle, context);
    });
}
BENCHMARK(BM_AppendRunTextReused)->Unit(benchmark::kMillisecond);

// The style resolved once, as the generation run uses it.
void BM_CompiledReused(benchmark::State& state)
{
    TCompiledStyle style = TCompiledStyle::ForRun(BodyStyle);
    RunReused(state, [&style](std::string& line, const TListMacroContext& context) {
        style.AppendRunText(line, context);
    });
}
BENCHMARK(BM_CompiledReused)->Unit(benchmark::kMillisecond);

// The baseline for the two reused-buffer runs above, driven by the same loop so that only the
// appending differs.
void BM_HandWrittenReused(benchmark::State& state)
{
    RunReused(state, [](std::string& line, const TListMacroContext& context) {
        HandWritten(line, *context.CurrentFile, context.FileNo);
    });
}
BENCHMARK(BM_HandWrittenReused)->Unit(benchmark::kMillisecond);

bool SameOutput()
{
    const auto& records = Records();
    TListMacroContext context;
    // The step of 997 samples 101 records from the whole range. It meets both bit rate cases, VBR
    // at 0 and 128 at 997, and file numbers too long for their field, such as 99701.
    for (int i = 0; i < RecordCount; i += 997) {
        context.CurrentFile = &records[static_cast<std::size_t>(i)];
        context.FileNo = i + 1;
        std::string expected;
        HandWritten(expected, records[static_cast<std::size_t>(i)], i + 1);
        const std::string actual = ExpandRunText(BodyStyle, context);
        std::string compiled;
        TCompiledStyle::ForRun(BodyStyle).AppendRunText(compiled, context);
        if (actual != expected || compiled != expected) {
            std::fprintf(stderr, "record %d differs:\n[%s]\n[%s]\n", i, actual.c_str(), expected.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

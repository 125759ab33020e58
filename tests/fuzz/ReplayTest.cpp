// Replays every input kept for the fuzz targets: the seed corpora and each
// input a fuzzer ever found (regressions/<target>/), through the same target
// functions the fuzzers run. A target that fails a check ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define FUZZ_TARGET(name) extern "C" int TrackloreFuzz_##name(const std::uint8_t* data, std::size_t size);
#include "FuzzTargets.inc"
#undef FUZZ_TARGET

namespace {
namespace fs = std::filesystem;

struct TTarget {
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

const TTarget Targets[] = {
#define FUZZ_TARGET(name) {#name, TrackloreFuzz_##name},
#include "FuzzTargets.inc"
#undef FUZZ_TARGET
};

std::vector<fs::path> Inputs(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<TTarget> {};

TEST_P(FuzzReplay, EveryKeptInputPasses)
{
    const fs::path data = TRACKLORE_FUZZ_DATA;
    const std::vector<fs::path> seeds = Inputs(data / "corpus" / GetParam().name);
    EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << GetParam().name;
    std::vector<fs::path> inputs = seeds;
    const std::vector<fs::path> found = Inputs(data / "regressions" / GetParam().name);
    inputs.insert(inputs.end(), found.begin(), found.end());
    for (const fs::path& file : inputs) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadBytes(file);
        EXPECT_EQ(GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
    // The empty input as well.
    EXPECT_EQ(GetParam().run(nullptr, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(Targets),
                         [](const testing::TestParamInfo<TTarget>& row) { return row.param.name; });
} // namespace

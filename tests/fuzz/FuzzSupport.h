// Shared by the fuzz targets: taking a fuzzer's bytes apart, a private
// folder for targets that need files, and the checks that end a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The input as text, and cut into parts at each separator byte (0x1E, the
// record separator): one input can carry a style and the user macros it
// uses, or a file and the value written into it.
class TFuzzInput {
public:
    static constexpr char Separator = '\x1e';

    TFuzzInput(const std::uint8_t* data, std::size_t size)
        : text_(reinterpret_cast<const char*>(data), size)
    {
    }

    std::string_view Text() const { return text_; }
    std::span<const std::uint8_t> Bytes() const
    {
        return {reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()};
    }
    // The parts between separators, at most max of them (the last one keeps
    // any further separators).
    std::vector<std::string_view> Parts(std::size_t max) const;

private:
    std::string_view text_;
};

// An empty folder made for this process at the first call and removed at
// exit, so that no target ever reads or writes a real file.
const std::string& FuzzFolder();

// Writes bytes to name inside FuzzFolder() and returns the full path.
std::string WriteFuzzFile(std::string_view name, std::span<const std::uint8_t> bytes);

// Ends the process with what went wrong when a target's own check fails
// (the sanitizers catch the rest); the fuzzer keeps the input that did it.
void FuzzCheck(bool ok, const char* what);

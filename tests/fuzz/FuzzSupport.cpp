/*
 * Cuts fuzzer input into parts, writes files for targets that need a path, and aborts when a check
 * fails. The parts are views into the input, so they are valid only as long as its bytes.
 * WriteFuzzFile uses the folder that FuzzFolder makes on demand, and reports a failed write
 * through FuzzCheck.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

std::vector<std::string_view> TFuzzInput::Parts(std::size_t max) const
{
    std::vector<std::string_view> parts;
    std::string_view rest = text_;
    // Leaves room for the rest: with max 2, three pieces give the first and then the other two
    // together. Empty input gives one empty part.
    while (parts.size() + 1 < max) {
        const std::size_t at = rest.find(Separator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    parts.push_back(rest);
    return parts;
}

namespace {
struct TFolder {
    std::string path;
    TFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tracklore-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~TFolder()
    {
        // Takes the error code form so that a failed removal doesn't throw from the destructor.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};
} // namespace

const std::string& FuzzFolder()
{
    static const TFolder folder;
    return folder.path;
}

std::string WriteFuzzFile(std::string_view name, std::span<const std::uint8_t> bytes)
{
    const std::string path = FuzzFolder() + "/" + std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so that an error in flushing the last bytes is seen too.
    out.close();
    FuzzCheck(static_cast<bool>(out), "the fuzz folder takes a file");
    return path;
}

void FuzzCheck(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

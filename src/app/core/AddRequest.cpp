/*
 * Sorts paths into found and missing ones, and turns requests into bytes and back. The decoder
 * keeps no state between calls: it takes everything received so far from the first byte, so a
 * caller appends new bytes and decodes the whole again.
 */
#include "app/core/AddRequest.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kShow = "show\n";
constexpr std::string_view kAdd = "add\n";
} // namespace

TAddPaths CheckAddPaths(const std::vector<std::string>& paths, const std::string& currentFolder)
{
    TAddPaths result;
    for (const std::string& path : paths) {
        std::error_code error;
        // Joining an empty path gives the folder itself, which may well exist, so emptiness is
        // tested separately.
        const fs::path absolute = fs::path(currentFolder) / path;  // an absolute path replaces the folder
        if (path.empty() || !fs::exists(absolute, error))
            result.Missing.push_back(path);
        else
            result.Found.push_back(absolute.lexically_normal().string());
    }
    return result;
}

std::string MissingPathMessage(const std::string& path)
{
    return "tracklore: cannot add \"" + path + "\": no such file or folder; it was not added.";
}

std::string EncodeShowRequest() { return std::string(kShow); }

std::string EncodeAddRequest(const std::vector<std::string>& paths)
{
    std::string bytes(kAdd);
    for (const std::string& path : paths) {
        bytes += path;
        bytes += '\0';
    }
    bytes += '\0';
    return bytes;
}

TInstanceRequest DecodeInstanceRequest(std::string_view bytes)
{
    TInstanceRequest request;
    // No bytes at all, or a part such as "sh" or "ad", may still grow into a request.
    if ((bytes.size() < kShow.size() && kShow.starts_with(bytes)) ||
        (bytes.size() < kAdd.size() && kAdd.starts_with(bytes)))
        return request;
    if (bytes == kShow) {
        request.Kind = TRequestKind::Show;
        return request;
    }
    request.Kind = TRequestKind::Invalid;
    if (!bytes.starts_with(kAdd))
        return request;
    // For "add\n", "a" and two zero bytes, the path ends at 5, and the zero at 6 closes the 7
    // bytes.
    for (std::size_t at = kAdd.size(); at < bytes.size();) {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string_view::npos)
            break;  // a path still arriving
        if (end == at) {
            // The closing zero byte: nothing may follow it.
            if (end + 1 == bytes.size())
                request.Kind = TRequestKind::Add;
            else
                request.Paths.clear();
            return request;
        }
        request.Paths.emplace_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    // Paths read so far are dropped, as the next call finds them again.
    request.Kind = TRequestKind::Incomplete;
    request.Paths.clear();
    return request;
}

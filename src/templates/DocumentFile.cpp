#include "templates/DocumentFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of data to fd, retrying short writes and interruptions.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Opens a new file beside target with a name nobody else uses.
int CreateTemporaryBeside(const std::string& target, std::string& tempName)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

std::vector<std::string> SplitTextLines(const std::string& text)
{
    std::vector<std::string> lines;
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::size_t start = 0;
    while (start < end) {
        std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string::npos || stop > end)
            stop = end;
        lines.emplace_back(text, start, stop - start);
        if (stop < end && text[stop] == '\r' && stop + 1 < end && text[stop + 1] == '\n')
            ++stop;
        start = stop + 1;
    }
    return lines;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    lines = SplitTextLines(text);
    return true;
}

bool WriteDocumentLines(const std::string& path, const std::vector<std::string>& lines)
{
    // Write through a symbolic link to the document it names, not over the link.
    std::string target = path;
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const auto resolved = std::filesystem::weakly_canonical(path, error);
        if (error)
            return false;
        target = resolved.string();
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return false;

    std::string tempName;
    const int fd = CreateTemporaryBeside(target, tempName);
    if (fd < 0)
        return false;

    std::string text;
    bool ok = true;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
        if (text.size() >= (1u << 16)) {
            ok = ok && WriteAll(fd, text.data(), text.size());
            text.clear();
        }
    }
    ok = ok && WriteAll(fd, text.data(), text.size());
    if (ok && existed)
        (void)::fchmod(fd, old.st_mode & 07777);  // best effort: the text matters more
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok)
        std::remove(tempName.c_str());
    return ok;
}

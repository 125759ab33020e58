#include "sonotool/lists/ListFileWriter.h"

#include "sonotool/lists/ListPaths.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t BufferSize = 1 << 16;

// The file that a write to name changes: the target of a symbolic link, so
// that replacing keeps the link.
std::string WrittenFile(const std::string& name)
{
    std::error_code error;
    if (std::filesystem::is_symlink(name, error)) {
        const auto target = std::filesystem::weakly_canonical(name, error);
        if (!error)
            return target.string();
    }
    return name;
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
} // namespace

TListFileWriter::~TListFileWriter()
{
    if (file_ || !temporary_.empty())
        Abort();
}

bool TListFileWriter::Open(const std::string& fileName, bool append)
{
    target_ = WrittenFile(fileName);
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    // A file its owner may not write is not replaced either.
    if (exists && (!(old.st_mode & S_IWUSR) || ::access(target_.c_str(), W_OK) != 0))
        return false;
    if (append && exists) {
        file_ = std::fopen(target_.c_str(), "ab");
        if (!file_)
            return false;
        appending_ = true;
        oldSize_ = static_cast<int64_t>(old.st_size);
    } else {
        if (exists && !S_ISREG(old.st_mode))
            return false;
        std::string pattern = FolderOf(target_) + "." + target_.substr(FolderOf(target_).size()) + ".XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return false;
        ::fchmod(fd, exists ? (old.st_mode & 07777) : NewFileMode());
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            ::unlink(pattern.c_str());
            return false;
        }
        temporary_ = pattern;
    }
    std::setvbuf(file_, nullptr, _IOFBF, BufferSize);
    return true;
}

bool TListFileWriter::Write(std::string_view bytes)
{
    if (!file_ || failed_)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        failed_ = true;
    return !failed_;
}

bool TListFileWriter::Commit()
{
    if (!file_ || done_)
        return false;
    if (failed_ || std::fflush(file_) != 0) {
        Abort();
        return false;
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) {
        failed_ = true;
        Abort();
        return false;
    }
    done_ = true;
    if (!temporary_.empty()) {
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            ::unlink(temporary_.c_str());
            temporary_.clear();
            return false;
        }
        temporary_.clear();
    }
    return true;
}

void TListFileWriter::Abort()
{
    if (done_)
        return;
    done_ = true;
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    } else if (appending_) {
        if (::truncate(target_.c_str(), static_cast<off_t>(oldSize_)) != 0) {
            // Nothing more can be done: the old bytes are still in front.
        }
    }
    failed_ = true;
}

#include "sonotool/lists/ListFileWriter.h"

#include "text/TextHelpers.h"

#include <cerrno>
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
        std::string pattern = std::string(FolderPart(target_)) + "." + std::string(NamePart(target_)) + ".XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            // A file the user may write in a folder that he may not (a
            // shared playlist) is written over in place.
            if (exists && (errno == EACCES || errno == EPERM))
                return OpenInPlace();
            return false;
        }
        if (exists) {
            // The replacement keeps the old file's owner (where this user may
            // set it) and then its mode, which a change of owner may clear.
            // Where neither is permitted the file becomes this user's.
            if (::fchown(fd, old.st_uid, old.st_gid) != 0)
                (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            ::fchmod(fd, old.st_mode & 07777);
        } else {
            ::fchmod(fd, NewFileMode());
        }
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

bool TListFileWriter::OpenInPlace()
{
    // The old bytes are kept to put back when the write fails.
    std::FILE* in = std::fopen(target_.c_str(), "rb");
    if (!in)
        return false;
    oldBytes_.clear();
    char buffer[1 << 14];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        oldBytes_.append(buffer, n);
    const bool readAll = !std::ferror(in);
    std::fclose(in);
    if (!readAll)
        return false;
    file_ = std::fopen(target_.c_str(), "r+b");
    if (!file_)
        return false;
    inPlace_ = true;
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
    if (inPlace_) {
        const long written = std::ftell(file_);
        if (written < 0 || ::ftruncate(::fileno(file_), static_cast<off_t>(written)) != 0) {
            failed_ = true;
            Abort();
            return false;
        }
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
    if (file_ && inPlace_) {
        // Put the old bytes back over whatever was written.
        std::clearerr(file_);
        std::rewind(file_);
        if (std::fwrite(oldBytes_.data(), 1, oldBytes_.size(), file_) == oldBytes_.size() && std::fflush(file_) == 0)
            (void)!::ftruncate(::fileno(file_), static_cast<off_t>(oldBytes_.size()));
    }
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

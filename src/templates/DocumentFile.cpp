/*
 * Reads text files into lines, and replaces a document by writing a new file beside it and
 * renaming that over the old one, so that a failure before the rename leaves the old text in
 * place. The TDocumentWriter constructor settles the target and opens the temporary file, Flush
 * hands buffered text to it, and Commit has to be called last to sync, close and rename. Without
 * Commit the destructor discards the new text. ok_ stops later steps after a failure, and error_
 * keeps the first cause.
 */
#include "templates/DocumentFile.h"

#include "text/TextHelpers.h"

#include <cerrno>
#include <cstring>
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
        // O_EXCL makes the call fail on an existing name instead of opening that file; the loop
        // then tries the next number. Other errors end the loop at once, with errno left for Note.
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
    // The text ends at the first NUL, if there is one; find gives npos otherwise, and the size is
    // then the smaller.
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::size_t start = 0;
    while (start < end) {
        std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string::npos || stop > end)
            stop = end;
        lines.emplace_back(text, start, stop - start);
        // CR LF counts as one break: "a\r\n\r\nb\n" gives "a", "" and "b", and the last break adds
        // no empty line.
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
    std::string text;
    if (!ReadRestOf(in, text))
        return false;
    // Assigned only after a complete read, so lines keeps its old content on failure.
    lines = SplitTextLines(text);
    return true;
}

TDocumentWriter::TDocumentWriter(const std::string& path) : target_(path)
{
    text_.reserve(BlockSize + 4096);
    // Write through a symbolic link to the document it names, not over the link.
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const auto resolved = std::filesystem::weakly_canonical(path, error);
        if (error) {
            error_ = error.value();
            return;
        }
        target_ = resolved.string();
    }
    struct stat old {};
    existed_ = ::stat(target_.c_str(), &old) == 0;
    // A rename would put a plain file in place of a device or pipe, so only regular files are
    // replaced.
    if (existed_ && !S_ISREG(old.st_mode)) {
        error_ = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return;
    }
    mode_ = old.st_mode & 07777;
    fd_ = CreateTemporaryBeside(target_, tempName_);
    ok_ = fd_ >= 0;
    Note(ok_);
}

TDocumentWriter::~TDocumentWriter() { Discard(); }

void TDocumentWriter::Flush()
{
    // After a failure nothing more is written, but the text is still dropped, so the buffer does
    // not grow.
    ok_ = ok_ && Note(WriteAll(fd_, text_.data(), text_.size()));
    written_ += static_cast<off_t>(text_.size());
    text_.clear();
    // Start writing the finished part to the disk while the rest is made, so
    // that the flush at Commit has little left to wait for. Only a hint: a
    // failure shows at Commit.
    if (ok_ && written_ - writeBack_ >= static_cast<off_t>(WriteBackSize)) {
        (void)::sync_file_range(fd_, writeBack_, written_ - writeBack_, SYNC_FILE_RANGE_WRITE);
        writeBack_ = written_;
    }
}

bool TDocumentWriter::Commit()
{
    if (fd_ < 0)
        return false;
    Flush();
    if (ok_ && existed_)
        (void)::fchmod(fd_, mode_);  // best effort: the text matters more
    // Synced before the rename, so that the document's name does not come to point at text not yet
    // on the disk. Note stands before ok_ in these two lines so that the file is closed even after
    // an earlier failure.
    ok_ = Note(::fsync(fd_) == 0) && ok_;
    ok_ = Note(::close(fd_) == 0) && ok_;
    // Cleared even when close failed, so that Discard does not close the number a second time.
    fd_ = -1;
    if (ok_)
        ok_ = Note(std::rename(tempName_.c_str(), target_.c_str()) == 0);
    if (!ok_)
        std::remove(tempName_.c_str());
    tempName_.clear();
    return ok_;
}

bool TDocumentWriter::Note(bool succeeded)
{
    // Reads errno, so it must run right after the call it judges. Later failures do not replace
    // the first.
    if (!succeeded && error_ == 0)
        error_ = errno != 0 ? errno : EIO;
    return succeeded;
}

std::string TDocumentWriter::ErrorText() const
{
    return std::strerror(error_ != 0 ? error_ : EIO);
}

void TDocumentWriter::Discard()
{
    // Does nothing after a Commit that got past its first check, since that clears both members.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempName_.empty()) {
        std::remove(tempName_.c_str());
        tempName_.clear();
    }
}

bool WriteDocumentLines(const std::string& path, const std::vector<std::string>& lines)
{
    TDocumentWriter writer(path);
    for (const std::string& line : lines)
        writer.AddLine(line);
    // Errors on the way need no check in the loop: a failed Flush leaves ok_ false, and Commit
    // then removes the temporary file instead of renaming it.
    return writer.Commit();
}

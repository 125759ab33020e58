// Writes a playlist or catalogue so that a failure never leaves a user's file
// holding less than it held: a replaced file is written to a temporary file
// in the same folder, with the old file's owner and mode, and renamed over the
// old one only when complete; an appended file is cut back to its old length
// when the append fails. A file in a folder that cannot take the temporary
// file is written over in place, and its old bytes are put back on failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class TListFileWriter {
public:
    TListFileWriter() = default;
    ~TListFileWriter();
    TListFileWriter(const TListFileWriter&) = delete;
    TListFileWriter& operator=(const TListFileWriter&) = delete;

    // Starts writing fileName: appending to its end when append is set and the
    // file exists, otherwise replacing it (a missing file is created).
    // False when the file cannot be opened (nor its temporary file, for a
    // new file), and for a file that its owner may not write.
    bool Open(const std::string& fileName, bool append);
    // True when the file existed and is being appended to.
    bool Appending() const { return appending_; }
    // Bytes the file held before this writer added any (0 when replacing).
    int64_t OldSize() const { return oldSize_; }

    // False once any write has failed; later writes do nothing.
    bool Write(std::string_view bytes);
    // Flushes and closes; a replacement takes the old file's place. False on
    // any failure, and then the old file is as it was.
    bool Commit();
    // Drops everything written: removes the temporary file, or cuts an
    // appended file back to its old length.
    void Abort();

private:
    bool OpenInPlace();

    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
    std::string oldBytes_;  // an in-place write's old content
    bool appending_ = false;
    bool inPlace_ = false;
    bool failed_ = false;
    bool done_ = false;
    int64_t oldSize_ = 0;
};

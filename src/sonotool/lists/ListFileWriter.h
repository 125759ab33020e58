// Writes a playlist or catalogue so that a failure never leaves a user's file
// holding less than it held: a replaced file is written to a temporary file
// in the same folder and renamed over the old one only when complete; an
// appended file is cut back to its old length when the append fails.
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
    // False when the file or its temporary file cannot be opened, and for a
    // file that its owner may not write.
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
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
    bool appending_ = false;
    bool failed_ = false;
    bool done_ = false;
    int64_t oldSize_ = 0;
};

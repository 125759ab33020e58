// Reading the header and footer files and writing generated documents.
#pragma once

#include <string>
#include <sys/types.h>
#include <string_view>
#include <vector>

// Reads a text file as lines: a line ends at CR LF, CR or LF, and the text
// ends at the end of the file or at a NUL byte. False when the file is
// missing or cannot be read (a folder, no permission); lines is then untouched.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// Splits text into lines as ReadTextLines does.
std::vector<std::string> SplitTextLines(const std::string& text);

// A document written as it is made. The text goes to a temporary file in
// the folder of the document and replaces the document only at Commit, when
// it is complete, so a failed write (full disk, missing folder, no
// permission) or an abandoned document leaves the previous one as it was.
// A replaced document keeps its permissions; a symbolic link keeps pointing
// at the document it named. Lines are gathered and handed to the file a
// block at a time, so a document of any size needs little memory.
class TDocumentWriter {
public:
    // Creates the temporary file for the document at path; a failure shows
    // at Commit.
    explicit TDocumentWriter(const std::string& path);
    TDocumentWriter(const TDocumentWriter&) = delete;
    TDocumentWriter& operator=(const TDocumentWriter&) = delete;
    // Without Commit the temporary file is removed and the document stays.
    ~TDocumentWriter();

    // Adds a line: line followed by CR LF.
    void AddLine(std::string_view line)
    {
        text_.append(line);
        EndLine();
    }
    // The line being made: append its text here, then call EndLine.
    std::string& Line() { return text_; }
    // Ends the line with CR LF; a block of gathered lines goes to the file.
    void EndLine()
    {
        text_.append("\r\n");
        if (text_.size() >= BlockSize)
            Flush();
    }
    // Writes the rest, puts the document in place; true when every byte of it
    // reached the file.
    bool Commit();
    // Why the document could not be written, in the system's words (for
    // example "No such file or directory", "Permission denied").
    std::string ErrorText() const;

private:
    static constexpr std::size_t BlockSize = 1 << 16;
    // How much written text starts its way to the disk at a time.
    static constexpr std::size_t WriteBackSize = 1 << 19;
    void Flush();
    void Discard();
    // Keeps the system's reason of the first failure.
    bool Note(bool succeeded);

    std::string target_;
    std::string tempName_;
    std::string text_;
    int fd_ = -1;
    off_t written_ = 0;   // bytes handed to the file
    off_t writeBack_ = 0; // bytes whose write-back has been started
    bool existed_ = false;
    unsigned mode_ = 0;
    bool ok_ = false;
    int error_ = 0;
};

// Writes every line followed by CR LF, replacing the file as TDocumentWriter
// does; false when it could not.
bool WriteDocumentLines(const std::string& path, const std::vector<std::string>& lines);

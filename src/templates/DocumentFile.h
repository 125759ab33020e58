// Reading the header and footer files and writing generated documents.
#pragma once

#include <string>
#include <vector>

// Reads a text file as lines: a line ends at CR LF, CR or LF, and the text
// ends at the end of the file or at a NUL byte. False when the file is
// missing or cannot be read (a folder, no permission); lines is then untouched.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// Splits text into lines as ReadTextLines does.
std::vector<std::string> SplitTextLines(const std::string& text);

// Writes every line followed by CR LF, replacing the file. The text goes to a
// temporary file in the same folder that is renamed over the old one only
// when it is complete, so a failed write (full disk, missing folder, no
// permission) returns false and leaves the previous document as it was.
// A replaced document keeps its permissions; a symbolic link keeps pointing
// at the document it named.
bool WriteDocumentLines(const std::string& path, const std::vector<std::string>& lines);

// TBINIFile: the INI-style settings file accessor. The whole file is kept in
// memory; reads and writes work on that copy, and UpdateFile() rewrites the
// file at once (a temporary file in the same folder, then a rename), so a
// crash or a full disk never leaves half a file. A caller that saves runs all
// its writes and then one UpdateFile(), which reports a refused write once.
//
// Reading rules:
// - section and key names match without regard to ASCII letter case; the
//   first section and the first key of a name count;
// - an absent key gives the caller's default, a present one its value even
//   when that is empty;
// - a value loses blanks at both ends (tabs stay); then a matching pair of
//   quotation marks (" or ') around a value of at least two characters is
//   removed and the text between them returned unchanged;
// - a value is read whole, whatever its length.
// Lines that are neither a section header nor a key (comments, blank lines)
// are kept as they stand when the file is rewritten, and every line read
// keeps its own line end, so a rewrite changes only what was written. Any
// line ending is read; new lines take the file's first one (LF for a new
// file), except that an empty line after one ending in a lone CR ends in CR
// too, so that the two line ends are not read as one CR LF.
#pragma once

#include "text/TextHelpers.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Long values are stored in numbered pieces of this many characters.
inline constexpr int LongValuePieceSize = 100;

// The text to write so that ReadString gives value back unchanged: value
// itself, or value in double quotation marks when the reading rules would
// change it (blanks or tabs at either end, or a matching pair of quotation
// marks around it). Older readers of the file remove the marks the same way.
std::string IniQuotedValue(std::string_view value);

class TBINIFile {
public:
    // Binds the accessor to fileName and reads the file when it exists.
    explicit TBINIFile(std::string fileName);
    // An accessor bound to fileName whose content is text; the file itself is
    // not read (for parsing held bytes, and for tests).
    static TBINIFile FromText(std::string fileName, std::string_view text);

    const std::string& FileName() const { return fileName_; }
    // True when the file exists but could not be read. Such an accessor
    // holds nothing and refuses to write, so the file is never replaced by
    // less than it held.
    bool LoadFailed() const { return loadFailed_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Integers: decimal with an optional sign, or hexadecimal after "0x",
    // "0X" or "$"; anything else (an empty value too) gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // Read as an integer with default 1 or 0; any non-zero number is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // The first character of the value; an empty value gives the default.
    char ReadChar(std::string_view section, std::string_view key, char defaultValue) const;
    // The pieces base1, base2, ... joined, up to the first absent or empty
    // one; the default when nothing was joined.
    std::string ReadLongString(std::string_view section, std::string_view base,
                               std::string_view defaultValue) const;

    // Writes replace the value where the key stands; a new key goes to the
    // end of its section, a new section to the end of the file. Carriage
    // returns and line feeds in names and values are written as blanks, so
    // a value can never break the file's line structure.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteChar(std::string_view section, std::string_view key, char value);
    // Writes the text in quoted pieces of LongValuePieceSize characters
    // (an empty text as one empty piece) and deletes the pieces that follow,
    // so nothing of an earlier, longer value is read back with the new one.
    void WriteLongString(std::string_view section, std::string_view base, std::string_view text);

    // Removes the section's header and all its lines, in every block of
    // that name (letter case ignored).
    void EraseSection(std::string_view section);
    // The same, but the comment and blank lines that end a block stay, above
    // the header that follows it (a user's comment on the next section).
    void RemoveSection(std::string_view section);
    // Removes every key line of that name (letter case ignored) in the
    // section that is read.
    void DeleteKey(std::string_view section, std::string_view key);
    // Removes every key of the section but keeps its header, comment and
    // blank lines where they stand (later blocks of that name go).
    void ClearSection(std::string_view section);

    // The comment and blank lines directly above the section's header (the
    // lines after the last key of the block before it); empty when the
    // section is absent. Above the file's first section, where no key
    // stands before it, the lines up to and including the first blank line
    // are the file's opening comment and not the section's: its lines are
    // those after that blank line, or all of them when there is none.
    std::vector<std::string> LinesAbove(std::string_view section) const;
    // Replaces those lines with lines (lines equal to them stay as they
    // stand); the file's opening stays. An empty opening (none, or a single
    // blank line) becomes a single blank line where lines hold a blank line,
    // so that they read back whole, and nothing where they hold none.
    void SetLinesAbove(std::string_view section, const std::vector<std::string>& lines);

    // The comment and blank lines inside the section: those before its last
    // key (the ones behind it stand above the next header), each with the
    // key it stands above.
    struct TInsideLine {
        std::string Text;
        std::string BeforeKey;
        bool operator==(const TInsideLine&) const = default;
    };
    std::vector<TInsideLine> LinesInside(std::string_view section) const;
    // Replaces those lines with lines, each above its key; one whose key the
    // section lacks goes above the last key, so it stays inside.
    void SetLinesInside(std::string_view section, const std::vector<TInsideLine>& lines);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Section names in file order; key names of one section in file order.
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const;

    // True after any write since the last successful UpdateFile().
    bool Modified() const { return modified_; }
    // Rewrites the whole file from memory. False when the file system
    // refuses: a file without write permission for its owner, a missing or
    // unwritable folder, a failed write or rename, or a file that could not
    // be read. Memory keeps every change either way.
    bool UpdateFile();
    // Why the last UpdateFile() failed, in the system's words ("Permission
    // denied", "No space left on device"); empty after a success.
    const std::string& WriteError() const { return writeError_; }
    // Binds the accessor to another file without reading it, so that the
    // next UpdateFile() writes the memory there ("Save As"); the file the
    // accessor was bound to stays as it is.
    void Rebind(std::string fileName);
    // The file's content as UpdateFile() would write it.
    std::string Text() const;

private:
    struct Line {
        std::string raw;  // the line as it stands in the file, without its end
        std::string end;  // its own line end as read; empty: the file's
        std::string key;  // the key of a key line, trimmed; empty otherwise
        bool isKey = false;
    };
    // Name lookups go through indexes whose names match in any letter case
    // (the first occurrence of a name wins), rebuilt after a removal.
    using TNameIndex = std::unordered_map<std::string, std::size_t, TNoCaseHash, TNoCaseEqual>;
    struct Section {
        std::string header;  // the header line as it stands
        std::string headerEnd;
        std::string name;    // the name between the brackets, trimmed
        std::vector<Line> lines;
        // Where a cleared section takes its first new key.
        std::size_t keyPlace = std::string::npos;
        mutable TNameIndex keyIndex;
        mutable bool keyIndexValid = false;
    };

    TBINIFile() = default;
    void Parse(std::string_view text);
    const Section* FindSection(std::string_view name) const;
    // Keeps reason as WriteError() and returns false.
    bool Refused(std::string reason);
    Section* FindSection(std::string_view name);
    static const Line* FindKey(const Section& section, std::string_view key);
    static Line* FindKey(Section& section, std::string_view key);
    std::vector<Line>* BlockAbove(std::string_view section);
    static std::size_t TrailingNonKeyStart(const std::vector<Line>& lines);
    std::size_t AboveStart(const std::vector<Line>& block) const;
    void MoveTrailingLinesUp(std::size_t index);

    std::string fileName_;
    std::vector<Line> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    mutable TNameIndex sectionIndex_;
    mutable bool sectionIndexValid_ = false;
    std::string lineEnd_ = "\n";
    bool utf8Mark_ = false;
    bool loadFailed_ = false;
    bool modified_ = false;
    std::string writeError_;
};

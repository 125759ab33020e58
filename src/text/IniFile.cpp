#include "text/IniFile.h"

#include "text/TextHelpers.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Values lose only blanks at their ends: a tab is part of the value.
std::string_view TrimValueBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Names and values never carry a line break into the file.
std::string OneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal with optional sign, or hexadecimal after 0x, 0X or $ (a hexadecimal
// value fills the 32 bits as written, so $FFFFFFFF is -1). False when the text
// is anything else or out of range.
bool ParseInteger(std::string_view text, int& result)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    if (text.starts_with("0x") || text.starts_with("0X") || text.starts_with("$")) {
        text.remove_prefix(text.front() == '$' ? 1 : 2);
        if (text.empty())
            return false;
        // Leading zeros add no bits: "$0000000FF" is 255.
        while (text.size() > 1 && text.front() == '0')
            text.remove_prefix(1);
        if (text.size() > 8)
            return false;
        std::uint32_t bits = 0;
        for (char c : text) {
            int digit = HexDigit(c);
            if (digit < 0)
                return false;
            bits = bits * 16 + static_cast<std::uint32_t>(digit);
        }
        value = static_cast<std::int32_t>(bits);
    } else {
        if (text.empty())
            return false;
        for (char c : text) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
            if (value > std::int64_t{INT32_MAX} + 1)
                return false;
        }
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    result = static_cast<int>(value);
    return true;
}

// A blank line: nothing but blanks and tabs.
bool IsBlankLine(std::string_view raw) { return TrimBlanks(raw).empty(); }

bool HasQuotePair(std::string_view value)
{
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

} // namespace

std::string IniQuotedValue(std::string_view value)
{
    bool changed = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || HasQuotePair(value));
    return changed ? "\"" + std::string(value) + "\"" : std::string(value);
}

TBINIFile::TBINIFile(std::string fileName) : fileName_(std::move(fileName))
{
    std::error_code ec;
    if (fileName_.empty() || !fs::exists(fileName_, ec))
        return;
    std::ifstream in(fileName_, std::ios::binary);
    if (!in || fs::is_directory(fileName_, ec)) {
        loadFailed_ = true;
        return;
    }
    std::string text;
    if (!ReadRestOf(in, text)) {
        loadFailed_ = true;
        return;
    }
    Parse(text);
}

TBINIFile TBINIFile::FromText(std::string fileName, std::string_view text)
{
    TBINIFile ini;
    ini.fileName_ = std::move(fileName);
    ini.Parse(text);
    return ini;
}

void TBINIFile::Parse(std::string_view text)
{
    preamble_.clear();
    sections_.clear();
    sectionIndexValid_ = false;
    utf8Mark_ = text.starts_with("\xEF\xBB\xBF");  // some editors add it
    if (utf8Mark_)
        text.remove_prefix(3);

    std::size_t pos = 0;
    bool endSeen = false;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string_view raw = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        std::string_view lineEnd;
        if (end == std::string_view::npos) {
            pos = text.size();
        } else {
            std::size_t breakLength = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
            lineEnd = text.substr(end, breakLength);
            if (!endSeen) {
                lineEnd_ = std::string(lineEnd);
                endSeen = true;
            }
            pos = end + breakLength;
        }

        std::string_view trimmed = TrimBlanks(raw);
        std::size_t close = trimmed.find(']');
        if (trimmed.starts_with("[") && close != std::string_view::npos) {
            Section section;
            section.header = std::string(raw);
            section.headerEnd = std::string(lineEnd);
            section.name = std::string(TrimBlanks(trimmed.substr(1, close - 1)));
            sections_.push_back(std::move(section));
            continue;
        }
        Line line;
        line.raw = std::string(raw);
        line.end = std::string(lineEnd);
        std::size_t eq = raw.find('=');
        if (eq != std::string_view::npos && !trimmed.starts_with(";")) {
            line.key = std::string(TrimBlanks(raw.substr(0, eq)));
            line.isKey = !line.key.empty();
        }
        if (sections_.empty())
            preamble_.push_back(std::move(line));
        else
            sections_.back().lines.push_back(std::move(line));
    }
}

const TBINIFile::Section* TBINIFile::FindSection(std::string_view name) const
{
    if (!sectionIndexValid_) {
        sectionIndex_.clear();
        for (std::size_t i = 0; i < sections_.size(); ++i)
            sectionIndex_.emplace(sections_[i].name, i);
        sectionIndexValid_ = true;
    }
    auto it = sectionIndex_.find(name);
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

TBINIFile::Section* TBINIFile::FindSection(std::string_view name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const TBINIFile::Line* TBINIFile::FindKey(const Section& section, std::string_view key)
{
    if (!section.keyIndexValid) {
        section.keyIndex.clear();
        for (std::size_t i = 0; i < section.lines.size(); ++i)
            if (section.lines[i].isKey)
                section.keyIndex.emplace(section.lines[i].key, i);
        section.keyIndexValid = true;
    }
    auto it = section.keyIndex.find(key);
    return it == section.keyIndex.end() ? nullptr : &section.lines[it->second];
}

TBINIFile::Line* TBINIFile::FindKey(Section& section, std::string_view key)
{
    return const_cast<Line*>(FindKey(std::as_const(section), key));
}

std::string TBINIFile::ReadString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const
{
    const Section* s = FindSection(section);
    const Line* line = s ? FindKey(*s, key) : nullptr;
    if (!line)
        return std::string(defaultValue);
    std::string_view value = TrimValueBlanks(std::string_view(line->raw).substr(line->raw.find('=') + 1));
    if (HasQuotePair(value))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int TBINIFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    int value = 0;
    return ParseInteger(ReadString(section, key, ""), value) ? value : defaultValue;
}

bool TBINIFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

char TBINIFile::ReadChar(std::string_view section, std::string_view key, char defaultValue) const
{
    std::string value = ReadString(section, key, "");
    return value.empty() ? defaultValue : value.front();
}

std::string TBINIFile::ReadLongString(std::string_view section, std::string_view base,
                                      std::string_view defaultValue) const
{
    std::string text;
    for (int k = 1;; ++k) {
        std::string piece = ReadString(section, std::string(base) + std::to_string(k), "");
        if (piece.empty())
            break;
        text += piece;
    }
    return text.empty() ? std::string(defaultValue) : text;
}

void TBINIFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    modified_ = true;
    Section* s = FindSection(section);
    if (!s) {
        Section added;
        added.name = OneLine(section);
        added.header = "[" + added.name + "]";
        sections_.push_back(std::move(added));
        if (sectionIndexValid_)
            sectionIndex_.emplace(sections_.back().name, sections_.size() - 1);
        s = &sections_.back();
    }
    std::string raw = OneLine(key) + "=" + OneLine(value);
    if (Line* line = FindKey(*s, key)) {
        line->raw = std::move(raw);
        line->key = OneLine(key);
        return;
    }
    Line line;
    line.raw = std::move(raw);
    line.key = OneLine(key);
    line.isKey = true;
    // Right after the section's last key: the comment and blank lines that
    // end a section stand above the next header and stay there. A section
    // without keys takes it before its closing blank lines.
    auto at = s->lines.end();
    auto lastKey = std::find_if(s->lines.rbegin(), s->lines.rend(), [](const Line& l) { return l.isKey; });
    if (lastKey != s->lines.rend())
        at = lastKey.base();
    else if (s->keyPlace != std::string::npos)
        at = s->lines.begin() + static_cast<std::ptrdiff_t>(std::min(s->keyPlace, s->lines.size()));
    else
        while (at != s->lines.begin() && TrimBlanks(std::prev(at)->raw).empty())
            --at;
    if (at == s->lines.end() && s->keyIndexValid)
        s->keyIndex.emplace(line.key, s->lines.size());
    else
        s->keyIndexValid = false;
    s->lines.insert(at, std::move(line));
}

void TBINIFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TBINIFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TBINIFile::WriteChar(std::string_view section, std::string_view key, char value)
{
    WriteString(section, key, std::string(1, value));
}

void TBINIFile::WriteLongString(std::string_view section, std::string_view base, std::string_view text)
{
    std::size_t pieces = text.empty() ? 1 : (text.size() + LongValuePieceSize - 1) / LongValuePieceSize;
    for (std::size_t k = 1; k <= pieces; ++k) {
        std::string_view piece = text.substr((k - 1) * LongValuePieceSize, LongValuePieceSize);
        WriteString(section, std::string(base) + std::to_string(k), "\"" + std::string(piece) + "\"");
    }
    for (std::size_t k = pieces + 1;; ++k) {
        std::string key = std::string(base) + std::to_string(k);
        if (!ValueExists(section, key))
            break;
        DeleteKey(section, key);
    }
}

std::vector<TBINIFile::Line>* TBINIFile::BlockAbove(std::string_view section)
{
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    auto index = static_cast<std::size_t>(s - sections_.data());
    return index == 0 ? &preamble_ : &sections_[index - 1].lines;
}

std::size_t TBINIFile::TrailingNonKeyStart(const std::vector<Line>& lines)
{
    std::size_t start = lines.size();
    while (start > 0 && !lines[start - 1].isKey)
        --start;
    return start;
}

std::size_t TBINIFile::AboveStart(const std::vector<Line>& block) const
{
    std::size_t start = TrailingNonKeyStart(block);
    // Before the first section and its keys, the lines up to the first blank
    // one are the file's opening comment and stay at the top; the rest are
    // the section's own, blank lines included.
    if (&block == &preamble_ && start == 0)
        for (std::size_t i = 0; i < block.size(); ++i)
            if (IsBlankLine(block[i].raw))
                return i + 1;
    return start;
}

std::vector<std::string> TBINIFile::LinesAbove(std::string_view section) const
{
    std::vector<std::string> result;
    if (auto* block = const_cast<TBINIFile*>(this)->BlockAbove(section))
        for (std::size_t i = AboveStart(*block); i < block->size(); ++i)
            result.push_back((*block)[i].raw);
    return result;
}

void TBINIFile::SetLinesAbove(std::string_view section, const std::vector<std::string>& lines)
{
    auto* block = BlockAbove(section);
    if (!block)
        return;
    modified_ = true;
    std::vector<Line> added;
    for (const std::string& text : lines) {
        Line line;
        line.raw = OneLine(text);
        added.push_back(std::move(line));
    }
    // Lines that stand there already keep their own line ends.
    const auto start = block->begin() + static_cast<std::ptrdiff_t>(AboveStart(*block));
    if (std::equal(start, block->end(), added.begin(), added.end(),
                   [](const Line& a, const Line& b) { return a.raw == b.raw; }))
        return;
    block->erase(start, block->end());
    // An empty opening (none, or a single blank line) is a blank line where
    // the lines hold one, so that the lines up to it do not read back as the
    // opening, and nothing where they hold none.
    if (block == &preamble_ && (block->empty() || (block->size() == 1 && IsBlankLine(block->front().raw)))) {
        const bool needed =
            std::any_of(added.begin(), added.end(), [](const Line& l) { return IsBlankLine(l.raw); });
        if (needed && block->empty())
            block->emplace_back();
        else if (!needed)
            block->clear();
    }
    block->insert(block->end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

std::vector<TBINIFile::TInsideLine> TBINIFile::LinesInside(std::string_view section) const
{
    std::vector<TInsideLine> result;
    const Section* s = FindSection(section);
    if (!s)
        return result;
    const std::size_t end = TrailingNonKeyStart(s->lines);
    std::size_t pending = result.size();
    for (std::size_t i = 0; i < end; ++i) {
        const Line& line = s->lines[i];
        if (line.isKey) {
            for (; pending < result.size(); ++pending)
                result[pending].BeforeKey = line.key;
        } else {
            result.push_back({line.raw, {}});
        }
    }
    return result;
}

void TBINIFile::SetLinesInside(std::string_view section, const std::vector<TInsideLine>& lines)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    modified_ = true;
    const std::size_t end = TrailingNonKeyStart(s->lines);
    std::vector<Line> kept;
    for (std::size_t i = 0; i < s->lines.size(); ++i)
        if (i >= end || s->lines[i].isKey)
            kept.push_back(std::move(s->lines[i]));
    s->lines = std::move(kept);
    s->keyIndexValid = false;
    s->keyPlace = std::string::npos;
    for (const TInsideLine& inside : lines) {
        auto at = std::find_if(s->lines.begin(), s->lines.end(),
                               [&](const Line& l) { return l.isKey && SameText(l.key, inside.BeforeKey); });
        if (at == s->lines.end()) {
            const std::size_t last = TrailingNonKeyStart(s->lines);
            if (last == 0)
                at = s->lines.end();  // no key at all: the line ends the section
            else
                at = s->lines.begin() + static_cast<std::ptrdiff_t>(last - 1);
        }
        Line line;
        line.raw = OneLine(inside.Text);
        s->lines.insert(at, std::move(line));
    }
}

void TBINIFile::ClearSection(std::string_view section)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    modified_ = true;
    // New keys go where the first one stood.
    auto firstKey = std::find_if(s->lines.begin(), s->lines.end(), [](const Line& l) { return l.isKey; });
    if (firstKey != s->lines.end())
        s->keyPlace = static_cast<std::size_t>(firstKey - s->lines.begin());
    std::erase_if(s->lines, [](const Line& l) { return l.isKey; });
    s->keyIndexValid = false;
    // Later blocks of the same name would bring their keys back.
    std::size_t keep = static_cast<std::size_t>(s - sections_.data());
    for (std::size_t i = sections_.size(); i-- > keep + 1;)
        if (SameText(sections_[i].name, section)) {
            MoveTrailingLinesUp(i);
            sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
            sectionIndexValid_ = false;
        }
}

void TBINIFile::MoveTrailingLinesUp(std::size_t index)
{
    // The comment and blank lines that end a block stand above the next
    // header: they go to the block before, so removing this block keeps them.
    std::vector<Line>& lines = sections_[index].lines;
    std::vector<Line>& above = index == 0 ? preamble_ : sections_[index - 1].lines;
    std::size_t start = TrailingNonKeyStart(lines);
    if (index + 1 == sections_.size() || start == lines.size())
        return;
    // Before what becomes the first section, lines with a blank one among
    // them need an opening, or the part up to that blank line would read as
    // the opening: where there is none yet, a blank line is that opening.
    const bool noOpening = index == 0 && AboveStart(preamble_) == 0;
    above.insert(above.end(), std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(start)),
                 std::make_move_iterator(lines.end()));
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(start), lines.end());
    if (noOpening && std::any_of(above.begin(), above.end(), [](const Line& l) { return IsBlankLine(l.raw); }))
        above.insert(above.begin(), Line{});
}

void TBINIFile::RemoveSection(std::string_view section)
{
    for (std::size_t i = sections_.size(); i-- > 0;)
        if (SameText(sections_[i].name, section))
            MoveTrailingLinesUp(i);
    EraseSection(section);
}

void TBINIFile::EraseSection(std::string_view section)
{
    modified_ = true;
    // Every block of that name goes: a merged or hand-edited file can hold a
    // section twice, and a second block must not bring erased keys back.
    std::vector<std::size_t> removed;
    for (std::size_t i = 0; i < sections_.size(); ++i)
        if (SameText(sections_[i].name, section))
            removed.push_back(i);
    if (removed.empty())
        return;
    std::erase_if(sections_, [&](const Section& s) { return SameText(s.name, section); });
    // Shift the index instead of rebuilding it: a rewrite at exit erases
    // and adds a thousand template sections in turn.
    if (sectionIndexValid_) {
        sectionIndex_.erase(std::string(section));
        for (auto& entry : sectionIndex_)
            entry.second -= static_cast<std::size_t>(
                std::lower_bound(removed.begin(), removed.end(), entry.second) - removed.begin());
    }
}

void TBINIFile::DeleteKey(std::string_view section, std::string_view key)
{
    modified_ = true;
    Section* s = FindSection(section);
    if (!s)
        return;
    // Every line of that name goes: a merged or hand-edited file can hold a
    // key twice, and the second one would be read once the first is gone.
    if (std::erase_if(s->lines, [&](const Line& line) { return line.isKey && SameText(line.key, key); }) != 0)
        s->keyIndexValid = false;
}

bool TBINIFile::SectionExists(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

bool TBINIFile::ValueExists(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    return s && FindKey(*s, key);
}

std::vector<std::string> TBINIFile::ReadSections() const
{
    std::vector<std::string> names;
    for (const Section& section : sections_)
        names.push_back(section.name);
    return names;
}

std::vector<std::string> TBINIFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    if (const Section* s = FindSection(section))
        for (const Line& line : s->lines)
            if (line.isKey)
                keys.push_back(line.key);
    return keys;
}

std::string TBINIFile::Text() const
{
    std::string text = utf8Mark_ ? "\xEF\xBB\xBF" : "";
    bool afterLoneCR = false;
    // A line with its own end, or the file's for a new line. An empty line
    // written after a lone CR ends as that line does: a line feed would join
    // the CR into one line end, and the empty line would be lost.
    auto put = [&](const std::string& raw, const std::string& own) {
        const std::string& end = own.empty() ? lineEnd_ : own;
        text += raw;
        text += (raw.empty() && afterLoneCR && end == "\n") ? "\r" : end;
        afterLoneCR = text.back() == '\r';
    };
    for (const Line& line : preamble_)
        put(line.raw, line.end);
    for (const Section& section : sections_) {
        put(section.header, section.headerEnd);
        for (const Line& line : section.lines)
            put(line.raw, line.end);
    }
    return text;
}

bool TBINIFile::Refused(std::string reason)
{
    writeError_ = std::move(reason);
    return false;
}

void TBINIFile::Rebind(std::string fileName)
{
    fileName_ = std::move(fileName);
    loadFailed_ = false;
    modified_ = true;
}

bool TBINIFile::UpdateFile()
{
    writeError_.clear();
    if (fileName_.empty())
        return Refused("no file name");
    if (loadFailed_)
        return Refused("the file could not be read, so it is not replaced");

    // Write through a symbolic link to the file it names, and keep the mode
    // and owner of the file that is replaced.
    std::error_code ec;
    fs::path target = fileName_;
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (ec)
            return Refused(ec.message());
        target = resolved;
    }
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return Refused("it is not a regular file");
    if (exists && (!(old.st_mode & S_IWUSR) || ::access(target.c_str(), W_OK) != 0))
        return Refused(std::strerror(EACCES));

    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // Created with mode 0666 so that the process's umask applies to a new
    // file, as it would to one written in place.
    std::string tempName;
    int fd = -1;
    static unsigned counter = 0;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tempName = (folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                              std::to_string(++counter) + ".tmp"))
                       .string();
        fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return Refused(std::strerror(errno));
    }
    if (fd < 0)
        return Refused(std::strerror(EEXIST));

    std::string text = Text();
    bool ok = true;
    int error = 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (!ok)
            error = n < 0 ? errno : ENOSPC;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    if (exists && ok) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        if (!ok)
            error = errno;
        if (ok && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not being root, a file of another owner keeps our ownership.
        }
    }
    if (::fsync(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(tempName.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tempName.c_str());
        return Refused(std::strerror(error));
    }
    modified_ = false;
    return true;
}

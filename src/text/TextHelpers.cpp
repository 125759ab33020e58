/*
 * Trims, pads, splits, searches, folds the case of and takes apart byte strings, with no shared
 * state and no locale. Functions that split a file name return views into the caller's text, so
 * that text must outlive the result; those that alter a text build a new string. Each family rests
 * on one primitive: case-blind work goes through UpChar, alignment through Align, and a name part
 * is whatever its folder part leaves over. Positions handed out count from 1, so that 0 can mean
 * "not found". Width limits get their character counts from the UTF-8 helpers.
 */
#include "text/TextHelpers.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <istream>

namespace {

// Plain range tests keep this independent of the locale. Bytes from 0x80 up pass unchanged, so
// changing case never damages a UTF-8 sequence.
char UpChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDelimiter(char c, std::string_view delimiters)
{
    return delimiters.find(c) != std::string_view::npos;
}

} // namespace

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The size test has to come first, because it is what makes reading name[1] and name[0] valid for
// short names.
bool HasDrivePrefix(std::string_view name)
{
    if (name.size() < 2 || name[1] != ':')
        return false;
    const char c = name[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The result is always a prefix of name. NamePart relies on that: it drops as many bytes as the
// folder has, so the two parts joined give name again. "a/b.mp3" splits into "a/" and "b.mp3".
std::string_view FolderPart(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

std::string_view NamePart(std::string_view name)
{
    return name.substr(FolderPart(name).size());
}

std::string_view FolderPartAnySeparator(std::string_view name)
{
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

std::string_view NamePartAnySeparator(std::string_view name)
{
    return name.substr(FolderPartAnySeparator(name).size());
}

// A separator outranks the drive prefix: "C:music\a.mp3" gives "C:music\", while "C:a.mp3" has no
// separator and gives "C:".
std::string_view FilePathPart(std::string_view name)
{
    const std::string_view folder = FolderPartAnySeparator(name);
    if (folder.empty() && HasDrivePrefix(name))
        return name.substr(0, 2);
    return folder;
}

std::string_view FileNamePart(std::string_view name)
{
    return name.substr(FilePathPart(name).size());
}

std::string WithTrailingSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Only the blank character counts here; tabs and line breaks stay. A text of nothing but blanks
// becomes empty.
std::string TrimLeftSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRightSpaces(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string TrimSpaces(std::string_view text)
{
    return TrimLeftSpaces(TrimRightSpaces(text));
}

std::string TrimRightValue(std::string_view text)
{
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    // After the cut no zero is left, so only blanks remain to be removed.
    return TrimRightSpaces(text);
}

std::string TrimValue(std::string_view text)
{
    return TrimLeftSpaces(TrimRightValue(text));
}

namespace {

// The text fitted to width characters (code points of valid UTF-8, else
// bytes): cut to its first width characters, or padded on the side that the
// alignment L, R or C leaves open (C puts the odd pad character right).
std::string Align(std::string_view text, int width, char pad, char align)
{
    if (width <= 0)
        return {};
    // The cast is valid only after the test above, since a negative width would turn into a huge
    // unsigned one.
    const auto w = static_cast<std::size_t>(width);
    const TTextUnits units = CountTextUnits(text);
    // The cut is made in characters but substr needs bytes, so PrefixBytes translates the width.
    // An equal width falls through and is padded with nothing.
    if (w < units.Count)
        return std::string(text.substr(0, PrefixBytes(text, w, units.Utf8)));
    const std::size_t fill = w - units.Count;
    // Centring "ab" in width 5 gives fill 3 and left 1, so one pad character goes before the text
    // and two after it.
    const std::size_t left = align == 'L' ? 0 : (align == 'R' ? fill : fill / 2);
    std::string result(left, pad);
    result.append(text);
    result.append(fill - left, pad);
    return result;
}

} // namespace

std::string AlignLeft(std::string_view text, int width, char pad)
{
    return Align(text, width, pad, 'L');
}

std::string AlignRight(std::string_view text, int width, char pad)
{
    return Align(text, width, pad, 'R');
}

std::string AlignCenter(std::string_view text, int width, char pad)
{
    return Align(text, width, pad, 'C');
}

// A start below 1 searches from the beginning. In "abcabc", looking for "bc" from 3 begins at
// index 2, finds index 4 and returns 5. An empty search text returns 0, the same as no match.
int PosFrom(std::string_view text, std::string_view search, int start)
{
    if (search.empty())
        return 0;
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
    if (from >= text.size())
        return 0;
    const std::size_t found = text.find(search, from);
    return found == std::string_view::npos ? 0 : static_cast<int>(found + 1);
}

// Counts the delimiters before the last byte and adds one: "a;b;" has 2 fields, and "a;;b" has 3
// with an empty one in the middle. A lone delimiter holds no field at all.
int FieldCount(std::string_view text, std::string_view delimiters)
{
    if (text.empty())
        return 0;
    if (text.size() == 1 && IsDelimiter(text[0], delimiters))
        return 0;
    // A delimiter in the last place ends the last field without opening another.
    const std::string_view body = text.substr(0, text.size() - 1);
    const auto count = std::count_if(body.begin(), body.end(),
                                     [&](char c) { return IsDelimiter(c, delimiters); });
    return 1 + static_cast<int>(count);
}

// Fields are numbered from 1, and a number outside FieldCount gives an empty text. For n = 2 in
// "a;b;c", the loop steps past the first delimiter to index 2, and the next delimiter at 3 ends
// the field "b".
std::string ExtractField(int n, std::string_view text, std::string_view delimiters)
{
    if (n < 1 || n > FieldCount(text, delimiters))
        return {};
    std::size_t begin = 0;
    for (int field = 1; field < n; ++field) {
        const std::size_t delimiter = text.find_first_of(delimiters, begin);
        if (delimiter == std::string_view::npos)
            return {};
        begin = delimiter + 1;
    }
    const std::size_t end = text.find_first_of(delimiters, begin);
    return std::string(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement)
{
    // An empty search text matches at every position without moving from forward, so the loop
    // below would never end.
    if (text.empty() || search.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t found = text.find(search, from);
        if (found == std::string_view::npos)
            break;
        result.append(text.substr(from, found - from));
        result.append(replacement);
        // The search resumes behind the match in the source text, so inserted text is never
        // searched again. Replacing "aa" with "b" in "aaa" gives "ba".
        from = found + search.size();
    }
    result.append(text.substr(from));
    return result;
}

int CountChar(std::string_view text, char c, bool caseSensitive)
{
    if (caseSensitive)
        return static_cast<int>(std::count(text.begin(), text.end(), c));
    const char wanted = UpChar(c);
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [wanted](char x) { return UpChar(x) == wanted; }));
}

// Raises the first byte and each byte that follows a delimiter, and leaves the rest as it is:
// "rock (live)" becomes "Rock (Live)", and "ABBA" stays.
std::string CapitalizeWords(std::string_view text, std::string_view delimiters)
{
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (i == 0 || IsDelimiter(result[i - 1], delimiters))
            result[i] = UpChar(result[i]);
    }
    return result;
}

std::string CapitalizeFirst(std::string_view text)
{
    std::string result(text);
    if (!result.empty())
        result[0] = UpChar(result[0]);
    return result;
}

// Checks the characters only, not their arrangement: "1.2.3" passes, while a sign, a blank or a
// comma fails.
bool IsNumberText(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::string ChooseText(bool flag, std::string_view a, std::string_view b)
{
    return std::string(flag ? a : b);
}

// A leading or a trailing dot counts too: ".name" gives dotPos 1 and "name." gives 5, both with
// true. On false, dotPos is 0.
bool HasExtension(std::string_view fileName, int& dotPos)
{
    dotPos = 0;
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    // A separator after the dot means the dot belongs to a folder name
    // ("/my.dir/list"); both separators count so Windows names work too. Only
    // the 64 characters after the dot are looked at.
    std::string_view after = fileName.substr(dot + 1);
    after = after.substr(0, PrefixBytes(after, 64, CountTextUnits(after).Utf8));
    if (std::any_of(after.begin(), after.end(), IsPathSeparator))
        return false;
    dotPos = static_cast<int>(dot + 1);
    return true;
}

std::string ChangeExtension(std::string_view fileName, std::string_view extension)
{
    int dotPos = 0;
    std::string result;
    if (HasExtension(fileName, dotPos)) {
        // A position counted from 1 is also the length up to and including the dot. "song.mp3" has
        // dotPos 5, so "song." is kept and the extension must come without its own dot.
        result.assign(fileName.substr(0, static_cast<std::size_t>(dotPos)));
    } else {
        result.assign(fileName);
        result += '.';
    }
    result.append(extension);
    return result;
}

// Hours are neither padded nor wrapped at a day: 3725 gives "1:02:05" and 360000 gives
// "100:00:00". Negative input counts as 0.
std::string SecondsToHMS(long long seconds)
{
    if (seconds < 0)
        seconds = 0;
    const long long minutes = (seconds % 3600) / 60;
    const long long rest = seconds % 60;
    return std::to_string(seconds / 3600) + ":" + AlignRight(std::to_string(minutes), 2, '0') + ":" +
           AlignRight(std::to_string(rest), 2, '0');
}

std::string UpperCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), UpChar);
    return result;
}

// Must fold case exactly as SameText does; otherwise two names that compare equal could land in
// different buckets and a lookup would miss.
std::size_t TNoCaseHash::operator()(std::string_view text) const
{
    // FNV-1a over the upper-case bytes.
    std::size_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(UpChar(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string LowerCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), LowChar);
    return result;
}

// Bytes compare as unsigned, so those from 0x80 up sort after ASCII. Folding to upper case puts
// '_' after the letters. When one text begins with the other, the shorter comes first.
int CompareTextNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(UpChar(a[i]));
        const auto y = static_cast<unsigned char>(UpChar(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareTextNoCase(a, b) == 0;
}

bool ReadRestOf(std::istream& in, std::string& text)
{
    text.clear();
    char block[64 * 1024];
    do {
        in.read(block, sizeof block);
        // The last read is usually short and sets the fail state, yet its bytes still count, so
        // they are appended before the loop tests the stream.
        text.append(block, static_cast<std::size_t>(in.gcount()));
    } while (in);
    // Reaching the end also sets the fail bit; only the bad bit tells a real read error from it.
    return !in.bad();
}

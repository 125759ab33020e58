// Escaping an item's value for the document it lands in, so that a tag such
// as `Rock & Roll <Live>` or `Feel It (From "Invincible")` keeps an HTML page
// or a CSV file valid. An escape is named by a letter:
//   N  none
//   H  HTML/XML text and attribute values: & < > " ' as entities, control
//      characters other than tab, CR and LF (which XML forbids) as U+FFFD
//   C  one complete CSV field (RFC 4180): enclosed in quotation marks, each
//      quotation mark doubled, exactly when the value holds a comma, a
//      quotation mark, CR or LF; otherwise as it stands
//   Q  quotation marks doubled only, for a style that writes the enclosing
//      quotation marks itself
//   U  percent-encoding for a URL path: RFC 3986 unreserved characters and
//      '/' kept, every other byte as %XX
//   J  the content of a JSON string: quotation mark, backslash and control
//      characters escaped, valid UTF-8 kept; a byte that is not part of a
//      valid UTF-8 sequence (an old 8-bit tag) becomes its Windows-1252
//      character, so the document stays valid JSON
#pragma once

#include <string>
#include <string_view>

inline bool IsEscapeLetter(char c)
{
    return c == 'N' || c == 'H' || c == 'C' || c == 'Q' || c == 'U' || c == 'J';
}

// The letter of a template's "Escape values" setting (0 none, 1 HTML, 2 CSV
// field, 3 JSON string); any other number escapes nothing.
char TemplateEscapeLetter(int valueEscaping);

// Appends value escaped by the letter; N or any other letter appends it as
// it stands.
void AppendEscaped(std::string& out, std::string_view value, char escape);

// The text as HTML/XML text (escape H).
std::string HtmlEscape(std::string_view text);

void EscapeTailOf(std::string& out, std::size_t from, char escape, std::string& scratch);

// Escapes the tail of out from position `from` in place, through scratch
// (reused so that no item allocates once the buffers have grown). Inline,
// as every item of every record passes here and most escape nothing.
inline void EscapeTail(std::string& out, std::size_t from, char escape, std::string& scratch)
{
    if (escape != 'N' && from < out.size() && IsEscapeLetter(escape))
        EscapeTailOf(out, from, escape, scratch);
}

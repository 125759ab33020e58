/*
 * Turns a value into text that one kind of document can hold. AppendEscaped picks an appender by
 * letter, and the appender walks the value from front to back and adds the result to the end of
 * the caller's string, leaving what stands there alone. AppendEscaped serves a value held
 * elsewhere, while EscapeTailOf serves text already written to the output, which it copies out,
 * cuts off and appends again in escaped form. A value must not be a view into the string being
 * appended to, since growing that string can move its characters.
 */
#include "sonotool/macros/Escape.h"

namespace {

void AppendHtml(std::string& out, std::string_view value)
{
    for (const char c : value) {
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        // &#39; rather than &apos;, which HTML 4 does not know.
        case '\'': out.append("&#39;"); break;
        // These three also lie below 0x20, so without cases of their own the default branch would
        // turn them into U+FFFD.
        case '\t':
        case '\n':
        case '\r': out.push_back(c); break;
        default:
            // Other control characters are not allowed in XML, not even as
            // references: the replacement character stands for them.
            if (static_cast<unsigned char>(c) < 0x20)
                out.append("\xEF\xBF\xBD");
            else
                out.push_back(c);
            break;
        }
    }
}

void AppendQuotesDoubled(std::string& out, std::string_view value)
{
    for (const char c : value) {
        out.push_back(c);
        if (c == '"')
            out.push_back('"');
    }
}

void AppendCsvField(std::string& out, std::string_view value)
{
    // Works on the whole value, because the opening quotation mark has to be written before the
    // first character. For example a,"b" becomes "a,""b""", while an empty value adds nothing.
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(value);
        return;
    }
    out.push_back('"');
    AppendQuotesDoubled(out, value);
    out.push_back('"');
}

bool IsUrlKept(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/';
}

void AppendUrlPath(std::string& out, std::string_view value)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : value) {
        // char may be signed, and a byte such as 0xC3 would then give a negative index into Hex.
        // The percent sign is not a kept character, so text that is already encoded is encoded
        // again: %20 becomes %2520.
        const auto byte = static_cast<unsigned char>(c);
        if (IsUrlKept(byte)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(Hex[byte >> 4]);
            out.push_back(Hex[byte & 0x0F]);
        }
    }
}

// The length of the valid UTF-8 sequence of two to four bytes at the start
// of bytes; 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view bytes)
{
    // b does not check its index, so bytes must not be empty, and b(1) is read further down only
    // after continuation(1) has shown that it exists.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto continuation = [&](std::size_t i) { return i < bytes.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char lead = b(0);
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII
    // characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        // By the numbers: E0 80 80 would spell U+0000 in three bytes, and ED A0 80 would give
        // U+D800.
        if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) >= 0xA0))
            return 0;  // overlong, or a surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        // F4 90 80 80 would be U+110000, one past the last code point.
        if ((lead == 0xF0 && b(1) < 0x90) || (lead == 0xF4 && b(1) >= 0x90))
            return 0;  // overlong, or past U+10FFFF
        return 4;
    }
    return 0;
}

// Windows-1252's characters for bytes 0x80..0x9F; 0 where it has none (the
// byte then stands for the control character of its own value).
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void AppendJsonControl(std::string& out, unsigned code)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out.append("\\u00");
    out.push_back(Hex[code >> 4]);
    out.push_back(Hex[code & 0x0F]);
}

void AppendJsonString(std::string& out, std::string_view value)
{
    for (std::size_t i = 0; i < value.size();) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            default:
                if (c < 0x20)
                    AppendJsonControl(out, c);
                else
                    out.push_back(static_cast<char>(c));
                break;
            }
            ++i;
            continue;
        }
        // Tried before the 8-bit reading, so a valid sequence is copied whole. The length found
        // never reaches past the end of value, as each continuation byte was checked against it.
        if (const std::size_t n = Utf8SequenceLength(value.substr(i)); n > 0) {
            out.append(value.substr(i, n));
            i += n;
            continue;
        }
        // A byte of an 8-bit text: its Windows-1252 character.
        const char16_t code = c < 0xA0 ? Windows1252High[c - 0x80] : c;
        if (code == 0) {
            AppendJsonControl(out, c);
        } else if (code < 0x800) {
            // Two-byte form: 0xE9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            // Three-byte form: 0x80 maps to 0x20AC and becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        // Only the one byte is used up, so the next is judged afresh: a text that ends in the
        // cut-off sequence E2 82 yields U+00E2 and then U+201A.
        ++i;
    }
}

} // namespace

char TemplateEscapeLetter(int valueEscaping)
{
    switch (valueEscaping) {
    case 1: return 'H';
    case 2: return 'C';
    case 3: return 'J';
    default: return 'N';
    }
}

void AppendEscaped(std::string& out, std::string_view value, char escape)
{
    switch (escape) {
    case 'H': AppendHtml(out, value); break;
    case 'C': AppendCsvField(out, value); break;
    case 'Q': AppendQuotesDoubled(out, value); break;
    case 'U': AppendUrlPath(out, value); break;
    case 'J': AppendJsonString(out, value); break;
    default: out.append(value); break;
    }
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendHtml(out, text);
    return out;
}

void EscapeTailOf(std::string& out, std::size_t from, char escape, std::string& scratch)
{
    // The copy has to come before the cut, which destroys the tail, and scratch must be a string
    // other than out. A position past the end of out makes assign throw. With out 1,a,b, from 2
    // and letter C, scratch holds a,b and out ends as 1,"a,b".
    scratch.assign(out, from);
    out.resize(from);
    AppendEscaped(out, scratch, escape);
}

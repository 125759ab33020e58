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
        default: out.push_back(c); break;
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

} // namespace

char TemplateEscapeLetter(int valueEscaping)
{
    switch (valueEscaping) {
    case 1: return 'H';
    case 2: return 'C';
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
    scratch.assign(out, from);
    out.resize(from);
    AppendEscaped(out, scratch, escape);
}

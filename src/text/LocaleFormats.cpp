// The system's formatting conventions from a POSIX locale (nl_langinfo).

#include "text/Formatting.h"

#include <cstddef>
#include <langinfo.h>
#include <locale.h>
#include <vector>

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiPunctuationOrBlank(char c)
{
    return c == ' ' || (c > ' ' && c < 127 && !IsAsciiLetter(c) && !(c >= '0' && c <= '9'));
}

// One piece of a strftime pattern: a conversion (%d, %-m, ...) or a literal byte.
struct TStrftimeToken {
    bool Conversion = false;
    char Spec = 0;       // the conversion letter
    bool NoPad = false;  // "-" or "_" flag, or a conversion that is never padded
    char Literal = 0;
};

// Splits a strftime pattern, expanding the composite conversions.
void Tokenize(std::string_view pattern, std::string_view ampmPattern, int depth,
              std::vector<TStrftimeToken>& tokens)
{
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            tokens.push_back({false, 0, false, pattern[i]});
            ++i;
            continue;
        }
        ++i;
        bool noPad = false;
        while (i < pattern.size() && std::string_view("-_0^#").find(pattern[i]) != std::string_view::npos) {
            noPad = noPad || pattern[i] == '-' || pattern[i] == '_';
            ++i;
        }
        while (i < pattern.size() && ((pattern[i] >= '0' && pattern[i] <= '9') || pattern[i] == 'E' ||
                                      pattern[i] == 'O'))
            ++i;
        if (i >= pattern.size())
            break;
        const char spec = pattern[i++];
        std::string_view composite;
        switch (spec) {
        case 'D': composite = "%m/%d/%y"; break;
        case 'T': composite = "%H:%M:%S"; break;
        case 'R': composite = "%H:%M"; break;
        case 'F': composite = "%Y-%m-%d"; break;
        case 'r': composite = ampmPattern; break;
        case '%': tokens.push_back({false, 0, false, '%'}); continue;
        case 'n': tokens.push_back({false, 0, false, '\n'}); continue;
        case 't': tokens.push_back({false, 0, false, '\t'}); continue;
        default: break;
        }
        if (!composite.empty()) {
            if (depth < 2)
                Tokenize(composite, "%I:%M:%S %p", depth + 1, tokens);
            continue;
        }
        tokens.push_back({true, spec, noPad || spec == 'e' || spec == 'k' || spec == 'l', 0});
    }
}

// The pattern letters of a conversion; empty for one without a counterpart.
std::string_view PatternOf(const TStrftimeToken& token)
{
    switch (token.Spec) {
    case 'a': return "ddd";
    case 'A': return "dddd";
    case 'b':
    case 'h': return "mmm";
    case 'B': return "mmmm";
    case 'd':
    case 'e': return token.NoPad ? "d" : "dd";
    case 'm': return token.NoPad ? "m" : "mm";
    case 'y':
    case 'g': return "yy";
    case 'Y':
    case 'G': return "yyyy";
    case 'H':
    case 'I':
    case 'k':
    case 'l': return token.NoPad ? "h" : "hh";
    case 'M': return token.NoPad ? "n" : "nn";
    case 'S': return token.NoPad ? "s" : "ss";
    case 'p':
    case 'P': return "ampm";
    default: return {};
    }
}

std::string Translate(const std::vector<TStrftimeToken>& tokens, char dateSeparator, char timeSeparator)
{
    std::string out;
    std::string quoted; // literal characters waiting to be written in quotation marks
    const auto flush = [&] {
        if (!quoted.empty())
            out += '"' + quoted + '"';
        quoted.clear();
    };
    for (const TStrftimeToken& token : tokens) {
        if (token.Conversion) {
            const std::string_view letters = PatternOf(token);
            if (!letters.empty()) {
                flush();
                out += letters;
            }
            continue;
        }
        const char c = token.Literal;
        if (dateSeparator != 0 && c == dateSeparator) {
            flush();
            out += '/';
        } else if (timeSeparator != 0 && c == timeSeparator) {
            flush();
            out += ':';
        } else if (c == '"') {
            flush();
            out += "'\"'";
        } else if (IsAsciiLetter(c) || c == '/' || c == ':' || c == '\'') {
            quoted += c;
        } else {
            flush();
            out += c;
        }
    }
    flush();
    return out;
}

// The first literal after the first conversion, when it is a blank or ASCII
// punctuation: the separator of the pattern's fields.
char SeparatorOf(const std::vector<TStrftimeToken>& tokens, char fallback)
{
    bool afterConversion = false;
    for (const TStrftimeToken& token : tokens) {
        if (token.Conversion) {
            if (afterConversion)
                break;
            afterConversion = true;
        } else if (afterConversion) {
            return IsAsciiPunctuationOrBlank(token.Literal) ? token.Literal : fallback;
        }
    }
    return fallback;
}

// The time pattern without its seconds and the separator before them.
std::vector<TStrftimeToken> WithoutSeconds(std::vector<TStrftimeToken> tokens)
{
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].Conversion || tokens[i].Spec != 'S')
            continue;
        std::size_t first = i;
        while (first > 0 && !tokens[first - 1].Conversion)
            --first;
        if (first == 0) { // seconds first: drop the literals after them instead
            std::size_t last = i + 1;
            while (last < tokens.size() && !tokens[last].Conversion)
                ++last;
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                         tokens.begin() + static_cast<std::ptrdiff_t>(last));
        } else {
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(first),
                         tokens.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
        break;
    }
    return tokens;
}

// A long date in the order of the short one: day, month or year first.
std::string LongDateFor(const std::vector<TStrftimeToken>& dateTokens)
{
    for (const TStrftimeToken& token : dateTokens) {
        if (!token.Conversion)
            continue;
        switch (token.Spec) {
        case 'd':
        case 'e': return "dddd, d mmmm yyyy";
        case 'm':
        case 'b':
        case 'B':
        case 'h': return "dddd, mmmm d, yyyy";
        case 'y':
        case 'Y':
        case 'G':
        case 'g': return "yyyy mmmm d, dddd";
        default: break;
        }
    }
    return "dddd, mmmm d, yyyy";
}

// A one-byte separator from a locale's text: its byte when it is one ASCII
// byte, a blank for the multi-byte spaces that several locales group with,
// else the fallback.
char SeparatorChar(const char* text, char fallback, char multiByte)
{
    if (text == nullptr || text[0] == '\0')
        return fallback;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 128)
        return text[1] == '\0' ? text[0] : fallback;
    return multiByte;
}

class TLocaleHandle {
public:
    TLocaleHandle(int mask, const char* name) : locale_(newlocale(mask, name, static_cast<locale_t>(0))) {}
    ~TLocaleHandle()
    {
        if (locale_)
            freelocale(locale_);
    }
    TLocaleHandle(const TLocaleHandle&) = delete;
    TLocaleHandle& operator=(const TLocaleHandle&) = delete;

    explicit operator bool() const { return locale_ != static_cast<locale_t>(0); }
    std::string Info(nl_item item) const
    {
        const char* text = nl_langinfo_l(item, locale_);
        return text ? text : "";
    }

private:
    locale_t locale_;
};

} // namespace

TSystemFormats DefaultSystemFormats()
{
    TSystemFormats formats;
    formats.Conventions.DecimalSeparator = '.';
    formats.Conventions.ThousandSeparator = ',';
    formats.Conventions.ShortDateFormat = "mm/dd/yy";
    formats.Conventions.LongTimeFormat = "hh:nn:ss";
    formats.Conventions.TimeSeparator = ':';
    formats.Conventions.TimeAMString = "AM";
    formats.Conventions.TimePMString = "PM";
    formats.DateSeparator = '/';
    formats.LongDateFormat = "dddd, mmmm d, yyyy";
    formats.ShortTimeFormat = "hh:nn";
    formats.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    formats.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};
    formats.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    formats.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    formats.EraName = "A.D.";
    return formats;
}

std::string LocalePatternToPattern(std::string_view strftimePattern, char dateSeparator, char timeSeparator,
                                   std::string_view ampmPattern)
{
    std::vector<TStrftimeToken> tokens;
    Tokenize(strftimePattern, ampmPattern, 0, tokens);
    return Translate(tokens, dateSeparator, timeSeparator);
}

TSystemFormats ReadLocaleFormats(const char* localeName)
{
    TSystemFormats formats = DefaultSystemFormats();

    if (const TLocaleHandle numeric(LC_NUMERIC_MASK, localeName); numeric) {
        formats.Conventions.DecimalSeparator = SeparatorChar(numeric.Info(RADIXCHAR).c_str(), '.', '.');
        formats.Conventions.ThousandSeparator = SeparatorChar(numeric.Info(THOUSEP).c_str(), ',', ' ');
        if (formats.Conventions.ThousandSeparator == formats.Conventions.DecimalSeparator)
            formats.Conventions.ThousandSeparator = formats.Conventions.DecimalSeparator == ',' ? '.' : ',';
    }

    const TLocaleHandle time(LC_TIME_MASK, localeName);
    if (!time)
        return formats;

    std::string ampmPattern = time.Info(T_FMT_AMPM);
    if (ampmPattern.empty())
        ampmPattern = "%I:%M:%S %p";
    std::vector<TStrftimeToken> dateTokens;
    std::vector<TStrftimeToken> timeTokens;
    Tokenize(time.Info(D_FMT), ampmPattern, 0, dateTokens);
    Tokenize(time.Info(T_FMT), ampmPattern, 0, timeTokens);

    if (!dateTokens.empty()) {
        formats.DateSeparator = SeparatorOf(dateTokens, '/');
        formats.Conventions.ShortDateFormat = Translate(dateTokens, formats.DateSeparator, 0);
        formats.LongDateFormat = LongDateFor(dateTokens);
    }
    if (!timeTokens.empty()) {
        formats.Conventions.TimeSeparator = SeparatorOf(timeTokens, ':');
        formats.Conventions.LongTimeFormat = Translate(timeTokens, 0, formats.Conventions.TimeSeparator);
        formats.ShortTimeFormat = Translate(WithoutSeconds(timeTokens), 0, formats.Conventions.TimeSeparator);
    }
    formats.Conventions.TimeAMString = time.Info(AM_STR);
    formats.Conventions.TimePMString = time.Info(PM_STR);

    for (int i = 0; i < 12; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (std::string name = time.Info(ABMON_1 + i); !name.empty())
            formats.ShortMonthNames[index] = name;
        if (std::string name = time.Info(MON_1 + i); !name.empty())
            formats.LongMonthNames[index] = name;
    }
    for (int i = 0; i < 7; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (std::string name = time.Info(ABDAY_1 + i); !name.empty())
            formats.ShortDayNames[index] = name;
        if (std::string name = time.Info(DAY_1 + i); !name.empty())
            formats.LongDayNames[index] = name;
    }
    return formats;
}

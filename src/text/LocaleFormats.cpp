// The system's formatting conventions from a POSIX locale (nl_langinfo).

#include "text/Formatting.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <langinfo.h>
#include <limits>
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

// One piece of a strftime pattern: a conversion (%d, %-m, %Ey, ...) or a
// literal byte.
struct TStrftimeToken {
    bool Conversion = false;
    char Spec = 0;       // the conversion letter
    bool NoPad = false;  // "-" or "_" flag, or a conversion that is never padded
    char Literal = 0;
    bool Era = false;    // the E modifier, in a locale that has eras
};

// What the composite conversions of a locale expand to.
struct TComposites {
    std::string_view AmPm = "%I:%M:%S %p"; // %r
    std::string_view EraYear;              // %EY; empty: %Y
    bool HasEras = false;                  // %EC, %Ey, %EY take the era
};

// A locale's patterns are a few dozen conversions long. Each %r of a pattern
// expands to the locale's am/pm pattern, so a hostile locale (many %r, each
// standing for a long pattern) would make tokens of the product of the two
// lengths; what passes this many tokens is left out.
constexpr std::size_t MaxPatternTokens = 4096;

// Splits a strftime pattern, expanding the composite conversions.
void Tokenize(std::string_view pattern, const TComposites& composites, int depth,
              std::vector<TStrftimeToken>& tokens)
{
    std::size_t i = 0;
    while (i < pattern.size() && tokens.size() < MaxPatternTokens) {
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
        bool era = false;
        while (i < pattern.size() && ((pattern[i] >= '0' && pattern[i] <= '9') || pattern[i] == 'E' ||
                                      pattern[i] == 'O')) {
            era = era || pattern[i] == 'E';
            ++i;
        }
        if (i >= pattern.size())
            break;
        const char spec = pattern[i++];
        era = era && composites.HasEras && (spec == 'C' || spec == 'y' || spec == 'Y');
        std::string_view composite;
        switch (spec) {
        case 'D': composite = "%m/%d/%y"; break;
        case 'T': composite = "%H:%M:%S"; break;
        case 'R': composite = "%H:%M"; break;
        case 'F': composite = "%Y-%m-%d"; break;
        case 'r': composite = composites.AmPm; break;
        case 'Y': composite = era ? composites.EraYear : std::string_view(); break;
        case '%': tokens.push_back({false, 0, false, '%'}); continue;
        case 'n': tokens.push_back({false, 0, false, '\n'}); continue;
        case 't': tokens.push_back({false, 0, false, '\t'}); continue;
        default: break;
        }
        if (!composite.empty()) {
            if (depth < 2) {
                TComposites inner = composites;
                inner.AmPm = "%I:%M:%S %p";
                inner.EraYear = {};
                Tokenize(composite, inner, depth + 1, tokens);
            }
            continue;
        }
        tokens.push_back({true, spec, noPad || spec == 'e' || spec == 'k' || spec == 'l', 0, era && spec != 'Y'});
    }
}

// The pattern letters of a conversion; empty for one without a counterpart.
std::string_view PatternOf(const TStrftimeToken& token)
{
    if (token.Era)
        return token.Spec == 'C' ? "gg" : "ee";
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

// The tokens without the conversions that have no pattern letters (%Z, %j,
// ...), and without the blanks that such a conversion leaves at either end:
// "%Z %I:%M:%S %p" is read as "%I:%M:%S %p".
std::vector<TStrftimeToken> WithoutUnknown(const std::vector<TStrftimeToken>& tokens)
{
    std::vector<TStrftimeToken> kept;
    bool dropped = false;
    for (const TStrftimeToken& token : tokens) {
        if (token.Conversion && PatternOf(token).empty())
            dropped = true;
        else
            kept.push_back(token);
    }
    if (!dropped)
        return kept;
    const auto blank = [](const TStrftimeToken& t) { return !t.Conversion && t.Literal == ' '; };
    while (!kept.empty() && blank(kept.back()))
        kept.pop_back();
    std::size_t first = 0;
    while (first < kept.size() && blank(kept[first]))
        ++first;
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(first));
    return kept;
}

std::string Translate(const std::vector<TStrftimeToken>& allTokens, char dateSeparator, char timeSeparator)
{
    const std::vector<TStrftimeToken> tokens = WithoutUnknown(allTokens);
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

// The separator between the hour and the minutes: the one literal between
// them when it is a blank or ASCII punctuation, else the fallback.
char TimeSeparatorOf(const std::vector<TStrftimeToken>& tokens, char fallback)
{
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        const char spec = tokens[i].Spec;
        if (!tokens[i].Conversion || (spec != 'H' && spec != 'I' && spec != 'k' && spec != 'l'))
            continue;
        const TStrftimeToken& between = tokens[i + 1];
        const TStrftimeToken& minutes = tokens[i + 2];
        if (!between.Conversion && minutes.Conversion && minutes.Spec == 'M')
            return IsAsciiPunctuationOrBlank(between.Literal) ? between.Literal : fallback;
        return fallback;
    }
    return fallback;
}

// True for a literal that is part of a word (a letter, a byte of a multi-byte
// character): the unit marker that some locales write after a number.
bool IsMarkerByte(const TStrftimeToken& token)
{
    return !token.Conversion && !IsAsciiPunctuationOrBlank(token.Literal) &&
           !(token.Literal >= '0' && token.Literal <= '9');
}

// The time pattern without its seconds: with the separator before them, or,
// where a marker follows the seconds ("%H時%M分%S秒"), with that marker (and
// the blanks before the seconds when nothing follows).
std::vector<TStrftimeToken> WithoutSeconds(std::vector<TStrftimeToken> tokens)
{
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].Conversion || tokens[i].Spec != 'S')
            continue;
        std::size_t after = i + 1;
        while (after < tokens.size() && !tokens[after].Conversion)
            ++after;
        const bool marked = std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                        tokens.begin() + static_cast<std::ptrdiff_t>(after), IsMarkerByte);
        if (marked) {
            std::size_t first = i;
            if (after == tokens.size())
                while (first > 0 && !tokens[first - 1].Conversion && tokens[first - 1].Literal == ' ')
                    --first;
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(first),
                         tokens.begin() + static_cast<std::ptrdiff_t>(after));
            break;
        }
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

// Reads "[-]yyyy/mm/dd" as year * 10000 + month * 100 + day with the year
// counted astronomically (-1 is year 0); "+*" and "-*" are the ends of time.
bool ParseEraDate(std::string_view text, long long& day, int& year)
{
    if (text == "+*" || text == "-*") {
        day = text[0] == '+' ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
        return true;
    }
    int parts[3] = {0, 0, 0};
    const char* pos = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos == end || *pos != '/')
                return false;
            ++pos;
        }
        const auto [next, error] = std::from_chars(pos, end, parts[i]);
        if (error != std::errc())
            return false;
        pos = next;
    }
    if (pos != end || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        return false;
    year = parts[0] < 0 ? parts[0] + 1 : parts[0]; // no year 0 between 1 BC and AD 1
    day = static_cast<long long>(year) * 10000 + parts[1] * 100 + parts[2];
    return true;
}

// One era entry "direction:offset:start:end:name:format".
bool ParseEra(std::string_view entry, TEra& era)
{
    std::string_view fields[5];
    for (std::string_view& field : fields) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos)
            return false;
        field = entry.substr(0, colon);
        entry.remove_prefix(colon + 1);
    }
    if (fields[0] != "+" && fields[0] != "-")
        return false;
    era.Direction = fields[0] == "+" ? 1 : -1;
    const auto [end, error] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), era.Offset);
    if (error != std::errc() || end != fields[1].data() + fields[1].size())
        return false;
    long long start = 0;
    long long stop = 0;
    int stopYear = 0;
    if (fields[2] == "+*" || fields[2] == "-*" || !ParseEraDate(fields[2], start, era.StartYear) ||
        !ParseEraDate(fields[3], stop, stopYear))
        return false;
    era.First = std::min(start, stop);
    era.Last = std::max(start, stop);
    era.Name = std::string(fields[4]);
    return true;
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

    // The locale's eras, in the order the locale lists them (the first
    // that spans a date counts).
    std::vector<TEra> Eras() const
    {
        std::vector<TEra> eras;
        for (std::string_view entry : EraEntries()) {
            if (TEra era; ParseEra(entry, era))
                eras.push_back(std::move(era));
        }
        return eras;
    }
    // The format of the first era's years (%EY), e.g. "%EC %Ey"; empty
    // without eras.
    std::string EraYearPattern() const
    {
        const std::vector<std::string_view> entries = EraEntries();
        if (entries.empty())
            return {};
        const std::string_view entry = entries.front();
        // direction:offset:start:end:name:format; the format may hold colons.
        std::size_t pos = 0;
        for (int field = 0; field < 5; ++field) {
            pos = entry.find(':', pos);
            if (pos == std::string_view::npos)
                return {};
            ++pos;
        }
        return std::string(entry.substr(pos));
    }

private:
    // The era entries, which glibc keeps one after another, each ended by
    // a zero byte, and counts apart; elsewhere ERA holds them separated by
    // semicolons.
    std::vector<std::string_view> EraEntries() const
    {
        std::vector<std::string_view> entries;
        const char* text = nl_langinfo_l(ERA, locale_);
        if (text == nullptr || text[0] == '\0')
            return entries;
#ifdef __GLIBC__
        const auto count = reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_TIME_ERA_NUM_ENTRIES, locale_));
        for (std::intptr_t i = 0; i < count && i < 64; ++i) {
            const std::string_view entry(text);
            entries.push_back(entry);
            text += entry.size() + 1;
        }
#else
        std::string_view all(text);
        while (!all.empty()) {
            const std::size_t end = all.find(';');
            entries.push_back(all.substr(0, end));
            all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
        }
#endif
        return entries;
    }

    locale_t locale_;
};

} // namespace

TSystemFormats DefaultSystemFormats()
{
    TSystemFormats formats;
    formats.Conventions.DecimalSeparator = ".";
    formats.Conventions.ThousandSeparator = ",";
    formats.Conventions.ShortDateFormat = "mm/dd/yy";
    formats.Conventions.LongTimeFormat = "hh:nn:ss";
    formats.Conventions.TimeSeparator = ":";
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
    TComposites composites;
    composites.AmPm = ampmPattern;
    Tokenize(strftimePattern, composites, 0, tokens);
    return Translate(tokens, dateSeparator, timeSeparator);
}

TSystemFormats ReadLocaleFormats(const char* localeName)
{
    TSystemFormats formats = DefaultSystemFormats();

    if (const TLocaleHandle numeric(LC_NUMERIC_MASK, localeName); numeric) {
        const char decimal = SeparatorChar(numeric.Info(RADIXCHAR).c_str(), '.', '.');
        char thousand = SeparatorChar(numeric.Info(THOUSEP).c_str(), ',', ' ');
        if (thousand == decimal)
            thousand = decimal == ',' ? '.' : ',';
        formats.Conventions.DecimalSeparator = std::string(1, decimal);
        formats.Conventions.ThousandSeparator = std::string(1, thousand);
    }

    const TLocaleHandle time(LC_TIME_MASK, localeName);
    if (!time)
        return formats;

    std::string ampmPattern = time.Info(T_FMT_AMPM);
    if (ampmPattern.empty())
        ampmPattern = "%I:%M:%S %p";
    formats.Eras = time.Eras();
    TComposites composites;
    composites.AmPm = ampmPattern;
    composites.HasEras = !formats.Eras.empty();
    composites.EraYear = time.EraYearPattern();
    std::vector<TStrftimeToken> dateTokens;
    std::vector<TStrftimeToken> timeTokens;
    Tokenize(time.Info(D_FMT), composites, 0, dateTokens);
    Tokenize(time.Info(T_FMT), composites, 0, timeTokens);

    if (!dateTokens.empty()) {
        formats.DateSeparator = SeparatorOf(dateTokens, '/');
        formats.Conventions.ShortDateFormat = Translate(dateTokens, formats.DateSeparator, 0);
        formats.LongDateFormat = LongDateFor(dateTokens);
    }
    if (!timeTokens.empty()) {
        const char timeSeparator = TimeSeparatorOf(timeTokens, ':');
        formats.Conventions.TimeSeparator = std::string(1, timeSeparator);
        formats.Conventions.LongTimeFormat = Translate(timeTokens, 0, timeSeparator);
        formats.ShortTimeFormat = Translate(WithoutSeconds(timeTokens), 0, timeSeparator);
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

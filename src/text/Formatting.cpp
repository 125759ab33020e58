#include "text/Formatting.h"

#include "text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

TFormatConventions FormatConventions;

namespace {

TSystemFormats& SystemStore()
{
    static TSystemFormats formats = DefaultSystemFormats();
    return formats;
}

// Counts the changes of the system formats, so that what was worked out
// from them can tell that it is out of date.
unsigned SystemGeneration = 0;

char UpChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ---- numbers ---------------------------------------------------------------

// A double has at most 17 significant digits in its shortest decimal form;
// its exact decimal expansion needs up to 309 integer and 1074 fraction
// digits.
constexpr long long ShortestDigits = 17;
constexpr std::size_t ExactDigits = 309 + 1074;

// The exact decimal digits of a finite value >= 0 without leading zeros,
// written to digits; point gets the number of digits before the decimal
// point (negative for zeros after it). Returns the number of digits.
std::size_t ExactDecimal(double value, char* digits, int& point)
{
    char text[ExactDigits + 8];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1074);
    std::string_view fixed(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t dot = fixed.find('.');
    std::size_t count = 0;
    point = static_cast<int>(dot == std::string_view::npos ? fixed.size() : dot);
    bool leading = true;
    for (char c : fixed) {
        if (c == '.')
            continue;
        if (leading && c == '0') {
            --point;
            continue;
        }
        leading = false;
        digits[count++] = c;
    }
    while (count > 0 && digits[count - 1] == '0')
        --count;
    if (count == 0) {
        digits[count++] = '0';
        point = 1;
    }
    return count;
}

// The decimal digits of a finite value >= 0 rounded to `decimals` decimals
// (at most 30), kept in place: formatting a value costs no allocation.
class TRoundedDigits {
public:
    // Rounds the shortest decimal text that reads back as the value, so a
    // value written 0.15 rounds up to 0.2 although the nearest double lies
    // just below 0.15: halves away from zero as the user sees the number.
    TRoundedDigits(double value, int decimals);
    std::string_view Integer() const { return {integer_, integerSize_}; }  // at least "0"
    std::string_view Fraction() const { return {fraction_, fractionSize_}; } // exactly `decimals` digits

private:
    char integer_[320];  // up to 309 digits for the largest double
    char fraction_[32];
    std::size_t integerSize_ = 0;
    std::size_t fractionSize_ = 0;
};

TRoundedDigits::TRoundedDigits(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // text is "d[.ddd]e±xx": the digits and the position of the point. One
    // place is kept free in front for a carry that adds a digit.
    const std::size_t e = text.find('e');
    char digitBuffer[ExactDigits + 2];
    char* digits = digitBuffer + 1;
    std::size_t count = 0;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits[count++] = c;
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    int point = exponent + 1; // digits before the decimal point

    // More significant digits than the shortest form holds: those digits
    // are the value's own, so the rounding reads its exact decimal expansion.
    if (static_cast<long long>(point) + decimals > ShortestDigits)
        count = ExactDecimal(value, digits, point);

    const long long keep = static_cast<long long>(point) + decimals;
    if (keep < 0) {
        count = 0;
    } else if (keep < static_cast<long long>(count)) {
        const bool up = digits[keep] >= '5';
        count = static_cast<std::size_t>(keep);
        if (up) {
            std::size_t i = count;
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0) {
                *--digits = '1';
                ++count;
                ++point;
            } else {
                ++digits[i - 1];
            }
        }
    }

    const std::string_view rounded(digits, count);
    std::string_view fraction;
    std::size_t leadingZeros = 0;
    if (point <= 0) {
        leadingZeros = static_cast<std::size_t>(std::min(-point, decimals));
        fraction = rounded;
    } else if (static_cast<std::size_t>(point) >= count) {
        rounded.copy(integer_, count);
        std::fill(integer_ + count, integer_ + point, '0');
        integerSize_ = static_cast<std::size_t>(point);
    } else {
        rounded.copy(integer_, static_cast<std::size_t>(point));
        integerSize_ = static_cast<std::size_t>(point);
        fraction = rounded.substr(static_cast<std::size_t>(point));
    }
    if (integerSize_ == 0) {
        integer_[0] = '0';
        integerSize_ = 1;
    }
    // The fraction: its leading zeros and digits, cut or padded with zeros
    // to exactly `decimals` digits.
    const std::size_t wanted = static_cast<std::size_t>(decimals);
    std::fill(fraction_, fraction_ + wanted, '0');
    if (leadingZeros < wanted)
        fraction.substr(0, wanted - leadingZeros).copy(fraction_ + leadingZeros, wanted - leadingZeros);
    fractionSize_ = wanted;
}

// Appends digits with the separator between groups of three.
void AppendGrouped(std::string& out, std::string_view digits, std::string_view separator)
{
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
}

// Below 2^52 every half (n + 0.5) is a double. There the shortest decimal
// form of a value has a first fraction digit of 5 or more exactly when the
// value is at least the half, so rounding its digits gives what rounding the
// value half away from zero gives.
constexpr double WholeHalvesExact = 4503599627370496.0;

// FormatFixed with no decimals for |value| < WholeHalvesExact: the counts,
// sizes and durations of every document line, without the digit strings.
std::string FormatWhole(double value, bool grouped)
{
    const auto whole = static_cast<long long>(std::round(std::fabs(value)));
    char digits[24];
    const std::size_t count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
    std::string result;
    result.reserve(count + count / 3 + 1);
    // A value that rounds to zero is written without its minus sign.
    if (value < 0 && whole != 0)
        result += '-';
    for (std::size_t i = 0; i < count; ++i) {
        if (grouped && i > 0 && (count - i) % 3 == 0)
            result += FormatConventions.ThousandSeparator;
        result += digits[i];
    }
    return result;
}

std::string NonFinite(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Reads the digits at pos (at most three, so a width stays small); -1 for none.
int ReadSmallNumber(std::string_view text, std::size_t& pos)
{
    int number = -1;
    int count = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (++count > 3)
            return -2;
        number = (number < 0 ? 0 : number * 10) + (text[pos] - '0');
        ++pos;
    }
    return number;
}

// ---- dates and times -------------------------------------------------------

// Patterns inside patterns (ddddd, dddddd, c, t, tt) are followed to this depth
// only, so a short date format of "ddddd" cannot recurse without end.
constexpr int MaxPatternLevel = 2;

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix)
{
    if (text.size() - pos < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (UpChar(text[pos + i]) != UpChar(prefix[i]))
            return false;
    return true;
}

// The first era that spans the date; none when there is none.
const TEra* EraOf(const std::vector<TEra>& eras, const TDateParts& date)
{
    const long long day = static_cast<long long>(date.Year) * 10000 + date.Month * 100 + date.Day;
    for (const TEra& era : eras)
        if (day >= era.First && day <= era.Last)
            return &era;
    return nullptr;
}

int EraYear(const TEra& era, int year)
{
    return era.Offset + (year - era.StartYear) * era.Direction;
}

// True when am/pm, a/p or ampm stands in the pattern outside quoted text.
bool AmPmIn(std::string_view pattern)
{
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if ((c == 'a' || c == 'A') &&
                   (StartsWithNoCase(pattern, i, "am/pm") || StartsWithNoCase(pattern, i, "a/p") ||
                    StartsWithNoCase(pattern, i, "ampm"))) {
            return true;
        }
    }
    return false;
}

class TDateTimeWriter {
public:
    TDateTimeWriter(TDateTime value, const TFormatConventions& conventions, const TSystemFormats& system)
        : conventions_(conventions), system_(system), date_(DecodeDate(value)), time_(DecodeTime(value)),
          dayOfWeek_(DayOfWeek(value))
    {
    }

    std::string Take() { return std::move(out_); }

    void Write(std::string_view pattern, int level)
    {
        char lastLetter = 0;
        std::size_t i = 0;
        while (i < pattern.size()) {
            const char c = pattern[i];
            char token = UpChar(c);
            // Length of the run of this letter (any case) from i.
            std::size_t run = 1;
            if (IsAsciiLetter(c))
                while (i + run < pattern.size() && UpChar(pattern[i + run]) == UpChar(c))
                    ++run;
            if (IsAsciiLetter(c)) {
                // m and mm after an h are minutes; mmm and mmmm stay month names.
                if (token == 'M' && lastLetter == 'H' && run <= 2)
                    token = 'N';
                lastLetter = token;
            }

            switch (token) {
            case 'Y':
                if (run <= 2)
                    Number(date_.Year % 100, 2);
                else
                    Number(date_.Year, 4);
                break;
            case 'M':
                if (run <= 2)
                    Number(date_.Month, static_cast<int>(run));
                else if (run == 3)
                    out_ += system_.ShortMonthNames[static_cast<std::size_t>(date_.Month - 1)];
                else
                    out_ += system_.LongMonthNames[static_cast<std::size_t>(date_.Month - 1)];
                break;
            case 'D':
                if (run <= 2)
                    Number(date_.Day, static_cast<int>(run));
                else if (run == 3)
                    out_ += system_.ShortDayNames[static_cast<std::size_t>(dayOfWeek_ - 1)];
                else if (run == 4)
                    out_ += system_.LongDayNames[static_cast<std::size_t>(dayOfWeek_ - 1)];
                else if (run == 5)
                    Nested(conventions_.ShortDateFormat, level);
                else
                    Nested(system_.LongDateFormat, level);
                break;
            case 'H': {
                int hour = time_.Hour;
                // A marker before the hour counts as well: locales such as
                // zh_HK write it first.
                if (AmPmIn(pattern)) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                Number(hour, run > 2 ? 2 : static_cast<int>(run));
                break;
            }
            case 'N':
                Number(time_.Minute, run > 2 ? 2 : static_cast<int>(run));
                break;
            case 'S':
                Number(time_.Second, run > 2 ? 2 : static_cast<int>(run));
                break;
            case 'T':
                Nested(run == 1 ? system_.ShortTimeFormat : conventions_.LongTimeFormat, level);
                break;
            case 'C':
                Nested(conventions_.ShortDateFormat, level);
                if (time_.Hour != 0 || time_.Minute != 0 || time_.Second != 0 || time_.MSec != 0) {
                    out_ += ' ';
                    Nested(conventions_.LongTimeFormat, level);
                }
                break;
            case 'E': {
                // Without an era of the locale's own, the Gregorian calendar's
                // one era: the era year is the year.
                const TEra* era = EraOf(system_.Eras, date_);
                Number(era ? EraYear(*era, date_.Year) : date_.Year, run > 1 ? 2 : 1);
                break;
            }
            case 'G': {
                const TEra* era = EraOf(system_.Eras, date_);
                out_ += era ? era->Name : system_.EraName;
                break;
            }
            case 'A':
                run = AmPm(pattern, i);
                break;
            case '/':
                out_ += system_.DateSeparator;
                break;
            case ':':
                out_ += conventions_.TimeSeparator;
                break;
            case '"':
            case '\'': {
                const std::size_t close = pattern.find(c, i + 1);
                const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
                out_.append(pattern.substr(i + 1, end - i - 1));
                run = (end == pattern.size() ? end : end + 1) - i;
                break;
            }
            default:
                out_.append(pattern.substr(i, run));
                break;
            }
            i += run;
        }
    }

private:
    void Number(int value, int minDigits)
    {
        const std::string digits = std::to_string(value);
        if (static_cast<int>(digits.size()) < minDigits)
            out_.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
        out_ += digits;
    }

    void Nested(std::string_view pattern, int level)
    {
        if (level < MaxPatternLevel)
            Write(pattern, level + 1);
    }

    // Writes the marker that starts at pos; returns the characters it took.
    std::size_t AmPm(std::string_view pattern, std::size_t pos)
    {
        const bool afternoon = time_.Hour >= 12;
        if (StartsWithNoCase(pattern, pos, "am/pm")) {
            out_.append(pattern.substr(pos + (afternoon ? 3 : 0), 2));
            return 5;
        }
        if (StartsWithNoCase(pattern, pos, "a/p")) {
            out_ += pattern[pos + (afternoon ? 2 : 0)];
            return 3;
        }
        if (StartsWithNoCase(pattern, pos, "ampm")) {
            out_ += afternoon ? conventions_.TimePMString : conventions_.TimeAMString;
            return 4;
        }
        out_ += pattern[pos];
        return 1;
    }

    const TFormatConventions& conventions_;
    const TSystemFormats& system_;
    TDateParts date_;
    TTimeParts time_;
    int dayOfWeek_;
    std::string out_;
};

} // namespace

const TSystemFormats& SystemFormats()
{
    return SystemStore();
}

void SetSystemFormats(const TSystemFormats& formats)
{
    SystemStore() = formats;
    ++SystemGeneration;
}

const TFormatConventions& SystemFormatConventions()
{
    return SystemStore().Conventions;
}

void InitSystemFormats()
{
    SetSystemFormats(ReadLocaleFormats(""));
    FormatConventions = SystemFormatConventions();
}

std::string FormatFixed(double value, int decimals, bool grouped)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    decimals = decimals < 0 ? 0 : (decimals > 30 ? 30 : decimals);
    if (decimals == 0 && std::fabs(value) < WholeHalvesExact)
        return FormatWhole(value, grouped);
    const TRoundedDigits digits(std::fabs(value), decimals);
    const std::string_view integer = digits.Integer();
    const std::string_view fraction = digits.Fraction();
    std::string result;
    result.reserve(integer.size() + integer.size() / 3 + fraction.size() + 2);
    // A value that rounds to zero is written without its minus sign.
    const bool zero = integer == "0" && fraction.find_first_not_of('0') == std::string_view::npos;
    if (value < 0 && !zero)
        result += '-';
    if (grouped)
        AppendGrouped(result, integer, FormatConventions.ThousandSeparator);
    else
        result += integer;
    if (decimals > 0) {
        result += FormatConventions.DecimalSeparator;
        result += fraction;
    }
    return result;
}

std::string FormatNumber(std::string_view format, double value)
{
    std::size_t pos = 0;
    if (format.empty() || format[pos++] != '%')
        return FormatGeneral(value);
    const int width = ReadSmallNumber(format, pos);
    int precision = 2;
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        precision = ReadSmallNumber(format, pos);
    }
    if (width == -2 || precision < 0 || pos + 1 != format.size())
        return FormatGeneral(value);
    const char conversion = UpChar(format[pos]);
    if (conversion != 'N' && conversion != 'F')
        return FormatGeneral(value);

    std::string text = FormatFixed(value, precision, conversion == 'N');
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

std::string FormatGeneral(double value)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    if (value == 0)
        return "0";
    constexpr int Precision = 15;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, Precision - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent >= Precision || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += FormatConventions.DecimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent < 0) {
        out += '0';
        out += FormatConventions.DecimalSeparator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const auto point = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= point) {
        out += digits;
        out.append(point - digits.size(), '0');
    } else {
        out.append(digits, 0, point);
        out += FormatConventions.DecimalSeparator;
        out.append(digits, point);
    }
    return out;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value)
{
    TDateTimeWriter writer(value, FormatConventions, SystemFormats());
    writer.Write(pattern, 0);
    return writer.Take();
}

std::string DateToStr(TDateTime value)
{
    return FormatDateTime(FormatConventions.ShortDateFormat, value);
}

std::string TimeToStr(TDateTime value)
{
    return FormatDateTime(FormatConventions.LongTimeFormat, value);
}

int WidestDateTimeWidth(std::string_view pattern)
{
    struct TWidth {
        std::string Pattern;
        TFormatConventions Conventions;
        unsigned Generation = 0;
        int Width = 0;
    };
    // The date and the time pattern are asked about in turn; two places
    // keep both.
    static thread_local std::array<TWidth, 2> cache;
    static thread_local std::size_t next = 0;
    for (const TWidth& entry : cache)
        if (entry.Generation == SystemGeneration + 1 && entry.Pattern == pattern &&
            entry.Conventions == FormatConventions)
            return entry.Width;

    // Every month and weekday (the 22nd to the 28th of each month), and a
    // morning and an evening time with two-digit hours.
    std::size_t widest = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 22; day <= 28; ++day) {
            for (int hour : {10, 22}) {
                const TDateTime moment = EncodeDate(2000, month, day) + EncodeTime(hour, 58, 59);
                widest = std::max(widest, CountTextUnits(FormatDateTime(pattern, moment)).Count);
            }
        }
    }
    TWidth& entry = cache[next];
    next = (next + 1) % cache.size();
    entry = {std::string(pattern), FormatConventions, SystemGeneration + 1, static_cast<int>(widest)};
    return entry.Width;
}

int ShortDateWidth()
{
    return WidestDateTimeWidth(FormatConventions.ShortDateFormat);
}

int LongTimeWidth()
{
    return WidestDateTimeWidth(FormatConventions.LongTimeFormat);
}

// Number and date/time formatting with the program-wide conventions.
//
// FormatConventions holds the seven conventions that can be overridden by the
// user; the other conventions (day and month names, date separator, long date
// and short time patterns) are the system's, recorded once at start together
// with the system's own values of the seven.
#pragma once

#include "text/DateTime.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct TFormatConventions {
    // The separators are one character each: one byte, or one UTF-8 sequence.
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";
    std::string ShortDateFormat = "dd.mm.yyyy";
    std::string LongTimeFormat = "HH:nn:ss";
    std::string TimeSeparator = ":";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";

    bool operator==(const TFormatConventions&) const = default;
};

// What every formatting function reads. Starts with the defaults above (the
// program's own defaults); InitSystemFormats and the overrides replace them.
extern TFormatConventions FormatConventions;

// One era of a locale's calendar (the Thai Buddhist era, the Japanese
// imperial eras): the dates it spans and how its years are counted.
struct TEra {
    // Days as year * 10000 + month * 100 + day, with years counted
    // astronomically (1 BC is 0); the ends are inclusive and in order.
    long long First = 0;
    long long Last = 0;
    int StartYear = 0;   // astronomical year of the era's first date
    int Offset = 1;      // the era year of StartYear
    int Direction = 1;   // -1: years count down from StartYear
    std::string Name;

    bool operator==(const TEra&) const = default;
};

// The system's formatting conventions as recorded at start.
struct TSystemFormats {
    TFormatConventions Conventions;
    char DateSeparator = '/';
    std::string LongDateFormat;
    std::string ShortTimeFormat;
    std::array<std::string, 12> ShortMonthNames;
    std::array<std::string, 12> LongMonthNames;
    std::array<std::string, 7> ShortDayNames; // Sunday first
    std::array<std::string, 7> LongDayNames;  // Sunday first
    std::string EraName;     // era name of a calendar without eras of its own
    std::vector<TEra> Eras;  // the locale's eras, the first that spans a date counts

    bool operator==(const TSystemFormats&) const = default;
};

// Fixed English values (those of the POSIX locale), used until the user's
// locale has been read and wherever it gives nothing usable.
TSystemFormats DefaultSystemFormats();

// Reads a locale's conventions ("" is the user's locale from the environment)
// without changing the process's locale. A locale that cannot be opened gives
// DefaultSystemFormats().
TSystemFormats ReadLocaleFormats(const char* localeName);

// Turns a strftime pattern of a locale into this program's pattern letters.
// A literal character equal to dateSeparator becomes "/", one equal to
// timeSeparator becomes ":" (so the separators stay replaceable); literal
// letters are quoted; conversions without a counterpart (%Z, %j, ...) are left
// out. %p becomes ampm, %r expands to ampmPattern (itself strftime form).
std::string LocalePatternToPattern(std::string_view strftimePattern, char dateSeparator,
                                   char timeSeparator, std::string_view ampmPattern = "%I:%M:%S %p");

// Records the user's locale as the system formats and puts its seven
// conventions into FormatConventions. Called once at start.
void InitSystemFormats();
// The recorded system values; tests set them explicitly.
const TSystemFormats& SystemFormats();
void SetSystemFormats(const TSystemFormats& formats);
const TFormatConventions& SystemFormatConventions();

// ---- numbers ---------------------------------------------------------------

// Formats a value by a printf-style number format "%[width][.precision]n" or
// "%[width][.precision]f" ("%20.0n", "%20.1n", "%20.1f", "%7.1f", "%4.1f"):
// rounded to the precision with halves away from zero, DecimalSeparator
// before the decimals, the integer digits grouped by three with
// ThousandSeparator for n, and blanks on the left up to the width (a longer
// text is not cut). Precision defaults to 2; a text that is no such format
// gives FormatGeneral(value).
std::string FormatNumber(std::string_view format, double value);
// The same without the width: `decimals` decimals, grouped when asked.
std::string FormatFixed(double value, int decimals, bool grouped);
// The general number format: up to 15 significant digits, no trailing zeros,
// DecimalSeparator; scientific ("1.5E20", "1E-6") when the value needs more
// than 15 integer digits or is below 0.00001.
std::string FormatGeneral(double value);

// ---- dates and times -------------------------------------------------------

// Writes a value by a date/time pattern (d dd ddd dddd ddddd dddddd, m mm mmm
// mmmm, y yy yyyy, h hh, n nn, s ss, t tt, c, am/pm a/p ampm, e ee g gg,
// "/", ":", quoted text; letters in any case; m or mm after h is the minute).
// The hour is on the 12-hour clock when the pattern holds a marker (am/pm,
// a/p, ampm), before or after it. e and g are the era year and name of the
// system's era that spans the date; without one, the year and EraName. An
// empty pattern writes nothing.
std::string FormatDateTime(std::string_view pattern, TDateTime value);
// The date by ShortDateFormat; the time by LongTimeFormat.
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);

// The widest text, in characters (code points of UTF-8, else bytes), that a
// pattern writes for any day of the year and either half of the day: the
// width a column of such values needs. Remembered for the last patterns and
// conventions asked about.
int WidestDateTimeWidth(std::string_view pattern);
// The same for DateToStr and TimeToStr under the conventions in force.
int ShortDateWidth();
int LongTimeWidth();

/*
 * Moves the setup dialog's values out of the settings and back, and supplies the encoding list it
 * offers. The way out is a plain copy; the way back cuts each separator field down to one
 * character and ends by putting the format overrides into force. The encoding list is built around
 * the stored value, so that looking the same value up afterwards finds its entry.
 */
#include "app/core/SetupOptions.h"

#include "app/core/AppSettings.h"
#include "text/TextHelpers.h"
#include "text/Utf8.h"

#include <algorithm>

namespace {
// The first character of a one-character field (a whole UTF-8 sequence for
// typed text); an empty field is a blank.
std::string SeparatorOf(const std::string& field) { return field.empty() ? " " : std::string(FirstCharacter(field)); }
} // namespace

std::vector<TSetupEncoding> SetupEncodingChoices(std::string_view current)
{
    // Windows-1252 is what most writers of old tags used; the others are
    // those of Central and Eastern European and Cyrillic collections.
    std::vector<TSetupEncoding> choices = {
        {"", "As stored (no conversion)"},
        {"Windows-1252", "Windows-1252 (Western European)"},
        {"ISO-8859-1", "ISO-8859-1 (Latin-1)"},
        {"ISO-8859-2", "ISO-8859-2 (Latin-2)"},
        {"ISO-8859-15", "ISO-8859-15 (Latin-9)"},
        {"Windows-1250", "Windows-1250 (Central European)"},
        {"Windows-1251", "Windows-1251 (Cyrillic)"},
        {"KOI8-R", "KOI8-R (Russian)"},
    };
    // The comparison ignores letter case, so a stored "koi8-r" matches the listed "KOI8-R" and is
    // not added again. A name outside the eight entries, such as "CP437", becomes the ninth, at
    // index 8.
    const bool listed = std::any_of(choices.begin(), choices.end(),
                                    [&](const TSetupEncoding& c) { return SameText(c.Value, current); });
    if (!listed)
        choices.push_back({std::string(current), std::string(current)});
    return choices;
}

int SetupEncodingIndex(const std::vector<TSetupEncoding>& choices, std::string_view value)
{
    // The index returned is the position in this very vector, so the list shown must keep the
    // order of choices.
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (SameText(choices[i].Value, value))
            return static_cast<int>(i);
    // This is the "As stored" entry. A list built by SetupEncodingChoices for the same value does
    // not get here, since it holds that value.
    return 0;
}

TSetupValues SetupValuesOf(const TAppSettings& s)
{
    // A new setting has to be copied here and in ApplySetupValues; if it is left out here, the
    // dialog opens with the default of TSetupValues, and confirming stores that default.
    TSetupValues v;
    v.ShowOutputFile = s.ShowOutputFile;
    v.IgnoreErrors = s.IgnoreErrors;
    v.ShowHints = s.ShowHints;
    v.RememberInputList = s.RememberInputList;
    v.DecimalSeparator = s.DecimalSeparator;
    v.DecimalSeparatorOverride = s.DecimalSeparatorOverride;
    v.ThousandSeparator = s.ThousandSeparator;
    v.ThousandSeparatorOverride = s.ThousandSeparatorOverride;
    v.ShortDateFormat = s.ShortDateFormat;
    v.ShortDateFormatOverride = s.ShortDateFormatOverride;
    v.LongTimeFormat = s.LongTimeFormat;
    v.LongTimeFormatOverride = s.LongTimeFormatOverride;
    v.TimeSeparator = s.TimeSeparator;
    v.TimeSeparatorOverride = s.TimeSeparatorOverride;
    v.TimeAMString = s.TimeAMString;
    v.TimeAMStringOverride = s.TimeAMStringOverride;
    v.TimePMString = s.TimePMString;
    v.TimePMStringOverride = s.TimePMStringOverride;
    v.TextViewer = s.TextViewer;
    v.ReadOptions = s.ReadOptions;
    return v;
}

void ApplySetupValues(const TSetupValues& v, TAppSettings& s)
{
    s.ShowHints = v.ShowHints;
    s.ShowOutputFile = v.ShowOutputFile;
    s.IgnoreErrors = v.IgnoreErrors;
    s.RememberInputList = v.RememberInputList;
    // The three separators go through SeparatorOf, as the field is free text: ", " is stored as
    // "," and an empty field as " ".
    s.DecimalSeparator = SeparatorOf(v.DecimalSeparator);
    s.DecimalSeparatorOverride = v.DecimalSeparatorOverride;
    s.ThousandSeparator = SeparatorOf(v.ThousandSeparator);
    s.ThousandSeparatorOverride = v.ThousandSeparatorOverride;
    s.TimeSeparator = SeparatorOf(v.TimeSeparator);
    s.TimeSeparatorOverride = v.TimeSeparatorOverride;
    s.ShortDateFormat = v.ShortDateFormat;
    s.ShortDateFormatOverride = v.ShortDateFormatOverride;
    s.LongTimeFormat = v.LongTimeFormat;
    s.LongTimeFormatOverride = v.LongTimeFormatOverride;
    s.TimeAMString = v.TimeAMString;
    s.TimeAMStringOverride = v.TimeAMStringOverride;
    s.TimePMString = v.TimePMString;
    s.TimePMStringOverride = v.TimePMStringOverride;
    s.TextViewer = v.TextViewer;
    s.ReadOptions = v.ReadOptions;
    // This has to come last: it works from s, and called before the copies it would be given the
    // former patterns and flags.
    ApplyFormatOverrides(s);
}

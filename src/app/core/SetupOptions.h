// The values the setup dialog edits, taken from and put back into
// TAppSettings. The dialog shows them; this code decides what they mean.
#pragma once

#include "sonotool/audio/ReadOptions.h"

#include <string>
#include <string_view>
#include <vector>

struct TAppSettings;

// One setting per control of the setup dialog, as the controls hold it: the
// one-character separators are texts here, because a field may be empty.
struct TSetupValues {
    bool ShowOutputFile = true;
    bool IgnoreErrors = false;
    bool ShowHints = true;
    bool RememberInputList = true;

    std::string DecimalSeparator;
    bool DecimalSeparatorOverride = true;
    std::string ThousandSeparator;
    bool ThousandSeparatorOverride = true;
    std::string ShortDateFormat;
    bool ShortDateFormatOverride = true;
    std::string LongTimeFormat;
    bool LongTimeFormatOverride = true;
    std::string TimeSeparator;
    bool TimeSeparatorOverride = true;
    std::string TimeAMString;
    bool TimeAMStringOverride = true;
    std::string TimePMString;
    bool TimePMStringOverride = true;

    std::string TextViewer;
    // The tag choice (its value is its index in SetupTagSourceNames), the
    // unknown artist and title substitutions and the ID3v1 encoding.
    TReadOptions ReadOptions;

    bool operator==(const TSetupValues&) const = default;
};

// The choices of the tag source list, in the order of their values.
inline constexpr const char* SetupTagSourceNames[] = {"ID3v1 only", "ID3v2, else ID3v1", "ID3v1, else ID3v2"};

// The encodings the ID3v1 encoding list offers, in its order: the value
// stored and the text shown.
struct TSetupEncoding {
    std::string Value;
    std::string Shown;
};
// "As stored" (empty) first, then the 8-bit encodings of old tags; a stored
// value outside them (any name iconv knows) is added last, so that it stays.
std::vector<TSetupEncoding> SetupEncodingChoices(std::string_view current);
// The place of value among choices, in any case; 0 when it has none.
int SetupEncodingIndex(const std::vector<TSetupEncoding>& choices, std::string_view value);

// The values the dialog opens with. Each separator is its one character.
TSetupValues SetupValuesOf(const TAppSettings& settings);

// Puts confirmed values into settings and the formatting overrides into
// force. A separator is the first character of its field; an empty field
// gives a blank. Patterns and texts are taken unchanged. An override value
// stays stored while its flag is off.
void ApplySetupValues(const TSetupValues& values, TAppSettings& settings);

// Reading the fields of an item and fitting its value, shared by the
// file-level and the run-context expansion. Everything works on views into
// the style so that no item allocates.
#pragma once

#include "sonotool/macros/Escape.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The first six comma-separated fields of an item's inner text (name,
// alignment, length, pad character, capitalisation, escape), untrimmed;
// missing fields are empty.
struct TItemFields {
    std::array<std::string_view, 6> Field;
};
// Plain loops rather than find(): fields are a few characters long, and a
// library call would cost more than the scan. Inline, as every item of every
// record passes through them.
inline TItemFields SplitItemFields(std::string_view inner)
{
    TItemFields fields;
    std::size_t n = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == ',') {
            fields.Field[n] = inner.substr(start, i - start);
            start = i + 1;
            if (++n == fields.Field.size())
                return fields;
        }
    }
    fields.Field[n] = inner.substr(start);
    return fields;
}

// TrimSpaces as a view: blanks removed at both ends.
inline std::string_view TrimSpacesView(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

// TrimValue as a view: cut at the first zero character, then blanks removed
// at both ends.
inline std::string_view TrimValueView(std::string_view text)
{
    // A loop the compiler inlines: values are a few characters long.
    const auto zero = std::find(text.begin(), text.end(), '\0');
    return TrimSpacesView(text.substr(0, static_cast<std::size_t>(zero - text.begin())));
}

// The item's length field as a signed 32-bit integer (optional sign, decimal
// digits); -1 when empty or not such an integer.
int ParseItemLength(std::string_view field);

// One character in upper or lower case; only a-z and A-Z change.
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first character of a field in upper case, or 0 for an empty field.
inline char FirstUpper(std::string_view field) { return field.empty() ? char(0) : UpperChar(field.front()); }

inline bool IsAlignLetter(char c) { return c == 'L' || c == 'R' || c == 'C' || c == 'T'; }
inline bool IsCapsLetter(char c) { return c == 'N' || c == 'U' || c == 'L' || c == 'C' || c == 'F'; }

// How an item's value is shaped: the options of fields 2 to 6 over the
// item's defaults.
struct TItemShape {
    int Length = -1;  // -1: not fitted
    char Align = 'L';
    char Pad = ' ';
    char Caps = 'N';
    char Escape = 0;  // an escape letter (see Escape.h), or 0 when the item gives none
};
// Reads fields 2 to 6, each trimmed by trim: an alignment letter brings its
// length field (a length of 0 or a missing alignment means defaultLength), a
// capitalisation letter replaces defaultCaps, an empty pad field gives
// defaultPad, an escape letter is kept (an empty or unknown one leaves the
// escape to the template's default).
template <class Trim>
TItemShape ReadItemShape(const TItemFields& fields, int defaultLength, char defaultAlign, char defaultCaps,
                         Trim trim, char defaultPad = ' ')
{
    TItemShape shape;
    shape.Length = ParseItemLength(trim(fields.Field[2]));
    shape.Align = FirstUpper(trim(fields.Field[1]));
    if (!IsAlignLetter(shape.Align)) {
        shape.Align = defaultAlign;
        shape.Length = 0;
    }
    if (shape.Length == 0)
        shape.Length = defaultLength;
    const std::string_view padField = trim(fields.Field[3]);
    shape.Pad = padField.empty() ? defaultPad : padField.front();
    shape.Caps = FirstUpper(trim(fields.Field[4]));
    if (!IsCapsLetter(shape.Caps))
        shape.Caps = defaultCaps;
    shape.Escape = FirstUpper(trim(fields.Field[5]));
    if (!IsEscapeLetter(shape.Escape))
        shape.Escape = 0;
    return shape;
}

// Applies capitalisation letter U, L, C (words, WordDelimiters) or F in place;
// any other letter leaves the text as it is.
void Capitalize(char* text, std::size_t length, char capitalization);

// Appends value fitted to width by alignment L, R or C with the pad character
// (a longer value is cut to its first width characters); T, any other letter
// or a negative width appends the value unchanged. Padding never makes the
// appended text longer than MaxItemWidth characters. Characters are the code
// points of a valid UTF-8 value (never cut inside one), else bytes.
void AppendFitted(std::string& out, std::string_view value, int width, char align, char pad);

// value := n in decimal digits (a minus sign when negative, no grouping).
void AssignDecimal(std::string& value, long long n);

// Reading the fields of an item and fitting its value, shared by the
// file-level and the run-context expansion. Everything works on views into
// the style so that no item allocates.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The first five comma-separated fields of an item's inner text, untrimmed;
// missing fields are empty.
struct TItemFields {
    std::array<std::string_view, 5> Field;
};
TItemFields SplitItemFields(std::string_view inner);

// TrimValue and TrimSpaces as views.
std::string_view TrimValueView(std::string_view text);
std::string_view TrimSpacesView(std::string_view text);

// The item's length field as a signed 32-bit integer (optional sign, decimal
// digits); -1 when empty or not such an integer.
int ParseItemLength(std::string_view field);

// The first character of a field in upper case, or 0 for an empty field.
char FirstUpper(std::string_view field);

inline bool IsAlignLetter(char c) { return c == 'L' || c == 'R' || c == 'C' || c == 'T'; }
inline bool IsCapsLetter(char c) { return c == 'N' || c == 'U' || c == 'L' || c == 'C' || c == 'F'; }

// Applies capitalisation letter U, L, C (words, WordDelimiters) or F in place;
// any other letter leaves the text as it is.
void Capitalize(char* text, std::size_t length, char capitalization);

// Appends value fitted to width by alignment L, R or C with the pad character
// (a longer value is cut to its first width characters); T, any other letter
// or a negative width appends the value unchanged. Padding never makes the
// appended text longer than MaxItemWidth characters.
void AppendFitted(std::string& out, std::string_view value, int width, char align, char pad);

// value := n in decimal digits (a minus sign when negative, no grouping).
void AssignDecimal(std::string& value, long long n);

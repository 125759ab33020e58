/*
 * Reads an item's length field and shapes its value: letter case, width and decimal digits. Case
 * changes work on bytes in place and keep the length, while fitting counts characters and appends
 * to the output. A value to be fitted must not be a view into that output, which may move as it
 * grows.
 */
#include "sonotool/macros/ItemOptions.h"

#include "sonotool/macros/MacroDefinitions.h"
#include "text/TextHelpers.h"
#include "text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

int ParseItemLength(std::string_view field)
{
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
        // from_chars takes a minus but no plus, so the plus is removed by hand; without this test
        // +-5 would pass as -5.
        if (!field.empty() && field.front() == '-')
            return -1;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Catches an empty field, a number too large for 32 bits and trailing characters, as in 5x.
    if (error != std::errc() || end != field.data() + field.size())
        return -1;
    return value;
}

void Capitalize(char* text, std::size_t length, char capitalization)
{
    switch (capitalization) {
    case 'U':
        std::transform(text, text + length, text, UpperChar);
        break;
    case 'L':
        std::transform(text, text + length, text, LowerChar);
        break;
    case 'C':
        for (std::size_t i = 0; i < length; ++i) {
            if (i == 0 || WordDelimiters.find(text[i - 1]) != std::string_view::npos)
                text[i] = UpperChar(text[i]);
        }
        break;
    case 'F':
        if (length > 0)
            text[0] = UpperChar(text[0]);
        break;
    default:
        break;
    }
}

void AppendFitted(std::string& out, std::string_view value, int width, char align, char pad)
{
    if (width < 0 || (align != 'L' && align != 'R' && align != 'C')) {
        out.append(value);
        return;
    }
    // Widths count characters: the code points of a UTF-8 value, the bytes
    // of any other.
    const TTextUnits units = CountTextUnits(value);
    const std::size_t w = static_cast<std::size_t>(width);
    if (w <= units.Count) {
        out.append(value.data(), PrefixBytes(value, w, units.Utf8));
        return;
    }
    // Padding stops at MaxItemWidth characters, so "%FN,L,2000000000%" cannot
    // ask for gigabytes.
    const std::size_t padded = std::max(units.Count, std::min(w, static_cast<std::size_t>(MaxItemWidth)));
    // Cannot wrap below zero: a value already longer than MaxItemWidth sets padded to its own
    // count, and fill is 0. When centred, an odd fill puts the extra pad character on the right:
    // fill 5 gives 2 and 3.
    const std::size_t fill = padded - units.Count;
    std::size_t left = 0;
    if (align == 'R')
        left = fill;
    else if (align == 'C')
        left = fill / 2;
    // One growth of out: the pad character over the whole width, the value
    // on top of it.
    const std::size_t at = out.size();
    out.resize(at + fill + value.size(), pad);
    if (!value.empty())
        std::memcpy(out.data() + at + left, value.data(), value.size());
}

void AssignDecimal(std::string& value, long long n)
{
    // The longest long long takes 20 characters with its sign, so to_chars cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    value.assign(digits, result.ptr);
}

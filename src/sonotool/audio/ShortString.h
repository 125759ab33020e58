// A fixed-capacity byte string as stored in the audio record and in data
// catalogues: one length byte followed by N bytes. A longer value is cut to N.
#pragma once

#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <std::size_t N>
struct ShortString {
    static_assert(N > 0 && N <= 255, "the length is kept in one byte");
    static constexpr std::size_t Capacity = N;

    std::uint8_t Length = 0;
    // Bytes behind Length carry no meaning; Assign zeroes them, catalogue
    // records keep whatever they were read with.
    std::array<char, N> Chars{};

    ShortString() = default;
    ShortString(std::string_view text) { Assign(text); }

    // Stores the first N bytes of text and zeroes the bytes behind it; a
    // UTF-8 text is cut before a character that would not fit whole.
    void Assign(std::string_view text)
    {
        const std::size_t n = CutBytes(text, N);
        std::copy_n(text.data(), n, Chars.data());
        std::fill(Chars.begin() + static_cast<std::ptrdiff_t>(n), Chars.end(), '\0');
        Length = static_cast<std::uint8_t>(n);
    }
    ShortString& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }

    // The text; a length byte larger than the capacity (a damaged catalogue) is
    // read as the capacity.
    std::size_t Size() const { return std::min<std::size_t>(Length, N); }
    bool Empty() const { return Size() == 0; }
    std::string_view View() const { return std::string_view(Chars.data(), Size()); }
    std::string Str() const { return std::string(View()); }

    friend bool operator==(const ShortString& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const ShortString& a, const ShortString& b) { return a.View() == b.View(); }
};

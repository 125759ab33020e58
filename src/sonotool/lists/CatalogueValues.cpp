/*
 * Rebuilds the number by arithmetic, independent of the host's byte order: exponent byte 134 with
 * a top byte of 64, the rest 0, gives 1.5 * 2^5 = 48.
 */
#include "sonotool/lists/CatalogueValues.h"

#include <cmath>
#include <cstdint>

double Real48ToDouble(const unsigned char bytes[6])
{
    const int exponent = bytes[0];
    if (exponent == 0)
        return 0.0;
    // 39 fraction bits: bytes 1-4 whole, then the low 7 bits of byte 5.
    uint64_t fraction = bytes[5] & 0x7F;
    for (int i = 4; i >= 1; --i)
        fraction = (fraction << 8) | bytes[i];
    const bool negative = (bytes[5] & 0x80) != 0;
    const double mantissa = 1.0 + std::ldexp(static_cast<double>(fraction), -39);
    const double value = std::ldexp(mantissa, exponent - 129);
    return negative ? -value : value;
}

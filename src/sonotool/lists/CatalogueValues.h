// Value forms of the older catalogue records: the 6-byte real of the sample
// rate and the double date of the file time.
#pragma once

#include <cstdint>

// Decodes a 6-byte real: byte 0 the exponent with bias 129 (0 means 0),
// bytes 1-5 a 39-bit fraction (least significant byte first) with the sign
// in the top bit of byte 5 and an implicit leading 1.
double Real48ToDouble(const unsigned char bytes[6]);

// A date-time as days since 30 December 1899 with the time of day as the
// fraction (local time), packed in the DOS form: bits 25-31 year - 1980,
// 21-24 month, 16-20 day, 11-15 hour, 5-10 minute, 0-4 seconds / 2.
// Moments before 1980 give 1 January 1980 00:00:00, after 2107 the last DOS
// moment; a value that is not a number gives 0.
int32_t DateTimeToDosDateTime(double dateTime);

// The 6-byte real in which the older catalogue records keep the sample rate.
#pragma once

// Decodes a 6-byte real: byte 0 the exponent with bias 129 (0 means 0),
// bytes 1-5 a 39-bit fraction (least significant byte first) with the sign
// in the top bit of byte 5 and an implicit leading 1.
double Real48ToDouble(const unsigned char bytes[6]);

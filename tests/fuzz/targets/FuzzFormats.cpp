// The date/time pattern and number formatters, and the turning of a locale's
// strftime patterns into the program's own. Input: eight bytes of the value
// (a double, NaN and infinities included), then the pattern.
#include "FuzzSupport.h"

#include "text/DateTime.h"
#include "text/Formatting.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    const TFuzzInput input(data, size);
    const std::string_view pattern = input.Text();

    FormatDateTime(pattern, value);
    FormatNumber(pattern, value);
    FormatFixed(value, static_cast<int>(size % 20), (size & 1) != 0);
    FormatGeneral(value);
    DecodeDate(value);
    DecodeTime(value);
    DayOfWeek(value);
    LocalePatternToPattern(pattern, '.', ':');
    LocalePatternToPattern(pattern, '/', '.', pattern);
    return 0;
}

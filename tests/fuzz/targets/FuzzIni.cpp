// The settings file accessor: every read of a hostile file, then writes into
// it (a long value in pieces, a quoted value) that must read back as written,
// also after the text is parsed again.
#include "FuzzSupport.h"

#include "text/IniFile.h"

#include <algorithm>

namespace {
// CR and LF are written as blanks, so the value read back has blanks there.
std::string AsWritten(std::string_view value)
{
    std::string text(value);
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

bool IsPlainName(std::string_view name)
{
    return !name.empty() && name.size() <= 40
        && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

void ReadEverything(const TBINIFile& ini)
{
    for (const std::string& section : ini.ReadSections()) {
        FuzzCheck(ini.SectionExists(section), "a listed section exists");
        for (const std::string& key : ini.ReadSection(section)) {
            FuzzCheck(ini.ValueExists(section, key), "a listed key exists");
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
            ini.ReadChar(section, key, ' ');
            ini.ReadLongString(section, key, "");
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    // The file, then the long value, then a value for one key.
    const std::vector<std::string_view> parts = input.Parts(3);
    TBINIFile ini = TBINIFile::FromText("", parts[0]);
    ReadEverything(ini);

    // Names from the file where they are plain, so duplicates and other
    // letter cases of them are met.
    std::string section = "Fuzz";
    std::string base = "Style";
    const std::vector<std::string> sections = ini.ReadSections();
    if (!sections.empty() && IsPlainName(sections.front())) {
        section = sections.front();
        const std::vector<std::string> keys = ini.ReadSection(section);
        if (!keys.empty()) {
            std::string key = keys.back();
            while (!key.empty() && key.back() >= '0' && key.back() <= '9')
                key.pop_back();
            if (IsPlainName(key))
                base = key;
        }
    }
    const std::string value = parts.size() > 1 ? AsWritten(parts[1]) : std::string("%Artist%");
    const std::string single = parts.size() > 2 ? AsWritten(parts[2]) : std::string(" x ");
    const std::string fallback = "\x01 default";

    ini.WriteLongString(section, base, value);
    ini.WriteString(section, "Single_", IniQuotedValue(single));
    const std::string expected = value.empty() ? fallback : value;
    FuzzCheck(ini.ReadLongString(section, base, fallback) == expected, "a long value reads back as written");
    FuzzCheck(ini.ReadString(section, "Single_", fallback) == single, "a quoted value reads back as written");

    const TBINIFile again = TBINIFile::FromText("", ini.Text());
    FuzzCheck(again.ReadLongString(section, base, fallback) == expected, "the written file reads back the long value");
    FuzzCheck(again.ReadString(section, "Single_", fallback) == single, "the written file reads back the value");
    FuzzCheck(again.Text() == ini.Text(), "a file parsed and written again is unchanged");
    ReadEverything(again);
    return 0;
}

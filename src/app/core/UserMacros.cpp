#include "app/core/UserMacros.h"

#include "text/IniFile.h"

#include <string>

int LoadUserMacros(const TBINIFile& settings, TMacroDefinitions& definitions)
{
    int count = 0;
    for (; count < MaxUserMacros; ++count) {
        const std::string section = "UserMacro" + std::to_string(count);
        std::string shortName = settings.ReadString(section, "ShortName", "");
        if (shortName.empty())
            break;
        std::string group = settings.ReadString(section, "Group", "");
        if (group.empty())
            group = UserMacroDefaultGroup;
        // Align and Capitalization are taken as they stand: only the upper-case
        // option letters have an effect when the item is expanded.
        definitions.AddMacro({.ShortName = std::move(shortName),
                              .LongName = settings.ReadString(section, "LongName", ""),
                              .Length = settings.ReadInteger(section, "Length", 0),
                              .Align = settings.ReadChar(section, "Align", 'L'),
                              .Capitalization = settings.ReadChar(section, "Capitalization", 'N'),
                              .Description = settings.ReadString(section, "Description", ""),
                              .Category = std::move(group), .Kind = mkComposite,
                              .Contents = settings.ReadLongString(section, "Contents", "")});
    }
    return count;
}

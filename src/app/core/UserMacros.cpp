/*
 * User macros live in two places that have to agree: numbered sections of the settings and the
 * tail of the item registry. Loading goes from the sections through ReadUserMacros to
 * AddUserMacros. ApplyUserMacros replaces both, and counts the sections to learn how many registry
 * entries to take off the end. That count is right only while the registry ends with the macros of
 * those sections, so neither place should be changed alone.
 */
#include "app/core/UserMacros.h"

#include "templates/TemplateStore.h"
#include "text/IniFile.h"

#include <algorithm>
#include <string>

std::string UserMacroSectionName(int n)
{
    return "UserMacro" + std::to_string(n);
}

std::vector<TUserMacro> ReadUserMacros(const TBINIFile& settings)
{
    std::vector<TUserMacro> macros;
    for (int n = 0;; ++n) {
        const std::string section = UserMacroSectionName(n);
        TUserMacro m;
        // The short name is read first because it also marks the end of the list: with sections 0,
        // 1 and 3, reading stops at 2 and returns two macros.
        m.ShortName = settings.ReadString(section, "ShortName", "");
        if (m.ShortName.empty())
            break;
        m.LongName = settings.ReadString(section, "LongName", "");
        m.Group = settings.ReadString(section, "Group", "");
        m.Align = settings.ReadChar(section, "Align", 'L');
        m.Length = settings.ReadInteger(section, "Length", 0);
        m.PadChar = settings.ReadChar(section, "PadChar", ' ');
        m.Capitalization = settings.ReadChar(section, "Capitalization", 'N');
        m.Description = settings.ReadString(section, "Description", "");
        // Contents go through the long string calls both here and in WriteUserMacros; the two have
        // to stay paired.
        m.Contents = settings.ReadLongString(section, "Contents", "");
        macros.push_back(std::move(m));
    }
    return macros;
}

void WriteUserMacros(TBINIFile& settings, const std::vector<TUserMacro>& macros)
{
    // The old sections are counted before any is erased, since reading ends at the first one
    // missing. Going from 5 macros to 2 erases 0 to 4, writes 0 and 1, then erases 2 once more.
    const int before = static_cast<int>(ReadUserMacros(settings).size());
    for (int n = 0; n < before; ++n)
        settings.EraseSection(UserMacroSectionName(n));
    const int count = static_cast<int>(macros.size());
    for (int n = 0; n < count; ++n) {
        const TUserMacro& m = macros[static_cast<std::size_t>(n)];
        const std::string section = UserMacroSectionName(n);
        // The list may grow into a section left beyond a former gap. Its old keys must go, because
        // empty fields are not written below and an old LongName would otherwise come back.
        settings.EraseSection(section);
        // A macro without a short name would end the list at the next reading and hide those after
        // it, so each one given here needs a name.
        settings.WriteString(section, "ShortName", IniQuotedValue(m.ShortName));
        if (!m.LongName.empty())
            settings.WriteString(section, "LongName", IniQuotedValue(m.LongName));
        if (!m.Group.empty())
            settings.WriteString(section, "Group", IniQuotedValue(m.Group));
        settings.WriteChar(section, "Align", m.Align);
        settings.WriteInteger(section, "Length", m.Length);
        // A blank pad is the default and cannot be stored as a character
        // anyway: the reading rules trim it away.
        if (m.PadChar != ' ')
            settings.WriteChar(section, "PadChar", m.PadChar);
        settings.WriteChar(section, "Capitalization", m.Capitalization);
        if (!m.Description.empty())
            settings.WriteString(section, "Description", IniQuotedValue(m.Description));
        if (!m.Contents.empty())
            settings.WriteLongString(section, "Contents", m.Contents);
    }
    settings.EraseSection(UserMacroSectionName(count));
}

int AddUserMacros(const std::vector<TUserMacro>& macros, TMacroDefinitions& definitions)
{
    // The count before appending is the index the first new macro gets.
    const int first = definitions.Count();
    // The default group is filled in only for the registry; the macro keeps its empty Group, so
    // the default is not written to the settings.
    for (const TUserMacro& m : macros) {
        // Align and Capitalization are taken as they stand: only the upper-case
        // option letters have an effect when the item is expanded.
        definitions.AddMacro({.ShortName = m.ShortName,
                              .LongName = m.LongName,
                              .Length = m.Length,
                              .Align = m.Align,
                              .Capitalization = m.Capitalization,
                              .Pad = m.PadChar,
                              .Description = m.Description,
                              .Category = m.Group.empty() ? std::string(UserMacroDefaultGroup) : m.Group,
                              .Kind = mkComposite,
                              .Contents = m.Contents});
    }
    return first;
}

int LoadUserMacros(const TBINIFile& settings, TMacroDefinitions& definitions)
{
    const std::vector<TUserMacro> macros = ReadUserMacros(settings);
    AddUserMacros(macros, definitions);
    return static_cast<int>(macros.size());
}

bool ApplyUserMacros(TBINIFile& settings, const std::vector<TUserMacro>& macros, TMacroDefinitions& definitions)
{
    // This has to be read before WriteUserMacros changes the sections. With 120 registry items and
    // 3 sections, RemoveFrom gets 117 and items 0 to 116 stay.
    const int loaded = static_cast<int>(ReadUserMacros(settings).size());
    // With fewer registry items than sections the start would be negative, so nothing is removed.
    if (loaded <= definitions.Count())
        definitions.RemoveFrom(definitions.Count() - loaded);
    AddUserMacros(macros, definitions);
    WriteUserMacros(settings, macros);
    // Registry and sections are already changed by now; the result speaks only for the file.
    return UpdateIniFileOrWarn(settings);
}

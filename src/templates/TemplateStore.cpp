#include "templates/TemplateStore.h"

#include "sonotool/Messages.h"
#include "text/TextHelpers.h"

int CompareTemplateNames(const TemplateRecord& a, const TemplateRecord& b)
{
    return CompareTextNoCase(a.Name, b.Name);
}

void SortTemplates(TTemplateStore& store)
{
    store.Sort(CompareTemplateNames);
}

std::string TemplateSectionName(int n)
{
    return "Template" + std::to_string(n);
}

bool ReadTemplateSection(const TBINIFile& ini, const std::string& section, TemplateRecord& record)
{
    std::string name = ini.ReadString(section, "Name", "");
    if (name.empty())
        return false;
    TemplateRecord r;
    r.Name = name;
    r.Extension = ini.ReadString(section, "Extension", "");
    r.IncludeHeaderAndFooter = ini.ReadBool(section, "IncludeHeaderAndFooter", false);
    r.GroupData = ini.ReadBool(section, "GroupData", false);
    r.GroupDataStyle = TrimSpaces(ini.ReadLongString(section, "GroupDataStyle", DefaultGroupDataStyle));
    r.SortData = ini.ReadBool(section, "SortData", false);
    r.SortDataStyle = TrimSpaces(ini.ReadLongString(section, "SortDataStyle", DefaultSortDataStyle));
    r.SortDescending = ini.ReadBool(section, "SortDescending", false);
    r.RunProgram = ini.ReadBool(section, "RunProgram", false);
    r.HeaderFile = ini.ReadString(section, "HeaderFile", "");
    r.FooterFile = ini.ReadString(section, "FooterFile", "");
    r.HeaderStyle = ini.ReadLongString(section, "HeaderStyle", "");
    r.GroupHeaderStyle = ini.ReadLongString(section, "GroupHeaderStyle", "");
    r.BodyStyle = ini.ReadLongString(section, "BodyStyle", "");
    r.GroupFooterStyle = ini.ReadLongString(section, "GroupFooterStyle", "");
    r.FooterStyle = ini.ReadLongString(section, "FooterStyle", "");
    r.ProgramFile = ini.ReadString(section, "ProgramFile", "");
    r.ProgramStyle = ini.ReadLongString(section, "ProgramStyle", "");
    r.ValueEscaping = ini.ReadInteger(section, "ValueEscaping", EscapeNone);
    if (r.ValueEscaping != EscapeHtml && r.ValueEscaping != EscapeCsvField && r.ValueEscaping != EscapeJson)
        r.ValueEscaping = EscapeNone;
    r.LinesAbove = ini.LinesAbove(section);
    r.LinesInside = ini.LinesInside(section);
    record = std::move(r);
    return true;
}

void WriteTemplateSection(TBINIFile& ini, const std::string& section, const TemplateRecord& record)
{
    auto flag = [&](const char* key, bool value) {
        if (value)
            ini.WriteBool(section, key, true);
    };
    auto text = [&](const char* key, const std::string& value) {
        if (!value.empty())
            ini.WriteString(section, key, IniQuotedValue(value));
    };
    auto style = [&](const char* key, const std::string& value) {
        if (!value.empty())
            ini.WriteLongString(section, key, value);
    };
    // Plain texts are quoted where the reading rules would change them, so
    // a name or path with blanks at its ends reads back as it was typed.
    ini.WriteString(section, "Name", IniQuotedValue(record.Name));
    ini.WriteString(section, "Extension", IniQuotedValue(record.Extension));
    flag("IncludeHeaderAndFooter", record.IncludeHeaderAndFooter);
    ini.WriteBool(section, "GroupData", record.GroupData);
    ini.WriteLongString(section, "GroupDataStyle", record.GroupDataStyle + " ");
    ini.WriteBool(section, "SortData", record.SortData);
    ini.WriteLongString(section, "SortDataStyle", record.SortDataStyle + " ");
    ini.WriteBool(section, "SortDescending", record.SortDescending);
    flag("RunProgram", record.RunProgram);
    text("HeaderFile", record.HeaderFile);
    text("FooterFile", record.FooterFile);
    style("HeaderStyle", record.HeaderStyle);
    style("GroupHeaderStyle", record.GroupHeaderStyle);
    style("BodyStyle", record.BodyStyle);
    style("GroupFooterStyle", record.GroupFooterStyle);
    style("FooterStyle", record.FooterStyle);
    text("ProgramFile", record.ProgramFile);
    style("ProgramStyle", record.ProgramStyle);
    // Written only when it escapes, so that a template without it writes
    // the section it always did.
    if (record.ValueEscaping != EscapeNone)
        ini.WriteInteger(section, "ValueEscaping", record.ValueEscaping);
}

int ReadTemplateSections(const TBINIFile& ini, TTemplateStore& store)
{
    int n = 0;
    for (;; ++n) {
        auto record = std::make_unique<TemplateRecord>();
        if (!ReadTemplateSection(ini, TemplateSectionName(n), *record))
            break;
        store.Add(std::move(record));
    }
    return n;
}

void EraseTemplateSections(TBINIFile& ini)
{
    for (int n = 0;; ++n) {
        std::string section = TemplateSectionName(n);
        if (ini.ReadString(section, "Name", "").empty())
            break;
        ini.EraseSection(section);
    }
}

namespace {
// True when section already reads back as record: it is left as the user
// wrote it (the pieces of its long styles too).
bool HoldsTemplate(const TBINIFile& ini, const std::string& section, const TemplateRecord& record)
{
    TemplateRecord stored;
    if (!ReadTemplateSection(ini, section, stored))
        return false;
    stored.LinesAbove = record.LinesAbove;
    stored.LinesInside = record.LinesInside;
    return stored == record;
}
} // namespace

void WriteTemplateSections(TBINIFile& ini, const TTemplateStore& store)
{
    int old = 0;
    while (!ini.ReadString(TemplateSectionName(old), "Name", "").empty())
        ++old;
    // Sections that no template takes go first, each with the lines above
    // it: a deleted template takes its own with it.
    for (int n = store.Count(); n < old; ++n)
        ini.SetLinesAbove(TemplateSectionName(n), {});
    for (int n = store.Count(); n < old; ++n)
        ini.RemoveSection(TemplateSectionName(n));
    for (int i = 0; i < store.Count(); ++i) {
        // Rewritten where the section stands; a stray section behind a gap
        // that a template now takes loses its own keys.
        std::string section = TemplateSectionName(i);
        if (!HoldsTemplate(ini, section, store[i])) {
            // The comment lines inside go first: they belong to the template
            // the section held (which carries them), and would otherwise end
            // up behind the new keys, above the next section.
            ini.SetLinesInside(section, {});
            ini.ClearSection(section);
            WriteTemplateSection(ini, section, store[i]);
        }
        // The section's own comments are those of the template now in it.
        if (ini.LinesInside(section) != store[i].LinesInside)
            ini.SetLinesInside(section, store[i].LinesInside);
    }
    // The lines above each section go with its template (the records carry
    // them); set once every section stands where it stays, so that no later
    // change of the sections adds to them.
    for (int i = 0; i < store.Count(); ++i)
        ini.SetLinesAbove(TemplateSectionName(i), store[i].LinesAbove);
}

std::string IniWriteErrorMessage(const TBINIFile& ini)
{
    return std::string(IniWriteErrorText) + "\r\n\r\nFile: \"" + ini.FileName() + "\"\r\nReason: " + ini.WriteError();
}

bool UpdateIniFileOrWarn(TBINIFile& ini)
{
    if (ini.UpdateFile())
        return true;
    ShowMessage(TMsgKind::Warning, TMsgButtons::OK, IniWriteErrorMessage(ini));
    return false;
}

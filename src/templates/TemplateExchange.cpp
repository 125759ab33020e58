#include "templates/TemplateExchange.h"

#include "sonotool/Messages.h"

std::string LastExchangeFile(const TBINIFile& settings)
{
    return settings.ReadString(TemplateFileSection, TemplateFileKey, "");
}

void RememberExchangeFile(TBINIFile& settings, const std::string& name)
{
    settings.WriteString(TemplateFileSection, TemplateFileKey, IniQuotedValue(name));
    settings.UpdateFile();
}

int WriteExchangeSections(TBINIFile& file, const TTemplateListModel& model)
{
    EraseTemplateSections(file);
    int k = 0;
    for (int row = 0; row < model.Count(); ++row) {
        if (!model.Selected(row))
            continue;
        const std::string section = TemplateSectionName(k++);
        // A section past a former gap may still hold keys of another template.
        file.EraseSection(section);
        WriteTemplateSection(file, section, model.Template(row));
    }
    return k;
}

namespace {
void ReportUnreadable(const std::string& fileName)
{
    ShowMessage(TMsgKind::Error, TMsgButtons::OK, std::string(ExchangeReadErrorText) + fileName + "\".");
}
} // namespace

bool ExportTemplates(TBINIFile& settings, const std::string& fileName, const TTemplateListModel& model)
{
    RememberExchangeFile(settings, fileName);
    TBINIFile file(fileName);
    if (file.LoadFailed()) {
        ReportUnreadable(fileName);
        return false;
    }
    WriteExchangeSections(file, model);
    return UpdateIniFileOrWarn(file);
}

int ImportTemplates(TBINIFile& settings, const std::string& fileName, TTemplateListModel& model)
{
    RememberExchangeFile(settings, fileName);
    const TBINIFile file(fileName);
    if (file.LoadFailed()) {
        ReportUnreadable(fileName);
        return -1;
    }
    const int added = ReadTemplateSections(file, model.Store());
    model.SortTemplates();
    model.RefreshTemplateList();
    // The commands follow the new rows at once (an import into an empty list
    // makes Copy and Export usable without a click first).
    model.cbTemplatesChange();
    return added;
}

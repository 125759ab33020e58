/*
 * Moves templates between the list model and exchange files, using the section reader and writer
 * of the settings file. Export loads the target file, replaces its template sections in memory
 * with the selected rows and then writes it. Import loads a file, appends its templates under
 * names still free, looks for signs of a damaged file, and finally sorts and refreshes the list.
 * What the import finds is gathered in a TTemplateImport, which ImportSummaryText turns into the
 * message text.
 */
#include "templates/TemplateExchange.h"

#include "sonotool/Messages.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "text/TextHelpers.h"

#include <fstream>
#include <iterator>

std::string LastExchangeFile(const TBINIFile& settings)
{
    return settings.ReadString(TemplateFileSection, TemplateFileKey, "");
}

void RememberExchangeFile(TBINIFile& settings, const std::string& name)
{
    // Quoted so that a file name with blanks at its ends reads back unchanged.
    settings.WriteString(TemplateFileSection, TemplateFileKey, IniQuotedValue(name));
    settings.UpdateFile();
}

int WriteExchangeSections(TBINIFile& file, const TTemplateListModel& model)
{
    EraseTemplateSections(file);
    // Counts the sections written, apart from the row, so the numbering has no gaps: with rows 1
    // and 3 selected, they become Template0 and Template1. A gap would end the reading early.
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
    // ExchangeReadErrorText ends with an opening quote, which is closed here.
    ShowMessage(TMsgKind::Error, TMsgButtons::OK, std::string(ExchangeReadErrorText) + fileName + "\".");
}
} // namespace

bool ExportTemplates(TBINIFile& settings, const std::string& fileName, const TTemplateListModel& model,
                     const std::function<void(TBINIFile&)>& addSections)
{
    RememberExchangeFile(settings, fileName);
    TBINIFile file(fileName);
    // Checked before any section changes: the update below would otherwise write a file whose old
    // contents never reached memory.
    if (file.LoadFailed()) {
        ReportUnreadable(fileName);
        return false;
    }
    WriteExchangeSections(file, model);
    // Runs before the single write below, so the further sections reach the file together with the
    // templates. An empty function must be skipped, since calling one throws.
    if (addSections)
        addSections(file);
    return UpdateIniFileOrWarn(file);
}

std::string UniqueTemplateName(const TTemplateStore& store, std::string_view name)
{
    auto taken = [&store](std::string_view candidate) {
        for (int i = 0; i < store.Count(); ++i)
            if (SameText(store[i].Name, candidate))
                return true;
        return false;
    };
    std::string unique(name);
    // Each try starts from the original name, so suffixes do not pile up: with "List" and "List
    // (2)" taken the result is "List (3)". The loop ends because the store is finite.
    for (int n = 2; taken(unique); ++n)
        unique = std::string(name) + " (" + std::to_string(n) + ")";
    return unique;
}

namespace {

// The styles of a template with the words that name them in a message.
std::vector<std::pair<const char*, const std::string*>> StylesOf(const TemplateRecord& t)
{
    // The pointers lead into t, so the list must not outlive the record or be used after it is
    // moved into a store.
    return {{"header", &t.HeaderStyle},           {"group header", &t.GroupHeaderStyle},
            {"body", &t.BodyStyle},               {"group footer", &t.GroupFooterStyle},
            {"footer", &t.FooterStyle},           {"sort", &t.SortDataStyle},
            {"group", &t.GroupDataStyle},         {"program parameters", &t.ProgramStyle}};
}

// True when the file's last byte ends a line: the writers end every line,
// so a file that stops inside one was cut short.
bool EndsWithLineEnd(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg give the size. An empty or unopenable file counts as
    // complete, which also keeps the seek below from going before the start.
    if (!in || in.tellg() <= 0)
        return true;
    in.seekg(-1, std::ios::end);
    const int last = in.get();
    return last == '\n' || last == '\r';
}

// Template sections that the reading does not reach: behind the first
// section without a name.
std::vector<std::string> SectionsBehindAGap(const TBINIFile& file, int read)
{
    std::vector<std::string> behind;
    for (const std::string& section : file.ReadSections()) {
        // "Template" has 8 characters, so a longer name leaves the number: "Template12" gives
        // "12".
        if (section.size() <= 8 || !SameText(std::string_view(section).substr(0, 8), "Template"))
            continue;
        const std::string number = section.substr(8);
        // The order of the tests matters: at most 8 characters, all of them digits, keep std::stoi
        // from throwing or overflowing. With read at 3, Template3 is the section that ended the
        // reading, so a named Template5 is reported.
        if (number.size() < 9 &&
            number.find_first_not_of("0123456789") == std::string::npos && std::stoi(number) > read &&
            !file.ReadString(section, "Name", "").empty())
            behind.push_back(section);
    }
    return behind;
}

} // namespace

int ImportTemplateSections(const TBINIFile& file, TTemplateListModel& model, TTemplateImport& import)
{
    TTemplateStore read;
    const int count = ReadTemplateSections(file, read);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<TemplateRecord>(read[i]);
        // Compared with the model's store, which grows in this loop, so equal names within the
        // file are told apart too: "A" and "a" imported into an empty list become "A" and "a (2)".
        const std::string name = UniqueTemplateName(model.Store(), record->Name);
        if (name != record->Name)
            import.Renamed.push_back("\"" + record->Name + "\" as \"" + name + "\"");
        record->Name = name;
        // An unclosed item is only noted; the template is added all the same.
        for (const auto& [what, style] : StylesOf(*record))
            if (!CheckItemSyntax(*style))
                import.Problems.push_back("\"" + name + "\": an item of its " + what +
                                          " style is not closed (a \"%\" sign is missing).");
        import.Added.push_back(name);
        // Ownership passes to the store here, so record must not be used afterwards. The entry
        // goes in unsorted and the caller has to sort and refresh.
        model.Store().Add(std::move(record));
    }
    return count;
}

TTemplateImport ImportTemplates(TBINIFile& settings, const std::string& fileName, TTemplateListModel& model)
{
    TTemplateImport import;
    RememberExchangeFile(settings, fileName);
    const TBINIFile file(fileName);
    if (file.LoadFailed()) {
        ReportUnreadable(fileName);
        return import;
    }
    import.Read = true;
    const int count = ImportTemplateSections(file, model, import);
    // The test of count also guarantees that Added.back() exists.
    if (count > 0 && !EndsWithLineEnd(fileName))
        import.Problems.push_back("The file ends in the middle of a line: it may be cut short, and \"" +
                                  import.Added.back() + "\" may be incomplete.");
    // Numbering starts at 0, so count is also the number of the first section not read: after
    // three templates the missing one is Template3.
    const std::vector<std::string> behind = SectionsBehindAGap(file, count);
    if (!behind.empty())
        import.Problems.push_back("Skipped " + std::to_string(behind.size()) +
                                  " template section(s) behind the missing section \"" +
                                  TemplateSectionName(count) + "\" (from \"" + behind.front() + "\").");
    // Sorting comes first because rows match store entries by position, and the refresh then sizes
    // the selection to the grown store. The new templates are in memory only until the model saves
    // them.
    model.SortTemplates();
    model.RefreshTemplateList();
    // The commands follow the new rows at once (an import into an empty list
    // makes Copy and Export usable without a click first).
    model.cbTemplatesChange();
    return import;
}

std::string ImportSummaryText(const std::string& fileName, const TTemplateImport& import)
{
    std::string text;
    // Read is not looked at: an unreadable file would give this same text, so callers should test
    // Read first.
    if (import.Added.empty()) {
        text = "No template was found in file\r\n\"" + fileName + "\".";
    } else {
        text = "Imported " + std::to_string(import.Added.size()) +
               (import.Added.size() == 1 ? " template" : " templates") + " from\r\n\"" + fileName + "\":";
        for (const std::string& name : import.Added)
            text += "\r\n    " + name;
    }
    if (!import.Renamed.empty()) {
        text += "\r\n\r\nRenamed because the name was taken:";
        for (const std::string& line : import.Renamed)
            text += "\r\n    " + line;
    }
    // Problems can appear without a single added template: a file with Template1 but no Template0
    // adds nothing, yet lists the skipped section.
    if (!import.Problems.empty()) {
        text += "\r\n\r\nPlease check:";
        for (const std::string& line : import.Problems)
            text += "\r\n    " + line;
    }
    return text;
}

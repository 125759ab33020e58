// The template sections of exchange and settings files. As an exchange file
// the input is imported into an empty store, exported and imported again:
// the same templates come back. As a settings file its templates are read
// and written back unchanged (the text stays as it is), then saved again
// and again after changes the input chooses (a sort, a delete, a copy, a new
// template, an edit): each time every template reads back with its comment
// lines, no comment line is written twice, and a save of what was read
// changes nothing.
//
// Input: the file, optionally followed by the separator byte and one byte
// per save, up to six, choosing its change (without them: one save after a
// sort, as a start and an exit make).
#include "FuzzSupport.h"

#include "templates/TemplateExchange.h"
#include "templates/TemplateListModel.h"
#include "templates/TemplateStore.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

using TInside = std::vector<TBINIFile::TInsideLine>;

// Every field the template's keys hold: the record without its comment lines.
TemplateRecord KeysOf(const TemplateRecord& record)
{
    TemplateRecord keys = record;
    keys.LinesAbove.clear();
    keys.LinesInside.clear();
    return keys;
}

// The comment lines inside a section as a save places them among keys (the
// section's keys in file order): each above the first key of its name in any
// letter case, or above the last key where there is none of that name.
TInside AsPlaced(const TInside& lines, const std::vector<std::string>& keys)
{
    if (keys.empty())
        return lines;
    std::vector<std::pair<std::size_t, TBINIFile::TInsideLine>> placed;
    for (const TBINIFile::TInsideLine& line : lines) {
        std::size_t at = keys.size() - 1;
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (SameText(keys[k], line.BeforeKey)) {
                at = k;
                break;
            }
        placed.push_back({at, {line.Text, keys[at]}});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    TInside result;
    for (auto& [at, line] : placed)
        result.push_back(std::move(line));
    return result;
}

// The file's lines as this target sees them, apart from the accessor: the
// lines before the first section, then each section's header name and lines.
struct TParsedLine {
    std::string Raw;
    bool Key = false;
    bool Blank = false;
};
struct TParsedSection {
    std::string Name;
    std::vector<TParsedLine> Lines;
};
struct TParsedFile {
    std::vector<TParsedLine> Opening;
    std::vector<TParsedSection> Sections;
};

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

TParsedFile ParseLines(std::string_view text)
{
    TParsedFile file;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view raw = text.substr(0, end);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);
        const std::string_view trimmed = TrimBlanks(raw);
        const std::size_t close = trimmed.find(']');
        if (trimmed.starts_with("[") && close != std::string_view::npos) {
            file.Sections.push_back({std::string(TrimBlanks(trimmed.substr(1, close - 1))), {}});
            continue;
        }
        const std::size_t eq = raw.find('=');
        TParsedLine line{std::string(raw), false, trimmed.empty()};
        line.Key = eq != std::string_view::npos && !trimmed.starts_with(";") && !TrimBlanks(raw.substr(0, eq)).empty();
        (file.Sections.empty() ? file.Opening : file.Sections.back().Lines).push_back(std::move(line));
    }
    return file;
}

// How often each comment line that is not blank stands in the file, wherever
// it stands (the file's opening and closing lines too).
std::map<std::string, int> CommentLines(const TParsedFile& file)
{
    std::map<std::string, int> count;
    auto add = [&count](const std::vector<TParsedLine>& lines) {
        for (const TParsedLine& line : lines)
            if (!line.Key && !line.Blank)
                ++count[line.Raw];
    };
    add(file.Opening);
    for (const TParsedSection& section : file.Sections)
        add(section.Lines);
    return count;
}

// The comment lines that are not blank of the first section of that name
// (letter case ignored), sorted: those inside it (before its last key) and
// those above it (after the last key of the lines before it; before the first
// section without a key there, those after the first blank line).
std::vector<std::string> OwnLines(const TParsedFile& file, std::string_view name)
{
    std::vector<std::string> own;
    for (std::size_t s = 0; s < file.Sections.size(); ++s) {
        if (!SameText(file.Sections[s].Name, name))
            continue;
        const std::vector<TParsedLine>& above = s == 0 ? file.Opening : file.Sections[s - 1].Lines;
        std::size_t start = above.size();
        while (start > 0 && !above[start - 1].Key)
            --start;
        if (s == 0 && start == 0) {
            const auto blank = std::find_if(above.begin(), above.end(), [](const TParsedLine& l) { return l.Blank; });
            start = blank == above.end() ? 0 : static_cast<std::size_t>(blank - above.begin()) + 1;
        }
        for (std::size_t i = start; i < above.size(); ++i)
            if (!above[i].Blank)
                own.push_back(above[i].Raw);
        const std::vector<TParsedLine>& lines = file.Sections[s].Lines;
        std::size_t last = lines.size();
        while (last > 0 && !lines[last - 1].Key)
            --last;
        for (std::size_t i = 0; i < last; ++i)
            if (!lines[i].Key && !lines[i].Blank)
                own.push_back(lines[i].Raw);
        break;
    }
    std::sort(own.begin(), own.end());
    return own;
}

std::unique_ptr<TemplateRecord> NewTemplate(const TTemplateStore& store)
{
    auto record = std::make_unique<TemplateRecord>();
    record->Name = UniqueTemplateName(store, "New");
    return record;
}

// Changes store as the choice says and sorts it where the program does;
// returns the comment lines a copy adds.
std::map<std::string, int> Change(TTemplateStore& store, std::uint8_t choice)
{
    std::map<std::string, int> added;
    const int count = store.Count();
    const int k = count > 0 ? (choice >> 3) % count : 0;
    switch (choice % 6) {
    case 0:
        break;  // saved as read
    case 1:
        if (count > 0)
            store.Delete(k);
        break;
    case 2:
        if (count > 0) {
            // A copy keeps the comments inside its section, not those above.
            auto copy = std::make_unique<TemplateRecord>(store[k]);
            copy->LinesAbove.clear();
            copy->Name = UniqueTemplateName(store, store[k].Name);
            for (const TBINIFile::TInsideLine& line : copy->LinesInside)
                ++added[line.Text];
            store.Add(std::move(copy));
        }
        SortTemplates(store);
        break;
    case 3:
        store.Add(NewTemplate(store));
        SortTemplates(store);
        break;
    case 4:
        if (count > 0) {
            store[k].BodyStyle = store[k].BodyStyle.empty() ? "%Title%" : "";
            store[k].SortData = !store[k].SortData;
        }
        SortTemplates(store);
        break;
    default:
        SortTemplates(store);
        break;
    }
    return added;
}

void CheckImportExportImport(std::string_view text)
{
    const TBINIFile file = TBINIFile::FromText("", text);
    TBINIFile settings = TBINIFile::FromText("", "");
    TTemplateListModel model(settings);
    TTemplateImport import;
    const int count = ImportTemplateSections(file, model, import);
    FuzzCheck(count == model.Count() && import.Added.size() == static_cast<std::size_t>(count),
              "every template read is added");
    model.SortTemplates();
    model.RefreshTemplateList();
    model.SelectAll();

    // Into a new exchange file, and over the input as an old one whose
    // other sections stay.
    for (TBINIFile exported : {TBINIFile::FromText("", ""), TBINIFile::FromText("", text)}) {
        FuzzCheck(WriteExchangeSections(exported, model) == count, "every selected row is exported");
        const TBINIFile written = TBINIFile::FromText("", exported.Text());
        TBINIFile again = TBINIFile::FromText("", "");
        TTemplateListModel back(again);
        TTemplateImport second;
        FuzzCheck(ImportTemplateSections(written, back, second) == count, "an export imports as many templates");
        FuzzCheck(second.Renamed.empty(), "exported names stay unique");
        // The exchange file takes a template's keys; its comment lines stay
        // in the settings file.
        for (int i = 0; i < count; ++i)
            FuzzCheck(KeysOf(back.Template(i)) == KeysOf(model.Template(i)), "an exported template imports unchanged");
    }
}

// The templates read from written as they were saved from store into the
// text before.
void CheckReadBack(std::string_view before, const TBINIFile& written, const TTemplateStore& store,
                   const TTemplateStore& read)
{
    FuzzCheck(read.Count() >= store.Count(), "every template saved reads back");
    // A save that closes a gap in the numbering brings the sections behind
    // it into the list, as they stood: the file kept them, unread.
    if (read.Count() > store.Count()) {
        const TBINIFile old = TBINIFile::FromText("", before);
        for (int i = store.Count(); i < read.Count(); ++i) {
            TemplateRecord stood;
            FuzzCheck(ReadTemplateSection(old, TemplateSectionName(i), stood) && KeysOf(stood) == KeysOf(read[i]),
                      "only sections behind a gap read as further templates");
        }
    }
    for (int i = 0; i < store.Count(); ++i) {
        FuzzCheck(KeysOf(read[i]) == KeysOf(store[i]), "a saved template reads back unchanged");
        FuzzCheck(read[i].LinesAbove == store[i].LinesAbove, "the lines above a template read back with it");
        // A section that keeps its keys keeps its lines as they were read;
        // one written anew has each line above its key (above the last key
        // where the new keys lack its own, such as a key the record does not
        // hold, or a piece a long style is no longer cut into).
        const TInside& inside = read[i].LinesInside;
        FuzzCheck(inside == store[i].LinesInside ||
                      inside == AsPlaced(store[i].LinesInside, written.ReadSection(TemplateSectionName(i))),
                  "the comment lines inside a template read back with it");
    }
}

// The comment lines each template of store owns in the file as read.
std::map<const TemplateRecord*, std::vector<std::string>> OwnLinesOf(const TParsedFile& file,
                                                                     const TTemplateStore& store)
{
    std::map<const TemplateRecord*, std::vector<std::string>> own;
    for (int i = 0; i < store.Count(); ++i)
        own[&store[i]] = OwnLines(file, TemplateSectionName(i));
    return own;
}

void CheckSaves(std::string_view text, std::string_view choices)
{
    TBINIFile ini = TBINIFile::FromText("", text);
    TTemplateStore store;
    ReadTemplateSections(ini, store);
    std::string before = ini.Text();
    {
        TBINIFile unchanged = ini;
        WriteTemplateSections(unchanged, store);
        FuzzCheck(unchanged.Text() == before, "templates saved as read leave the file as it was");
    }
    TParsedFile was = ParseLines(before);
    const std::string sortOnly(1, '\x05');
    if (choices.empty())
        choices = sortOnly;
    // A few saves cover each change after others.
    for (const char choice : choices.substr(0, 6)) {
        const std::map<std::string, int> lines = CommentLines(was);
        // The lines each template owns now: they stay its own wherever the
        // save writes it; a copy owns the lines inside the copied section,
        // a new template none.
        std::map<const TemplateRecord*, std::vector<std::string>> own = OwnLinesOf(was, store);
        const std::map<std::string, int> added = Change(store, static_cast<std::uint8_t>(choice));
        for (int i = 0; i < store.Count(); ++i)
            if (!own.contains(&store[i]))
                for (const TBINIFile::TInsideLine& line : store[i].LinesInside)
                    if (!TrimBlanks(line.Text).empty())
                        own[&store[i]].push_back(line.Text);
        WriteTemplateSections(ini, store);
        const std::string written = ini.Text();
        TParsedFile parsed = ParseLines(written);
        for (int i = 0; i < store.Count(); ++i) {
            std::vector<std::string>& expected = own[&store[i]];
            std::sort(expected.begin(), expected.end());
            FuzzCheck(OwnLines(parsed, TemplateSectionName(i)) == expected,
                      "a template keeps the comment lines of its section wherever a save writes it");
        }
        for (const auto& [line, count] : CommentLines(parsed)) {
            const auto stood = lines.find(line);
            const auto copied = added.find(line);
            FuzzCheck(count <= (stood == lines.end() ? 0 : stood->second) + (copied == added.end() ? 0 : copied->second),
                      "a save writes no comment line twice");
        }

        // Read back from the text and saved again as read: nothing changes,
        // so what was read is the next save's store.
        ini = TBINIFile::FromText("", written);
        TTemplateStore read;
        ReadTemplateSections(ini, read);
        CheckReadBack(before, ini, store, read);
        WriteTemplateSections(ini, read);
        FuzzCheck(ini.Text() == written, "templates saved as read leave the file as it was");
        store = std::move(read);
        before = written;
        was = std::move(parsed);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    const std::vector<std::string_view> parts = input.Parts(2);
    CheckImportExportImport(parts[0]);
    CheckSaves(parts[0], parts.size() > 1 ? parts[1] : std::string_view());
    return 0;
}

// Template exchange files (extension "tlt"): settings-style files that hold
// template sections "Template0", "Template1", ... in exactly the form of the
// settings file, so the same reader and writer serve both. Export writes the
// selected rows of the template list into one; import appends every template
// of one to the store.
#pragma once

#include "templates/TemplateListModel.h"
#include "text/IniFile.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The last exchange file used: section "Export", key "TemplateFile" of the
// settings file.
inline constexpr std::string_view TemplateFileSection = "Export";
inline constexpr std::string_view TemplateFileKey = "TemplateFile";

inline constexpr std::string_view ExchangeReadErrorText = "Cannot read template file \"";

// The name that presets both file dialogs.
std::string LastExchangeFile(const TBINIFile& settings);
// Remembers name as the last exchange file and writes the settings file, so
// the name is kept before the exchange file is touched. A refused write is
// not reported here: the exit writes the settings again and reports it then.
void RememberExchangeFile(TBINIFile& settings, const std::string& name);

// Erases the template sections of file (up to the first without a name) and
// writes the selected rows of model from the top as Template0, Template1,
// ...; other sections stay. Changes the accessor's memory only; returns how
// many templates were written.
int WriteExchangeSections(TBINIFile& file, const TTemplateListModel& model);

// Export to the file name: remembers it, then rewrites its template sections
// with the selected rows; addSections, when given, adds further sections to
// the file before it is written. A file that cannot be read or written is
// left as it was and reported (warning, OK). Returns whether the file was
// written.
bool ExportTemplates(TBINIFile& settings, const std::string& fileName, const TTemplateListModel& model,
                     const std::function<void(TBINIFile&)>& addSections = {});

// name when no template of store has it (names compare in any letter case),
// else name followed by " (2)", " (3)", ... whichever is free first.
std::string UniqueTemplateName(const TTemplateStore& store, std::string_view name);

// What an import did.
struct TTemplateImport {
    bool Read = false;                      // false: the file could not be read (reported)
    std::vector<std::string> Added;         // the templates' names as added, in file order
    std::vector<std::string> Renamed;       // "Old" as "Old (2)", one text per renamed template
    std::vector<std::string> Problems;      // templates added that need a look, and sections skipped
};

// The import's work on the file's text: appends every template of file's
// sections to the store of model (unsorted), each under a name the store
// does not have yet; fills Added, Renamed and the problems of their styles.
// Returns how many templates were added.
int ImportTemplateSections(const TBINIFile& file, TTemplateListModel& model, TTemplateImport& import);

// Import from the file name: remembers it, then appends every template of
// its sections to the store, sorts the store and refreshes the list (no row
// selected). A name the store has already is made unique (UniqueTemplateName).
// Problems names templates whose styles hold an unclosed item, a file that
// ends inside a line (cut short: its last template may be incomplete), and
// template sections behind a gap in the numbering, which are not read. An
// unreadable file is reported and adds nothing.
TTemplateImport ImportTemplates(TBINIFile& settings, const std::string& fileName, TTemplateListModel& model);

// The confirmation after an import: what was added (or that the file holds
// no template), what was renamed, and the problems.
std::string ImportSummaryText(const std::string& fileName, const TTemplateImport& import);

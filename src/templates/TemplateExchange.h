// Template exchange files (extension "tlt"): settings-style files that hold
// template sections "Template0", "Template1", ... in exactly the form of the
// settings file, so the same reader and writer serve both. Export writes the
// selected rows of the template list into one; import appends every template
// of one to the store.
#pragma once

#include "templates/TemplateListModel.h"
#include "text/IniFile.h"

#include <string>
#include <string_view>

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
// with the selected rows. A file that cannot be read or written is left as it
// was and reported (warning, OK). Returns whether the file was written.
bool ExportTemplates(TBINIFile& settings, const std::string& fileName, const TTemplateListModel& model);

// Import from the file name: remembers it, then appends every template of
// its sections to the store (names are not compared: a name the store has
// already is added again), sorts the store and refreshes the list (no row
// selected). Returns how many templates were added, -1 when the file could
// not be read (reported; nothing added).
int ImportTemplates(TBINIFile& settings, const std::string& fileName, TTemplateListModel& model);

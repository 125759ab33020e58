// Template exchange files with the user macros their templates use: export
// writes those macros as "UserMacro0", ... sections beside the template
// sections (a reader that knows only templates passes over them), and import
// offers to add the macros the user does not have. Both confirm what they
// did.
#pragma once

#include "app/core/UserMacros.h"
#include "templates/TemplateExchange.h"

#include <string>
#include <vector>

// The user macros among macros that the styles of templates name, directly
// or through the contents of other user macros, in the order of macros.
std::vector<TUserMacro> UserMacrosUsedBy(const std::vector<const TemplateRecord*>& templates,
                                         const std::vector<TUserMacro>& macros);

// ExportTemplates with the user macros of settings that the selected rows
// use; then tells what was written (information, OK). Returns whether the
// file was written.
bool ExportTemplatesWithMacros(TBINIFile& settings, const std::string& fileName, const TTemplateListModel& model);

// ImportTemplates, then one message with ImportSummaryText. When the file
// carries user macros whose short names the user's macros lack, the message
// lists them and asks whether to add them (Yes adds them after the user's
// own, into the registry and the settings file); a carried macro whose name
// the user has already is left out, and named. A file that holds no template
// is a warning.
TTemplateImport ImportTemplatesWithMacros(TBINIFile& settings, const std::string& fileName,
                                          TTemplateListModel& model,
                                          TMacroDefinitions& definitions = MacroDefinitions);

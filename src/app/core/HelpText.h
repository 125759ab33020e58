// The program's manual as one HTML page: adding inputs, templates, the style
// syntax with examples, and the table of every item, built from the item
// registry at run time so it always lists what the program knows.
#pragma once

#include <string>

class TMacroDefinitions;

// Anchors of the manual's sections; the help buttons of the windows open them.
namespace HelpTopic {
inline constexpr const char* Contents = "contents";
inline constexpr const char* GettingStarted = "start";
inline constexpr const char* InputFiles = "input";
inline constexpr const char* Templates = "templates";
inline constexpr const char* Styles = "styles";
inline constexpr const char* Items = "items";
inline constexpr const char* Export = "export";
inline constexpr const char* Setup = "setup";
} // namespace HelpTopic

// The whole manual. Texts from the registry are escaped for HTML.
std::string BuildHelpHtml(const TMacroDefinitions& definitions);

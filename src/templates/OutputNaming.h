// The main window's output file name as each template adapts it, and the
// enabling of the Generate and Export commands that goes with it.
#pragma once

#include "templates/GenerateHost.h"

#include <string>

// Replaces the extension of the name's last component (from its last dot on)
// with extension, or appends extension when that component has no dot.
std::string ChangeOutputExtension(const std::string& name, const std::string& extension);

// The output file name for spec (a template's Extension):
// ".ext" replaces the extension, "name.ext" the file part, "/path/name.ext" or
// "X:..." the whole name; an empty spec leaves it unchanged. fallback is the
// text that an empty name takes (the focused input row's), or nullptr. A
// result that is an extension alone (a leading "." and no separator) becomes
// empty; a relative path such as "./songs.txt" stays.
std::string AdaptOutputFileName(const std::string& outputFile, const std::string& spec,
                                const std::string* fallback);

// Sets the output file name for the template at row (the ".out" specification
// when no template row is selected) and enables Generate (inputs and
// templates selected), Export (inputs selected) and the Run menu (either).
// reset first takes the focused input row's text as the output file name.
// A name of blanks stays as it is while no input row is focused.
void OutputFileChange(TMainWindowState& window, int row, bool reset);

// The batch export ("--export", "/X"): exports the remembered input selection
// with the remembered options of the "Export" section, without any window.
#pragma once

#include "templates/Progress.h"

#include <string>

// Reads the settings file, loads the input entries selected at the last exit
// (when the input list is remembered) and writes them as the "Export" section
// says: its file, type, append, relative names, valid only, sorting and
// catalogue title. Nobody is asked: a catalogue without title or volume
// label is written as it is, and an existing file is overwritten or appended
// to as the options say. Messages go through ShowMessage (standard error
// without a sink). The settings file is not written. Returns 0 when the
// file was written, 1 when the export failed, the selected entries held no
// song or no file name is set, 2 when no input entry is selected. Reading and
// writing show on progress.
int RunBatchExport(const std::string& settingsFileName, const std::string& programFolder,
                   TProgressFactory& progress = SilentProgress());

// The batch run of "/E" without any window system: reads the settings file,
// generates with the remembered selections and gives the exit status. The
// settings file is not written.
#pragma once

#include "templates/GenerateHost.h"

#include <string>

struct TAppSettings;

// The options of a generation run, as the settings give them.
TGenerateOptions GenerateOptionsOf(const TAppSettings& settings);

// Runs Generate for the templates and input entries selected at the last exit
// of the program whose settings file is settingsFileName. Expects the
// built-in items registered (RegisterBuiltInMacros). No text viewer is
// started; template programs are started through processes. Messages go
// through ShowMessage, which without a sink prints them to standard error and
// takes the non-interactive answer. Returns 0 when every selected template's
// document was written, 1 when something failed or was cancelled, 2 when
// nothing was selected. Reading and writing show on progress.
int RunBatchGeneration(const std::string& settingsFileName, const std::string& programFolder,
                       TProcessStarter& processes, TProgressFactory& progress = SilentProgress());

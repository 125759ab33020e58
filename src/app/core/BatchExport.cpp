/*
 * Runs one export from the stored settings with no window behind it. RunBatchExport loads the
 * settings, the user macros and then the input entries, and hands RunExport the export options
 * together with a loader that reads those entries. The selection and the file name are checked
 * first, so a missing one ends the run before RunExport starts.
 */
#include "app/core/BatchExport.h"

#include "app/core/AppSettings.h"
#include "app/core/ExportRun.h"
#include "app/core/InputList.h"
#include "app/core/UserMacros.h"
#include "sonotool/Messages.h"
#include "text/IniFile.h"

#include <algorithm>

int RunBatchExport(const std::string& settingsFileName, const std::string& programFolder, TProgressFactory& progress)
{
    TBINIFile ini(settingsFileName);
    TAppSettings settings;
    settings.ProgramFolder = programFolder;
    settings.SettingsFileName = settingsFileName;
    settings.BatchGenerate = true;
    LoadSettings(ini, settings, 0, 0);
    // The sort style may name user macros, as the dialog's may.
    LoadUserMacros(ini);

    std::vector<TInputEntry> inputs;
    if (settings.RememberInputList)
        inputs = ReadInputList(ini);
    // An empty list also satisfies none_of, so a list that is not remembered ends in 2 just like
    // one without a selection.
    if (std::none_of(inputs.begin(), inputs.end(), [](const TInputEntry& e) { return e.Selected; }))
        return 2;

    const TExportOptions options = ExportOptionsOf(settings);
    if (!ExportNameUsable(options.FileName)) {
        ShowMessage(TMsgKind::Error, TMsgButtons::OK, "No export file name is set.");
        return 1;
    }
    const bool ignoreErrors = settings.IgnoreErrors;
    // The lambda refers to inputs and does not copy it, so inputs must outlive the RunExport call.
    const TInputLoader load = [&inputs, ignoreErrors](TMPEGAudioList& list, TReadProgress& reading) {
        return LoadInputList(inputs, list, ignoreErrors, reading);
    };
    const TExportResult result = RunExport(options, load, progress);
    if (result == TExportResult::WriteFailed)
        ShowMessage(TMsgKind::Error, TMsgButtons::OK, ExportWriteErrorText(options.FileName));
    else if (result == TExportResult::NothingRead)
        ShowMessage(TMsgKind::Information, TMsgButtons::OK, std::string(NothingToExportText));
    return result == TExportResult::Written ? 0 : 1;
}

/*
 * Generates documents from the stored selections by rebuilding, without a window, the state that
 * generation works on. RunBatchGeneration loads the settings, templates, inputs and user macros,
 * fills a TPlainWindowState from them and passes it in a host to BatchGenerateRun, whose result it
 * returns.
 */
#include "app/core/BatchRun.h"

#include "app/core/AppSettings.h"
#include "app/core/CommandLine.h"
#include "app/core/InputList.h"
#include "app/core/UserMacros.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "templates/Generate.h"
#include "templates/TemplateListModel.h"
#include "text/IniFile.h"

TGenerateOptions GenerateOptionsOf(const TAppSettings& settings)
{
    TGenerateOptions options;
    options.IgnoreErrors = settings.IgnoreErrors;
    options.ShowOutputFile = settings.ShowOutputFile;
    options.TextViewer = settings.TextViewer;
    options.ReadOptions = settings.ReadOptions;
    options.ProgramFolder = settings.ProgramFolder;
    options.Batch = settings.BatchGenerate;
    return options;
}

int RunBatchGeneration(const std::string& settingsFileName, const std::string& programFolder,
                       TProcessStarter& processes, TProgressFactory& progress)
{
    TBINIFile ini(settingsFileName);
    TAppSettings settings;
    settings.ProgramFolder = programFolder;
    settings.SettingsFileName = settingsFileName;
    // The flag is not stored in the settings file, so it is set by hand; GenerateOptionsOf passes
    // it on as Batch.
    settings.BatchGenerate = true;
    LoadSettings(ini, settings, 0, 0);

    TTemplateListModel templates(ini);
    templates.LoadTemplates();
    BindProgramVersion(VersionLine());
    std::vector<TInputEntry> inputs;
    if (settings.RememberInputList)
        inputs = ReadInputList(ini);
    LoadUserMacros(ini);

    TPlainWindowState window;
    for (const TInputEntry& entry : inputs) {
        window.Inputs.push_back({entry.Text, entry.Selected});
        // The first selected entry sets the row, later ones find it no longer negative. With entry
        // 0 unselected and entries 1 and 2 selected, the size is 2 at entry 1 and the row becomes
        // 1.
        if (entry.Selected && window.InputRow < 0)
            window.InputRow = static_cast<int>(window.Inputs.size()) - 1;
    }
    // The window holds pointers to the model's templates, and the loader below a reference to
    // inputs, so both must stay alive until BatchGenerateRun returns.
    for (int row = 0; row < templates.Count(); ++row)
        window.Templates.push_back({&templates.Template(row), templates.Selected(row)});
    window.TemplateRow = templates.FocusedRow();
    window.OutputFile = settings.LastOutputFile;
    const bool ignoreErrors = settings.IgnoreErrors;
    window.Loader = [&inputs, ignoreErrors](TMPEGAudioList& list, TReadProgress& reading) {
        return LoadInputList(inputs, list, ignoreErrors, reading);
    };

    TGenerateHost host{window, progress, processes, GenerateOptionsOf(settings)};
    return BatchGenerateRun(host);
}

/*
 * Builds the file dialogs for exchanging templates and runs the export and import behind them.
 * Each command takes a fresh dialog spec, fills in the last exchange file known to the settings
 * and passes a non-empty choice on to the transfer code. File names turn from local text to
 * QString for the dialog and back for the transfer.
 */
#include "app/TemplateCommands.h"

#include "app/FileDialogs.h"
#include "app/LocalText.h"
#include "app/core/TemplateTransfer.h"

TFileDialogSpec ExportDialogSpec()
{
    TFileDialogSpec spec;
    spec.DialogMode = TFileDialogSpec::Mode::Save;
    spec.Title = "Export Templates";
    spec.Filters = {"Tracklore Templates (*.tlt)", "All files (*)"};
    spec.DefaultSuffix = "tlt";
    spec.ConfirmOverwrite = true;
    spec.PromptCreate = true;
    return spec;
}

TFileDialogSpec ImportDialogSpec()
{
    TFileDialogSpec spec;
    spec.DialogMode = TFileDialogSpec::Mode::Open;
    spec.Title = "Import Template";
    spec.Filters = {"Tracklore Template (*.tlt)", "Any file (*)"};
    spec.DefaultSuffix = "tlt";
    return spec;
}

void miTmpltExportClick(QWidget* parent, TBINIFile& settings, const TTemplateListModel& templates)
{
    TFileDialogSpec spec = ExportDialogSpec();
    spec.FileName = FromLocal(LastExchangeFile(settings));
    // An empty name ends the command before the transfer is called.
    const QString chosen = GetFileName(parent, spec);
    if (!chosen.isEmpty())
        ExportTemplatesWithMacros(settings, ToLocal(chosen), templates);
}

void miTmpltImportClick(QWidget* parent, TBINIFile& settings, TTemplateListModel& templates)
{
    TFileDialogSpec spec = ImportDialogSpec();
    spec.FileName = FromLocal(LastExchangeFile(settings));
    const QString chosen = GetFileName(parent, spec);
    if (!chosen.isEmpty())
        ImportTemplatesWithMacros(settings, ToLocal(chosen), templates);
}

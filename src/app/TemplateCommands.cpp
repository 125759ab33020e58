#include "app/TemplateCommands.h"

#include "app/FileDialogs.h"
#include "templates/TemplateExchange.h"

#include <QFile>

namespace {
QString Shown(const std::string& bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string Bytes(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}
} // namespace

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
    spec.FileName = Shown(LastExchangeFile(settings));
    const QString chosen = GetFileName(parent, spec);
    if (!chosen.isEmpty())
        ExportTemplates(settings, Bytes(chosen), templates);
}

void miTmpltImportClick(QWidget* parent, TBINIFile& settings, TTemplateListModel& templates)
{
    TFileDialogSpec spec = ImportDialogSpec();
    spec.FileName = Shown(LastExchangeFile(settings));
    const QString chosen = GetFileName(parent, spec);
    if (!chosen.isEmpty())
        ImportTemplates(settings, Bytes(chosen), templates);
}

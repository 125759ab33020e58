#include "app/FileDialogs.h"

#include <QFileDialog>

namespace {

class TQtFileChooser : public TFileChooser {
public:
    QString Choose(QWidget* parent, const TFileRequest& request) override
    {
        QFileDialog dialog(parent, request.Title, request.Start);
        dialog.setNameFilters(request.Filters);
        if (request.Mode == TFileRequest::TMode::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // The export asks about an existing file itself (or appends to it).
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        } else {
            dialog.setFileMode(QFileDialog::ExistingFile);
        }
        dialog.setDefaultSuffix(request.DefaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().front();
    }
};

TFileChooser* installed = nullptr;

} // namespace

TFileChooser* SetFileChooser(TFileChooser* chooser)
{
    TFileChooser* previous = installed;
    installed = chooser;
    return previous;
}

QString ChooseFile(QWidget* parent, const TFileRequest& request)
{
    static TQtFileChooser qtChooser;
    return (installed ? installed : &qtChooser)->Choose(parent, request);
}

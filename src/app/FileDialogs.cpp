/*
 * Answers requests for file names either from an installed hook or from a QFileDialog built from
 * the spec. Both ways give a list of names, and whatever is done to the names afterwards applies
 * to a hook's answer just as to a picked one. An empty result stands for Cancel throughout.
 */
#include "app/FileDialogs.h"

#include "app/LocalText.h"
#include "sonotool/Messages.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
TFileDialogHook& Hook()
{
    static TFileDialogHook hook;
    return hook;
}

QStringList ShowDialog(QWidget* parent, const TFileDialogSpec& spec, QString* chosenFilter)
{
    QFileDialog dialog(parent, spec.Title, spec.Directory);
    dialog.setNameFilters(spec.Filters);
    if (!spec.SelectedFilter.isEmpty())
        dialog.selectNameFilter(spec.SelectedFilter);
    if (!spec.FileName.isEmpty())
        dialog.selectFile(spec.FileName);
    dialog.setDefaultSuffix(spec.DefaultSuffix);
    if (spec.DialogMode == TFileDialogSpec::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.ConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(spec.Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Read before the test for Cancel, so a cancelled dialog still reports the filter it was left
    // on.
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    if (!accepted)
        return {};
    return dialog.selectedFiles();
}
} // namespace

TFileDialogHook SetFileDialogHook(TFileDialogHook hook)
{
    TFileDialogHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

QString CreateFilePrompt(const QString& fileName)
{
    return fileName + "\r\nThis file does not exist.\r\nDo you want to create it?";
}

QString GetFileName(QWidget* parent, const TFileDialogSpec& spec, QString* chosenFilter)
{
    if (chosenFilter)
        *chosenFilter = spec.SelectedFilter;
    const QStringList names = Hook() ? Hook()(spec) : ShowDialog(parent, spec, chosenFilter);
    if (names.isEmpty() || names.constFirst().isEmpty())
        return {};
    QString chosen = names.constFirst();
    // Only the last component is searched for a dot: with the suffix "ini", "/a.b/set" becomes
    // "/a.b/set.ini", while "set.txt" stays as it is.
    if (!spec.DefaultSuffix.isEmpty() && !QFileInfo(chosen).fileName().contains('.'))
        chosen += '.' + spec.DefaultSuffix;
    // Comes after the suffix, so the file asked about is the one returned.
    if (spec.PromptCreate && !QFileInfo::exists(chosen)) {
        if (ShowMessage(TMsgKind::Confirmation, TMsgButtons::YesNo, ToLocal(CreateFilePrompt(chosen))) != TMsgAnswer::Yes)
            return {};
    }
    return chosen;
}

QStringList GetFileNames(QWidget* parent, const TFileDialogSpec& spec, QString* chosenFilter)
{
    // Works on a copy because the mode and Multiple are forced here; the caller's spec stays as it
    // was.
    TFileDialogSpec multiple = spec;
    multiple.Multiple = true;
    multiple.DialogMode = TFileDialogSpec::Mode::Open;
    if (chosenFilter)
        *chosenFilter = spec.SelectedFilter;
    QStringList names = Hook() ? Hook()(multiple) : ShowDialog(parent, multiple, chosenFilter);
    names.removeAll(QString());
    return names;
}

/*
 * Builds the folder-insert dialog and moves its state between the controls and a TFolderSelection
 * model. The model fills the controls once, in the constructor; after that ReadControls copies the
 * other way, and UpdateEnabledStates shows what the model says may be enabled. Clicks, browsing,
 * showing and activation refresh those states but typing does not, so btnOKClick reads the
 * controls again before it checks the folder and inserts. The folder browser is a replaceable
 * function shared by the whole process.
 */
#include "app/dialogs/frmFlder.h"

#include "app/core/AppSettings.h"
#include "app/core/HelpText.h"
#include "app/dialogs/Help.h"
#include "app/LocalText.h"
#include "sonotool/lists/FileKinds.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

namespace {

QString SystemFolderBrowser(QWidget* parent, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, "Select a folder", start, QFileDialog::ShowDirsOnly);
}

// Returns a reference to the one shared browser, so SetFolderBrowser can assign through it. The
// static is set to the system browser on the first call.
TFolderBrowser& CurrentFolderBrowser()
{
    static TFolderBrowser browser = SystemFolderBrowser;
    return browser;
}

template <typename Control>
Control* Make(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    // The parent owns the control and deletes it, so callers keep plain pointers.
    auto* control = new Control(caption, parent);
    control->setObjectName(name);
    control->setToolTip(hint);
    return control;
}

// The caption of a kind's type box.
QString FolderLabel(int kind) { return FromLocal(FileKindInfo(kind)->Folder.Label); }

} // namespace

TFolderBrowser SetFolderBrowser(TFolderBrowser browser)
{
    // Moving leaves the shared function in an unspecified state, so the next line must always
    // assign it, even when the caller passes an empty browser.
    TFolderBrowser previous = std::move(CurrentFolderBrowser());
    CurrentFolderBrowser() = browser ? std::move(browser) : TFolderBrowser(SystemFolderBrowser);
    return previous;
}

TfrmFolderSelect::TfrmFolderSelect(QWidget* parent, TAppSettings& settings, TAddFileCallback addFile)
    : QDialog(parent), settings_(settings), addFile_(std::move(addFile)), selection_(settings)
{
    setObjectName("frmFolderSelect");
    setWindowTitle("Insert Files From Folder");

    auto* label = new QLabel("Choose folder which from you want to insert files:", this);
    label->setObjectName("Label1");
    ebSelectedFolder = new QLineEdit(this);
    ebSelectedFolder->setObjectName("ebSelectedFolder");
    ebSelectedFolder->setToolTip("Enter folder path.");
    ebSelectedFolder->setMinimumWidth(320);
    btnSelectFolder = Make<QPushButton>(this, "btnSelectFolder", "...", "Browse for folder.");
    btnSelectFolder->setAutoDefault(false);
    cbInsertSubfolders = Make<QCheckBox>(this, "cbInsertSubfolders", "Search all subfolders too.",
                                         "Insert files from this directory and all it's subfolders.");
    rbImportSelectedTypes = Make<QRadioButton>(this, "rbImportSelectedTypes", "Insert selected file types",
                                               "Click to enable filtering input files.");
    cbMPEGAudio = Make<QCheckBox>(this, "cbMPEGAudio", FolderLabel(FileKindAudio),
                                  "Select to enable inserting MPEG audio files.");
    cbWinAmp = Make<QCheckBox>(this, "cbWinAmp", FolderLabel(FileKindM3U),
                               "Check to enable inserting WinAmp playlists.");
    cbPLS = Make<QCheckBox>(this, "cbPLS", FolderLabel(FileKindPLS), "Check to enable inserting PLS playlists.");
    cbMPEGData = Make<QCheckBox>(this, "cbMPEGData", FolderLabel(FileKindCatalogue),
                                 "Check to enable inserting MPEG DataFiles.");
    cbOtherAudio = Make<QCheckBox>(this, "cbOtherAudio", FolderLabel(FileKindOtherAudio),
                                   "Check to enable inserting FLAC, Ogg, MP4, WAV, AIFF, WMA and other audio files.");
    rbImportAll = Make<QRadioButton>(this, "rbImportAll", "Insert all files", "Insert all files. Filters are disabled.");
    btnOK = Make<QPushButton>(this, "btnOK", "&Insert", "Click to insert matching files.");
    // Enter in the folder field triggers Insert. The other two push buttons have autoDefault
    // switched off, so they don't take over that role when they get the focus.
    btnOK->setDefault(true);
    btnCancel = Make<QPushButton>(this, "btnCancel", "&Cancel", QString());
    btnCancel->setAutoDefault(false);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(ebSelectedFolder, 1);
    folderRow->addWidget(btnSelectFolder);
    auto* types = new QVBoxLayout;
    types->setContentsMargins(20, 0, 0, 0);
    // The order of the boxes on screen comes from FolderChoices, not from the order of creation
    // above. TypeBox returns the member pointers, so all five boxes must exist before this loop.
    for (const TFileKindInfo* kind : FolderChoices())
        types->addWidget(TypeBox(kind->Kind));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(folderRow);
    layout->addWidget(cbInsertSubfolders);
    layout->addWidget(rbImportSelectedTypes);
    layout->addLayout(types);
    layout->addWidget(rbImportAll);
    layout->addLayout(buttons);
    // A fixed border: the dialog keeps the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every option must be loaded before UpdateEnabledStates runs below: it starts with
    // ReadControls, which would overwrite any option not yet shown with the unchecked state of its
    // control.
    cbInsertSubfolders->setChecked(selection_.InsertSubfolders);
    rbImportSelectedTypes->setChecked(selection_.SelectedTypes);
    rbImportAll->setChecked(!selection_.SelectedTypes);
    cbMPEGAudio->setChecked(selection_.MPEGAudio);
    cbWinAmp->setChecked(selection_.WinAmp);
    cbPLS->setChecked(selection_.PLS);
    cbMPEGData->setChecked(selection_.MPEGData);
    cbOtherAudio->setChecked(selection_.OtherAudio);
    UpdateEnabledStates();

    // The enabled states follow clicks, not typing.
    for (QRadioButton* radio : {rbImportSelectedTypes, rbImportAll})
        connect(radio, &QRadioButton::clicked, this, &TfrmFolderSelect::UpdateEnabledStates);
    for (QCheckBox* box : {cbMPEGAudio, cbWinAmp, cbPLS, cbMPEGData, cbOtherAudio})
        connect(box, &QCheckBox::clicked, this, &TfrmFolderSelect::UpdateEnabledStates);
    connect(btnSelectFolder, &QPushButton::clicked, this, &TfrmFolderSelect::btnSelectFolderClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmFolderSelect::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(this, HelpTopic::InputFiles); });
}

// Changing the text this way emits no click, so the enabled states stay as they were until
// showEvent or another refresh recomputes them.
void TfrmFolderSelect::SetFolder(const std::string& folder) { SetShownName(*ebSelectedFolder, folder); }

// Overwrites the folder and all options in the model with what the controls show. The folder goes
// through ShownName, the counterpart of the SetShownName call in SetFolder.
void TfrmFolderSelect::ReadControls()
{
    selection_.Folder = ShownName(*ebSelectedFolder);
    selection_.InsertSubfolders = cbInsertSubfolders->isChecked();
    selection_.SelectedTypes = rbImportSelectedTypes->isChecked();
    selection_.MPEGAudio = cbMPEGAudio->isChecked();
    selection_.WinAmp = cbWinAmp->isChecked();
    selection_.PLS = cbPLS->isChecked();
    selection_.MPEGData = cbMPEGData->isChecked();
    selection_.OtherAudio = cbOtherAudio->isChecked();
}

// Maps a file kind to its check box. The catalogue kind has no case of its own and is served by
// the default, as is any kind not listed, so a new kind needs its own case here.
QCheckBox* TfrmFolderSelect::TypeBox(int kind) const
{
    switch (kind) {
    case FileKindAudio: return cbMPEGAudio;
    case FileKindM3U: return cbWinAmp;
    case FileKindPLS: return cbPLS;
    case FileKindOtherAudio: return cbOtherAudio;
    default: return cbMPEGData;
    }
}

// The order matters: the model computes its two flags from the values just read, and only then are
// they applied to the controls. The radio buttons and the subfolder box are never disabled here.
void TfrmFolderSelect::UpdateEnabledStates()
{
    ReadControls();
    selection_.UpdateEnabledStates();
    for (QCheckBox* box : {cbMPEGAudio, cbWinAmp, cbPLS, cbMPEGData, cbOtherAudio})
        box->setEnabled(selection_.TypeBoxesEnabled);
    btnOK->setEnabled(selection_.InsertEnabled);
}

// Catches a folder set through SetFolder between construction and showing.
void TfrmFolderSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    UpdateEnabledStates();
}

void TfrmFolderSelect::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange arrives when the window gains activation and also when it loses it; the
    // second test keeps only the gain. Coming back to the dialog thus picks up text typed since
    // the last refresh.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateEnabledStates();
}

void TfrmFolderSelect::btnSelectFolderClick()
{
    // Trailing slashes are cut from the start folder, but the last remaining character is kept so
    // that the root survives: "/music//" becomes "/music", while "/" stays "/".
    QString start = ebSelectedFolder->text();
    while (start.size() > 1 && start.endsWith('/'))
        start.chop(1);
    const QString picked = CurrentFolderBrowser()(this, start);
    // An empty answer means the user cancelled, and a path that is not a directory is ignored too;
    // in both cases the field keeps its old text.
    if (!picked.isEmpty() && QFileInfo(picked).isDir())
        ebSelectedFolder->setText(picked);
    UpdateEnabledStates();
}

void TfrmFolderSelect::btnOKClick()
{
    // Typing doesn't update the model, so the folder is read from the field here; otherwise the
    // check could test an older path.
    ReadControls();
    if (!selection_.CheckFolder())
        return;
    // The dialog is closed before the files are inserted, so the insertion runs with it already
    // hidden. The object must outlive accept(), because its model, settings reference and callback
    // are still used afterwards.
    accept();
    selection_.Insert(settings_, addFile_);
}

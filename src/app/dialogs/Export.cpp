/*
 * Builds the export dialog's controls, keeps dependent ones in step and, when Export is pressed,
 * packs their values into a TExportOptions for ExportFromDialog. The constructor creates and
 * connects the widgets first and fills them from the settings last, because FormActivate touches
 * nearly every one of them. After that the handlers react to the user: the file type decides the
 * name's form and the catalogue group, the name decides whether Export can be pressed. The dialog
 * closes as accepted only when the export reports success.
 */
#include "app/dialogs/Export.h"

#include "app/LocalText.h"

#include "app/FileDialogs.h"
#include "app/core/AppSettings.h"
#include "app/core/HelpText.h"
#include "app/dialogs/Help.h"
#include "app/dialogs/ProgressWindows.h"
#include "app/dialogs/Styleed.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// Fields give back the bytes they were filled with while their text is
// unchanged; typed text is converted once.
std::string Bytes(const QLineEdit* field) { return ShownName(*field); }
} // namespace

// The default style editor is a lambda that captures this, so it works on the same settings object
// as the dialog. The settings are held by reference and must outlive the dialog.
TfrmExport::TfrmExport(TAppSettings& settings, TInputLoader load, TProgressFactory* progress, QWidget* parent)
    : QDialog(parent), settings_(settings), load_(std::move(load)), styleEditor_([this](QWidget* parent, std::string& style) { return EditStyle(parent, settings_, style); })
{
    // Only a dialog that got no factory creates one and owns it.
    if (!progress)
        ownProgress_ = std::make_unique<TQtProgressFactory>(this);
    // A plain pointer used for both cases: a factory passed in stays the caller's and must live as
    // long as the dialog.
    progress_ = progress ? progress : ownProgress_.get();

    setObjectName("frmExport");
    setWindowTitle("Tracklore Export");
    auto* outer = new QVBoxLayout(this);
    // The dialog is always just tall enough for what it shows: hiding the
    // catalogue group shrinks it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Most widgets here are created without a parent. They get one when their layout is attached
    // to the dialog or to a group box, and are then deleted with it.
    auto* form = new QFormLayout;
    cbExportFileType_ = new QComboBox;
    cbExportFileType_->setObjectName("cbExportFileType");
    cbExportFileType_->setToolTip("Select output file type.");
    // The position in this list is the export type: FormActivate and Options pass the index as
    // Type with no translation. The order of ExportChoices must therefore agree with the type
    // numbers used elsewhere.
    for (std::string_view choice : ExportChoices())
        cbExportFileType_->addItem(FromLocal(choice));
    auto* lblType = new QLabel("Output file &type");
    lblType->setBuddy(cbExportFileType_);
    form->addRow(lblType, cbExportFileType_);

    ebExportFileName_ = new QLineEdit;
    ebExportFileName_->setObjectName("ebExportFileName");
    ebExportFileName_->setToolTip("Enter output file name.");
    ebExportFileName_->setMinimumWidth(320);
    auto* btnBrowse = new QPushButton("Browse");
    btnBrowse->setObjectName("btnBrowse");
    btnBrowse->setToolTip("Choose output file name.");
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(ebExportFileName_, 1);
    nameRow->addWidget(btnBrowse);
    auto* lblName = new QLabel("Export &file name");
    lblName->setBuddy(ebExportFileName_);
    form->addRow(lblName, nameRow);
    outer->addLayout(form);

    auto makeCheck = [](const char* name, const QString& caption, const QString& hint) {
        auto* box = new QCheckBox(caption);
        box->setObjectName(name);
        box->setToolTip(hint);
        return box;
    };
    cbRelativePath_ = makeCheck("cbRelativePath", "Use relative path for file &names",
                                "MP3 file paths will be relative to output file path.");
    cbExportValid_ = makeCheck("cbExportValid", "Ex&port data for valid files only",
                               "Export data for MP3 file only if file exists and data is correct.");
    // The two radio buttons exclude each other only because they share a parent, the dialog.
    // Moving one of them into a group box would allow both to be checked.
    rbAppendToExistingFile_ = new QRadioButton("&Append to existing file");
    rbAppendToExistingFile_->setObjectName("rbAppendToExistingFile");
    rbAppendToExistingFile_->setToolTip(
        "Select if you want to export data appended to the end of existing output file.");
    rbOverwriteExistingFile_ = new QRadioButton("&Overwrite existing file");
    rbOverwriteExistingFile_->setObjectName("rbOverwriteExistingFile");
    rbOverwriteExistingFile_->setToolTip("Select if you want to overrite existing output file.");
    cbSortData_ = makeCheck("cbSortData", "So&rt data", "Check to enable sorting data before export.");
    for (QWidget* w : std::initializer_list<QWidget*>{cbRelativePath_, cbExportValid_, rbAppendToExistingFile_,
                                                      rbOverwriteExistingFile_, cbSortData_})
        outer->addWidget(w);

    gbSort_ = new QGroupBox("Sort settings");
    gbSort_->setObjectName("gbSort");
    auto* sortBox = new QGridLayout(gbSort_);
    ebSortStyle_ = new QLineEdit;
    ebSortStyle_->setObjectName("ebSortStyle");
    ebSortStyle_->setToolTip("Enter definition for sort style.");
    auto* lblSortStyle = new QLabel("&Sort style:");
    lblSortStyle->setObjectName("lblSortStyle");
    lblSortStyle->setBuddy(ebSortStyle_);
    auto* btnSort = new QPushButton("Edit...");
    btnSort->setObjectName("btnSort");
    btnSort->setToolTip("Click to edit style.");
    cbSortDescending_ = makeCheck("cbSortDescending", "Sort in &descending order", "Check to reverse sort order");
    sortBox->addWidget(lblSortStyle, 0, 0);
    sortBox->addWidget(ebSortStyle_, 0, 1);
    sortBox->addWidget(btnSort, 0, 2);
    sortBox->addWidget(cbSortDescending_, 1, 0, 1, 3);
    outer->addWidget(gbSort_);

    gbCatalogue_ = new QGroupBox("Catalogue Data");
    gbCatalogue_->setObjectName("gbCatalogue");
    auto* catalogueBox = new QFormLayout(gbCatalogue_);
    ebCatalogueTitle_ = new QLineEdit;
    ebCatalogueTitle_->setObjectName("ebCatalogueTitle");
    ebCatalogueTitle_->setToolTip("Title for catalogue.");
    ebCatalogueVolumeLabel_ = new QLineEdit;
    ebCatalogueVolumeLabel_->setObjectName("ebCatalogueVolumeLabel");
    ebCatalogueVolumeLabel_->setToolTip("Enter volume label which will be used instead original for each record.");
    // Counts characters of the field text, not bytes; pasted text is cut to the same length.
    ebCatalogueVolumeLabel_->setMaxLength(20);
    cbCatalogueCompatible_ = makeCheck("cbCatalogueCompatible", "Co&mpatible with older programs (1.2)",
                                       "Write catalogue version 1.2, which older programs read: texts are cut "
                                       "to 30 bytes, names to 255, and tag fields are left out.");
    catalogueBox->addRow("Title:", ebCatalogueTitle_);
    catalogueBox->addRow("Volume label:", ebCatalogueVolumeLabel_);
    catalogueBox->addRow(cbCatalogueCompatible_);
    outer->addWidget(gbCatalogue_);

    auto* buttons = new QHBoxLayout;
    btnExport_ = new QPushButton("&Export");
    btnExport_->setObjectName("btnExport");
    btnExport_->setToolTip("Export data to output file.");
    // Enter in a field presses Export, except while ebExportFileNameChange has the button
    // disabled.
    btnExport_->setDefault(true);
    auto* btnCancel = new QPushButton("&Cancel");
    btnCancel->setObjectName("btnCancel");
    btnCancel->setToolTip("Cancel exporting.");
    auto* btnHelp = new QPushButton("&Help");
    btnHelp->setObjectName("btnHelp");
    buttons->addStretch(1);
    buttons->addWidget(btnExport_);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    outer->addLayout(buttons);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // FormActivate has to call the handler itself. In contrast, textChanged also reports text set
    // by code, so a name rewritten for a new type is checked again.
    connect(cbExportFileType_, &QComboBox::activated, this, [this] { cbExportFileTypeChange(); });
    connect(ebExportFileName_, &QLineEdit::textChanged, this, [this] { ebExportFileNameChange(); });
    connect(cbSortData_, &QCheckBox::toggled, this, [this] { SortEnabling(); });
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmExport::btnBrowseClick);
    connect(btnSort, &QPushButton::clicked, this, &TfrmExport::btnSortClick);
    connect(btnExport_, &QPushButton::clicked, this, &TfrmExport::btnExportClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelp(this, HelpTopic::Export); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { ShowHelp(this, HelpTopic::Export); });

    // Has to follow the creation of all controls, since it sets and reads them without null
    // checks.
    FormActivate();
    ebExportFileName_->setFocus();
}

TfrmExport::~TfrmExport() = default;

// Filled once when the dialog opens: refilling on every activation would
// throw away what the user typed before switching windows.
void TfrmExport::FormActivate()
{
    const TExportOptions o = ExportOptionsOf(settings_);
    cbExportFileType_->setCurrentIndex(o.Type);
    SetShownName(*ebExportFileName_, o.FileName);
    cbRelativePath_->setChecked(o.RelativePath);
    cbExportValid_->setChecked(o.ValidOnly);
    // Both buttons are set so that exactly one ends up checked. With Append false, the first call
    // changes nothing on a fresh button, and without the second neither would be checked.
    rbAppendToExistingFile_->setChecked(o.Append);
    rbOverwriteExistingFile_->setChecked(!o.Append);
    cbSortData_->setChecked(o.SortData);
    SetShownName(*ebSortStyle_, o.SortStyle);
    cbSortDescending_->setChecked(o.SortDescending);
    SetShownName(*ebCatalogueTitle_, o.CatalogueTitle);
    // The label is not restored from the options: each opening of the dialog starts with an empty
    // one.
    ebCatalogueVolumeLabel_->clear();
    cbCatalogueCompatible_->setChecked(o.CatalogueCompatible);
    // The three handlers are called directly because the signals may not have come. For example, a
    // saved SortData of false leaves a new check box as it is, so toggled is not emitted and the
    // sort group would stay enabled.
    SortEnabling();
    // Needs the type and the name already set, as it adapts the saved name to the saved type.
    cbExportFileTypeChange();
    ebExportFileNameChange();
}

// Reads the controls afresh at each call. Disabled and hidden ones are read too: a sort style
// stays in the result when sorting is off, and it is SortData that tells whether sorting was asked
// for.
TExportOptions TfrmExport::Options() const
{
    TExportOptions o;
    o.FileName = Bytes(ebExportFileName_);
    o.Type = cbExportFileType_->currentIndex();
    o.Append = rbAppendToExistingFile_->isChecked();
    o.RelativePath = cbRelativePath_->isChecked();
    o.ValidOnly = cbExportValid_->isChecked();
    o.SortData = cbSortData_->isChecked();
    o.SortStyle = Bytes(ebSortStyle_);
    o.SortDescending = cbSortDescending_->isChecked();
    o.CatalogueTitle = Bytes(ebCatalogueTitle_);
    o.VolumeLabel = Bytes(ebCatalogueVolumeLabel_);
    o.CatalogueCompatible = cbCatalogueCompatible_->isChecked();
    o.ReadOptions = settings_.ReadOptions;  // the program-wide choice, not one of the dialog's
    return o;
}

// Disabling the group box disables the style field, its Edit button and the order check box along
// with it, while their values are kept.
void TfrmExport::SortEnabling() { gbSort_->setEnabled(cbSortData_->isChecked()); }

void TfrmExport::cbExportFileTypeChange()
{
    // Also runs while the dialog is being filled, before it is visible.
    const int type = cbExportFileType_->currentIndex();
    const bool catalogue = CatalogueGroupShown(type);
    ebCatalogueTitle_->setEnabled(catalogue);
    gbCatalogue_->setVisible(catalogue);
    // The name makes a round trip through its bytes: read from the field, adapted to the type,
    // shown again. If the text changes, textChanged leads on to ebExportFileNameChange.
    SetShownName(*ebExportFileName_, ExportFileNameForType(Bytes(ebExportFileName_), type));
}

void TfrmExport::ebExportFileNameChange()
{
    // Runs at every keystroke, so the button follows the name while it is being typed.
    btnExport_->setEnabled(ExportNameUsable(Bytes(ebExportFileName_)));
}

void TfrmExport::btnBrowseClick()
{
    // The filter and the default extension follow the type selected at this moment, not the saved
    // one.
    const TExportBrowse browse = ExportBrowseOf(cbExportFileType_->currentIndex());
    TFileDialogSpec request;
    request.DialogMode = TFileDialogSpec::Mode::Save;
    request.Title = "Select export file";
    request.FileName = ebExportFileName_->text();
    request.Filters = {FromLocal(browse.Filter)};
    request.DefaultSuffix = FromLocal(browse.DefaultExtension);
    request.PromptCreate = true;
    // An empty result leaves the field as it was. A chosen name goes in as ordinary text, so
    // Options converts it like a typed one.
    const QString chosen = GetFileName(this, request);
    if (!chosen.isEmpty())
        ebExportFileName_->setText(chosen);
}

void TfrmExport::btnSortClick()
{
    // The editor works on a copy, so a cancelled edit cannot alter the field. SetStyleEditor
    // accepts an empty function, in which case the button does nothing.
    std::string style = Bytes(ebSortStyle_);
    if (styleEditor_ && styleEditor_(this, style))
        SetShownName(*ebSortStyle_, style);
}

void TfrmExport::btnExportClick()
{
    // The hooks capture this and are handed over for the run, so the dialog must stay alive until
    // ExportFromDialog returns.
    TExportHooks hooks;
    // The dialog takes no second press while the work runs; the progress
    // windows are separate windows and keep their Cancel buttons.
    hooks.Working = [this](bool working) { setEnabled(!working); };
    // Qt keeps override cursors on a stack, so each call with true needs one with false: two with
    // true and one with false would leave the wait cursor showing.
    hooks.Busy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // The options are taken once, at the press. When the export returns false the dialog stays
    // open with everything the user entered.
    if (ExportFromDialog(Options(), settings_, load_, *progress_, hooks))
        accept();
}

/*
 * Lets the user edit the program's options on a copy held by the controls, and writes them to the
 * shared settings when the user confirms. The constructor builds the controls and then calls
 * FormActivate, which loads them from settings_; Values reads them back, and accept passes the
 * result to ApplySetupValues. Cancel leaves through reject, so the edits are dropped with the
 * dialog. While the dialog exists, an event filter on the whole application decides whether its
 * own hints appear.
 */
#include "app/dialogs/Setup.h"

#include "app/LocalText.h"

#include "app/FileDialogs.h"
#include "app/core/AppSettings.h"
#include "app/core/HelpText.h"
#include "app/dialogs/Help.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const QString OverrideHint = "Check if you want to override system value";

// A field gives back the bytes it was filled with while its text is unchanged.
std::string Bytes(const QLineEdit* field) { return ShownName(*field); }
} // namespace

// Keeps a reference to settings, which therefore has to outlive the dialog. The controls are
// created without a parent; they get their owner when the layout they sit in is attached to the
// group box or the dialog.
TfrmSetup::TfrmSetup(TAppSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings)
{
    setObjectName("frmSetup");
    setWindowTitle("Tracklore Setup");
    auto* outer = new QVBoxLayout(this);

    auto* gbSettings = new QGroupBox(" Settings ");
    gbSettings->setObjectName("gbSettings");
    auto* settingsBox = new QVBoxLayout(gbSettings);
    // Rows appear in the order of the calls, since each one is appended to settingsBox.
    auto makeCheck = [settingsBox](const char* name, const QString& caption, const QString& hint) {
        auto* box = new QCheckBox(caption);
        box->setObjectName(name);
        box->setToolTip(hint);
        settingsBox->addWidget(box);
        return box;
    };
    cbShowOutputFile_ = makeCheck("cbShowOutputFile", "&Show output file",
                                  "Check if you want to see output file after creating");
    cbIgnoreErrors_ = makeCheck("cbIgnoreErrors", "&Ignore errors",
                                "Check if you want to avoid error messages (missing files, or read errors)");
    cbShowHints_ = makeCheck("cbShowHints", "Show &hints", "Uncheck if you do not want to see hints.");
    cbRememberInputList_ = makeCheck("cbRememberInputList", "Remember input file list on exit", "");
    auto* tagRow = new QHBoxLayout;
    cmbTagSource_ = new QComboBox;
    cmbTagSource_->setObjectName("cmbTagSource");
    // The position in this list is the stored choice: FormActivate casts the TagSource value to an
    // index, and Values turns the index back with TagSourceOf. Reordering the names alone would
    // select the wrong source.
    for (const char* name : SetupTagSourceNames)
        cmbTagSource_->addItem(name);
    cmbTagSource_->setToolTip("Choose which tag of a file gives its title, artist, album, year, track, genre "
                              "and comment. \"ID3v1 only\" keeps the documents of earlier versions unchanged.");
    auto* lblTagSource = new QLabel("T&ags read");
    lblTagSource->setObjectName("lblTagSource");
    lblTagSource->setBuddy(cmbTagSource_);
    tagRow->addWidget(lblTagSource);
    tagRow->addWidget(cmbTagSource_);
    tagRow->addStretch(1);
    settingsBox->addLayout(tagRow);
    auto* encodingRow = new QHBoxLayout;
    // Left empty here because its entries depend on the stored encoding; FormActivate fills it.
    cmbID3v1Encoding_ = new QComboBox;
    cmbID3v1Encoding_->setObjectName("cmbID3v1Encoding");
    cmbID3v1Encoding_->setToolTip("Choose the character set of ID3v1 texts that are not UTF-8, so that documents "
                                  "show their letters. \"As stored\" keeps the documents of earlier versions "
                                  "unchanged.");
    auto* lblID3v1Encoding = new QLabel("ID3v1 charac&ter set");
    lblID3v1Encoding->setObjectName("lblID3v1Encoding");
    lblID3v1Encoding->setBuddy(cmbID3v1Encoding_);
    encodingRow->addWidget(lblID3v1Encoding);
    encodingRow->addWidget(cmbID3v1Encoding_);
    encodingRow->addStretch(1);
    settingsBox->addLayout(encodingRow);
    outer->addWidget(gbSettings);

    auto* gbOSIF = new QGroupBox(" Override System International Formatting ");
    gbOSIF->setObjectName("gbOSIF");
    auto* grid = new QGridLayout(gbOSIF);
    // The last argument is the longest text allowed: 1 for the separators, which are single
    // characters, and 0 for no special limit on masks and strings.
    cbDecimalSeparator_ = AddOverride(grid, "DecimalSeparator", "&Decimal Separator", ebDecimalSeparator_,
                                      "Enter character which should be used for decimal separator.", 1);
    cbThousandSeparator_ = AddOverride(grid, "ThousandSeparator", "Tho&usand Separator", ebThousandSeparator_,
                                       "Enter character which should be used for thousand separator.", 1);
    cbShortDateFormat_ = AddOverride(grid, "ShortDateFormat", "Short Date &Format", ebShortDateFormat_,
                                     "Enter mask which should be used for short date format.", 0);
    cbLongTimeFormat_ = AddOverride(grid, "LongTimeFormat", "&Long Time Format", ebLongTimeFormat_, "", 0);
    cbTimeSeparator_ = AddOverride(grid, "TimeSeparator", "Tim&e Separator", ebTimeSeparator_, "", 1);
    cbTimeAMString_ = AddOverride(grid, "TimeAMString", "Time AM St&ring", ebTimeAMString_,
                                  "Enter string which should be used instead of AM when displaying time.", 0);
    cbTimePMString_ = AddOverride(grid, "TimePMString", "Time PM Strin&g", ebTimePMString_,
                                  "Enter string which should be used instead of PM when displaying time.", 0);
    outer->addWidget(gbOSIF);

    auto* texts = new QGridLayout;
    auto addField = [this, texts](const char* name, const QString& caption, const QString& hint) {
        auto* field = new QLineEdit;
        field->setObjectName(name);
        field->setToolTip(hint);
        field->setMinimumWidth(240);  // room for a program's full path
        auto* label = new QLabel(caption);
        label->setObjectName(QString("lbl") + name);
        label->setBuddy(field);
        // A QGridLayout counts one row even when empty, so the first field lands in row 1. What
        // matters is that each call gets a row of its own.
        const int row = texts->rowCount();
        texts->addWidget(label, row, 0);
        texts->addWidget(field, row, 1);
        return field;
    };
    ebUnknownArtist_ = addField("ebUnknownArtist", "Un&known Artist Substitution", "Enter value for artist field if empty.");
    ebUnknownTitle_ = addField("ebUnknownTitle", "Unknown Title Su&bstitution", "Enter value for title field if empty.");
    ebTextViewer_ = addField("ebTextViewer", "Text &Viewer",
                             "Enter path and executable name for application which should be used as text "
                             "viewer for output documents.");
    auto* btnTextViewer = new QPushButton("...");
    btnTextViewer->setObjectName("btnTextViewer");
    btnTextViewer->setFixedWidth(28);
    // The last row is the one ebTextViewer_ has just taken, so this has to come before any further
    // addField call, or the button would sit beside another field.
    texts->addWidget(btnTextViewer, texts->rowCount() - 1, 2);
    outer->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    auto* btnOK = new QPushButton("&OK");
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton("&Cancel");
    btnCancel->setObjectName("btnCancel");
    // F1 opens the help: "Show &hints" keeps Alt+H.
    auto* btnHelp = new QPushButton("Help");
    btnHelp->setObjectName("btnHelp");
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    outer->addLayout(buttons);

    // accept is virtual, so the click runs TfrmSetup::accept, which stores the values first.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelp(this, HelpTopic::Setup); });
    connect(btnTextViewer, &QPushButton::clicked, this, &TfrmSetup::btnTextViewerClick);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { ShowHelp(this, HelpTopic::Setup); });

    // The dialog's own hints follow "Show &hints" before the dialog closes.
    qApp->installEventFilter(this);
    // Runs once all controls exist, as it writes to each group of them without checking for null.
    FormActivate();
    cbShowOutputFile_->setFocus();
}

// The filter reads cbShowHints_, and the child controls are destroyed only after this body, in the
// base class. Removing the filter here means no event reaches it while they go.
TfrmSetup::~TfrmSetup() { qApp->removeEventFilter(this); }

// Adds one row with a check box and its text field. The box is the return value and the field
// comes back through the reference, so one call sets two members. The object names come from name:
// "TimeSeparator" gives "cbTimeSeparator" and "ebTimeSeparator".
QCheckBox* TfrmSetup::AddOverride(QGridLayout* grid, const char* name, const QString& caption, QLineEdit*& field,
                                  const QString& fieldHint, int maxLength)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString("cb") + name);
    box->setToolTip(OverrideHint);
    field = new QLineEdit;
    field->setObjectName(QString("eb") + name);
    field->setToolTip(fieldHint);
    if (maxLength > 0) {
        field->setMaxLength(maxLength);
        // Room for two wide letters plus 12 pixels for the frame and margins, measured in the
        // field's own font so that it follows the font size.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance("MM") + 12);
    }
    const int row = grid->rowCount();
    grid->addWidget(box, row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    return box;
}

// Overwrites whatever the controls hold with the stored settings. It can run again without
// doubling entries, because the encoding list is cleared before it is filled.
void TfrmSetup::FormActivate()
{
    const TSetupValues v = SetupValuesOf(settings_);
    cbShowOutputFile_->setChecked(v.ShowOutputFile);
    cbIgnoreErrors_->setChecked(v.IgnoreErrors);
    cbShowHints_->setChecked(v.ShowHints);
    cbRememberInputList_->setChecked(v.RememberInputList);
    cmbTagSource_->setCurrentIndex(static_cast<int>(v.ReadOptions.TagSource));
    cmbID3v1Encoding_->clear();
    // The same list fills the box and gives the index below, so the index fits the rows. It is
    // built from the stored encoding, which is passed in as well.
    const std::vector<TSetupEncoding> encodings = SetupEncodingChoices(v.ReadOptions.ID3v1Encoding);
    // The user sees Shown, while Value travels as the item's data; Values reads only the data, so
    // the shown wording can change without touching what is stored.
    for (const TSetupEncoding& encoding : encodings)
        cmbID3v1Encoding_->addItem(QString::fromStdString(encoding.Shown), QString::fromStdString(encoding.Value));
    cmbID3v1Encoding_->setCurrentIndex(SetupEncodingIndex(encodings, v.ReadOptions.ID3v1Encoding));
    // Flags and texts are loaded separately: a field shows its stored text even when its override
    // is off, and unchecking a box does not clear the field.
    const std::pair<QCheckBox*, bool> flags[] = {
        {cbDecimalSeparator_, v.DecimalSeparatorOverride}, {cbThousandSeparator_, v.ThousandSeparatorOverride},
        {cbShortDateFormat_, v.ShortDateFormatOverride},   {cbLongTimeFormat_, v.LongTimeFormatOverride},
        {cbTimeSeparator_, v.TimeSeparatorOverride},       {cbTimeAMString_, v.TimeAMStringOverride},
        {cbTimePMString_, v.TimePMStringOverride}};
    for (const auto& [box, on] : flags)
        box->setChecked(on);
    // The pointers lead into v, which lives until the end of this method, so the table must not
    // outlive it.
    const std::pair<QLineEdit*, const std::string*> texts[] = {
        {ebDecimalSeparator_, &v.DecimalSeparator}, {ebThousandSeparator_, &v.ThousandSeparator},
        {ebShortDateFormat_, &v.ShortDateFormat},   {ebLongTimeFormat_, &v.LongTimeFormat},
        {ebTimeSeparator_, &v.TimeSeparator},       {ebTimeAMString_, &v.TimeAMString},
        {ebTimePMString_, &v.TimePMString},         {ebUnknownArtist_, &v.ReadOptions.DefaultArtist},
        {ebUnknownTitle_, &v.ReadOptions.DefaultTitle}, {ebTextViewer_, &v.TextViewer}};
    // SetShownName is the counterpart of the ShownName call in Bytes: filling a field with plain
    // setText would lose the link to its original bytes.
    for (const auto& [field, text] : texts)
        SetShownName(*field, *text);
}

// Starts from a fresh TSetupValues and not from settings_. A new option therefore needs a line
// here as well as in FormActivate; without it accept would pass on the default in place of the
// user's value.
TSetupValues TfrmSetup::Values() const
{
    TSetupValues v;
    v.ShowOutputFile = cbShowOutputFile_->isChecked();
    v.IgnoreErrors = cbIgnoreErrors_->isChecked();
    v.ShowHints = cbShowHints_->isChecked();
    v.RememberInputList = cbRememberInputList_->isChecked();
    v.ReadOptions.TagSource = TagSourceOf(cmbTagSource_->currentIndex());
    // With no entry selected, currentData is an invalid QVariant and the encoding becomes an empty
    // string.
    v.ReadOptions.ID3v1Encoding = cmbID3v1Encoding_->currentData().toString().toStdString();
    v.DecimalSeparator = Bytes(ebDecimalSeparator_);
    v.DecimalSeparatorOverride = cbDecimalSeparator_->isChecked();
    v.ThousandSeparator = Bytes(ebThousandSeparator_);
    v.ThousandSeparatorOverride = cbThousandSeparator_->isChecked();
    v.ShortDateFormat = Bytes(ebShortDateFormat_);
    v.ShortDateFormatOverride = cbShortDateFormat_->isChecked();
    v.LongTimeFormat = Bytes(ebLongTimeFormat_);
    v.LongTimeFormatOverride = cbLongTimeFormat_->isChecked();
    v.TimeSeparator = Bytes(ebTimeSeparator_);
    v.TimeSeparatorOverride = cbTimeSeparator_->isChecked();
    v.TimeAMString = Bytes(ebTimeAMString_);
    v.TimeAMStringOverride = cbTimeAMString_->isChecked();
    v.TimePMString = Bytes(ebTimePMString_);
    v.TimePMStringOverride = cbTimePMString_->isChecked();
    v.ReadOptions.DefaultArtist = Bytes(ebUnknownArtist_);
    v.ReadOptions.DefaultTitle = Bytes(ebUnknownTitle_);
    v.TextViewer = Bytes(ebTextViewer_);
    return v;
}

// Answers from the check box as it stands now, which may differ from the stored option until the
// user presses OK.
bool TfrmSetup::HintsShown() const { return cbShowHints_->isChecked(); }

// Puts the chosen program into the field only; the settings change when the dialog is accepted.
// The dialog starts from the path now in the field, and an empty answer leaves that path as it is.
void TfrmSetup::btnTextViewerClick()
{
    TFileDialogSpec request;
    request.Title = "Select application for text viewer";
    request.FileName = ebTextViewer_->text();
    // Programs on Linux carry no extension, so every file is offered.
    request.Filters = {"All files (*)"};
    const QString chosen = GetFileName(this, request);
    if (!chosen.isEmpty())
        ebTextViewer_->setText(chosen);
}

// The settings are written before QDialog::accept, which hides the dialog and emits accepted and
// finished, so code that reacts to those signals already finds the new values.
void TfrmSetup::accept()
{
    ApplySetupValues(Values(), settings_);
    QDialog::accept();
}

// Sees the events of every widget in the application, so it narrows them down to hint requests
// inside this dialog and passes the rest on. Qt calls the filter installed last first, which lets
// this one answer before filters put on the application earlier.
bool TfrmSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Hints of the dialog's own controls: shown here while "Show &hints" is
    // checked, so the main window's rule (the stored option) does not decide.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // The top-level window is compared, so controls nested in the group boxes count as well,
        // while those of other windows, such as a file dialog opened from here, do not.
        if (widget->window() == this) {
            // The box is read at each request, so toggling it takes effect with the next hint. A
            // control with an empty hint, such as cbRememberInputList_, takes the other branch,
            // which also removes a hint still on screen.
            if (cbShowHints_->isChecked() && !widget->toolTip().isEmpty())
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget);
            else
                QToolTip::hideText();
            // Consumed even when nothing was shown: otherwise the event would go on to the widget,
            // and Qt would show the hint although the box is unchecked.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

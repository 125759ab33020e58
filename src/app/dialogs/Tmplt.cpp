/*
 * Edits one template record in a tabbed dialog with a live preview below. AddField registers each
 * text control in texts_ together with the record member it stands for, and filling, writing back
 * and preview updates all walk that list. The constructor builds the controls, fills them from the
 * record and only then connects them. Changes stay in the controls: the preview works on a copy
 * from ControlsRecord, and done writes to the caller's record after an OK that was not refused.
 * Style fields are checked when they lose the focus and can be opened in a style editor through a
 * replaceable function.
 */
#include "app/dialogs/Tmplt.h"

#include "app/FileDialogs.h"

#include "app/core/AppSettings.h"
#include "app/core/HelpText.h"
#include "app/dialogs/Help.h"
#include "app/dialogs/Styleed.h"
#include "app/dialogs/TemplatePreview.h"
#include "sonotool/Messages.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Holds the function that EditStyleOf calls, EditStyle until another is set.
TStyleEditFunction& CurrentStyleEdit()
{
    static TStyleEditFunction edit = EditStyle;
    return edit;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    return box;
}

const QStringList AllFilesFilter = {"All files (*.*) (*)"};
// Programs here carry no extension: the chooser lists every file.
const QStringList ProgramFilesFilter = {"Program files (*)"};

} // namespace

TStyleEditFunction SetStyleEditFunction(TStyleEditFunction edit)
{
    // The old function is handed back so the caller can restore it. An empty one puts EditStyle in
    // place, so EditStyleOf never calls an empty function.
    TStyleEditFunction previous = std::move(CurrentStyleEdit());
    CurrentStyleEdit() = edit ? std::move(edit) : TStyleEditFunction(EditStyle);
    return previous;
}

TfrmTmpltEdit::TfrmTmpltEdit(QWidget* parent, TAppSettings& settings, const TTemplateStore& store,
                             TemplateRecord& record, TTemplateEditMode mode, TPreviewInputs inputs)
    : QDialog(parent), settings_(settings), store_(store), record_(record), mode_(mode), startingName_(record.Name)
{
    setObjectName("frmTmpltEdit");
    setWindowTitle("Tracklore Template Editor");
    texts_.reserve(12);

    auto* top = new QGridLayout;
    edTemplateName = AddField(this, top, 0, "edTemplateName", "&Template name:", "Input Template name",
                              &TemplateRecord::Name);
    cbHdrFtr = CheckBox(this, "cbHdrFtr", "&Include document header and footer",
                        "Include header and footer files and header and footer styles when generating document.");
    cbSortData = CheckBox(this, "cbSortData", "&Sort data", "");
    cbGroupData = CheckBox(this, "cbGroupData", "&Group data",
                           "Group output by artists. Includes artist style in output document.");
    cbRunProgram = CheckBox(this, "cbRunProgram", "&Run program after document done", "");
    btnOK = new QPushButton("&OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    auto* boxes = new QGridLayout;
    boxes->addWidget(cbHdrFtr, 0, 0);
    boxes->addWidget(cbSortData, 0, 1);
    boxes->addWidget(cbRunProgram, 1, 0);
    boxes->addWidget(cbGroupData, 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    auto* head = new QVBoxLayout;
    head->addLayout(top);
    head->addLayout(boxes);
    auto* upper = new QHBoxLayout;
    upper->addLayout(head, 1);
    upper->addLayout(buttons);

    tnbTemplateEditor = new QTabWidget(this);
    tnbTemplateEditor->setObjectName("tnbTemplateEditor");

    auto* styles = new QWidget;
    styles->setObjectName("tsStyles");
    auto* stylesGrid = new QGridLayout(styles);
    const char* styleHint = "Click to edit style.";
    ebHeaderStyle = AddField(styles, stylesGrid, 0, "ebHeaderStyle", "&Header style:",
                             "Enter definition for document header style.", &TemplateRecord::HeaderStyle,
                             "btnHeader", styleHint);
    ebGroupHeaderStyle = AddField(styles, stylesGrid, 1, "ebGroupHeaderStyle", "Group he&ader style:",
                                  "Enter definition for document artist style.", &TemplateRecord::GroupHeaderStyle,
                                  "btnGroupHeader", styleHint);
    ebBodyStyle = AddField(styles, stylesGrid, 2, "ebBodyStyle", "&Body style:",
                           "Enter definition for document body style.", &TemplateRecord::BodyStyle, "btnBodyStyle",
                           styleHint);
    ebGroupFooterStyle = AddField(styles, stylesGrid, 3, "ebGroupFooterStyle", "Grou&p footer style:", "",
                                  &TemplateRecord::GroupFooterStyle, "btnGroupFooter", styleHint);
    ebFooterStyle = AddField(styles, stylesGrid, 4, "ebFooterStyle", "&Footer style:",
                             "Enter definition for document footer style.", &TemplateRecord::FooterStyle,
                             "btnFooterStyle", styleHint);
    // How the styles' item values are escaped for the document they write.
    cbValueEscaping = new QComboBox(styles);
    cbValueEscaping->setObjectName("cbValueEscaping");
    // The order matters: the index is stored as the record's ValueEscaping and read back as an
    // index, so a new entry has to match the value it stands for.
    cbValueEscaping->addItems({"None", "HTML", "CSV field", "JSON"});
    cbValueEscaping->setToolTip("Escape every item value for an HTML page, a CSV file or a JSON document, "
                                "unless the item gives an escape of its own.");
    auto* escapeLabel = new QLabel("&Escape values:", styles);
    escapeLabel->setBuddy(cbValueEscaping);
    stylesGrid->addWidget(escapeLabel, 5, 0);
    stylesGrid->addWidget(cbValueEscaping, 5, 1, Qt::AlignLeft);
    stylesGrid->setRowStretch(6, 1);

    auto* sortGroup = new QWidget;
    sortGroup->setObjectName("tsSortGroup");
    auto* sortGrid = new QGridLayout(sortGroup);
    ebSortStyle = AddField(sortGroup, sortGrid, 0, "ebSortStyle", "Sort styl&e:", "Enter definition for sort style.",
                           &TemplateRecord::SortDataStyle, "btnSort", styleHint);
    cbSortDescending = CheckBox(sortGroup, "cbSortDescending", "Sort in descending order", "Check to reverse sort order");
    sortGrid->addWidget(cbSortDescending, 1, 1);
    ebGroupDataStyle = AddField(sortGroup, sortGrid, 2, "ebGroupDataStyle", "Grou&p style:",
                                "Enter definition for grouping style.", &TemplateRecord::GroupDataStyle,
                                "btnGroupData", styleHint);
    sortGrid->setRowStretch(3, 1);

    auto* files = new QWidget;
    files->setObjectName("tsFiles");
    auto* filesGrid = new QGridLayout(files);
    ebExtension = AddField(files, filesGrid, 0, "ebExtension", "Output &file:",
                           "Input output file name. You may enter complete path, filename, or just file extension.",
                           &TemplateRecord::Extension);
    ebHeaderFile = AddField(files, filesGrid, 1, "ebHeaderFile", "&Header file:", "Enter path and filename for header.",
                            &TemplateRecord::HeaderFile, "btnBrowseHeader", "Click to choose header file.");
    ebFooterFile = AddField(files, filesGrid, 2, "ebFooterFile", "Foot&er file:", "Enter path and filename for footer.",
                            &TemplateRecord::FooterFile, "btnBrowseFooter", "Click to choose footer file.");
    ebProgramFile = AddField(files, filesGrid, 3, "ebProgramFile", "&Program file:",
                             "Enter path and filename for program executable file.", &TemplateRecord::ProgramFile,
                             "btnBrowseExecutable", "");
    ebProgramStyle = AddField(files, filesGrid, 4, "ebProgramStyle", "Program co&mmand parameters:",
                              "Enter definition for program parameters style.", &TemplateRecord::ProgramStyle,
                              "btnProgramStyle", "");
    filesGrid->setRowStretch(5, 1);

    tnbTemplateEditor->addTab(styles, "St&yles");
    tnbTemplateEditor->addTab(sortGroup, "Sort/Gro&up");
    tnbTemplateEditor->addTab(files, "Fi&les");

    auto preview = std::make_shared<TPreviewSource>(std::move(inputs), settings_.ReadOptions, settings_.ProgramFolder);
    // The controls are still empty here. That does no harm, as the pane calls back from its timer,
    // after this constructor has filled them.
    preview_ = new TTemplatePreview(preview, [this] { return ControlsRecord(); }, this);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(tnbTemplateEditor);
    split->addWidget(preview_);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(split, 1);
    // The size the settings' default position centres on the screen.
    resize(720, 700);

    // Fill the controls once; the style editor and the choosers change only
    // the field they were opened for.
    for (TTextField& text : texts_) {
        // Set takes the member's stored bytes, and the text it leaves in Shown goes into the box.
        // EditStyleOf later compares the box with that text to see whether anything changed.
        text.Shown.Set(record_.*text.Field);
        text.Edit->setText(text.Shown.Shown);
    }
    // None of the change signals is connected yet, so filling the boxes sets off neither
    // ApplyEnabling nor a render.
    cbHdrFtr->setChecked(record_.IncludeHeaderAndFooter);
    cbSortData->setChecked(record_.SortData);
    cbGroupData->setChecked(record_.GroupData);
    cbRunProgram->setChecked(record_.RunProgram);
    cbSortDescending->setChecked(record_.SortDescending);
    // A stored value outside the known range shows the first entry, and an OK then stores that
    // one.
    cbValueEscaping->setCurrentIndex(
        record_.ValueEscaping >= EscapeNone && record_.ValueEscaping <= EscapeJson ? record_.ValueEscaping : 0);

    // The texts that may hold items: they get the syntax check on leaving and a button for the
    // style editor. Each was added with a button, which the loop below relies on.
    styleFields_ = {ebHeaderStyle, ebGroupHeaderStyle, ebBodyStyle, ebGroupFooterStyle,
                    ebFooterStyle, ebSortStyle,        ebGroupDataStyle, ebProgramStyle};
    for (QLineEdit* field : styleFields_) {
        field->installEventFilter(this);
        // field is captured by value, as the loop variable is gone when the button is clicked.
        connect(FieldOf(field).Button, &QPushButton::clicked, this, [this, field] { EditStyleOf(field); });
    }
    connect(FieldOf(ebHeaderFile).Button, &QPushButton::clicked, this,
            [this] { BrowseFile(ebHeaderFile, "Choose header file", AllFilesFilter); });
    connect(FieldOf(ebFooterFile).Button, &QPushButton::clicked, this,
            [this] { BrowseFile(ebFooterFile, "Choose footer file", AllFilesFilter); });
    connect(FieldOf(ebProgramFile).Button, &QPushButton::clicked, this,
            [this] { BrowseFile(ebProgramFile, "Choose program file", ProgramFilesFilter); });
    // clicked, not toggled: ApplyEnabling sets the group box itself and would otherwise be called
    // again from within.
    for (QCheckBox* box : {cbHdrFtr, cbSortData, cbGroupData, cbRunProgram})
        connect(box, &QCheckBox::clicked, this, &TfrmTmpltEdit::ApplyEnabling);
    connect(tnbTemplateEditor, &QTabWidget::tabBarClicked, this, &TfrmTmpltEdit::ApplyEnabling);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        // Page 0 holds the styles; the other two pages share the general help on templates.
        ShowHelp(this, tnbTemplateEditor->currentIndex() == 0 ? HelpTopic::Styles : HelpTopic::Templates);
    });
    for (const TTextField& text : texts_)
        connect(text.Edit, &QLineEdit::textChanged, preview_, &TTemplatePreview::Schedule);
    // toggled here, so a change of the group box made by ApplyEnabling also renders again. The run
    // box is left out, as it concerns what follows a finished document.
    for (QCheckBox* box : {cbHdrFtr, cbSortData, cbGroupData, cbSortDescending})
        connect(box, &QCheckBox::toggled, preview_, &TTemplatePreview::Schedule);
    connect(cbValueEscaping, &QComboBox::currentIndexChanged, preview_, &TTemplatePreview::Schedule);
    // The pane connected itself to the source when it was made, so it misses no signal. Its
    // progress line appears with the first poll.
    preview->Start();

    // The remembered place and page; centred on the screen the first time.
    tnbTemplateEditor->setCurrentIndex(std::clamp(settings_.TemplateEditorPage, 0, 2));
    // Left and top both zero mean that no place is remembered; showEvent centres the window in
    // that case.
    if (settings_.TemplateEditorLeft != 0 || settings_.TemplateEditorTop != 0)
        move(settings_.TemplateEditorLeft, settings_.TemplateEditorTop);
    // Needed once by hand, since the boxes were filled before their signals were connected.
    ApplyEnabling();
    edTemplateName->setFocus();
}

// Adds one row of label, text box and optional "..." button to grid and registers it in texts_. A
// field added this way is filled, written back and watched by the preview without further code.
// Without a buttonName the row has no button and the entry's pointer stays null.
QLineEdit* TfrmTmpltEdit::AddField(QWidget* page, QGridLayout* grid, int row, const char* name, const char* label,
                                   const char* hint, std::string TemplateRecord::*field, const char* buttonName,
                                   const char* buttonHint)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    auto* caption = new QLabel(label, page);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    QPushButton* button = nullptr;
    if (buttonName) {
        button = new QPushButton("...", page);
        button->setObjectName(buttonName);
        button->setToolTip(buttonHint);
        // Keeps Enter going to the dialog's default button instead of this one.
        button->setAutoDefault(false);
        button->setFixedWidth(28);
        grid->addWidget(button, row, 2);
    }
    // The last member stays empty until the constructor fills the controls from the record.
    texts_.push_back({edit, field, caption, button, {}});
    return edit;
}

// edit must be one that AddField made. The reference holds as long as texts_ does not grow, which
// ends with the constructor's last AddField.
TfrmTmpltEdit::TTextField& TfrmTmpltEdit::FieldOf(QLineEdit* edit)
{
    return *std::find_if(texts_.begin(), texts_.end(), [edit](const TTextField& t) { return t.Edit == edit; });
}

void TfrmTmpltEdit::EnableField(QLineEdit* field, bool enabled)
{
    // The label and the button follow the text box, so a row is enabled or greyed as a whole.
    TTextField& text = FieldOf(field);
    text.Edit->setEnabled(enabled);
    text.Label->setEnabled(enabled);
    if (text.Button)
        text.Button->setEnabled(enabled);
}

void TfrmTmpltEdit::ApplyEnabling()
{
    // Works out the whole state from the four boxes each time, so it can be called at any moment
    // and in any order of clicks.
    const TTemplateEnabling enabling = TemplateEnabling(
        {cbHdrFtr->isChecked(), cbSortData->isChecked(), cbGroupData->isChecked(), cbRunProgram->isChecked()});
    for (QLineEdit* field : {ebHeaderStyle, ebFooterStyle, ebHeaderFile, ebFooterFile})
        EnableField(field, enabling.HeaderAndFooter);
    cbGroupData->setEnabled(enabling.Sort);
    // The group box is read above and written here, so its check may change as a result of another
    // box. Disabled texts keep their contents.
    cbGroupData->setChecked(enabling.GroupData);
    EnableField(ebSortStyle, enabling.Sort);
    cbSortDescending->setEnabled(enabling.Sort);
    for (QLineEdit* field : {ebGroupHeaderStyle, ebGroupFooterStyle, ebGroupDataStyle})
        EnableField(field, enabling.Group);
    for (QLineEdit* field : {ebProgramFile, ebProgramStyle})
        EnableField(field, enabling.Program);
}

void TfrmTmpltEdit::showEvent(QShowEvent* event)
{
    // Centred once its layout has given it its size.
    if (!centred_ && settings_.TemplateEditorLeft == 0 && settings_.TemplateEditorTop == 0) {
        // The frame is what gets centred, title bar included, and move places the frame's corner
        // too.
        QRect frame = frameGeometry();
        frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
        move(frame.topLeft());
    }
    // Set on the first show even if nothing was centred, so a later show leaves the window where
    // the user put it.
    centred_ = true;
    QDialog::showEvent(event);
}

bool TfrmTmpltEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // The event is only watched: it goes on to the base class, so the focus leaves as usual
        // and the check follows afterwards.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that leaves with the window (a message box, another window)
        // has not left the field.
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            // After the focus change: a mouse press that took the focus has
            // reached its button by then, and the warning can take the click back.
            QTimer::singleShot(0, this, [this, field] { CheckStyleField(field); });
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTmpltEdit::CheckStyleField(QLineEdit* field)
{
    // The check was put off by a timer, so the dialog may have closed in the meantime; then there
    // is nothing to warn about.
    if (!isVisible() || CheckItemSyntax(QStringToBytes(field->text())))
        return;
    ShowMessage(TMsgKind::Warning, TMsgButtons::OK, std::string(ItemSyntaxWarningText));
    // The click that left the field does not count.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (button->isDown())
            button->setDown(false);
    // AddField gave the field its page as parent, so this brings back the right page. It comes
    // first because a field on a hidden page cannot take the focus.
    tnbTemplateEditor->setCurrentWidget(field->parentWidget());
    field->setFocus();
}

void TfrmTmpltEdit::EditStyleOf(QLineEdit* field)
{
    TTextField& text = FieldOf(field);
    // The bytes are taken through Shown rather than straight from the text, so that those the box
    // cannot show are not lost on the way to the editor.
    std::string style = text.Shown.BytesOf(field->text());
    // Must live while the style editor is open: the editor looks for the current scope when it is
    // built and then shows a preview with this field replaced. Its end restores the scope before
    // it.
    const TStylePreviewScope previewScope(*preview_, [this] { return ControlsRecord(); }, text.Field);
    if (CurrentStyleEdit()(this, settings_, style))
        field->setText(BytesToQString(style));
    // Keeps bytes the text box cannot show when the style came back unchanged.
    if (field->text() == text.Shown.Shown)
        return;
    // Reached when the text differs from what was last loaded, also after a cancel if the user had
    // typed in the box. The present bytes become the new basis for later comparisons.
    text.Shown.Set(style);
    field->setText(text.Shown.Shown);
}

void TfrmTmpltEdit::BrowseFile(QLineEdit* field, const QString& title, const QStringList& filters)
{
    TFileDialogSpec spec;
    spec.Title = title;
    // The chooser starts from the name already in the field. An empty answer leaves that name, and
    // a chosen one renders the preview again through textChanged.
    spec.FileName = field->text();
    spec.Filters = filters;
    const QString chosen = GetFileName(this, spec);
    if (!chosen.isEmpty())
        field->setText(chosen);
}

// Both OK and Cancel arrive here through accept and reject. Returning before QDialog::done keeps
// the dialog open.
void TfrmTmpltEdit::done(int result)
{
    const bool confirmed = result == QDialog::Accepted;
    const std::string name = FieldOf(edTemplateName).Shown.BytesOf(edTemplateName->text());
    // Asked for a cancel as well, with confirmed telling the two apart. An empty answer means that
    // the dialog may close.
    const std::string_view refusal = TemplateCloseRefusal(store_, confirmed, name, startingName_, mode_);
    if (!refusal.empty()) {
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK, std::string(refusal));
        edTemplateName->setFocus();
        return;
    }
    // pos() is the corner of the frame, the same point the constructor's move takes, so the window
    // does not shift by its title bar at each opening. Place and page are remembered after a
    // cancel too.
    settings_.TemplateEditorLeft = pos().x();
    settings_.TemplateEditorTop = pos().y();
    settings_.TemplateEditorPage = tnbTemplateEditor->currentIndex();
    // Written before QDialog::done, so the record is complete when exec returns to the caller. A
    // cancel leaves it untouched.
    if (confirmed)
        WriteRecord();
    QDialog::done(result);
}

void TfrmTmpltEdit::WriteRecord() { WriteControlsTo(record_); }

// Used for both the OK and the preview, so the pane shows the same template that an OK would
// store.
void TfrmTmpltEdit::WriteControlsTo(TemplateRecord& record) const
{
    // Texts as typed, disabled fields too.
    for (const TTextField& text : texts_)
        record.*text.Field = text.Shown.BytesOf(text.Edit->text());
    record.IncludeHeaderAndFooter = cbHdrFtr->isChecked();
    record.SortData = cbSortData->isChecked();
    record.SortDescending = cbSortDescending->isChecked();
    record.GroupData = cbGroupData->isChecked();
    record.RunProgram = cbRunProgram->isChecked();
    record.ValueEscaping = cbValueEscaping->currentIndex();
}

TemplateRecord TfrmTmpltEdit::ControlsRecord() const
{
    // Starts from the record as it was opened, so members without a control keep their values in
    // the preview.
    TemplateRecord record = record_;
    WriteControlsTo(record);
    return record;
}

TTemplateEditor TemplateEditorFor(QWidget* parent, TAppSettings& settings, const TTemplateStore& store,
                                  std::function<TPreviewInputs()> inputs)
{
    // settings and store are captured by reference and have to outlive the returned function,
    // while inputs is copied into it.
    return [parent, &settings, &store, inputs](TemplateRecord& record, TTemplateEditMode mode) {
        // inputs is asked at each opening, so the preview gets the list as it is then. Without
        // such a function the inputs are default-made. The record changes only if this returns
        // true.
        TfrmTmpltEdit editor(parent, settings, store, record, mode, inputs ? inputs() : TPreviewInputs{});
        return editor.exec() == QDialog::Accepted;
    };
}

/*
 * Runs the main window by keeping two list widgets in step with two models, inputs_ and
 * templates_, which hold the real rows, selection and focus. A user's click goes from widget to
 * model; a model's change comes back through its callbacks with the widget's signals blocked, so
 * neither side echoes the other. Output naming, menu enabling and the generation run read the
 * models, the last through TWindowState. The constructor sets up a working window on empty
 * settings, FormCreate then binds the real settings file, and FormClose writes it once.
 */
#include "app/Main.h"

#include "app/FileDialogs.h"
#include "app/dialogs/Itemlst.h"
#include "app/dialogs/frmumac.h"

#include "app/LocalText.h"
#include "app/core/BatchRun.h"
#include "app/core/CommandLine.h"
#include "app/core/HelpText.h"
#include "app/core/InputList.h"
#include "app/core/UserMacros.h"
#include "app/dialogs/About.h"
#include "app/dialogs/Help.h"
#include "app/dialogs/Tmplt.h"
#include "app/dialogs/frmFlder.h"
#include "sonotool/Messages.h"
#include "sonotool/lists/FileKinds.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "templates/Generate.h"
#include "templates/OutputNaming.h"
#include "templates/ReadyTemplates.h"
#include "app/core/CommandLine.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QScreen>
#include <QFileIconProvider>
#include <QPixmap>
#include <QFileInfo>
#include <QHash>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>
#include <filesystem>

namespace {
// Built at the first call and not at program start, when no QApplication exists yet.
QFileIconProvider& IconProvider()
{
    static QFileIconProvider provider;
    return provider;
}

// Which rows of list are selected, read from its selection in one pass. Asking
// each item goes through all of the selection's ranges, so asking every row
// of a long list costs the rows times the ranges.
std::vector<char> SelectedRows(const QListWidget* list)
{
    std::vector<char> selected(static_cast<std::size_t>(list->count()), 0);
    for (const QItemSelectionRange& range : list->selectionModel()->selection()) {
        // The bounds keep a range that reaches past the list from writing outside the vector: the
        // range 2 to 4 in a list of four rows marks rows 2 and 3.
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < list->count(); ++row)
            selected[static_cast<std::size_t>(row)] = 1;
    }
    return selected;
}

// Makes the rows marked in rows the list's whole selection, one range per run
// of marked rows. Selecting row by row leaves a range per row, and every
// later question about the selection goes through all of them.
void SelectRows(QListWidget* list, const std::vector<char>& rows)
{
    const QAbstractItemModel* model = list->model();
    // The shorter of the two counts, so neither a missing row nor a missing mark is read.
    const int count = std::min(list->count(), static_cast<int>(rows.size()));
    QItemSelection selection;
    // Each turn either skips an unmarked row or takes a whole run: the marks 1, 1, 0, 1 give the
    // ranges 0 to 1 and 3 to 3.
    for (int row = 0; row < count;) {
        if (!rows[static_cast<std::size_t>(row)]) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < count && rows[static_cast<std::size_t>(last + 1)])
            ++last;
        selection.select(model->index(row, 0), model->index(last, 0));
        row = last + 1;
    }
    // Blocks the widget's signals but not those of its selection model, so the view still repaints
    // while no selection change is reported as if the user had made it. An empty selection clears
    // the list.
    QSignalBlocker block(list);
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}
} // namespace

// The main window as the generation run and output naming see it.
class TForm1::TWindowState : public TMainWindowState {
public:
    explicit TWindowState(TForm1& w) : w_(w) {}

    int InputCount() const override { return w_.inputs_.Count(); }
    std::string InputText(int row) const override { return w_.inputs_.Text(row); }
    bool InputSelected(int row) const override { return w_.inputs_.Selected(row); }
    int InputFocused() const override { return w_.inputs_.FocusedRow(); }
    int TemplateCount() const override { return w_.templates_->Count(); }
    bool TemplateSelected(int row) const override { return w_.templates_->Selected(row); }
    int TemplateFocused() const override { return w_.templates_->FocusedRow(); }
    void SetTemplateFocused(int row) override
    {
        // Model first, then widget. NoUpdate moves the current row without touching the selection,
        // and the blocker keeps the move from coming back as a click.
        w_.templates_->SetFocusedRow(row);
        QSignalBlocker block(w_.cbTemplates_);
        w_.cbTemplates_->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
    const TemplateRecord& TemplateAt(int row) const override { return w_.templates_->Template(row); }
    std::string OutputFileName() const override { return ShownName(*w_.edOutputFile_); }
    void SetOutputFileName(const std::string& name) override
    {
        SetShownName(*w_.edOutputFile_, name);
    }
    bool GenerateEnabled() const override { return w_.miRunGenerate_->isEnabled(); }
    void SetGenerateEnabled(bool enabled) override { w_.miRunGenerate_->setEnabled(enabled); }
    void SetExportEnabled(bool enabled) override { w_.miRunExport_->setEnabled(enabled); }
    void SetRunMenuEnabled(bool enabled) override { w_.miRun_->setEnabled(enabled); }
    void SetMainWindowEnabled(bool enabled) override { w_.setEnabled(enabled); }
    void BringToFront() override
    {
        w_.raise();
        w_.activateWindow();
    }
    bool LoadInput(TMPEGAudioList& list, TReadProgress& reading) override
    {
        return LoadInputList(*this, list, w_.settings_.IgnoreErrors, reading);
    }

private:
    TForm1& w_;
};

// The order matters: ini_ must exist before BindTemplates hands it to the template model, and the
// two change calls at the end need the widgets, the menu actions, state_ and templates_ in place.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("Form1");
    setWindowTitle(FromLocal(VersionLine()));
    setMinimumSize(kMinWidth, kMinHeight);
    setAcceptDrops(true);

    dropRules_.accepts = [this](QWidget* target, TDragSource source) { return AcceptsDrop(target, source); };
    dropRules_.runGenerate = [this] { btnConvertClick(); };
    dropRules_.dropFiles = [this](const std::vector<std::string>& files) { DropFileNames(files); };

    // Until FormCreate binds the settings file, the window works on an
    // empty one that is never written.
    ini_ = std::make_unique<TBINIFile>(std::string());
    state_ = std::make_unique<TWindowState>(*this);
    progress_ = std::make_unique<TQtProgressFactory>(this);

    BuildActions();
    BuildControls();
    BuildMenus();
    BindTemplates();
    BindInputs();
    // Installed on the application, so the window's event filter sees the events of every object
    // in the program's main thread, not just its own.
    qApp->installEventFilter(this);
    resize(kMinWidth, kMinHeight);
    SetTemplateSideWidth(kMinTemplateSide);
    cbTemplatesChange();
    flbFileListChange();
}

// A template model on the settings file in use, shown by the template list.
void TForm1::BindTemplates()
{
    // Runs a second time in FormCreate, since a new ini_ needs a new model. The callbacks live in
    // the model object and so have to be set again each time.
    templates_ = std::make_unique<TTemplateListModel>(*ini_);
    templates_->OnRowsChanged = [this] { RefillTemplateList(); };
    // The widget is brought into step first, then the commands, then the output name, which
    // depends on the focused template.
    templates_->OnTemplatesChange = [this] {
        SyncTemplateWidget();
        ApplyTemplateCommands();
        OutputNaming(false);
    };
}

void TForm1::FormCreate(const std::string& settingsFileName, const std::string& programFolder)
{
    settings_.ProgramFolder = programFolder;
    settings_.SettingsFileName = settingsFileName;
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // The right and bottom edges in desktop coordinates, not the size: a screen that starts at x
    // 1920 and is 1280 wide gives 3200.
    settings_.ScreenWidth = desktop.x() + desktop.width();
    settings_.ScreenHeight = desktop.y() + desktop.height();

    ini_ = std::make_unique<TBINIFile>(settingsFileName);
    LoadSettings(*ini_, settings_, settings_.ScreenWidth, settings_.ScreenHeight);
    RestoreGeometry();
    SetShownName(*edOutputFile_, settings_.LastOutputFile);
    lastFileType_ = settings_.LastFileType;

    BindTemplates();
    // The stored templates are loaded before the ready ones are offered, so the offer works on a
    // filled model.
    templates_->LoadTemplates();
    if (IsFirstStart(settingsFileName))
        OfferReadyTemplates(*templates_);
    BindProgramVersion(VersionLine());
    if (settings_.RememberInputList) {
        // Each entry goes to the model and to the widget in the same order, because a row number
        // must mean the same entry in both. The selection is shown once at the end and not row by
        // row.
        for (const TInputEntry& entry : ReadInputList(*ini_)) {
            inputs_.AddEntry(entry.Text, entry.Selected);
            AppendInputRow(entry.Text);
        }
        SelectRows(flbFileList_, inputs_.Selection());
    }
    LoadUserMacros(*ini_);
    SetUserMacroEditor([this](QWidget* parent) { return ShowUserMacroDialog(parent, *ini_); });
    UpdateInputListExtent();
    AlignDivider();
    cbTemplatesChange();
    flbFileListChange();
    // Set last: until here FormClose saves nothing, so a window closed before its settings were
    // read cannot overwrite them with defaults.
    formCreated_ = true;
}

void TForm1::RestoreGeometry()
{
    // The size is set before the position, since the position check below works with the window's
    // own width and height.
    resize(std::max(settings_.MainWidth, kMinWidth), std::max(settings_.MainHeight, kMinHeight));
    QPoint topLeft(settings_.MainLeft, settings_.MainTop);
    // A position outside every screen is pulled back onto the primary screen.
    const QRect frame(topLeft, size());
    // Judged by the centre of the window, so one that hangs partly over an edge stays where it
    // was.
    if (!QGuiApplication::screenAt(frame.center())) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow. On a screen from 0 to 1919 a window 2000 wide would give the limit -81;
        // it becomes 0, and the left edge stays visible.
        topLeft.setX(std::clamp(topLeft.x(), screen.left(), std::max(screen.left(), screen.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), screen.top(), std::max(screen.top(), screen.bottom() - height())));
    }
    move(topLeft);
    SetTemplateSideWidth(std::max(settings_.Separation, kMinTemplateSide));
}

void TForm1::FormClose()
{
    // closed_ makes a second close event harmless: the settings are written once for each window.
    if (!formCreated_ || closed_)
        return;
    closed_ = true;
    // The size of a minimized, maximized or full-screen window is not worth restoring, so the
    // earlier values stay in settings_ and SaveSettings is told through the same flag.
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    if (normal) {
        settings_.MainLeft = x();
        settings_.MainTop = y();
        settings_.MainWidth = width();
        settings_.MainHeight = height();
    }
    settings_.Separation = TemplateSideWidth();
    settings_.LastFileType = lastFileType_;
    settings_.LastOutputFile = ShownName(*edOutputFile_);
    // The callback lets SaveSettings ask for another file name. It starts from the present one and
    // returns an empty string when the user cancels.
    SaveSettings(*ini_, settings_, inputs_.Entries(), *templates_, normal, [this] {
        TFileDialogSpec spec;
        spec.DialogMode = TFileDialogSpec::Mode::Save;
        spec.Title = "Save settings as";
        spec.FileName = FromLocal(ini_->FileName());
        spec.Filters = {"Settings (*.ini)", "All files (*)"};
        spec.DefaultSuffix = "ini";
        spec.ConfirmOverwrite = true;
        return ToLocal(GetFileName(this, spec));
    });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

// The item picker's "&User..." must not reach a window that is gone.
TForm1::~TForm1() { SetUserMacroEditor({}); }

// ---- input list -----------------------------------------------------------

// The widget shows the model's rows; clicks go to the model, and the model's
// own changes come back through its callbacks with the widget's signals
// blocked.
void TForm1::BindInputs()
{
    inputs_.OnSelectionChanged = [this] { SelectRows(flbFileList_, inputs_.Selection()); };
    // removed has one mark for each row as numbered before the removal.
    inputs_.OnRowsRemoved = [this](const std::vector<char>& removed) {
        QSignalBlocker block(flbFileList_);
        // Clearing first spares each removal from moving the selection's ranges.
        flbFileList_->clearSelection();
        // Goes from the bottom up so that the rows still to come keep their numbers: with rows 1
        // and 3 marked, 3 goes first and 1 is still row 1. takeItem hands the item over to the
        // caller, hence the delete.
        for (int row = static_cast<int>(removed.size()) - 1; row >= 0; --row)
            if (removed[static_cast<std::size_t>(row)])
                delete flbFileList_->takeItem(row);
        flbFileList_->setCurrentRow(inputs_.FocusedRow(), QItemSelectionModel::NoUpdate);
    };
}

void TForm1::InputWidgetSelectionChanged()
{
    // The model must have the new selection before flbFileListChange, because naming and menu
    // enabling ask the model and not the widget.
    inputs_.SetSelection(SelectedRows(flbFileList_));
    flbFileListChange();
}

// Adds a row to the widget alone. The caller must already have put the same entry at the end of
// the model, or the row numbers of the two drift apart.
void TForm1::AppendInputRow(const std::string& bytes)
{
    const QString name = FromLocal(bytes);
    auto* item = new QListWidgetItem(name);
    // Existence is asked with the name's bytes: a name that is not UTF-8
    // (Latin-1 from an old disc) would not survive the shown text.
    std::error_code error;
    // The overload with an error code does not throw on an unreadable path, and the one status
    // answers both whether the name exists and whether it is a folder.
    const auto status = std::filesystem::status(bytes, error);
    if (std::filesystem::exists(status)) {
        // The file type's icon, looked up once per extension: asking for
        // each of thousands of files kept a new list blank for seconds.
        static QHash<QString, QIcon> bySuffix;
        // The lower-case suffix is the cache key, so "A.MP3" and "b.mp3" share one icon. Folders
        // are tested before the cache is used, so a folder named "live.mp3" still gets the folder
        // icon.
        const QFileInfo info(name);
        const QString suffix = info.suffix().toLower();
        auto cached = bySuffix.constFind(suffix);
        if (std::filesystem::is_directory(status))
            item->setIcon(IconProvider().icon(QFileIconProvider::Folder));
        else if (suffix.isEmpty())
            item->setIcon(IconProvider().icon(QFileIconProvider::File));
        else if (cached != bySuffix.constEnd())
            item->setIcon(*cached);
        else
            item->setIcon(*bySuffix.insert(suffix, IconProvider().icon(info)));
    } else {
        // A blank icon keeps a missing file's name in line with the others.
        static const QIcon blank = [] {
            QPixmap empty(kRowHeight - 1, kRowHeight - 1);
            empty.fill(Qt::transparent);
            return QIcon(empty);
        }();
        item->setIcon(blank);
    }
    flbFileList_->addItem(item);
}

void TForm1::AddInputEntry(const QString& name)
{
    // The row is shown without asking the model for a verdict, unlike AddInputFile, which shows
    // one only if AddFile reports that it took the name.
    inputs_.AddEntry(ToLocal(name));
    AppendInputRow(ToLocal(name));
}

void TForm1::AddInputFile(const QString& name)
{
    const std::string bytes = ToLocal(name);
    if (inputs_.AddFile(bytes))
        AppendInputRow(bytes);
}

void TForm1::AddInputFiles(const QStringList& names)
{
    std::vector<std::string> local;
    local.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names)
        local.push_back(ToLocal(name));
    AddInputBytes(std::move(local));
}

void TForm1::AddInputBytes(std::vector<std::string> names)
{
    // The number of the first new row, taken before the model grows. With 5 rows present and 3
    // names accepted, the callback appends rows 5, 6 and 7.
    const std::size_t first = static_cast<std::size_t>(inputs_.Count());
    // The new rows are shown before the warning about the names skipped.
    inputs_.AddFiles(std::move(names), [this, first] {
        // Looking up the icons of a big folder takes a while: show that it is busy.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // With updates off the list is painted once for the whole batch and not after each row.
        flbFileList_->setUpdatesEnabled(false);
        for (int row = static_cast<int>(first); row < inputs_.Count(); ++row)
            AppendInputRow(inputs_.Text(row));
        flbFileList_->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        UpdateInputListExtent();
    });
}

void TForm1::UpdateInputListExtent()
{
    int widest = 0;
    QFontMetrics metrics(flbFileList_->font());
    // Measures every row, so it is called after a whole batch of changes and not for each row
    // added.
    for (int i = 0; i < flbFileList_->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(flbFileList_->item(i)->text()));
    // The widest name plus a margin of 10 pixels, 250 for a name 240 wide; an empty list has the
    // extent 0. Laying out all rows again is costly, so it happens only when this value changes.
    const int extent = flbFileList_->count() == 0 ? 0 : widest + 10;
    if (extent != inputExtent_) {
        inputExtent_ = extent;
        flbFileList_->doItemsLayout();  // rows take the new width
    }
}

void TForm1::flbFileListChange()
{
    OutputNaming(false);
    ApplyInputEnabling();
}

void TForm1::ApplyInputEnabling()
{
    // Asks the model, so the menu is right only if the model already has the widget's latest
    // selection.
    const TInputCommands c = inputs_.Commands();
    miILRemove_->setEnabled(c.Remove);
    miILRemoveSelection_->setEnabled(c.Remove);
    miILSelectAll_->setEnabled(c.SelectAll);
    miILInvert_->setEnabled(c.Invert);
}

void TForm1::flbFileListDblClick() { OutputNaming(true); }

void TForm1::OutputNaming(bool reset)
{
    // The naming code reads inputs, templates and the present name through state_, so both models
    // have to be up to date before this call. Of the callers here, only a double click on an input
    // passes reset as true.
    OutputFileChange(*state_, templates_->FocusedRow(), reset);
}

// Serves the keyboard and the menu alike: the remove and select-all commands call it with the
// matching key, so both ways have the same effect. It returns true when the key was used up.
bool TForm1::ListKeyDown(QListWidget* list, int key, Qt::KeyboardModifiers modifiers)
{
    const bool deleteKey = key == Qt::Key_Delete;
    // The modifiers must match exactly, so Ctrl+Shift+A does not count, while Delete works with
    // any modifier.
    const bool selectAll = key == Qt::Key_A && modifiers == Qt::ControlModifier;
    if (list == cbTemplates_) {
        // The template model asks, removes rows with their templates, keeps
        // the focus rules and runs cbTemplatesChange.
        if (deleteKey) {
            templates_->DeleteTemplates();
            UpdateInputListExtent();
        } else if (selectAll) {
            templates_->SelectAll();
        }
    } else if (deleteKey) {
        // The output name is looked at again only if rows were really removed.
        if (inputs_.DeleteSelected())
            OutputNaming(false);
        UpdateInputListExtent();
    } else if (selectAll) {
        inputs_.SelectAll();
        OutputNaming(false);
    }
    // Reached for both lists and for other keys too, so the input commands are refreshed in every
    // case.
    flbFileListChange();
    return deleteKey || selectAll;
}

void TForm1::DropFiles(const QStringList& names)
{
    std::vector<std::string> local;
    for (const QString& name : names)
        local.push_back(ToLocal(name));
    DropFileNames(std::move(local));
}

void TForm1::DropFileNames(std::vector<std::string> names)
{
    // The files of the drop and of its folders, in order, added at once.
    std::vector<std::string> files;
    for (std::string& name : names) {
        std::error_code error;
        // A path that cannot be examined counts as no folder and is passed on as a file name.
        if (std::filesystem::is_directory(name, error)) {
            // Each folder opens its own dialog, one after the other, and its files take the
            // folder's place: a file, a folder and a second file arrive in that order.
            std::vector<std::string> found = FilesOfFolderDialog(name);
            files.insert(files.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
        } else {
            files.push_back(std::move(name));
        }
    }
    AddInputBytes(std::move(files));
    flbFileListChange();
    UpdateInputListExtent();
    flbFileList_->viewport()->update();
}

// ---- template list ----------------------------------------------------------

void TForm1::cbTemplatesChange() { templates_->cbTemplatesChange(); }

void TForm1::RefillTemplateList()
{
    {
        // Clearing and refilling would otherwise report selections of a half-filled list to the
        // model. The inner block ends this blocker before SyncTemplateWidget sets up its own.
        QSignalBlocker block(cbTemplates_);
        cbTemplates_->clear();
        for (int i = 0; i < templates_->Count(); ++i)
            cbTemplates_->addItem(FromLocal(templates_->Template(i).Name));
    }
    SyncTemplateWidget();
}

void TForm1::SyncTemplateWidget()
{
    QSignalBlocker block(cbTemplates_);
    std::vector<char> selected;
    // Bounded by both counts, since the widget may not yet show the model's latest rows.
    for (int i = 0; i < cbTemplates_->count() && i < templates_->Count(); ++i)
        selected.push_back(templates_->Selected(i) ? 1 : 0);
    SelectRows(cbTemplates_, selected);
    // Comes after the selection and uses NoUpdate, so setting the focus does not select the
    // focused row.
    cbTemplates_->setCurrentRow(templates_->FocusedRow(), QItemSelectionModel::NoUpdate);
}

void TForm1::TemplateWidgetSelectionChanged()
{
    // Read in full before the loop starts to change the model, whose callbacks may set the
    // widget's selection.
    const std::vector<char> selected = SelectedRows(cbTemplates_);
    for (int i = 0; i < cbTemplates_->count() && i < templates_->Count(); ++i)
        templates_->SetSelected(i, selected[static_cast<std::size_t>(i)] != 0);
    // Without a current row the model keeps the focus it had.
    if (cbTemplates_->currentRow() >= 0)
        templates_->SetFocusedRow(cbTemplates_->currentRow());
    templates_->cbTemplatesChange();
}

void TForm1::ApplyTemplateCommands()
{
    const TTemplateCommands& c = templates_->Commands();
    miTmpltCopy_->setEnabled(c.Copy);
    miTmpltEdit_->setEnabled(c.Edit);
    miTmpltDelete_->setEnabled(c.Delete);
    miTmpltSelectAll_->setEnabled(c.SelectAll);
    miTmpltRemoveSelection_->setEnabled(c.RemoveSelection);
    miTmpltInvert_->setEnabled(c.InvertSelection);
    miTmpltExport_->setEnabled(c.Export);
}

// The template editor, its preview over the input list as it is when the editor opens.
TTemplateEditor TForm1::TemplateEditor()
{
    return TemplateEditorFor(this, settings_, templates_->Store(), [this] {
        return TPreviewInputs{inputs_.Entries(), ShownName(*edOutputFile_)};
    });
}

void TForm1::btnTemplateNewClick() { templates_->NewTemplate(TemplateEditor()); }
void TForm1::btnTemplateCopyClick() { templates_->CopyTemplate(TemplateEditor()); }
void TForm1::btnTemplateEditClick() { templates_->EditTemplate(TemplateEditor()); }

// ---- commands ---------------------------------------------------------------

namespace {
// The filters of the add-file dialog, in order; LastFileType numbers them from 1.
QStringList AddFileDialogFilters()
{
    // The dialog shows each filter's patterns after its name.
    QStringList filters;
    for (const std::string& filter : ::AddFileFilters())
        filters.append(FromLocal(filter));
    return filters;
}
} // namespace

void TForm1::btnILAddClick()
{
    const QString start = FromLocal(settings_.LastInputPath);
    const QStringList filters = AddFileDialogFilters();
    // The stored number may not fit the present filters: with four of them, 0 becomes 1 and 9
    // becomes 4. The list must hold at least one filter, or the limits of the clamp would cross.
    int filter = std::clamp(lastFileType_, 1, static_cast<int>(filters.size()));
    TFileDialogSpec spec;
    spec.Title = "Add new file(s) to input list.";
    spec.Directory = start;
    spec.Filters = filters;
    spec.SelectedFilter = filters.at(filter - 1);
    QString selectedFilter;
    const QStringList chosen = GetFileNames(this, spec, &selectedFilter);
    // indexOf gives -1 for an unknown filter, which becomes 0 here and leaves the remembered type
    // alone. The choice is kept even if the dialog was cancelled.
    filter = static_cast<int>(filters.indexOf(selectedFilter)) + 1;
    if (filter >= 1)
        lastFileType_ = filter;
    if (chosen.isEmpty())
        return;
    // Remembers the folder of the first chosen file, with a closing slash, as the start of the
    // next dialog.
    settings_.LastInputPath = ToLocal(QFileInfo(chosen.constFirst()).absolutePath()) + "/";
    AddInputFiles(chosen);
    flbFileListChange();
    UpdateInputListExtent();
}
void TForm1::btnAddDirClick() { OpenFolderDialog(settings_.LastInputPath); }

std::vector<std::string> TForm1::FilesOfFolderDialog(const std::string& folder)
{
    std::vector<std::string> found;
    // The dialog reports names through the callback while exec runs. The result of exec is not
    // looked at, so whatever was reported by then is returned, even if that is nothing.
    TfrmFolderSelect dialog(this, settings_, [&found](const std::string& name) { found.push_back(name); });
    dialog.SetFolder(folder);
    dialog.exec();
    return found;
}

void TForm1::OpenFolderDialog(const std::string& folder)
{
    AddInputBytes(FilesOfFolderDialog(folder));
    flbFileListChange();
    UpdateInputListExtent();
}

void TForm1::btnILRemoveClick() { ListKeyDown(flbFileList_, Qt::Key_Delete, Qt::NoModifier); }
void TForm1::btnILSelectAllClick() { ListKeyDown(flbFileList_, Qt::Key_A, Qt::ControlModifier); }

void TForm1::btnILRemoveSelectionClick()
{
    // The widget follows through OnSelectionChanged; only the naming and the commands are left to
    // refresh here.
    inputs_.RemoveSelection();
    flbFileListChange();
}

void TForm1::btnILInvertSelectionClick()
{
    inputs_.InvertSelection();
    flbFileListChange();
}

void TForm1::miTmpltSelectAllClick() { ListKeyDown(cbTemplates_, Qt::Key_A, Qt::ControlModifier); }
void TForm1::miTmpltRemoveSelectionClick() { templates_->RemoveSelection(); }
void TForm1::miTmpltInvertClick() { templates_->InvertSelection(); }

void TForm1::btnTemplateDelClick() { ListKeyDown(cbTemplates_, Qt::Key_Delete, Qt::NoModifier); }

void TForm1::btnConvertClick()
{
    // Built anew for each run, so the options are those of the settings at the moment of the
    // click.
    TGenerateHost host{*state_, *progress_, processes_, GenerateOptionsOf(settings_)};
    RunGenerate(host, TGenerateSender::User);
    // The run can change the output name and the focused template through state_, so naming and
    // commands are worked out again.
    flbFileListChange();
}

TMainWindowState& TForm1::WindowState() { return *state_; }

void TForm1::btnHelpClick() { ShowHelp(this, HelpTopic::Contents); }

void TForm1::btnAboutClick()
{
    TAboutBox box(this);
    box.exec();
}

#include "app/Main.h"

#include "app/core/BatchRun.h"
#include "app/core/HelpText.h"
#include "app/core/InputList.h"
#include "app/core/UserMacros.h"
#include "app/dialogs/About.h"
#include "app/dialogs/Help.h"
#include "app/dialogs/frmFlder.h"
#include "sonotool/Messages.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "templates/Generate.h"
#include "templates/OutputNaming.h"
#include "templates/ReadyTemplates.h"
#include "app/core/CommandLine.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QScreen>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
std::string Local8(const QString& text)
{
    QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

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
    const int count = std::min(list->count(), static_cast<int>(rows.size()));
    QItemSelection selection;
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
    QSignalBlocker block(list);
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}
} // namespace

// The main window as the generation run and output naming see it.
class TForm1::TWindowState : public TMainWindowState {
public:
    explicit TWindowState(TForm1& w) : w_(w) {}

    int InputCount() const override { return w_.flbFileList_->count(); }
    std::string InputText(int row) const override { return Local8(w_.flbFileList_->item(row)->text()); }
    bool InputSelected(int row) const override { return w_.flbFileList_->item(row)->isSelected(); }
    int InputFocused() const override { return w_.flbFileList_->currentRow(); }
    int TemplateCount() const override { return w_.templates_->Count(); }
    bool TemplateSelected(int row) const override { return w_.templates_->Selected(row); }
    int TemplateFocused() const override { return w_.templates_->FocusedRow(); }
    void SetTemplateFocused(int row) override
    {
        w_.templates_->SetFocusedRow(row);
        QSignalBlocker block(w_.cbTemplates_);
        w_.cbTemplates_->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
    const TemplateRecord& TemplateAt(int row) const override { return w_.templates_->Template(row); }
    std::string OutputFileName() const override { return Local8(w_.edOutputFile_->text()); }
    void SetOutputFileName(const std::string& name) override
    {
        w_.edOutputFile_->setText(QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())));
    }
    bool GenerateEnabled() const override { return w_.btnConvert_->isEnabled(); }
    void SetGenerateEnabled(bool enabled) override
    {
        w_.btnConvert_->setEnabled(enabled);
        w_.miRunGenerate_->setEnabled(enabled);
    }
    void SetExportEnabled(bool enabled) override
    {
        w_.btnExport_->setEnabled(enabled);
        w_.miRunExport_->setEnabled(enabled);
    }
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

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("Form1");
    setWindowTitle("Tracklore 4.23");
    setMinimumSize(kMinWidth, kMinHeight);
    setAcceptDrops(true);

    dropRules_.accepts = [this](QWidget* target, TDragSource source) { return AcceptsDrop(target, source); };
    dropRules_.runGenerate = [this] { btnConvertClick(); };
    dropRules_.dropFiles = [this](const QStringList& files) { DropFiles(files); };

    // Until FormCreate binds the settings file, the window works on an
    // empty one that is never written.
    ini_ = std::make_unique<TBINIFile>(std::string());
    state_ = std::make_unique<TWindowState>(*this);
    progress_ = std::make_unique<TQtProgressFactory>(this);

    BuildControls();
    BuildMenus();
    BindTemplates();
    qApp->installEventFilter(this);
    resize(kMinWidth, kMinHeight);
    SetTemplateSideWidth(kMinTemplateSide);
    cbTemplatesChange();
    flbFileListChange();
}

// A template model on the settings file in use, shown by the template list.
void TForm1::BindTemplates()
{
    templates_ = std::make_unique<TTemplateListModel>(*ini_);
    templates_->OnRowsChanged = [this] { RefillTemplateList(); };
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
    settings_.ScreenWidth = desktop.x() + desktop.width();
    settings_.ScreenHeight = desktop.y() + desktop.height();

    ini_ = std::make_unique<TBINIFile>(settingsFileName);
    LoadSettings(*ini_, settings_, settings_.ScreenWidth, settings_.ScreenHeight);
    RestoreGeometry();
    edOutputFile_->setText(QString::fromLocal8Bit(settings_.LastOutputFile.c_str()));
    lastFileType_ = settings_.LastFileType;

    BindTemplates();
    templates_->LoadTemplates();
    if (IsFirstStart(settingsFileName))
        OfferReadyTemplates(*templates_);
    BindProgramVersion(VersionLine());
    if (settings_.RememberInputList) {
        const std::vector<TInputEntry> entries = ReadInputList(*ini_);
        std::vector<char> selected;
        selected.reserve(entries.size());
        for (const TInputEntry& entry : entries) {
            AddInputEntry(QString::fromLocal8Bit(entry.Text.c_str()));
            selected.push_back(entry.Selected ? 1 : 0);
        }
        SelectRows(flbFileList_, selected);
    }
    LoadUserMacros(*ini_);
    UpdateInputListExtent();
    AlignDivider();
    cbTemplatesChange();
    flbFileListChange();
    formCreated_ = true;
}

void TForm1::RestoreGeometry()
{
    resize(std::max(settings_.MainWidth, kMinWidth), std::max(settings_.MainHeight, kMinHeight));
    QPoint topLeft(settings_.MainLeft, settings_.MainTop);
    // A position outside every screen is pulled back onto the primary screen.
    const QRect frame(topLeft, size());
    if (!QGuiApplication::screenAt(frame.center())) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), screen.left(), std::max(screen.left(), screen.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), screen.top(), std::max(screen.top(), screen.bottom() - height())));
    }
    move(topLeft);
    SetTemplateSideWidth(std::max(settings_.Separation, kMinTemplateSide));
}

void TForm1::FormClose()
{
    if (!formCreated_ || closed_)
        return;
    closed_ = true;
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    if (normal) {
        settings_.MainLeft = x();
        settings_.MainTop = y();
        settings_.MainWidth = width();
        settings_.MainHeight = height();
    }
    settings_.Separation = TemplateSideWidth();
    settings_.LastFileType = lastFileType_;
    settings_.LastOutputFile = Local8(edOutputFile_->text());
    std::vector<TInputEntry> inputs;
    const std::vector<char> selected = SelectedRows(flbFileList_);
    for (int i = 0; i < flbFileList_->count(); ++i)
        inputs.push_back({Local8(flbFileList_->item(i)->text()), selected[static_cast<std::size_t>(i)] != 0});
    SaveSettings(*ini_, settings_, inputs, *templates_, normal);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

TForm1::~TForm1() = default;

// ---- input list -----------------------------------------------------------

void TForm1::AddInputEntry(const QString& name)
{
    auto* item = new QListWidgetItem(name);
    QFileInfo info(name);
    if (info.exists())
        item->setIcon(IconProvider().icon(info));
    flbFileList_->addItem(item);
}

QSet<QString> TForm1::InputNameSet() const
{
    QSet<QString> names;
    names.reserve(flbFileList_->count());
    for (int i = 0; i < flbFileList_->count(); ++i)
        names.insert(flbFileList_->item(i)->text());
    return names;
}

void TForm1::AddInputFile(const QString& name, QSet<QString>* present)
{
    if (name.isEmpty())
        return;
    // File names are compared as the file system does: letter case counts.
    bool known = false;
    if (present) {
        known = present->contains(name);
    } else {
        for (int i = 0; i < flbFileList_->count() && !known; ++i)
            known = flbFileList_->item(i)->text() == name;
    }
    if (known) {
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK,
                    "File: \"" + Local8(name) + "\" already in list.\r\nIt will not be appended.");
        return;
    }
    if (present)
        present->insert(name);
    AddInputEntry(name);
}

QStringList TForm1::InputEntries() const
{
    QStringList names;
    for (int i = 0; i < flbFileList_->count(); ++i)
        names << flbFileList_->item(i)->text();
    return names;
}

void TForm1::UpdateInputListExtent()
{
    int widest = 0;
    QFontMetrics metrics(flbFileList_->font());
    for (int i = 0; i < flbFileList_->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(flbFileList_->item(i)->text()));
    inputExtent_ = flbFileList_->count() == 0 ? 0 : widest + 10;
}

int TForm1::SelectedCount(const QListWidget* list) const
{
    const std::vector<char> selected = SelectedRows(list);
    return static_cast<int>(std::count(selected.begin(), selected.end(), 1));
}

void TForm1::flbFileListChange()
{
    OutputNaming(false);
    ApplyInputEnabling();
}

void TForm1::ApplyInputEnabling()
{
    const int count = flbFileList_->count();
    const int selected = SelectedCount(flbFileList_);
    for (QPushButton* b : {btnILRemove_, btnILRemoveSelection_})
        b->setEnabled(selected > 0);
    miILRemove_->setEnabled(selected > 0);
    miILRemoveSelection_->setEnabled(selected > 0);
    btnILSelectAll_->setEnabled(count > 0 && selected < count);
    miILSelectAll_->setEnabled(count > 0 && selected < count);
    btnILInvertSelection_->setEnabled(count > 0);
    miILInvert_->setEnabled(count > 0);
}

void TForm1::flbFileListDblClick() { OutputNaming(true); }

void TForm1::OutputNaming(bool reset)
{
    OutputFileChange(*state_, templates_->FocusedRow(), reset);
}

bool TForm1::ListKeyDown(QListWidget* list, int key, Qt::KeyboardModifiers modifiers)
{
    const bool deleteKey = key == Qt::Key_Delete;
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
        // Asked also when nothing is selected; the files themselves stay.
        if (ShowMessage(TMsgKind::Confirmation, TMsgButtons::YesNo,
                        "Are you sure you want to remove selected files from list?") == TMsgAnswer::Yes) {
            int focus = list->currentRow();
            QSignalBlocker block(list);
            // Nothing stays selected; clearing first spares each removal
            // from moving the selection's ranges.
            const std::vector<char> selected = SelectedRows(list);
            list->clearSelection();
            for (int i = list->count() - 1; i >= 0; --i)
                if (selected[static_cast<std::size_t>(i)])
                    delete list->takeItem(i);
            if (focus >= list->count())
                focus = list->count() - 1;
            list->setCurrentRow(focus, QItemSelectionModel::NoUpdate);
            OutputNaming(false);
        }
        UpdateInputListExtent();
    } else if (selectAll) {
        SelectRows(list, std::vector<char>(static_cast<std::size_t>(list->count()), 1));
        OutputNaming(false);
    }
    flbFileListChange();
    return deleteKey || selectAll;
}

void TForm1::DropFiles(const QStringList& names)
{
    // The list's names, gathered when a file first needs them and again after
    // a folder dialog, which adds names of its own.
    std::optional<QSet<QString>> present;
    for (const QString& name : names) {
        if (QFileInfo(name).isDir()) {
            OpenFolderDialog(name);
            present.reset();
        } else {
            if (!present)
                present = InputNameSet();
            AddInputFile(name, &*present);
        }
    }
    flbFileListChange();
    UpdateInputListExtent();
    flbFileList_->viewport()->update();
}

// ---- template list ----------------------------------------------------------

void TForm1::cbTemplatesChange() { templates_->cbTemplatesChange(); }

void TForm1::RefillTemplateList()
{
    {
        QSignalBlocker block(cbTemplates_);
        cbTemplates_->clear();
        for (int i = 0; i < templates_->Count(); ++i)
            cbTemplates_->addItem(QString::fromLocal8Bit(templates_->Template(i).Name.c_str()));
    }
    SyncTemplateWidget();
}

void TForm1::SyncTemplateWidget()
{
    QSignalBlocker block(cbTemplates_);
    std::vector<char> selected;
    for (int i = 0; i < cbTemplates_->count() && i < templates_->Count(); ++i)
        selected.push_back(templates_->Selected(i) ? 1 : 0);
    SelectRows(cbTemplates_, selected);
    cbTemplates_->setCurrentRow(templates_->FocusedRow(), QItemSelectionModel::NoUpdate);
}

void TForm1::TemplateWidgetSelectionChanged()
{
    const std::vector<char> selected = SelectedRows(cbTemplates_);
    for (int i = 0; i < cbTemplates_->count() && i < templates_->Count(); ++i)
        templates_->SetSelected(i, selected[static_cast<std::size_t>(i)] != 0);
    if (cbTemplates_->currentRow() >= 0)
        templates_->SetFocusedRow(cbTemplates_->currentRow());
    templates_->cbTemplatesChange();
}

void TForm1::ApplyTemplateCommands()
{
    const TTemplateCommands& c = templates_->Commands();
    btnTemplateCopy_->setEnabled(c.Copy);
    miTmpltCopy_->setEnabled(c.Copy);
    btnTemplateEdit_->setEnabled(c.Edit);
    miTmpltEdit_->setEnabled(c.Edit);
    btnTemplateDel_->setEnabled(c.Delete);
    miTmpltDelete_->setEnabled(c.Delete);
    miTmpltSelectAll_->setEnabled(c.SelectAll);
    miTmpltRemoveSelection_->setEnabled(c.RemoveSelection);
    miTmpltInvert_->setEnabled(c.InvertSelection);
    miTmpltExport_->setEnabled(c.Export);
}

// The template editor comes with its own dialog; until then New, Copy and
// Edit open nothing.
void TForm1::btnTemplateNewClick() {}
void TForm1::btnTemplateCopyClick() {}
void TForm1::btnTemplateEditClick() {}

// ---- commands ---------------------------------------------------------------

QStringList TForm1::AddFileFilters()
{
    return {"Supported types (*.m3u;*.m3d;*.mp3) (*.m3u *.mp? *.m3d)", "MPEG Audio (*.mp?) (*.mp?)",
            "WinAmp Playlist (*.m3u) (*.m3u)", "PLS Playlist (*.pls) (*.pls)",
            "MPEG DataFiles (*.m3d) (*.m3d)", "All files (*.*) (*)"};
}

void TForm1::btnILAddClick()
{
    const QString start = QString::fromLocal8Bit(settings_.LastInputPath.c_str());
    int filter = std::clamp(lastFileType_, 1, 6);
    QString chosen;
    if (fileDialog_) {
        chosen = fileDialog_(start, filter);
    } else {
        QFileDialog dialog(this, "Add new file(s) to input list.", start);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        dialog.setNameFilters(AddFileFilters());
        dialog.selectNameFilter(AddFileFilters().at(filter - 1));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
        filter = static_cast<int>(AddFileFilters().indexOf(dialog.selectedNameFilter())) + 1;
    }
    if (filter >= 1)
        lastFileType_ = filter;
    if (chosen.isEmpty())
        return;
    settings_.LastInputPath = Local8(QFileInfo(chosen).absolutePath()) + "/";
    AddInputFile(chosen);
    flbFileListChange();
    UpdateInputListExtent();
}
void TForm1::btnAddDirClick() { OpenFolderDialog(QString::fromLocal8Bit(settings_.LastInputPath.c_str())); }

void TForm1::OpenFolderDialog(const QString& folder)
{
    if (openFolder_) {
        openFolder_(folder);
    } else {
        QSet<QString> present = InputNameSet();
        TfrmFolderSelect dialog(this, settings_, [this, &present](const std::string& name) {
            AddInputFile(QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())), &present);
        });
        dialog.SetFolder(Local8(folder));
        dialog.exec();
    }
    flbFileListChange();
    UpdateInputListExtent();
}

void TForm1::btnILRemoveClick() { ListKeyDown(flbFileList_, Qt::Key_Delete, Qt::NoModifier); }
void TForm1::btnILSelectAllClick() { ListKeyDown(flbFileList_, Qt::Key_A, Qt::ControlModifier); }

void TForm1::btnILRemoveSelectionClick()
{
    {
        QSignalBlocker block(flbFileList_);
        flbFileList_->clearSelection();
    }
    flbFileListChange();
}

void TForm1::btnILInvertSelectionClick()
{
    std::vector<char> rows = SelectedRows(flbFileList_);
    for (char& row : rows)
        row = !row;
    SelectRows(flbFileList_, rows);
    flbFileListChange();
}

void TForm1::miTmpltSelectAllClick() { ListKeyDown(cbTemplates_, Qt::Key_A, Qt::ControlModifier); }
void TForm1::miTmpltRemoveSelectionClick() { templates_->RemoveSelection(); }
void TForm1::miTmpltInvertClick() { templates_->InvertSelection(); }

void TForm1::btnTemplateDelClick() { ListKeyDown(cbTemplates_, Qt::Key_Delete, Qt::NoModifier); }

void TForm1::btnConvertClick()
{
    ++generateCount_;
    if (generate_) {
        generate_();
        return;
    }
    TGenerateHost host{*state_, *progress_, processes_, GenerateOptionsOf(settings_)};
    RunGenerate(host, TGenerateSender::User);
    flbFileListChange();
}

void TForm1::btnHelpClick() { ShowHelp(this, HelpTopic::Contents); }

void TForm1::btnAboutClick()
{
    TAboutBox box(this);
    box.exec();
}

// ---- drag and drop ----------------------------------------------------------

bool TForm1::AcceptsDrop(QWidget* target, TDragSource source) const
{
    const bool generateEnabled = btnConvert_->isEnabled();
    if (target == flbFileList_)
        return source == TDragSource::TemplateList && generateEnabled;
    if (target == cbTemplates_)
        return source == TDragSource::InputList && generateEnabled;
    if (target == btnConvert_)
        return source == TDragSource::TemplateList || generateEnabled;
    return false;
}

// Files from a file manager may land anywhere on the window. A list row may
// also land on the Generate button while it is disabled: a disabled widget
// gets no drag events, so the window judges drops over the button itself.
bool TForm1::OverGenerate(const QPointF& pos) const
{
    QWidget* child = childAt(pos.toPoint());
    return child && (child == btnConvert_ || btnConvert_->isAncestorOf(child));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!LocalFilesOf(mime).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    TDragSource source = DragSourceOf(mime);
    if (source != TDragSource::None && OverGenerate(event->position()) && AcceptsDrop(btnConvert_, source)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    QStringList files = LocalFilesOf(mime);
    if (!files.isEmpty()) {
        event->acceptProposedAction();
        DropFiles(files);
        return;
    }
    TDragSource source = DragSourceOf(mime);
    if (source != TDragSource::None && OverGenerate(event->position()) && AcceptsDrop(btnConvert_, source)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        btnConvertClick();
        return;
    }
    event->ignore();
}

// ---- keyboard ---------------------------------------------------------------

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Control hints show only while ShowHints is on, in every window.
    if (event->type() == QEvent::ToolTip && !settings_.ShowHints)
        return true;
    if ((watched == flbFileList_ || watched == cbTemplates_) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Delete || (key->key() == Qt::Key_A && (mods & Qt::ControlModifier))) {
            ListKeyDown(static_cast<QListWidget*>(watched), key->key(), mods);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- geometry ---------------------------------------------------------------

int TForm1::TemplateSideWidth() const { return gbTemplates_->width(); }

void TForm1::SetTemplateSideWidth(int width)
{
    const int total = splitter_->width() - splitter_->handleWidth();
    splitter_->setSizes({std::max(0, total - width), width});
    AlignDivider();
}

void TForm1::MoveSplitter(int x)
{
    const int templateWidth = gbTemplates_->width();
    const int inputWidth = gbInput_->width();
    const int w = templateWidth - x;
    if (w >= kMinTemplateSide && inputWidth + x >= kMinInputSide)
        SetTemplateSideWidth(w);
    else if (inputWidth + x >= kMinInputSide)
        SetTemplateSideWidth(kMinTemplateSide);
    else
        SetTemplateSideWidth(splitter_->width() - kSplitterWidth - kMinInputSide);
}

void TForm1::AlignDivider()
{
    if (!buttonRowLeft_)
        return;
    // The input-list buttons take the input side's width, or what they need
    // when the input side is narrower.
    buttonRowLeft_->setFixedWidth(std::max(gbInput_->width(), buttonRowLeft_->layout()->minimumSize().width()));
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (gbInput_->width() < kMinInputSide)
        SetTemplateSideWidth(kMinTemplateSide);
    AlignDivider();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    AlignDivider();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        flbFileList_->setFocus();
}

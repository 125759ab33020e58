#include "app/Main.h"

#include "sonotool/Messages.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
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
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Rows of the input list are 16 pixels high with the icon scaled to 15 x 15.
class TRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(TForm1::kRowHeight);
        return size;
    }
};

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
} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("Form1");
    setWindowTitle("Tracklore 4.23");
    setMinimumSize(kMinWidth, kMinHeight);
    setAcceptDrops(true);

    dropRules_.accepts = [this](QWidget* target, TDragSource source) { return AcceptsDrop(target, source); };
    dropRules_.runGenerate = [this] { btnConvertClick(); };
    dropRules_.dropFiles = [this](const QStringList& files) { DropFiles(files); };

    BuildControls();
    BuildMenus();
    resize(kMinWidth, kMinHeight);
    SetTemplateSideWidth(kMinTemplateSide);
    cbTemplatesChange();
    flbFileListChange();
}

TForm1::~TForm1() = default;

QPushButton* TForm1::MakeButton(const char* objectName, const QString& text, const QString& hint)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    return button;
}

void TForm1::BuildControls()
{
    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(8, 4, 8, 4);

    auto* lblOutput = new QLabel("Output path and file name:");
    edOutputFile_ = new QLineEdit;
    edOutputFile_->setObjectName("edOutputFile");
    edOutputFile_->setToolTip("You may change output file path and name if you want to");
    lblOutput->setBuddy(edOutputFile_);
    outer->addWidget(lblOutput);
    outer->addWidget(edOutputFile_);

    gbInput_ = new QGroupBox(" In&put Files ");
    gbInput_->setObjectName("gbInputFiles");
    flbFileList_ = new TDropList(TDragSource::InputList, dropRules_);
    flbFileList_->setObjectName("flbFileList");
    flbFileList_->setToolTip("Select input files. Double click to reset output file path to current input file path.");
    flbFileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    flbFileList_->setItemDelegate(new TRowDelegate(flbFileList_));
    flbFileList_->setIconSize(QSize(kRowHeight - 1, kRowHeight - 1));
    flbFileList_->setUniformItemSizes(true);
    flbFileList_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    flbFileList_->installEventFilter(this);
    (new QVBoxLayout(gbInput_))->addWidget(flbFileList_);

    gbTemplates_ = new QGroupBox("&Templates ");
    gbTemplates_->setObjectName("gbTemplates");
    cbTemplates_ = new TDropList(TDragSource::TemplateList, dropRules_);
    cbTemplates_->setObjectName("cbTemplates");
    cbTemplates_->setToolTip("Select templates");
    cbTemplates_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cbTemplates_->installEventFilter(this);
    (new QVBoxLayout(gbTemplates_))->addWidget(cbTemplates_);

    gbInput_->setMinimumWidth(kMinInputSide);
    gbTemplates_->setMinimumWidth(kMinTemplateSide);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName("Splitter1");
    splitter_->setHandleWidth(kSplitterWidth);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(gbInput_);
    splitter_->addWidget(gbTemplates_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    outer->addWidget(splitter_, 1);

    // Button row under the lists: input-list buttons left of the divider,
    // template buttons right of it; the divider follows the splitter.
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    buttonRowLeft_ = new QWidget;
    auto* left = new QHBoxLayout(buttonRowLeft_);
    left->setContentsMargins(0, 0, 0, 0);
    const QString addHint = "Add new file to input file list. Prefer using Drag&Drop from Windows Explorer.";
    auto* btnILAdd = MakeButton("btnILAdd", "&Add File", addHint);
    auto* btnAddDir = MakeButton("btnAddDir", "&Add Dir", addHint);
    btnILRemove_ = MakeButton("btnILRemove", "Remo&ve", "Remove selected files.");
    btnILSelectAll_ = MakeButton("btnILSelectAll", "Se&lect All", "Select all files in list.");
    btnILRemoveSelection_ = MakeButton("btnILRemoveSelection", "Re&move Sel", "Remove selection.");
    btnILInvertSelection_ = MakeButton("btnILInvertSelection", "&Invert", "Invert selection.");
    for (QPushButton* b : {btnILAdd, btnAddDir, btnILRemove_, btnILSelectAll_, btnILRemoveSelection_, btnILInvertSelection_})
        left->addWidget(b);
    left->addStretch(1);
    divider_ = new QFrame;
    divider_->setObjectName("pnlDivider");
    static_cast<QFrame*>(divider_)->setFrameShape(QFrame::VLine);
    divider_->setFixedWidth(kSplitterWidth);
    auto* right = new QHBoxLayout;
    auto* btnTemplateNew = MakeButton("btnTemplateNew", "&New", "");
    btnTemplateCopy_ = MakeButton("btnTemplateCopy", "C&opy", "");
    btnTemplateEdit_ = MakeButton("btnTemplateEdit", "&Edit", "");
    btnTemplateDel_ = MakeButton("btnTemplateDel", "&Del", "");
    for (QPushButton* b : {btnTemplateNew, btnTemplateCopy_, btnTemplateEdit_, btnTemplateDel_})
        right->addWidget(b);
    rowLayout->addWidget(buttonRowLeft_);
    rowLayout->addWidget(divider_);
    rowLayout->addLayout(right, 1);
    outer->addWidget(row);

    auto* bottom = new QHBoxLayout;
    auto* btnHelp = MakeButton("btnHelp", "&Help", "Activate help");
    auto* btnAbout = MakeButton("btnAbout", "A&bout", "Info about program and author");
    auto* btnSetup = MakeButton("btnSetup", "&Setup", "Application configuration");
    btnExport_ = MakeButton("btnExport", "&Export", "Export data");
    btnConvert_ = new TDropButton("&Generate", dropRules_);
    btnConvert_->setObjectName("btnConvert");
    btnConvert_->setToolTip("Start list creation process");
    QFont bold = btnConvert_->font();
    bold.setBold(true);
    btnConvert_->setFont(bold);
    auto* btnExit = MakeButton("btnExit", "E&xit", "Exit Tracklore");
    bottom->addWidget(btnHelp);
    bottom->addWidget(btnAbout);
    bottom->addStretch(1);
    for (QPushButton* b : {btnSetup, btnExport_, static_cast<QPushButton*>(btnConvert_), btnExit})
        bottom->addWidget(b);
    outer->addLayout(bottom);
    setCentralWidget(central);

    connect(btnILAdd, &QPushButton::clicked, this, &TForm1::btnILAddClick);
    connect(btnAddDir, &QPushButton::clicked, this, &TForm1::btnAddDirClick);
    connect(btnILRemove_, &QPushButton::clicked, this, &TForm1::btnILRemoveClick);
    connect(btnILSelectAll_, &QPushButton::clicked, this, &TForm1::btnILSelectAllClick);
    connect(btnILRemoveSelection_, &QPushButton::clicked, this, &TForm1::btnILRemoveSelectionClick);
    connect(btnILInvertSelection_, &QPushButton::clicked, this, &TForm1::btnILInvertSelectionClick);
    connect(btnTemplateDel_, &QPushButton::clicked, this, &TForm1::btnTemplateDelClick);
    connect(btnConvert_, &QPushButton::clicked, this, &TForm1::btnConvertClick);
    connect(btnHelp, &QPushButton::clicked, this, &TForm1::btnHelpClick);
    connect(btnAbout, &QPushButton::clicked, this, &TForm1::btnAboutClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(flbFileList_, &QListWidget::itemSelectionChanged, this, &TForm1::flbFileListChange);
    connect(flbFileList_, &QListWidget::itemDoubleClicked, this, [this] { flbFileListDblClick(); });
    connect(cbTemplates_, &QListWidget::itemSelectionChanged, this, &TForm1::cbTemplatesChange);
    connect(cbTemplates_, &QListWidget::itemDoubleClicked, this, [this] { btnConvertClick(); });
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { AlignDivider(); });
}

void TForm1::BuildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("miFile");
    file->addAction("&Setup");
    file->addSeparator();
    QAction* exit = file->addAction("E&xit", this, &QWidget::close);
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));

    QMenu* input = menuBar()->addMenu("Input files");
    input->addAction("&Add new file", this, &TForm1::btnILAddClick);
    miILRemove_ = input->addAction("&Remove selected files", this, &TForm1::btnILRemoveClick);
    input->addSeparator();
    miILSelectAll_ = input->addAction("&Select all", this, &TForm1::btnILSelectAllClick);
    miILRemoveSelection_ = input->addAction("R&emove selection", this, &TForm1::btnILRemoveSelectionClick);
    miILInvert_ = input->addAction("&Invert selection", this, &TForm1::btnILInvertSelectionClick);

    QMenu* templates = menuBar()->addMenu("Templates");
    templates->addAction("&New");
    miTmpltCopy_ = templates->addAction("&Copy");
    miTmpltEdit_ = templates->addAction("&Edit");
    miTmpltDelete_ = templates->addAction("&Delete", this, &TForm1::btnTemplateDelClick);
    templates->addSeparator();
    miTmpltExport_ = templates->addAction("E&xport");
    templates->addAction("I&mport");
    templates->addSeparator();
    miTmpltSelectAll_ = templates->addAction("&Select all", this, &TForm1::miTmpltSelectAllClick);
    miTmpltRemoveSelection_ = templates->addAction("&Remove selection", this, &TForm1::miTmpltRemoveSelectionClick);
    miTmpltInvert_ = templates->addAction("&Invert selection", this, &TForm1::miTmpltInvertClick);

    miRun_ = menuBar()->addMenu("&Run");
    miRunGenerate_ = miRun_->addAction("&Generate", this, &TForm1::btnConvertClick);
    miRunExport_ = miRun_->addAction("&Export");

    QMenu* help = menuBar()->addMenu("&Help");
    QAction* contents = help->addAction("&Contents", this, &TForm1::btnHelpClick);
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator();
    help->addAction("&About", this, &TForm1::btnAboutClick);
}

// ---- input list -----------------------------------------------------------

void TForm1::AddInputEntry(const QString& name)
{
    auto* item = new QListWidgetItem(name);
    QFileInfo info(name);
    if (info.exists())
        item->setIcon(IconProvider().icon(info));
    flbFileList_->addItem(item);
}

void TForm1::AddInputFile(const QString& name)
{
    if (name.isEmpty())
        return;
    // File names are compared as the file system does: letter case counts.
    for (int i = 0; i < flbFileList_->count(); ++i) {
        if (flbFileList_->item(i)->text() == name) {
            ShowMessage(TMsgKind::Warning, TMsgButtons::OK,
                        "File: \"" + Local8(name) + "\" already in list.\r\nIt will not be appended.");
            return;
        }
    }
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
    int selected = 0;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            ++selected;
    return selected;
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

void TForm1::OutputNaming(bool /*reset*/)
{
    const bool inputs = SelectedCount(flbFileList_) > 0;
    const bool templates = SelectedCount(cbTemplates_) > 0;
    SetGenerateEnabled(inputs && templates, inputs);
}

void TForm1::SetGenerateEnabled(bool generate, bool exportEnabled)
{
    btnConvert_->setEnabled(generate);
    miRunGenerate_->setEnabled(generate);
    btnExport_->setEnabled(exportEnabled);
    miRunExport_->setEnabled(exportEnabled);
    miRun_->setEnabled(generate || exportEnabled);
}

bool TForm1::ListKeyDown(QListWidget* list, int key, Qt::KeyboardModifiers modifiers)
{
    const bool templates = list == cbTemplates_;
    bool used = false;
    bool changed = false;
    if (key == Qt::Key_Delete) {
        used = true;
        const std::string question = templates ? "Are you sure you want to delete selected templates?"
                                               : "Are you sure you want to remove selected files from list?";
        if (ShowMessage(TMsgKind::Confirmation, TMsgButtons::YesNo, question) == TMsgAnswer::Yes) {
            int focus = list->currentRow();
            QSignalBlocker block(list);
            for (int i = list->count() - 1; i >= 0; --i)
                if (list->item(i)->isSelected())
                    delete list->takeItem(i);
            if (focus >= list->count())
                focus = list->count() - 1;
            list->setCurrentRow(focus, QItemSelectionModel::NoUpdate);
            changed = true;
            OutputNaming(false);
        }
        UpdateInputListExtent();
    } else if (key == Qt::Key_A && modifiers == Qt::ControlModifier) {
        used = true;
        QSignalBlocker block(list);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(true);
        changed = true;
        OutputNaming(false);
    }
    if (templates && changed)
        cbTemplatesChange();
    flbFileListChange();
    return used;
}

void TForm1::DropFiles(const QStringList& names)
{
    for (const QString& name : names) {
        if (QFileInfo(name).isDir()) {
            if (openFolder_)
                openFolder_(name);
        } else {
            AddInputFile(name);
        }
    }
    flbFileListChange();
    UpdateInputListExtent();
    flbFileList_->viewport()->update();
}

// ---- template list ----------------------------------------------------------

void TForm1::cbTemplatesChange()
{
    const int count = cbTemplates_->count();
    const int selected = SelectedCount(cbTemplates_);
    const bool any = count > 0 && selected > 0;
    for (QPushButton* b : {btnTemplateCopy_, btnTemplateEdit_, btnTemplateDel_})
        b->setEnabled(any);
    for (QAction* a : {miTmpltCopy_, miTmpltEdit_, miTmpltDelete_, miTmpltRemoveSelection_})
        a->setEnabled(any);
    miTmpltSelectAll_->setEnabled(count > 0 && selected < count);
    miTmpltInvert_->setEnabled(count > 0);
    miTmpltExport_->setEnabled(count > 0);
    OutputNaming(false);
}

// ---- commands ---------------------------------------------------------------

void TForm1::btnILAddClick() {}
void TForm1::btnAddDirClick() {}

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
    {
        QSignalBlocker block(flbFileList_);
        for (int i = 0; i < flbFileList_->count(); ++i)
            flbFileList_->item(i)->setSelected(!flbFileList_->item(i)->isSelected());
    }
    flbFileListChange();
}

void TForm1::miTmpltSelectAllClick()
{
    ListKeyDown(cbTemplates_, Qt::Key_A, Qt::ControlModifier);
    cbTemplatesChange();
}

void TForm1::miTmpltRemoveSelectionClick()
{
    {
        QSignalBlocker block(cbTemplates_);
        cbTemplates_->clearSelection();
    }
    cbTemplatesChange();
}

void TForm1::miTmpltInvertClick()
{
    {
        QSignalBlocker block(cbTemplates_);
        for (int i = 0; i < cbTemplates_->count(); ++i)
            cbTemplates_->item(i)->setSelected(!cbTemplates_->item(i)->isSelected());
    }
    cbTemplatesChange();
}

void TForm1::btnTemplateDelClick() { ListKeyDown(cbTemplates_, Qt::Key_Delete, Qt::NoModifier); }

void TForm1::btnConvertClick()
{
    ++generateCount_;
    if (generate_)
        generate_();
}

void TForm1::btnHelpClick() {}
void TForm1::btnAboutClick() {}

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
    buttonRowLeft_->setFixedWidth(std::max(0, gbInput_->width()));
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

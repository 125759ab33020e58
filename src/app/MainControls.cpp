// The main window's controls and menus: built once, wired to the commands.
#include "app/Main.h"

#include "app/TemplateCommands.h"
#include "app/dialogs/frmumac.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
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

// Buttons as wide as their text: the style's minimum width of 80 pixels would
// not let the six input-list buttons fit beside the smallest input side.
class TCompactButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override
    {
        QSize size = QPushButton::sizeHint();
        size.setWidth(fontMetrics().horizontalAdvance(text().remove('&')) + 14);
        return size;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};
} // namespace

QPushButton* TForm1::MakeButton(const char* objectName, const QString& text, const QString& hint)
{
    auto* button = new TCompactButton(text);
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
    connect(cbTemplates_, &QListWidget::itemSelectionChanged, this, &TForm1::TemplateWidgetSelectionChanged);
    connect(cbTemplates_, &QListWidget::currentRowChanged, this, [this](int focused) { templates_->SetFocusedRow(focused); });
    connect(btnTemplateNew, &QPushButton::clicked, this, &TForm1::btnTemplateNewClick);
    connect(btnTemplateCopy_, &QPushButton::clicked, this, &TForm1::btnTemplateCopyClick);
    connect(btnTemplateEdit_, &QPushButton::clicked, this, &TForm1::btnTemplateEditClick);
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
    templates->addAction("&New", this, &TForm1::btnTemplateNewClick);
    miTmpltCopy_ = templates->addAction("&Copy", this, &TForm1::btnTemplateCopyClick);
    miTmpltEdit_ = templates->addAction("&Edit", this, &TForm1::btnTemplateEditClick);
    miTmpltDelete_ = templates->addAction("&Delete", this, &TForm1::btnTemplateDelClick);
    templates->addSeparator();
    miTmpltExport_ = templates->addAction("E&xport", this, [this] { miTmpltExportClick(this, *ini_, *templates_); });
    templates->addAction("I&mport", this, [this] { miTmpltImportClick(this, *ini_, *templates_); });
    templates->addAction("&User macros...", this, [this] { ShowUserMacroDialog(this, *ini_); });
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

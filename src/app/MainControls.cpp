// The main window's commands, controls and menus: built once. Each command is
// one QAction; its menu item shows the action and its button runs it and
// follows its enabled state, so the two never disagree.
#include "app/Main.h"

#include "app/TemplateCommands.h"
#include "app/dialogs/Pictures.h"
#include "app/dialogs/frmumac.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Rows of the input list are 16 pixels high with the icon scaled to 15 x 15.
// Every row is as wide as the widest entry, so the list scrolls horizontally
// over that extent; rows have one size, which keeps long lists fast.
class TRowDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the window's inputExtent_, not a copy, so a later change of the widest
    // entry reaches sizeHint without building a new delegate.
    TRowDelegate(const int& extent, QObject* parent) : QStyledItemDelegate(parent), extent_(extent) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(TForm1::kRowHeight);
        // The style's own hint wins when it is wider. Otherwise the row gets the text extent plus
        // 16 for the icon and 8 for padding: an extent of 300 gives 324 pixels.
        size.setWidth(std::max(size.width(), extent_ + TForm1::kRowHeight + 8));
        return size;
    }

private:
    const int& extent_;  // the widest entry's text
};

// Buttons as wide as their text: the style's minimum width of 80 pixels would
// not let the six input-list buttons fit beside the smallest input side.
class TCompactButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Measures the label without its mnemonic marks, so "&Add File" counts as "Add File"; text()
    // returns a copy, so the button keeps its Alt key. A label 60 pixels wide makes a button of
    // 74. The height stays the style's.
    QSize sizeHint() const override
    {
        QSize size = QPushButton::sizeHint();
        size.setWidth(fontMetrics().horizontalAdvance(text().remove('&')) + 14);
        return size;
    }
    // Without this a layout could squeeze a button below its text. MinInputSide also depends on
    // it, since the button row's minimum width is added up from these hints.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QAction* MakeAction(QObject* parent, const char* objectName, const QString& text)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(objectName);
    return action;
}

// Ties both directions: a click triggers the action, and the action's enabled state drives the
// button. Code that wants to disable a command should therefore change the action, which greys its
// menu item and its button together.
void BindButton(QPushButton* button, QAction* action)
{
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    // enabledChanged reports later changes only, so the state the action has now is copied once by
    // hand.
    button->setEnabled(action->isEnabled());
}
} // namespace

// Has to run before BuildControls and BuildMenus: the first reads each bound action's enabled
// state, the second sets shortcuts on them, and both would dereference null pointers otherwise.
void TForm1::BuildActions()
{
    // Takes a null handler for commands that are not plain void methods of the window; the caller
    // then connects the action itself.
    const auto command = [this](const char* name, const QString& text, void (TForm1::*handler)()) {
        QAction* action = MakeAction(this, name, text);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    miSetup_ = command("miSetup", "&Setup", &TForm1::btnSetupClick);
    miExit_ = MakeAction(this, "miExit", "E&xit");
    // close() returns bool, so it does not fit the helper's handler type. Going through it sends a
    // close event, so leaving by this command passes through closeEvent like closing the window's
    // frame.
    connect(miExit_, &QAction::triggered, this, &QWidget::close);

    miILAdd_ = command("miILAdd", "&Add new file", &TForm1::btnILAddClick);
    miILRemove_ = command("miILRemove", "&Remove selected files", &TForm1::btnILRemoveClick);
    miILSelectAll_ = command("miILSelectAll", "&Select all", &TForm1::btnILSelectAllClick);
    miILRemoveSelection_ = command("miILRemoveSelection", "R&emove selection", &TForm1::btnILRemoveSelectionClick);
    miILInvert_ = command("miILInvert", "&Invert selection", &TForm1::btnILInvertSelectionClick);

    miTmpltNew_ = command("miTmpltNew", "&New", &TForm1::btnTemplateNewClick);
    miTmpltCopy_ = command("miTmpltCopy", "&Copy", &TForm1::btnTemplateCopyClick);
    miTmpltEdit_ = command("miTmpltEdit", "&Edit", &TForm1::btnTemplateEditClick);
    miTmpltDelete_ = command("miTmpltDelete", "&Delete", &TForm1::btnTemplateDelClick);
    miTmpltExport_ = command("miTmpltExport", "E&xport", nullptr);
    // ini_ and templates_ are dereferenced when the action fires, not when it is connected, so
    // they may still be empty here but must be set before the user can reach the command.
    connect(miTmpltExport_, &QAction::triggered, this, [this] { miTmpltExportClick(this, *ini_, *templates_); });
    miTmpltImport_ = command("miTmpltImport", "I&mport", nullptr);
    connect(miTmpltImport_, &QAction::triggered, this, [this] { miTmpltImportClick(this, *ini_, *templates_); });
    miTmpltUserMacros_ = command("miTmpltUserMacros", "&User macros...", nullptr);
    connect(miTmpltUserMacros_, &QAction::triggered, this, [this] { ShowUserMacroDialog(this, *ini_); });
    miTmpltSelectAll_ = command("miTmpltSelectAll", "&Select all", &TForm1::miTmpltSelectAllClick);
    miTmpltRemoveSelection_ = command("miTmpltRemoveSelection", "&Remove selection", &TForm1::miTmpltRemoveSelectionClick);
    miTmpltInvert_ = command("miTmpltInvert", "&Invert selection", &TForm1::miTmpltInvertClick);

    miRunGenerate_ = command("miRunGenerate", "&Generate", &TForm1::btnConvertClick);
    miRunExport_ = command("miRunExport", "&Export", &TForm1::btnExportClick);

    miHelpContents_ = command("miHelpContents", "&Contents", &TForm1::btnHelpClick);
    miAbout_ = command("miAbout", "&About", &TForm1::btnAboutClick);
}

// The button has no parent yet and does nothing when clicked; the caller puts it in a layout,
// which gives it a parent, and connects it. An empty hint leaves it without a tool tip.
QPushButton* TForm1::MakeButton(const char* objectName, const QString& text, const QString& hint)
{
    auto* button = new TCompactButton(text);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    return button;
}

// Builds from top to bottom: output field, the two lists in a splitter, the button row under them,
// the bottom row. Signals are connected last, when every widget they touch exists.
void TForm1::BuildControls()
{
    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(8, 4, 8, 4);

    auto* lblOutput = new QLabel("Output path and file name:");
    edOutputFile_ = new QLineEdit;
    edOutputFile_->setObjectName("edOutputFile");
    edOutputFile_->setToolTip("You may change output file path and name if you want to");
    // Files dropped here join the input list like a drop anywhere else on the
    // window; the field would type their URLs into itself.
    edOutputFile_->setAcceptDrops(false);
    lblOutput->setBuddy(edOutputFile_);
    outer->addWidget(lblOutput);
    outer->addWidget(edOutputFile_);

    gbInput_ = new QGroupBox(" In&put Files ");
    gbInput_->setObjectName("gbInputFiles");
    flbFileList_ = new TDropList(TDragSource::InputList, dropRules_);
    flbFileList_->setObjectName("flbFileList");
    flbFileList_->setToolTip("Select input files. Double click to reset output file path to current input file path.");
    flbFileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    flbFileList_->setItemDelegate(new TRowDelegate(inputExtent_, flbFileList_));
    flbFileList_->setIconSize(QSize(kRowHeight - 1, kRowHeight - 1));
    // The view measures one row and reuses its size. That holds because the delegate fixes the
    // height at 16 and widens rows to the shared extent, but a new extent shows only after the
    // view lays its items out again.
    flbFileList_->setUniformItemSizes(true);
    flbFileList_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Sends the list's events through eventFilter first, which handles Delete and Ctrl+A, renames
    // the output on key release and holds back hints while ShowHints is off.
    flbFileList_->installEventFilter(this);
    (new QVBoxLayout(gbInput_))->addWidget(flbFileList_);

    gbTemplates_ = new QGroupBox("Templates ");
    gbTemplates_->setObjectName("gbTemplates");
    cbTemplates_ = new TDropList(TDragSource::TemplateList, dropRules_);
    cbTemplates_->setObjectName("cbTemplates");
    cbTemplates_->setToolTip("Select templates");
    cbTemplates_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cbTemplates_->installEventFilter(this);
    (new QVBoxLayout(gbTemplates_))->addWidget(cbTemplates_);

    gbTemplates_->setMinimumWidth(kMinTemplateSide);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName("Splitter1");
    splitter_->setHandleWidth(kSplitterWidth);
    // With collapsing allowed, a drag past a side's minimum width would hide that side completely.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(gbInput_);
    splitter_->addWidget(gbTemplates_);
    // Width gained by enlarging the window goes to the input side; the template side keeps its
    // width.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    outer->addWidget(splitter_, 1);

    // Every control's Alt key is its own (a key shared by two controls only
    // moves the focus between them); the help window lists them.
    // Button row under the lists: input-list buttons left of the divider,
    // template buttons right of it; the divider follows the splitter.
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // Any spacing would push the divider off the splitter's handle. With an input side of 400
    // pixels the left part takes 400, the divider the next 4, and the template buttons start at
    // 404, just as the template list does above.
    rowLayout->setSpacing(0);
    buttonRowLeft_ = new QWidget;
    auto* left = new QHBoxLayout(buttonRowLeft_);
    left->setContentsMargins(0, 0, 0, 0);
    const QString addHint = "Add new file to input file list. Prefer using Drag&Drop from the file manager.";
    auto* btnILAdd = MakeButton("btnILAdd", "&Add File", addHint);
    auto* btnAddDir = MakeButton("btnAddDir", "Add &Dir", addHint);
    auto* btnILRemove = MakeButton("btnILRemove", "Remo&ve", "Remove selected files.");
    auto* btnILSelectAll = MakeButton("btnILSelectAll", "Sele&ct All", "Select all files in list.");
    auto* btnILRemoveSelection = MakeButton("btnILRemoveSelection", "Re&move Sel", "Remove selection.");
    auto* btnILInvertSelection = MakeButton("btnILInvertSelection", "&Invert", "Invert selection.");
    // All six have to be in the layout before MinInputSide measures it below. Buttons needing 410
    // pixels raise the minimum to 410, while an empty row would leave it at 322.
    for (QPushButton* b : {btnILAdd, btnAddDir, btnILRemove, btnILSelectAll, btnILRemoveSelection, btnILInvertSelection})
        left->addWidget(b);
    // Takes up the slack when the input side is wider than its buttons, keeping them packed to the
    // left.
    left->addStretch(1);
    divider_ = new QFrame;
    divider_->setObjectName("pnlDivider");
    static_cast<QFrame*>(divider_)->setFrameShape(QFrame::VLine);
    divider_->setFixedWidth(kSplitterWidth);
    auto* right = new QHBoxLayout;
    auto* btnTemplateNew = MakeButton("btnTemplateNew", "&New", "");
    auto* btnTemplateCopy = MakeButton("btnTemplateCopy", "Cop&y", "");
    auto* btnTemplateEdit = MakeButton("btnTemplateEdit", "&Edit", "");
    auto* btnTemplateDel = MakeButton("btnTemplateDel", "De&l", "");
    for (QPushButton* b : {btnTemplateNew, btnTemplateCopy, btnTemplateEdit, btnTemplateDel})
        right->addWidget(b);
    // The input side is never narrower than its buttons, so the divider
    // stays under the splitter's handle.
    gbInput_->setMinimumWidth(MinInputSide());
    rowLayout->addWidget(buttonRowLeft_);
    rowLayout->addWidget(divider_);
    rowLayout->addLayout(right, 1);
    outer->addWidget(row);

    auto* bottom = new QHBoxLayout;
    auto* btnHelp = MakeButton("btnHelp", "Help", "Activate help (F1)");
    auto* btnAbout = MakeButton("btnAbout", "A&bout", "Info about program and author");
    auto* btnSetup = MakeButton("btnSetup", "&Setup", "Application configuration");
    auto* btnExport = MakeButton("btnExport", "Exp&ort", "Export data");
    // Kept as a member, unlike the other buttons, because AcceptsDrop and OverGenerate compare
    // drop targets with it. It is not made by MakeButton, so its name and hint are set here.
    btnConvert_ = new TDropButton("&Generate", dropRules_);
    btnConvert_->setObjectName("btnConvert");
    btnConvert_->setToolTip("Start list creation process");
    QFont bold = btnConvert_->font();
    bold.setBold(true);
    btnConvert_->setFont(bold);
    auto* btnExit = MakeButton("btnExit", "Exit", "Exit Tracklore (Ctrl+Q)");
    bottom->addWidget(btnHelp);
    bottom->addWidget(btnAbout);
    bottom->addStretch(1);
    // The braces need one common element type, hence the cast of the TDropButton pointer.
    for (QPushButton* b : {btnSetup, btnExport, static_cast<QPushButton*>(btnConvert_), btnExit})
        bottom->addWidget(b);
    outer->addLayout(bottom);
    setCentralWidget(central);
    setWindowIcon(ProgramIcon());

    // Pairs each button with the action it mirrors. A new button that has a menu item belongs
    // here; one left out would neither run its command nor be greyed with it.
    const std::pair<QPushButton*, QAction*> commands[] = {
        {btnILAdd, miILAdd_},
        {btnILRemove, miILRemove_},
        {btnILSelectAll, miILSelectAll_},
        {btnILRemoveSelection, miILRemoveSelection_},
        {btnILInvertSelection, miILInvert_},
        {btnTemplateNew, miTmpltNew_},
        {btnTemplateCopy, miTmpltCopy_},
        {btnTemplateEdit, miTmpltEdit_},
        {btnTemplateDel, miTmpltDelete_},
        {btnHelp, miHelpContents_},
        {btnAbout, miAbout_},
        {btnSetup, miSetup_},
        {btnExport, miRunExport_},
        {btnConvert_, miRunGenerate_},
        {btnExit, miExit_},
    };
    for (const auto& [button, action] : commands)
        BindButton(button, action);
    // Adding a folder has no action and no menu item, so the button calls the method directly and
    // no action's state disables it.
    connect(btnAddDir, &QPushButton::clicked, this, &TForm1::btnAddDirClick);
    connect(flbFileList_, &QListWidget::itemSelectionChanged, this, &TForm1::InputWidgetSelectionChanged);
    // Keeps the model's focused row in step with the widget's. Qt passes -1 when no row is
    // current, so the model receives that too.
    connect(flbFileList_, &QListWidget::currentRowChanged, this, [this](int focused) { inputs_.SetFocusedRow(focused); });
    connect(flbFileList_, &QListWidget::itemDoubleClicked, this, [this] { flbFileListDblClick(); });
    connect(cbTemplates_, &QListWidget::itemSelectionChanged, this, &TForm1::TemplateWidgetSelectionChanged);
    // templates_ is dereferenced as soon as the current row changes, so the model must exist
    // before the list widget gets its first rows.
    connect(cbTemplates_, &QListWidget::currentRowChanged, this, [this](int focused) { templates_->SetFocusedRow(focused); });
    // Calls the handler directly, as dropEvent does, so the enabled state of miRunGenerate_ is not
    // consulted on this path.
    connect(cbTemplates_, &QListWidget::itemDoubleClicked, this, [this] { btnConvertClick(); });
    // Remembers the dragged width for resizeEvent, which restores it after the window changes
    // size. A side dragged to 250 stays 250 unless the input side would fall below its minimum;
    // then it returns to 186.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        templateSide_ = gbTemplates_->width();
        AlignDivider();
    });
}

// Places the existing actions in menus and gives three of them keys; it creates no commands of its
// own, so it needs only BuildActions to have run.
void TForm1::BuildMenus()
{
    // Alt+X and Ctrl+Q quit and F1 opens the help: the Exit and Help buttons
    // carry no mnemonic, so no key is shared with a button or a menu title.
    miExit_->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    miHelpContents_->setShortcut(QKeySequence(Qt::Key_F1));
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("miFile");
    file->addAction(miSetup_);
    file->addSeparator();
    file->addAction(miExit_);

    QMenu* input = menuBar()->addMenu("Inp&ut files");
    input->setObjectName("miInputFiles");
    input->addActions({miILAdd_, miILRemove_});
    input->addSeparator();
    input->addActions({miILSelectAll_, miILRemoveSelection_, miILInvert_});

    QMenu* templates = menuBar()->addMenu("&Templates");
    templates->setObjectName("miTemplates");
    templates->addActions({miTmpltNew_, miTmpltCopy_, miTmpltEdit_, miTmpltDelete_});
    templates->addSeparator();
    templates->addActions({miTmpltExport_, miTmpltImport_, miTmpltUserMacros_});
    templates->addSeparator();
    templates->addActions({miTmpltSelectAll_, miTmpltRemoveSelection_, miTmpltInvert_});

    miRun_ = menuBar()->addMenu("&Run");
    miRun_->setObjectName("miRun");
    miRun_->addActions({miRunGenerate_, miRunExport_});

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("miHelp");
    help->addAction(miHelpContents_);
    help->addSeparator();
    help->addAction(miAbout_);
}

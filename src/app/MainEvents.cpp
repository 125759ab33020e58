// The main window's events: drops from a file manager and between the lists,
// the keys of both lists and hints, the splitter and resizing.
#include "app/Main.h"

#include <QDragEnterEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QSplitter>

#include <algorithm>

// ---- drag and drop ----------------------------------------------------------

bool TForm1::AcceptsDrop(QWidget* target, TDragSource source) const
{
    const bool generateEnabled = miRunGenerate_->isEnabled();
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
    std::vector<std::string> files = LocalFileNamesOf(mime);
    if (!files.empty()) {
        event->acceptProposedAction();
        DropFileNames(std::move(files));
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
    // Every key released in either list names the output after the focused
    // entries, so moving through the templates with the keyboard follows.
    if ((watched == flbFileList_ || watched == cbTemplates_) && event->type() == QEvent::KeyRelease &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        OutputNaming(false);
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

int TForm1::MinInputSide() const
{
    const int buttons = buttonRowLeft_ ? buttonRowLeft_->layout()->minimumSize().width() : 0;
    return std::max(kMinInputSide, buttons);
}

void TForm1::SetTemplateSideWidth(int width)
{
    templateSide_ = width;
    const int total = splitter_->width() - splitter_->handleWidth();
    splitter_->setSizes({std::max(0, total - width), width});
    AlignDivider();
}

void TForm1::MoveSplitter(int x)
{
    const int templateWidth = gbTemplates_->width();
    const int inputWidth = gbInput_->width();
    const int w = templateWidth - x;
    if (w >= kMinTemplateSide && inputWidth + x >= MinInputSide())
        SetTemplateSideWidth(w);
    else if (inputWidth + x >= MinInputSide())
        SetTemplateSideWidth(kMinTemplateSide);
    else
        SetTemplateSideWidth(splitter_->width() - kSplitterWidth - MinInputSide());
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
    // The splitter has already kept the input side at its minimum by taking
    // width from the template side; judge by the template side as it was.
    if (isVisible()) {
        const int inputSide = splitter_->width() - splitter_->handleWidth() - templateSide_;
        SetTemplateSideWidth(inputSide < MinInputSide() ? kMinTemplateSide : templateSide_);
    }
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

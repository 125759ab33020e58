#include "app/dialogs/ProgressWindows.h"

#include "app/dialogs/Dspcvt.h"
#include "app/dialogs/Frmread.h"
#include "app/dialogs/Sortprog.h"

#include <QWindow>

namespace {

// The windows are not Qt children of the main window: the work disables the
// main window, and a disabled parent disables its child windows with their
// Cancel buttons. Stacking above the main window comes from the transient
// parent instead.
template <class Window>
std::unique_ptr<Window> MakeWindow(QWidget* mainWindow)
{
    auto window = std::make_unique<Window>(nullptr);
    if (mainWindow) {
        window->winId();  // creates the window handle
        QWidget* top = mainWindow->window();
        top->winId();
        if (window->windowHandle() && top->windowHandle())
            window->windowHandle()->setTransientParent(top->windowHandle());
    }
    return window;
}

} // namespace

std::unique_ptr<TReadProgress> TQtProgressFactory::CreateReadProgress()
{
    return MakeWindow<TfrmMp3Read>(parent_);
}

std::unique_ptr<TConvertProgress> TQtProgressFactory::CreateConvertProgress()
{
    auto window = MakeWindow<TfrmDisplayCvt>(parent_);
    window->show();
    return window;
}

std::unique_ptr<TSortProgress> TQtProgressFactory::CreateSortProgress()
{
    return MakeWindow<TfrmSortProgress>(parent_);
}

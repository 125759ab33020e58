#include "app/dialogs/ProgressWindows.h"

#include "app/dialogs/Dspcvt.h"
#include "app/dialogs/Frmread.h"
#include "app/dialogs/Sortprog.h"

std::unique_ptr<TReadProgress> TQtProgressFactory::CreateReadProgress()
{
    return std::make_unique<TfrmMp3Read>(parent_);
}

std::unique_ptr<TConvertProgress> TQtProgressFactory::CreateConvertProgress()
{
    auto window = std::make_unique<TfrmDisplayCvt>(parent_);
    window->show();
    return window;
}

std::unique_ptr<TSortProgress> TQtProgressFactory::CreateSortProgress()
{
    return std::make_unique<TfrmSortProgress>(parent_);
}

// The main window's Setup and Export commands.
#include "app/Main.h"

#include "app/core/InputList.h"
#include "app/dialogs/Export.h"
#include "app/dialogs/Setup.h"

void TForm1::btnSetupClick()
{
    TfrmSetup dialog(settings_, this);
    dialog.exec();
}

void TForm1::btnExportClick()
{
    TMainWindowState& window = WindowState();
    // Runs when the dialog calls it, so IgnoreErrors is read at that moment. Capturing window by
    // reference works because exec() returns only after the dialog closes.
    TInputLoader load = [this, &window](TMPEGAudioList& list, TReadProgress& reading) {
        return LoadInputList(window, list, settings_.IgnoreErrors, reading);
    };
    TfrmExport dialog(settings_, std::move(load), nullptr, this);
    dialog.exec();
}

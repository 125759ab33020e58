// The window system's side of the core's seams: message boxes through
// QMessageBox, ProcessMessages through the event loop, the beep.
#pragma once

#include "sonotool/Messages.h"

class QWidget;

class TQtMessageSink : public TMessageSink {
public:
    TMsgAnswer Show(TMsgKind kind, TMsgButtons buttons, const std::string& text) override;
    // Parent of the message boxes; nullptr centres them on the screen.
    void SetParent(QWidget* parent) { parent_ = parent; }

private:
    QWidget* parent_ = nullptr;
};

// Installs the message sink, the ProcessMessages hook and the beep for the
// window. A batch run installs none of them: its messages go to standard
// error, and it has no window to keep alive.
void InstallQtPlatform();
// Hands pending events to the windows when a short gap has passed since the
// last time; cheap enough to call for every file or record of a long job.
void KeepWindowsAlive();
TQtMessageSink& QtMessageSink();

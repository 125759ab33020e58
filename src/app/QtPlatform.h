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

// Installs the message sink, the ProcessMessages hook and the beep. A batch
// run installs only the hooks: its messages go to standard error.
void InstallQtPlatform(bool interactive);
TQtMessageSink& QtMessageSink();

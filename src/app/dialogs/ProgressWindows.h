// The progress windows of the GUI, created for one task each.
#pragma once

#include "templates/Progress.h"

class QWidget;

class TQtProgressFactory : public TProgressFactory {
public:
    // parent: the main window, above which the windows stay (they are not its
    // Qt children, so disabling it leaves their Cancel buttons working).
    explicit TQtProgressFactory(QWidget* parent) : parent_(parent) {}

    std::unique_ptr<TReadProgress> CreateReadProgress() override;
    // Shown at once: the generation window is visible from its creation.
    std::unique_ptr<TConvertProgress> CreateConvertProgress() override;
    std::unique_ptr<TSortProgress> CreateSortProgress() override;

private:
    QWidget* parent_;
};

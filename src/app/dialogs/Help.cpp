/*
 * Shows the manual, generated as HTML, in a single window that ShowHelp reuses for every topic.
 * The window does not block its caller.
 */
#include "app/dialogs/Help.h"

#include "app/LocalText.h"
#include "app/core/HelpText.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmHelp");
    setWindowTitle("Tracklore Help");
    resize(720, 560);
    browser_ = new QTextBrowser;
    browser_->setObjectName("tbHelp");
    // The manual holds no external links; nothing is fetched or opened.
    browser_->setOpenExternalLinks(false);
    browser_->setOpenLinks(true);
    // The text is built once per window, so macro definitions changed while it is open appear only
    // after it has been closed and opened again.
    const std::string html = BuildHelpHtml(MacroDefinitions);
    browser_->setHtml(FromLocal(html));
    auto* close = new QPushButton("&Close");
    close->setObjectName("btnClose");
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void TfrmHelp::ShowTopic(const QString& anchor) { browser_->scrollToAnchor(anchor); }

void ShowHelp(QWidget* parent, const char* topic)
{
    // QPointer turns null when the window is deleted, by closing or along with its parent, so the
    // next call creates a new one instead of using a dead pointer.
    static QPointer<TfrmHelp> window;
    if (!window) {
        window = new TfrmHelp(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->ShowTopic(topic);
}

// The template editor's preview pane: the document the template being
// edited writes, over the records of the input list, updated as the user
// types. The style editor shows it too when the template editor opened it.
#pragma once

#include "app/core/TemplatePreview.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

// The preview's records, read once when the template editor opens, on a
// thread of their own, and shared by every pane of that editor. Sample
// records stand in while the reading runs and when nothing could be read.
class TPreviewSource : public QObject {
    Q_OBJECT
public:
    TPreviewSource(TPreviewInputs inputs, TReadOptions options, std::string programFolder);
    // Stops the reading and waits for it.
    ~TPreviewSource() override;

    // Starts reading the inputs; with no input entry the samples are ready at once.
    void Start();
    void Cancel();
    bool Reading() const { return thread_.joinable(); }
    // "Reading input 2 of 5: 840 records...", while reading.
    QString ProgressText() const;
    TPreviewRecords& Records();
    const std::string& OutputFileName() const { return inputs_.OutputFileName; }
    const std::string& ProgramFolder() const { return programFolder_; }

signals:
    void Progress();  // ProgressText changed
    void Ready();     // the records read are in place

private:
    void Poll();

    TPreviewInputs inputs_;
    TReadOptions options_;
    std::string programFolder_;
    TPreviewReading reading_;
    std::atomic<bool> done_{false};
    TPreviewRecords read_;
    TPreviewRecords samples_;
    bool useRead_ = false;
    std::thread thread_;
    QTimer poll_;
};

// The pane: a progress line while the records are read (with a button that
// stops it), where the records come from, the items not closed, and the
// document as text or, for HTML, as a page.
class TTemplatePreview : public QWidget {
    Q_OBJECT
public:
    // The time the pane waits after a change before it renders again, so
    // that typing is not held up.
    static constexpr int DebounceMilliseconds = 150;

    // currentTemplate gives the template as the controls hold it now.
    TTemplatePreview(std::shared_ptr<TPreviewSource> source, std::function<TemplateRecord()> currentTemplate,
                     QWidget* parent);

    // Renders again once no change has come for DebounceMilliseconds.
    void Schedule();
    void RenderNow();

    const std::shared_ptr<TPreviewSource>& Source() const { return source_; }
    const TPreviewDocument& Document() const { return document_; }
    // The items not closed, as the pane lists them; empty when there is none.
    QString UnclosedText() const;
    bool ShowsRendered() const;
    int RenderCount() const { return renders_; }

private:
    void Show();
    void ShowProgress();

    std::shared_ptr<TPreviewSource> source_;
    std::function<TemplateRecord()> currentTemplate_;
    TPreviewDocument document_;
    QTimer timer_;
    int renders_ = 0;
    bool toggledByUser_ = false;

    QLabel* lblProgress;
    QPushButton* btnStopReading;
    QLabel* lblNotice;
    QLabel* lblUnclosed;
    QCheckBox* cbRenderHtml;
    QTextBrowser* tbPreview;
};

// While the template editor has a style editor open: the preview that style
// editor shows, with the style being edited in place of the template's field.
class TStylePreviewScope {
public:
    TStylePreviewScope(const TTemplatePreview& pane, std::function<TemplateRecord()> currentTemplate,
                       std::string TemplateRecord::*field);
    ~TStylePreviewScope();
    TStylePreviewScope(const TStylePreviewScope&) = delete;
    TStylePreviewScope& operator=(const TStylePreviewScope&) = delete;

    // The scope of the innermost template editor that opened a style editor; null when none.
    static TStylePreviewScope* Current();
    // A pane over parent whose template has style() for the field.
    TTemplatePreview* CreatePreview(QWidget* parent, std::function<std::string()> style) const;

private:
    std::shared_ptr<TPreviewSource> source_;
    std::function<TemplateRecord()> currentTemplate_;
    std::string TemplateRecord::*field_;
    TStylePreviewScope* previous_;
};

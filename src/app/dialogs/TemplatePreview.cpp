/*
 * Renders the document of a template being edited and keeps the picture current. TPreviewSource
 * reads the input records on a worker thread and polls a flag from a timer, handing out sample
 * records until the real ones are in. TTemplatePreview asks its callback for the template, renders
 * it over those records and shows the result, after a short wait when changes arrive through
 * Schedule. TStylePreviewScope lets a style editor opened further down build a second pane on the
 * same source, with one field of the template replaced.
 */
#include "app/dialogs/TemplatePreview.h"

#include "app/dialogs/DialogText.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <string_view>
#include <tuple>

namespace {

// Shows a page without fetching anything it names: no image or style
// sheet is read, and a link goes nowhere.
class TOfflineBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

constexpr int PollMilliseconds = 100;
// A long page takes the text browser far longer to lay out than its source
// (a table of 1,000 rows half a second, of 100 rows some 40 ms), so the page shows the
// document's beginning only.
constexpr int PageLines = 100;

// The first lines of text, and whether that is all of it.
std::pair<std::string_view, bool> FirstLines(std::string_view text, int lines)
{
    // end is the start of the next line. For "a\nb\nc" and two lines it goes to 2 and then 4,
    // giving "a\nb\n" and false. Text that runs out of line breaks earlier, or ends exactly at the
    // cut, is returned as whole.
    std::size_t end = 0;
    for (int line = 0; line < lines; ++line) {
        end = text.find('\n', end);
        if (end == std::string_view::npos)
            return {text, true};
        ++end;
    }
    return {text.substr(0, end), end == text.size()};
}

// Returned by reference so that the scope's constructor and destructor can assign the one shared
// pointer.
TStylePreviewScope*& InnermostScope()
{
    static TStylePreviewScope* scope = nullptr;
    return scope;
}

} // namespace

TPreviewSource::TPreviewSource(TPreviewInputs inputs, TReadOptions options, std::string programFolder)
    : inputs_(std::move(inputs)), options_(std::move(options)), programFolder_(std::move(programFolder))
{
    // The samples are ready from construction on, so Records has something to give before Start is
    // called.
    samples_.UseSamples();
    poll_.setInterval(PollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &TPreviewSource::Poll);
}

TPreviewSource::~TPreviewSource()
{
    // The cancel request comes first so the wait can be short. The join must end before the
    // members go, because the thread writes to them, and a std::thread destroyed while joinable
    // ends the program.
    reading_.Cancel = true;
    if (thread_.joinable())
        thread_.join();
}

void TPreviewSource::Start()
{
    // Does nothing without files, during a reading, or once records that were read are in use.
    const std::vector<std::string> files = PreviewEntries(inputs_.Entries);
    if (files.empty() || Reading() || useRead_)
        return;
    done_ = false;
    // files is copied into the thread because the local vector ends with this call. From here
    // until Poll joins, read_ belongs to the thread; useRead_ is still false, so Records gives out
    // the samples.
    thread_ = std::thread([this, files] {
        read_.Read(files, options_, reading_);
        // Set last: Poll takes it to mean that the thread is finished with read_.
        done_ = true;
    });
    poll_.start();
}

// A request only. Reading() stays true until Poll has seen the thread finish and joined it.
void TPreviewSource::Cancel() { reading_.Cancel = true; }

QString TPreviewSource::ProgressText() const
{
    // At least 1 is shown, even while the entry counter still stands at 0.
    if (!thread_.joinable())
        return {};
    return QString("Reading input %1 of %2 for the preview: %3 records...")
        .arg(std::max(reading_.Entry.load(), 1))
        .arg(reading_.Entries.load())
        .arg(reading_.Records.load());
}

// Called by the timer on the thread that owns this object, so both signals reach the panes there
// and not on the reading thread.
void TPreviewSource::Poll()
{
    if (!done_) {
        emit Progress();
        return;
    }
    poll_.stop();
    // Must come before read_ is used. It also makes Reading() false, so the render that Ready
    // causes no longer says that the list is being read.
    thread_.join();
    // A cancelled reading counts as well, as long as it left records.
    if (read_.Count() > 0) {
        useRead_ = true;
    } else {
        // The last character of the notice gives way to the added words: "Nothing read." becomes
        // "Nothing read: the preview shows sample records."
        samples_.Notice = read_.Notice.substr(0, read_.Notice.size() - 1) + ": the preview shows sample records.";
    }
    emit Progress();
    emit Ready();
}

// The answer changes when a reading ends, so RenderNow asks again for each render.
TPreviewRecords& TPreviewSource::Records() { return useRead_ ? read_ : samples_; }

TTemplatePreview::TTemplatePreview(std::shared_ptr<TPreviewSource> source,
                                   std::function<TemplateRecord()> currentTemplate, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), currentTemplate_(std::move(currentTemplate))
{
    setObjectName("TemplatePreview");
    auto* caption = new QLabel("Pre&view of the document:", this);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName("lblPreviewProgress");
    btnStopReading = new QPushButton("Stop rea&ding", this);
    btnStopReading->setObjectName("btnStopReading");
    btnStopReading->setToolTip("Stop reading the input list; the preview shows the records read so far.");
    btnStopReading->setAutoDefault(false);
    cbRenderHtml = new QCheckBox("Show as &web page (HTML)", this);
    cbRenderHtml->setObjectName("cbRenderHtml");
    cbRenderHtml->setToolTip("Show an HTML document as a page instead of its source.");
    lblNotice = new QLabel(this);
    lblNotice->setObjectName("lblPreviewNotice");
    lblNotice->setWordWrap(true);
    lblUnclosed = new QLabel(this);
    lblUnclosed->setObjectName("lblUnclosedItems");
    lblUnclosed->setStyleSheet("color: #b00000;");
    lblUnclosed->setWordWrap(true);
    lblUnclosed->setTextFormat(Qt::PlainText);
    tbPreview = new TOfflineBrowser(this);
    tbPreview->setObjectName("tbPreview");
    tbPreview->setOpenLinks(false);
    tbPreview->setLineWrapMode(QTextEdit::NoWrap);
    tbPreview->setToolTip("The document the template writes. Nothing is written until Generate.");
    caption->setBuddy(tbPreview);

    auto* head = new QHBoxLayout;
    head->addWidget(caption);
    head->addWidget(lblProgress, 1);
    head->addWidget(btnStopReading);
    head->addWidget(cbRenderHtml);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(lblNotice);
    layout->addWidget(lblUnclosed);
    layout->addWidget(tbPreview, 1);

    timer_.setSingleShot(true);
    timer_.setInterval(DebounceMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &TTemplatePreview::RenderNow);
    connect(btnStopReading, &QPushButton::clicked, this, [this] { source_->Cancel(); });
    // clicked, not toggled: the setChecked in Show must not count as the user's choice.
    connect(cbRenderHtml, &QCheckBox::clicked, this, [this] {
        toggledByUser_ = true;
        Show();
    });
    connect(source_.get(), &TPreviewSource::Progress, this, &TTemplatePreview::ShowProgress);
    connect(source_.get(), &TPreviewSource::Ready, this, &TTemplatePreview::RenderNow);
    // A pane may be made while the reading runs or after it has ended, so it takes the present
    // state now instead of waiting for a signal. The first render waits for the timer, as the
    // caller may not have filled its controls yet.
    ShowProgress();
    Schedule();
}

// Starting a running timer begins its wait anew: changes at 0, 100 and 200 ms give one render at
// 350 ms.
void TTemplatePreview::Schedule() { timer_.start(); }

void TTemplatePreview::RenderNow()
{
    // Drops a pending wait, so a render caused by Ready is not repeated by the timer.
    timer_.stop();
    TPreviewRecords& records = source_->Records();
    document_ = RenderPreview(currentTemplate_(), records, source_->OutputFileName(), source_->ProgramFolder());
    // The samples' own notice would not tell that real records may still follow.
    if (source_->Reading())
        document_.Notice = "Sample records until the input list is read.";
    ++renders_;
    Show();
}

QString TTemplatePreview::UnclosedText() const
{
    QStringList lines;
    for (const TUnclosedItem& item : document_.Unclosed)
        lines << "Item not closed (\"%\" missing) in " + BytesToQString(UnclosedItemText(item));
    return lines.join('\n');
}

bool TTemplatePreview::ShowsRendered() const { return cbRenderHtml->isChecked(); }

void TTemplatePreview::ShowProgress()
{
    const bool reading = source_->Reading();
    lblProgress->setText(source_->ProgressText());
    btnStopReading->setVisible(reading);
}

void TTemplatePreview::Show()
{
    // The view follows the kind of document until the user clicks the box; after that the user's
    // choice stands.
    if (!toggledByUser_)
        cbRenderHtml->setChecked(document_.Html);
    std::string notice = document_.Notice;
    // A view into document_, so cutting the page to its first lines copies nothing.
    std::string_view shown = document_.Text;
    if (cbRenderHtml->isChecked()) {
        bool whole = true;
        std::tie(shown, whole) = FirstLines(shown, PageLines);
        if (!whole)
            notice += " The page shows the first " + std::to_string(PageLines) +
                      " lines of the document; its source shows all of it.";
    }
    lblNotice->setText(BytesToQString(notice));
    const QString unclosed = UnclosedText();
    lblUnclosed->setText(unclosed);
    lblUnclosed->setVisible(!unclosed.isEmpty());

    // The place in the document stays where the user scrolled to.
    const int vertical = tbPreview->verticalScrollBar()->value();
    const int horizontal = tbPreview->horizontalScrollBar()->value();
    const QString text = BytesToQString(std::string(shown));
    // Source in a fixed font, so the columns of a text table line up.
    if (cbRenderHtml->isChecked()) {
        tbPreview->document()->setDefaultFont(font());
        tbPreview->setHtml(text);
    } else {
        tbPreview->document()->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        tbPreview->setPlainText(text);
    }

    // Where an unclosed item ended a style's line, in the source.
    QList<QTextEdit::ExtraSelection> marks;
    // Only the source is marked. Each search starts from the previous match, and the limit of 1000
    // marks bounds the work on a long document.
    if (!cbRenderHtml->isChecked() && !document_.Unclosed.empty()) {
        const QString error = BytesToQString(std::string(NoEndOfItemText));
        QTextCharFormat format;
        format.setBackground(QColor(255, 200, 200));
        format.setForeground(QColor(160, 0, 0));
        for (QTextCursor found = tbPreview->document()->find(error); !found.isNull() && marks.size() < 1000;
             found = tbPreview->document()->find(error, found))
            marks.append({found, format});
    }
    // Set even when empty, which removes the marks of the previous render.
    tbPreview->setExtraSelections(marks);
    // Replacing the text has reset the bars. A place beyond the end of a shorter document is held
    // to the bar's range.
    tbPreview->verticalScrollBar()->setValue(vertical);
    tbPreview->horizontalScrollBar()->setValue(horizontal);
}

TStylePreviewScope::TStylePreviewScope(const TTemplatePreview& pane, std::function<TemplateRecord()> currentTemplate,
                                       std::string TemplateRecord::*field)
    : source_(pane.Source()), currentTemplate_(std::move(currentTemplate)), field_(field), previous_(InnermostScope())
{
    // previous_ has taken the enclosing scope by now, so nested scopes form a chain.
    InnermostScope() = this;
}

// Right only if scopes end in the reverse order of their making, as local variables do.
TStylePreviewScope::~TStylePreviewScope() { InnermostScope() = previous_; }

TStylePreviewScope* TStylePreviewScope::Current() { return InnermostScope(); }

TTemplatePreview* TStylePreviewScope::CreatePreview(QWidget* parent, std::function<std::string()> style) const
{
    // The callback holds its own copies of the base and the field pointer, so the pane does not
    // depend on the scope object. The template is built afresh at each render and the edited style
    // is put into the one field.
    auto current = [base = currentTemplate_, field = field_, style = std::move(style)] {
        TemplateRecord tmplt = base();
        tmplt.*field = style();
        return tmplt;
    };
    return new TTemplatePreview(source_, std::move(current), parent);
}

/*
 * Carries drags between the two lists and drops of files from outside. A list starts a drag whose
 * mime data names just the list it came from; while the drag hovers, Judge accepts or ignores it,
 * and on release Drop tests it again and calls into the TDropRules. Files are looked at before
 * list rows. The widgets hold the rules by reference, so the rules must outlive them.
 */
#include "app/ListWidgets.h"

#include "app/LocalText.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

namespace {
const char* const kListRowMime = "application/x-tracklore-list-row";

// Enter and move events get the same answer. At least one local file is needed, so a drag that
// holds only web links falls through to ignore.
template <typename Event>
void Judge(QWidget* target, const TDropRules& rules, Event* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() && !LocalFilesOf(mime).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    TDragSource source = DragSourceOf(mime);
    if (source != TDragSource::None && rules.accepts && rules.accepts(target, source)) {
        // startDrag offers the copy action alone, so that one is set whatever the event proposed.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void Drop(QWidget* target, const TDropRules& rules, QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // Taken as bytes, so a name that is not UTF-8 reaches dropFiles intact.
    std::vector<std::string> files = LocalFileNamesOf(mime);
    if (!files.empty()) {
        event->acceptProposedAction();
        if (rules.dropFiles)
            rules.dropFiles(files);
        return;
    }
    TDragSource source = DragSourceOf(mime);
    if (source != TDragSource::None && rules.accepts && rules.accepts(target, source)) {
        // Nothing moves between the lists: an accepted drop means Generate.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        if (rules.runGenerate)
            rules.runGenerate();
        return;
    }
    event->ignore();
}
} // namespace

TDragSource DragSourceOf(const QMimeData* mime)
{
    // Null data, a foreign format and an unknown value all count as None, which Judge and Drop
    // refuse.
    if (!mime || !mime->hasFormat(kListRowMime))
        return TDragSource::None;
    QByteArray data = mime->data(kListRowMime);
    if (data == "input")
        return TDragSource::InputList;
    if (data == "templates")
        return TDragSource::TemplateList;
    return TDragSource::None;
}

QMimeData* MakeListDragData(TDragSource source)
{
    // The caller owns the object until QDrag::setMimeData takes it over.
    auto* mime = new QMimeData;
    mime->setData(kListRowMime, source == TDragSource::InputList ? "input" : "templates");
    return mime;
}

std::vector<std::string> LocalFileNamesOf(const QMimeData* mime)
{
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls())
        return files;
    // A URL that is not local is skipped by itself; the others keep their order.
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        // QUrl keeps bytes that are not UTF-8 percent-encoded; decoding the
        // encoded path gives the name's own bytes.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        files.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return files;
}

QStringList LocalFilesOf(const QMimeData* mime)
{
    QStringList files;
    for (const std::string& name : LocalFileNamesOf(mime))
        files << FromLocal(name);
    return files;
}

TDropList::TDropList(TDragSource kind, const TDropRules& rules, QWidget* parent)
    : QListWidget(parent), kind_(kind), rules_(rules)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

// Replaces Qt's own row drag: no item data travels, and the result of exec is not used, so no row
// leaves the list.
void TDropList::startDrag(Qt::DropActions)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeListDragData(kind_));
    drag->exec(Qt::CopyAction);
}

void TDropList::dragEnterEvent(QDragEnterEvent* event) { Judge(this, rules_, event); }
void TDropList::dragMoveEvent(QDragMoveEvent* event) { Judge(this, rules_, event); }
void TDropList::dropEvent(QDropEvent* event) { Drop(this, rules_, event); }

TDropButton::TDropButton(const QString& text, const TDropRules& rules, QWidget* parent)
    : QPushButton(text, parent), rules_(rules)
{
    setAcceptDrops(true);
}

void TDropButton::dragEnterEvent(QDragEnterEvent* event) { Judge(this, rules_, event); }
void TDropButton::dragMoveEvent(QDragMoveEvent* event) { Judge(this, rules_, event); }
void TDropButton::dropEvent(QDropEvent* event) { Drop(this, rules_, event); }

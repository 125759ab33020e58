// The main window's two lists and the Generate button, with the drag rules
// between them and the drop of files from a file manager.
#pragma once

#include <string>
#include <vector>

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <functional>

// Where a drag between the lists came from.
enum class TDragSource { None, InputList, TemplateList };

// The drop policy the main window gives its lists and its Generate button.
struct TDropRules {
    std::function<bool(QWidget* target, TDragSource source)> accepts;
    std::function<void()> runGenerate;
    std::function<void(const std::vector<std::string>& localFiles)> dropFiles;
};

TDragSource DragSourceOf(const class QMimeData* mime);

class TDropList : public QListWidget {
    Q_OBJECT
public:
    TDropList(TDragSource kind, const TDropRules& rules, QWidget* parent = nullptr);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TDragSource kind_;
    const TDropRules& rules_;
};

class TDropButton : public QPushButton {
    Q_OBJECT
public:
    TDropButton(const QString& text, const TDropRules& rules, QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const TDropRules& rules_;
};

// Local files named by a drop from a file manager (text/uri-list), in order.
QStringList LocalFilesOf(const QMimeData* mime);
// The same names as the file system's bytes, taken from the URLs' percent
// encoding: a name that is not valid UTF-8 arrives unchanged.
std::vector<std::string> LocalFileNamesOf(const QMimeData* mime);
// The mime data a drag out of one of the lists carries.
class QMimeData* MakeListDragData(TDragSource source);

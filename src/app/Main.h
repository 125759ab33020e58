// The main window: the input list, the template list, the output file field
// and every command of the window.
#pragma once

#include "app/ListWidgets.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplitter;
class QWidget;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 636;
    static constexpr int kMinHeight = 370;
    static constexpr int kMinTemplateSide = 186;
    static constexpr int kMinInputSide = 322;
    static constexpr int kSplitterWidth = 4;
    static constexpr int kRowHeight = 16;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Input list.
    void AddInputEntry(const QString& name);
    void AddInputFile(const QString& name);
    void UpdateInputListExtent();
    int InputListExtent() const { return inputExtent_; }
    QStringList InputEntries() const;
    void flbFileListChange();
    void flbFileListDblClick();
    // Delete and Ctrl+A on either list; returns whether the key was used.
    bool ListKeyDown(QListWidget* list, int key, Qt::KeyboardModifiers modifiers);
    void DropFiles(const QStringList& names);

    // Template list.
    void cbTemplatesChange();

    // Commands.
    void btnILAddClick();
    void btnAddDirClick();
    void btnILRemoveClick();
    void btnILSelectAllClick();
    void btnILRemoveSelectionClick();
    void btnILInvertSelectionClick();
    void miTmpltSelectAllClick();
    void miTmpltRemoveSelectionClick();
    void miTmpltInvertClick();
    void btnTemplateDelClick();
    void btnConvertClick();
    void btnHelpClick();
    void btnAboutClick();

    // Geometry: the width of the template side, the splitter drag rules and
    // the limits applied after a resize.
    int TemplateSideWidth() const;
    void SetTemplateSideWidth(int width);
    void MoveSplitter(int x);
    void AlignDivider();

    QListWidget* InputList() const { return flbFileList_; }
    QListWidget* TemplateList() const { return cbTemplates_; }
    QLineEdit* OutputFileField() const { return edOutputFile_; }

    // Generate is wired by the generation run; until then it does nothing.
    void SetGenerateHandler(std::function<void()> handler) { generate_ = std::move(handler); }
    void SetFolderHandler(std::function<void(const QString&)> handler) { openFolder_ = std::move(handler); }
    int GenerateCount() const { return generateCount_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    QPushButton* MakeButton(const char* objectName, const QString& text, const QString& hint);
    bool AcceptsDrop(QWidget* target, TDragSource source) const;
    bool OverGenerate(const QPointF& pos) const;
    void OutputNaming(bool reset);
    void ApplyInputEnabling();
    void SetGenerateEnabled(bool generate, bool exportEnabled);
    int SelectedCount(const QListWidget* list) const;

    TDropRules dropRules_;
    QLineEdit* edOutputFile_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QGroupBox* gbInput_ = nullptr;
    QGroupBox* gbTemplates_ = nullptr;
    TDropList* flbFileList_ = nullptr;
    TDropList* cbTemplates_ = nullptr;
    QWidget* buttonRowLeft_ = nullptr;
    QWidget* divider_ = nullptr;

    QPushButton* btnILRemove_ = nullptr;
    QPushButton* btnILSelectAll_ = nullptr;
    QPushButton* btnILRemoveSelection_ = nullptr;
    QPushButton* btnILInvertSelection_ = nullptr;
    QPushButton* btnTemplateCopy_ = nullptr;
    QPushButton* btnTemplateEdit_ = nullptr;
    QPushButton* btnTemplateDel_ = nullptr;
    QPushButton* btnExport_ = nullptr;
    TDropButton* btnConvert_ = nullptr;

    QMenu* miRun_ = nullptr;
    QAction* miILRemove_ = nullptr;
    QAction* miILSelectAll_ = nullptr;
    QAction* miILRemoveSelection_ = nullptr;
    QAction* miILInvert_ = nullptr;
    QAction* miTmpltCopy_ = nullptr;
    QAction* miTmpltEdit_ = nullptr;
    QAction* miTmpltDelete_ = nullptr;
    QAction* miTmpltExport_ = nullptr;
    QAction* miTmpltSelectAll_ = nullptr;
    QAction* miTmpltRemoveSelection_ = nullptr;
    QAction* miTmpltInvert_ = nullptr;
    QAction* miRunGenerate_ = nullptr;
    QAction* miRunExport_ = nullptr;

    int inputExtent_ = 0;
    int generateCount_ = 0;
    std::function<void()> generate_;
    std::function<void(const QString&)> openFolder_;
};

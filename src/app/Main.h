// The main window: the input list, the template list, the output file field
// and every command of the window.
#pragma once

#include "app/ListWidgets.h"
#include "app/core/AppSettings.h"
#include "app/dialogs/ProgressWindows.h"
#include "templates/GenerateHost.h"
#include "templates/TemplateListModel.h"
#include "text/IniFile.h"

#include <QMainWindow>
#include <QSet>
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

    // The start-up steps: reads the settings file (its name and the program's
    // folder come from the command line), restores the window, the templates,
    // the input list and the user items. FormClose writes them back.
    void FormCreate(const std::string& settingsFileName, const std::string& programFolder);
    void FormClose();
    const TAppSettings& Settings() const { return settings_; }
    TTemplateListModel& Templates() { return *templates_; }
    TBINIFile& SettingsFile() { return *ini_; }

    // Input list.
    void AddInputEntry(const QString& name);
    // Adds name unless the list holds it already (a warning then). present,
    // when given, holds the list's names and is kept up to date: adding many
    // files then costs no scan of the list for each.
    void AddInputFile(const QString& name, QSet<QString>* present = nullptr);
    QSet<QString> InputNameSet() const;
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
    void btnTemplateNewClick();
    void btnTemplateCopyClick();
    void btnTemplateEditClick();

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

    // Replaces the generation run (tests count the runs a drop starts).
    void SetGenerateHandler(std::function<void()> handler) { generate_ = std::move(handler); }
    // Replaces the insert-files-from-folder dialog (tests record the folders).
    void SetFolderHandler(std::function<void(const QString&)> handler) { openFolder_ = std::move(handler); }
    // Replaces the add-file dialog: gets the starting folder and the filter
    // number (from 1), returns the chosen file (empty: cancelled) and may
    // change the filter number.
    void SetFileDialog(std::function<QString(const QString&, int&)> dialog) { fileDialog_ = std::move(dialog); }
    // The filters of the add-file dialog, in order.
    static QStringList AddFileFilters();
    int GenerateCount() const { return generateCount_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class TWindowState;
    void BindTemplates();
    void RefillTemplateList();
    void SyncTemplateWidget();
    void ApplyTemplateCommands();
    void TemplateWidgetSelectionChanged();
    void RestoreGeometry();
    // The insert-files-from-folder dialog, preset to folder.
    void OpenFolderDialog(const QString& folder);
    void BuildControls();
    void BuildMenus();
    QPushButton* MakeButton(const char* objectName, const QString& text, const QString& hint);
    bool AcceptsDrop(QWidget* target, TDragSource source) const;
    bool OverGenerate(const QPointF& pos) const;
    void OutputNaming(bool reset);
    void ApplyInputEnabling();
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

    std::unique_ptr<TBINIFile> ini_;
    TAppSettings settings_;
    std::unique_ptr<TTemplateListModel> templates_;
    std::unique_ptr<TWindowState> state_;
    std::unique_ptr<TQtProgressFactory> progress_;
    TSpawnProcessStarter processes_;
    bool formCreated_ = false;
    bool closed_ = false;
    int lastFileType_ = 0;
    std::function<QString(const QString&, int&)> fileDialog_;

    int inputExtent_ = 0;
    int generateCount_ = 0;
    std::function<void()> generate_;
    std::function<void(const QString&)> openFolder_;
};

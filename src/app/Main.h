// The main window: the input list, the template list, the output file field
// and every command of the window.
#pragma once

#include "app/ListWidgets.h"
#include "app/core/AppSettings.h"
#include "app/core/InputListModel.h"
#include "app/dialogs/ProgressWindows.h"
#include "templates/GenerateHost.h"
#include "templates/TemplateListModel.h"
#include "text/IniFile.h"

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

    // The start-up steps: reads the settings file (its name and the program's
    // folder come from the command line), restores the window, the templates,
    // the input list and the user items. FormClose writes them back.
    void FormCreate(const std::string& settingsFileName, const std::string& programFolder);
    void FormClose();
    const TAppSettings& Settings() const { return settings_; }
    TTemplateListModel& Templates() { return *templates_; }
    TInputListModel& Inputs() { return inputs_; }

    // Input list: the model's rows shown in the list widget.
    void AddInputEntry(const QString& name);
    // Adds name unless the list holds it already (a warning then).
    void AddInputFile(const QString& name);
    // Adds several names with one warning for those held already.
    void AddInputFiles(const QStringList& names);
    // The same for names that are already bytes (found in a folder), kept
    // exactly as they are.
    void AddInputBytes(std::vector<std::string> names);
    void UpdateInputListExtent();
    void flbFileListChange();
    void flbFileListDblClick();
    // Delete and Ctrl+A on either list; returns whether the key was used.
    bool ListKeyDown(QListWidget* list, int key, Qt::KeyboardModifiers modifiers);
    void DropFiles(const QStringList& names);
    // The same for names that are the file system's bytes (a drop's URLs).
    void DropFileNames(std::vector<std::string> names);

    // Template list.
    void cbTemplatesChange();
    void btnTemplateNewClick();
    void btnTemplateCopyClick();
    void btnTemplateEditClick();
    TTemplateEditor TemplateEditor();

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
    // The setup and export dialogs (MainDialogs.cpp).
    void btnSetupClick();
    void btnExportClick();

    // Geometry: the width of the template side, the splitter drag rules and
    // the limits applied after a resize.
    int TemplateSideWidth() const;
    void SetTemplateSideWidth(int width);
    void MoveSplitter(int x);
    // The input side's minimum: its six buttons side by side, at least 322.
    int MinInputSide() const;
    void AlignDivider();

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
    TMainWindowState& WindowState();
    void BindTemplates();
    void RefillTemplateList();
    void SyncTemplateWidget();
    void ApplyTemplateCommands();
    void TemplateWidgetSelectionChanged();
    void RestoreGeometry();
    // The insert-files-from-folder dialog, preset to folder.
    void OpenFolderDialog(const std::string& folder);
    // The dialog alone: the names it found, not yet added.
    std::vector<std::string> FilesOfFolderDialog(const std::string& folder);
    void BuildControls();
    void BuildMenus();
    QPushButton* MakeButton(const char* objectName, const QString& text, const QString& hint);
    bool AcceptsDrop(QWidget* target, TDragSource source) const;
    bool OverGenerate(const QPointF& pos) const;
    void OutputNaming(bool reset);
    void ApplyInputEnabling();
    // The input list widget follows the model's selection and removals.
    void BindInputs();
    void AppendInputRow(const std::string& bytes);
    void InputWidgetSelectionChanged();
    // Each command is one action, shown as its menu item and, where it has
    // one, its button; the button follows the action's enabled state.
    void BuildActions();

    TDropRules dropRules_;
    QLineEdit* edOutputFile_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QGroupBox* gbInput_ = nullptr;
    QGroupBox* gbTemplates_ = nullptr;
    TDropList* flbFileList_ = nullptr;
    TDropList* cbTemplates_ = nullptr;
    QWidget* buttonRowLeft_ = nullptr;
    QWidget* divider_ = nullptr;

    TDropButton* btnConvert_ = nullptr;

    QMenu* miRun_ = nullptr;
    QAction* miILAdd_ = nullptr;
    QAction* miILRemove_ = nullptr;
    QAction* miILSelectAll_ = nullptr;
    QAction* miILRemoveSelection_ = nullptr;
    QAction* miILInvert_ = nullptr;
    QAction* miTmpltNew_ = nullptr;
    QAction* miTmpltCopy_ = nullptr;
    QAction* miTmpltEdit_ = nullptr;
    QAction* miTmpltDelete_ = nullptr;
    QAction* miTmpltExport_ = nullptr;
    QAction* miTmpltImport_ = nullptr;
    QAction* miTmpltUserMacros_ = nullptr;
    QAction* miTmpltSelectAll_ = nullptr;
    QAction* miTmpltRemoveSelection_ = nullptr;
    QAction* miTmpltInvert_ = nullptr;
    QAction* miRunGenerate_ = nullptr;
    QAction* miRunExport_ = nullptr;
    QAction* miSetup_ = nullptr;
    QAction* miExit_ = nullptr;
    QAction* miHelpContents_ = nullptr;
    QAction* miAbout_ = nullptr;

    std::unique_ptr<TBINIFile> ini_;
    TAppSettings settings_;
    std::unique_ptr<TTemplateListModel> templates_;
    std::unique_ptr<TWindowState> state_;
    std::unique_ptr<TQtProgressFactory> progress_;
    TSpawnProcessStarter processes_;
    bool formCreated_ = false;
    bool closed_ = false;
    int lastFileType_ = 0;
    TInputListModel inputs_;
    int inputExtent_ = 0;
    int templateSide_ = kMinTemplateSide;  // as last set or dragged
};

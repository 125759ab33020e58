// The item picker: the user picks an item of the registry, chooses its
// options, and "&Insert" hands the finished item text to the style editor.
// The logic lives in TItemPickerModel; this class shows it.
#pragma once

#include "app/core/ItemPicker.h"

#include <QDialog>

#include <functional>
#include <string>

struct TAppSettings;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The editor that "&User..." opens: true when it changed the user items. The
// main window installs it; without one the button stays disabled.
void SetUserMacroEditor(std::function<bool(QWidget*)> editor);
std::function<bool(QWidget*)>& UserMacroEditor();

class TfrmItemList : public QDialog {
    Q_OBJECT
public:
    // Restores the choices and the position kept in settings; closing stores
    // them back.
    TfrmItemList(QWidget* parent, TAppSettings& settings);

    // The item text built by "&Insert"; empty when the user closed without.
    const std::string& InsertedItem() const { return model_.InsertedItem(); }

    void btnInsertClick();
    void btnUserClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows the model's choices, categories and items (after Open).
    void ShowModel();
    void FillItems();
    void FillPadChoices();
    void ApplyEnabling();
    void PadTextEdited(const QString& text);

    TAppSettings& settings_;
    TItemPickerModel model_;

    QListWidget* lbItemCathegory;
    QListWidget* lbItemList;
    QComboBox* cbItemType;
    QComboBox* cbItemAlignment;
    QLineEdit* meItemLength;
    QComboBox* cbItemPadChar;
    QComboBox* cbItemCapitalization;
    QComboBox* cbItemEscape;
    QComboBox* cbTagField;
    QPushButton* btnInsert;
    QPushButton* btnClose;
    QPushButton* btnUser;
};

// "User Definable Macros": the user macros in a grid, one row each, added,
// changed and deleted in place. The rows live in a TUserMacroTable; the grid
// shows them and hands every edit to it.
#pragma once

#include "app/core/UserMacroTable.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TBINIFile;

class TfrmUMac : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUMac(std::vector<TUserMacro> macros, QWidget* parent = nullptr);

    const TUserMacroTable& Table() const { return table_; }
    QTableWidget* Grid() const { return sgMacros_; }

    void btnAddClick();
    void btnDeleteClick();
    // OK: accepts when the table has no problem; otherwise shows it and puts
    // the focus on its cell. A name of a built-in item is asked about
    // (BuiltInClash): No returns to its cell.
    void btnOKClick();

private:
    void FillGrid();
    void SetRow(int row);
    void CellChanged(QTableWidgetItem* item);
    void ApplyEnabling();

    TUserMacroTable table_;
    QTableWidget* sgMacros_ = nullptr;
    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    bool filling_ = false;
};

// Opens the dialog on the user macros of settings; on OK the sections are
// rewritten, the settings file written and the item registry updated at
// once. Returns whether the user confirmed.
bool ShowUserMacroDialog(QWidget* parent, TBINIFile& settings);

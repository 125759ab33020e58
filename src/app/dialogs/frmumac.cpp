/*
 * Edits the user macros in a grid that mirrors table_, row for row and column for column. A
 * changed cell goes to table_ through CellChanged, and SetRow then writes the stored values back
 * to the grid, with filling_ keeping that write from being taken for another edit. OK validates
 * table_ and asks about clashes with built-in macros before accepting. ShowUserMacroDialog reads
 * the macros before the dialog opens and applies them only after it was accepted.
 */
#include "app/dialogs/frmumac.h"

#include "app/LocalText.h"
#include "sonotool/Messages.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "text/IniFile.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TfrmUMac::TfrmUMac(std::vector<TUserMacro> macros, QWidget* parent)
    : QDialog(parent), table_(std::move(macros))
{
    setObjectName("frmUMac");
    setWindowTitle("User Definable Macros");

    // The grid, label and buttons are created without a parent; adding them to the layouts below
    // makes the dialog their owner.
    sgMacros_ = new QTableWidget(0, UserMacroColumnCount);
    sgMacros_->setObjectName("sgMacros");
    sgMacros_->setToolTip("Double click a cell, or start typing, to change it");
    QStringList titles;
    for (const TUserMacroColumnInfo& column : UserMacroColumns)
        titles << column.Title;
    sgMacros_->setHorizontalHeaderLabels(titles);
    // A column is never narrower than its title, whatever the font.
    for (int c = 0; c < UserMacroColumnCount; ++c)
        sgMacros_->setColumnWidth(c, std::max(UserMacroColumns[static_cast<std::size_t>(c)].Width,
                                              sgMacros_->horizontalHeader()->sectionSizeHint(c)));
    sgMacros_->horizontalHeader()->setStretchLastSection(true);
    sgMacros_->verticalHeader()->setDefaultSectionSize(20);
    sgMacros_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* hint = new QLabel("Use a macro in a style as %Short Name% or %Long Name%. Align: L, R, C or T; "
                            "Caps: N, U, L, C or F; Pad Char fills the length when the item gives none.");
    hint->setObjectName("lblHint");
    hint->setWordWrap(true);

    btnAdd_ = new QPushButton("&Add");
    btnAdd_->setObjectName("btnAdd");
    btnAdd_->setToolTip("Add a new macro");
    btnDelete_ = new QPushButton("&Delete");
    btnDelete_->setObjectName("btnDelete");
    btnDelete_->setToolTip("Delete the current macro");
    auto* btnOK = new QPushButton("OK");
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton("Cancel");
    btnCancel->setObjectName("btnCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd_);
    buttons->addWidget(btnDelete_);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgMacros_, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    connect(btnAdd_, &QPushButton::clicked, this, &TfrmUMac::btnAddClick);
    connect(btnDelete_, &QPushButton::clicked, this, &TfrmUMac::btnDeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmUMac::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sgMacros_, &QTableWidget::itemChanged, this, &TfrmUMac::CellChanged);
    connect(sgMacros_, &QTableWidget::currentCellChanged, this, [this] { ApplyEnabling(); });

    FillGrid();
    // The size must be set before centring, which subtracts half of it. At 900 by 360 on an
    // available area of 1920 by 1040 starting at 0,0, the centres are (959, 519) and (449, 179),
    // so the window goes to (510, 340).
    resize(900, 360);
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmUMac::FillGrid()
{
    // The rows must exist before SetRow puts items into them. With no macros there is no current
    // cell, and ApplyEnabling turns Delete off.
    sgMacros_->setRowCount(table_.RowCount());
    for (int row = 0; row < table_.RowCount(); ++row)
        SetRow(row);
    if (table_.RowCount() > 0)
        sgMacros_->setCurrentCell(0, static_cast<int>(TUserMacroColumn::ShortName));
    ApplyEnabling();
}

void TfrmUMac::SetRow(int row)
{
    // The signals are already connected when the grid is first filled, and writing an item emits
    // itemChanged. Without this flag each write would re-enter CellChanged and call SetRow again.
    filling_ = true;
    for (int c = 0; c < UserMacroColumnCount; ++c) {
        // The grid column number is cast straight to TUserMacroColumn, so UserMacroColumns and the
        // enum must keep the same order.
        const QString text = FromLocal(table_.Cell(row, static_cast<TUserMacroColumn>(c)));
        if (QTableWidgetItem* item = sgMacros_->item(row, c))
            item->setText(text);
        else
            sgMacros_->setItem(row, c, new QTableWidgetItem(text));
    }
    filling_ = false;
}

void TfrmUMac::CellChanged(QTableWidgetItem* item)
{
    if (filling_)
        return;
    // The table takes what fits its field; the row then shows the field as
    // the table holds it (a refused length goes back to the old one).
    if (!table_.SetCell(item->row(), static_cast<TUserMacroColumn>(item->column()), ToLocal(item->text())))
        Beep();
    SetRow(item->row());
}

void TfrmUMac::btnAddClick()
{
    const int current = sgMacros_->currentRow();
    // The new row is requested just below the current one: with row 2 current, 3 is passed.
    // Without a current row -1 is passed. The grid then uses the index AddRow returns, which keeps
    // both sides aligned.
    const int row = table_.AddRow(current < 0 ? -1 : current + 1);
    sgMacros_->insertRow(row);
    // Creates the items of the new row; editItem below needs one to open the editor on.
    SetRow(row);
    sgMacros_->setCurrentCell(row, static_cast<int>(TUserMacroColumn::ShortName));
    sgMacros_->editItem(sgMacros_->item(row, static_cast<int>(TUserMacroColumn::ShortName)));
    ApplyEnabling();
}

void TfrmUMac::btnDeleteClick()
{
    const int row = sgMacros_->currentRow();
    if (row < 0 || row >= table_.RowCount())
        return;
    // The table shrinks first, because removeRow can move the current cell and so run
    // ApplyEnabling, which reads the table's row count.
    table_.DeleteRow(row);
    sgMacros_->removeRow(row);
    ApplyEnabling();
}

void TfrmUMac::btnOKClick()
{
    // A cell still being edited counts.
    if (QWidget* editor = sgMacros_->focusWidget(); editor && editor != sgMacros_)
        sgMacros_->setFocus();
    // Moving the focus closes an open cell editor, whose text reaches table_ through CellChanged,
    // so the check has to come after it. An empty Text means no problem; otherwise the offending
    // cell becomes current and the dialog stays open.
    const TUserMacroProblem problem = table_.Check();
    if (!problem.Text.empty()) {
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK, problem.Text);
        sgMacros_->setCurrentCell(problem.Row, static_cast<int>(problem.Column));
        sgMacros_->setFocus();
        return;
    }
    // The catalogue alone: the program's registry holds the user macros too.
    static TMacroDefinitions builtIns;
    // The static registry is filled on the first OK that gets this far and reused by later
    // dialogs.
    if (builtIns.Count() == 0)
        RegisterBuiltInMacros(builtIns);
    const TUserMacroProblem clash = table_.BuiltInClash(builtIns);
    // Unlike the problem above, a clash can be accepted: Yes goes on, any other answer returns to
    // the clashing cell. Without a clash the question isn't asked.
    if (!clash.Text.empty() && ShowMessage(TMsgKind::Warning, TMsgButtons::YesNo, clash.Text) != TMsgAnswer::Yes) {
        sgMacros_->setCurrentCell(clash.Row, static_cast<int>(clash.Column));
        sgMacros_->setFocus();
        return;
    }
    accept();
}

void TfrmUMac::ApplyEnabling()
{
    btnDelete_->setEnabled(sgMacros_->currentRow() >= 0 && table_.RowCount() > 0);
}

bool ShowUserMacroDialog(QWidget* parent, TBINIFile& settings)
{
    // The dialog works on its own macro list, so a cancelled edit is simply dropped with it and
    // ApplyUserMacros is not reached.
    TfrmUMac dialog(ReadUserMacros(settings), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ApplyUserMacros(settings, dialog.Table().Macros());
    return true;
}

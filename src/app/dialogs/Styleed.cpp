/*
 * Edits one style in a modal dialog, converting between the stored form and an editor form held by
 * TKeptBytes behind the text box. EditStyle drives it: SetStyleText loads the style, exec runs the
 * dialog, and StyleText is read after an OK. Closing goes through done, which checks the item
 * syntax before it lets the dialog go. When a TStylePreviewScope is in force, the dialog also
 * shows a preview that renders the text as it is being typed.
 */
#include "app/dialogs/Styleed.h"

#include "app/core/AppSettings.h"
#include "app/core/HelpText.h"
#include "app/core/StyleEditorText.h"
#include "app/dialogs/DialogText.h"
#include "app/dialogs/Help.h"
#include "app/dialogs/Itemlst.h"
#include "app/dialogs/KeptBytes.h"
#include "app/dialogs/TemplatePreview.h"
#include "sonotool/Messages.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

TfrmStyleEdit::TfrmStyleEdit(QWidget* parent, TAppSettings& settings) : QDialog(parent), settings_(settings)
{
    setObjectName("frmStyleEdit");
    setWindowTitle("Tracklore Style Editor");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    memoStyleEdit = new QPlainTextEdit(this);
    memoStyleEdit->setObjectName("memoStyleEdit");
    memoStyleEdit->setToolTip("Edit style definition. Right click for tag item list.");
    memoStyleEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoStyleEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoStyleEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The right mouse button opens the item picker instead of a menu.
    memoStyleEdit->setContextMenuPolicy(Qt::NoContextMenu);
    // The viewport, not the text box itself, receives the mouse events of a scroll area, so the
    // filter sits there.
    memoStyleEdit->viewport()->installEventFilter(this);
    // EditorBytes reads through this object, and so do SetStyleText and the preview's callback
    // below.
    keptBytes_ = new TKeptBytes(memoStyleEdit);
    btnOk = new QPushButton("&OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    btnInsertTagItem = new QPushButton("Insert", this);
    btnInsertTagItem->setObjectName("btnInsertTagItem");
    btnInsertTagItem->setToolTip("Insert tag item from list");
    btnInsertTagItem->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnInsertTagItem);
    auto* layout = new QHBoxLayout(this);
    if (const TStylePreviewScope* scope = TStylePreviewScope::Current()) {
        // Opened from the template editor: its preview, with this style in place.
        auto* preview = scope->CreatePreview(this, [this] { return EditorTextToStyle(EditorBytes()); });
        connect(memoStyleEdit, &QPlainTextEdit::textChanged, preview, &TTemplatePreview::Schedule);
        auto* split = new QSplitter(Qt::Vertical, this);
        split->addWidget(memoStyleEdit);
        split->addWidget(preview);
        layout->addWidget(split, 1);
    } else {
        layout->addWidget(memoStyleEdit, 1);
    }
    layout->addLayout(buttons);

    // done stores geometry() of the same kind, without the window frame, so the window does not
    // creep between openings.
    setGeometry(settings_.StyleEditorLeft, settings_.StyleEditorTop, settings_.StyleEditorWidth,
                settings_.StyleEditorHeight);
    // Room for the preview below the style.
    if (TStylePreviewScope::Current() && height() < 480)
        resize(width(), 480);

    connect(btnOk, &QPushButton::clicked, this, &TfrmStyleEdit::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The focus goes back to the text, so typing carries on after the inserted item.
    connect(btnInsertTagItem, &QPushButton::clicked, this, [this] {
        OpenItemPicker();
        memoStyleEdit->setFocus();
    });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(this, HelpTopic::Styles); });
}

void TfrmStyleEdit::SetStyleText(const std::string& style)
{
    styleText_ = style;
    keptBytes_->SetBytes(StyleToEditorText(style));
    // The dialog is not visible yet at this point, so a bad style is only noted here and showEvent
    // gives the warning.
    warnOnShow_ = !CheckItemSyntax(style);
}

std::string TfrmStyleEdit::EditorBytes() const { return keptBytes_->Bytes(); }

void TfrmStyleEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    memoStyleEdit->setFocus();
    if (warnOnShow_) {
        // Cleared first, so a later show does not repeat the warning.
        warnOnShow_ = false;
        // The zero timer lets the show event finish before the modal message opens.
        QTimer::singleShot(0, this, [] { ShowMessage(TMsgKind::Warning, TMsgButtons::OK, std::string(ItemSyntaxWarningText)); });
    }
}

bool TfrmStyleEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == memoStyleEdit->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Runs on the release and returns true, so the text box never gets that release itself.
        OpenItemPicker();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmStyleEdit::OpenItemPicker()
{
    // The result of exec is not looked at: an empty InsertedItem is what leaves the text alone.
    TfrmItemList picker(this, settings_);
    picker.exec();
    if (!picker.InsertedItem().empty())
        memoStyleEdit->insertPlainText(BytesToQString(picker.InsertedItem()));
}

void TfrmStyleEdit::btnOkClick()
{
    // Set before accept, which leads into done. If done refuses, the dialog stays open and
    // styleText_ holds the refused text until the next OK; EditStyle does not read it unless the
    // dialog was accepted.
    styleText_ = EditorTextToStyle(EditorBytes());
    accept();
}

// QDialog's accept and reject both end in done, and the close box goes through reject, so this one
// override guards every way out. Returning without calling QDialog::done keeps the dialog open.
void TfrmStyleEdit::done(int result)
{
    if (!CheckItemSyntax(EditorBytes())) {
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK, std::string(ItemSyntaxWarningText));
        memoStyleEdit->setFocus();
        return;
    }
    // Stored after a Cancel too, as the result is not tested. A height that the constructor raised
    // for the preview is stored as well: 300 comes back as 480.
    settings_.StyleEditorLeft = geometry().x();
    settings_.StyleEditorTop = geometry().y();
    settings_.StyleEditorWidth = geometry().width();
    settings_.StyleEditorHeight = geometry().height();
    QDialog::done(result);
}

bool EditStyle(QWidget* parent, TAppSettings& settings, std::string& style)
{
    TfrmStyleEdit editor(parent, settings);
    editor.SetStyleText(style);
    if (editor.exec() != QDialog::Accepted)
        return false;
    // btnOkClick filled StyleText before accepting; Enter on the default button takes the same
    // path.
    style = editor.StyleText();
    return true;
}

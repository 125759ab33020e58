/*
 * Lets the user pick a macro item and its formatting options for a style. TItemPickerModel holds
 * the choices and the rules; the widgets show them and report changes back. ShowModel opens the
 * model from the settings and fills the controls, the connected signals then write each change
 * into the model, and done closes the model into the settings. Signals are blocked while lists are
 * refilled, because otherwise the filling itself would count as a choice of the user.
 */
#include "app/dialogs/Itemlst.h"

#include "app/LocalText.h"
#include "app/core/AppSettings.h"
#include "app/core/HelpText.h"
#include "app/dialogs/DialogText.h"
#include "app/dialogs/Help.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The index of a choice is the value the model stores, so the order of the array matters. The
// length is passed along because a string_view need not end in a zero byte.
template <std::size_t N>
QComboBox* ChoiceBox(QWidget* parent, const char* name, const char* hint, const std::array<std::string_view, N>& choices)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    for (std::string_view choice : choices)
        box->addItem(QString::fromLatin1(choice.data(), static_cast<qsizetype>(choice.size())));
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // In a dialog a push button would otherwise become the default one when it gets the focus, and
    // Enter would press it instead of Insert.
    button->setAutoDefault(false);
    return button;
}

QLabel* Label(QWidget* parent, const char* caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// One editor for the whole program, created on first use, so it can be set before any picker
// exists. An empty function means there is none.
std::function<bool(QWidget*)>& UserMacroEditor()
{
    static std::function<bool(QWidget*)> editor;
    return editor;
}

void SetUserMacroEditor(std::function<bool(QWidget*)> editor)
{
    UserMacroEditor() = std::move(editor);
}

// The signals are connected at the end, after the first fill and the placing of the window, so
// none of that reaches the handlers.
TfrmItemList::TfrmItemList(QWidget* parent, TAppSettings& settings)
    : QDialog(parent), settings_(settings), model_(PickerItemsOf(MacroDefinitions))
{
    setObjectName("frmItemList");
    setWindowTitle("Tracklore Item List");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lbItemCathegory = new QListWidget(this);
    lbItemCathegory->setObjectName("lbItemCathegory");
    lbItemCathegory->setToolTip("Select item cathegory.");
    lbItemCathegory->setFixedWidth(124);
    lbItemList = new QListWidget(this);
    lbItemList->setObjectName("lbItemList");
    lbItemList->setToolTip("Double click item to insert in style.");
    lbItemList->setUniformItemSizes(true);
    // Item texts are long: scroll sideways rather than cut them.
    lbItemList->setTextElideMode(Qt::ElideNone);
    lbItemList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cbItemType = ChoiceBox(this, "cbItemType", "Select Item type", ItemTypeChoices);
    cbItemAlignment = ChoiceBox(this, "cbItemAlignment", "Select alignment", ItemAlignmentChoices);
    meItemLength = new QLineEdit(this);
    meItemLength->setObjectName("meItemLength");
    meItemLength->setToolTip("Enter item length");
    // Each 9 permits a digit without requiring it, so the field takes none to three digits.
    meItemLength->setInputMask("999");
    cbItemPadChar = new QComboBox(this);
    cbItemPadChar->setObjectName("cbItemPadChar");
    cbItemPadChar->setToolTip("Select or enter padding character");
    cbItemPadChar->setEditable(true);
    // Typed text is not added to the list by the combo box; PadTextEdited lets the model decide
    // what becomes a choice.
    cbItemPadChar->setInsertPolicy(QComboBox::NoInsert);
    cbItemCapitalization = ChoiceBox(this, "cbItemCapitalization", "", ItemCapitalizationChoices);
    cbItemEscape = ChoiceBox(this, "cbItemEscape", "Escape the value for an HTML page, a CSV file or a link",
                             ItemEscapeChoices);
    cbTagField = new QComboBox(this);
    cbTagField->setObjectName("cbTagField");
    cbTagField->setToolTip("Select or type the name of the tag field (for \"Tag field by name\")");
    cbTagField->setEditable(true);
    cbTagField->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string_view name : TagFieldSuggestions)
        cbTagField->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // Adding the first entry to an empty combo box selects it. Clearing the text makes the picker
    // start without a field name instead of with the first suggestion.
    cbTagField->setEditText(QString());
    for (QWidget* field : std::initializer_list<QWidget*>{cbItemType, cbItemAlignment, meItemLength, cbItemPadChar,
                                                          cbItemCapitalization, cbItemEscape, cbTagField})
        field->setFixedWidth(92);
    btnInsert = Button(this, "btnInsert", "&Insert", "Insert item in style definition");
    btnInsert->setDefault(true);
    btnClose = Button(this, "btnClose", "&Close", "Close window without inserting item");
    btnUser = Button(this, "btnUser", "&User...", "User defined macro items");
    btnUser->setEnabled(false);

    auto* options = new QGridLayout;
    options->addWidget(Label(this, "Type:", cbItemType), 0, 0);
    options->addWidget(cbItemType, 0, 1);
    options->addWidget(Label(this, "Alignment:", cbItemAlignment), 1, 0);
    options->addWidget(cbItemAlignment, 1, 1);
    options->addWidget(Label(this, "Length:", meItemLength), 2, 0);
    options->addWidget(meItemLength, 2, 1);
    options->addWidget(Label(this, "Pad Char:", cbItemPadChar), 3, 0);
    options->addWidget(cbItemPadChar, 3, 1);
    options->addWidget(Label(this, "Capitalization", cbItemCapitalization), 4, 0);
    options->addWidget(cbItemCapitalization, 4, 1);
    options->addWidget(Label(this, "Escape:", cbItemEscape), 5, 0);
    options->addWidget(cbItemEscape, 5, 1);
    options->addWidget(Label(this, "Field:", cbTagField), 6, 0);
    options->addWidget(cbTagField, 6, 1);
    auto* side = new QVBoxLayout;
    side->addLayout(options);
    side->addStretch(1);
    side->addWidget(btnInsert);
    side->addWidget(btnClose);
    side->addWidget(btnUser);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lbItemCathegory);
    layout->addWidget(lbItemList, 1);
    layout->addLayout(side);
    // The size of the old window, or more where the options need it.
    setFixedSize(QSize(627, 318).expandedTo(sizeHint()));

    // Also called by btnUserClick later, when the signals are connected; here they are not yet.
    ShowModel();

    // Place at the remembered position, or 10 pixels inside the desktop's
    // bottom-right corner the first time.
    if (settings_.ItemListLeft == 0 && settings_.ItemListTop == 0) {
        // The window manager's frame is not known before the window shows:
        // the frame of the window that opens the picker stands in for it.
        QMargins frame;
        // Only a visible window has a known frame. Without one the margins stay zero, and
        // showEvent corrects the position afterwards.
        if (const QWidget* owner = parent ? parent->window() : nullptr; owner && owner->isVisible()) {
            const QRect outer = owner->frameGeometry();
            const QRect inner = owner->geometry();
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        }
        const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1. On a desktop ending at 1919, a
        // window 627 wide with 8-pixel borders goes to 1920 - 627 - 16 - 10 = 1267; its outer
        // width of 643 then ends 10 pixels before the edge.
        move(desktop.right() + 1 - width() - frame.left() - frame.right() - 10,
             desktop.bottom() + 1 - height() - frame.top() - frame.bottom() - 10);
    } else {
        move(settings_.ItemListLeft, settings_.ItemListTop);
    }

    connect(lbItemCathegory, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        // The model changes category first, since FillItems lists the rows of the model's present
        // category.
        model_.SelectCategory(row);
        FillItems();
    });
    connect(lbItemList, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.SelectItem(row);
        ApplyEnabling();
    });
    // Fires for typed names and for names chosen from the list alike.
    connect(cbTagField, &QComboBox::editTextChanged, this,
            [this](const QString& text) { model_.FieldName = QStringToBytes(text); });
    // The first press of the double click has already made the row current, so the model knows the
    // item when Insert runs.
    connect(lbItemList, &QListWidget::itemDoubleClicked, this, [this] { btnInsertClick(); });
    connect(cbItemType, &QComboBox::currentIndexChanged, this, [this](int index) { model_.Type = index; });
    connect(cbItemAlignment, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.Alignment = index;
        ApplyEnabling();
    });
    connect(meItemLength, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.Length = ToLocal(text);
        ApplyEnabling();
    });
    // An index of -1 means that no entry is selected and must not reach the model as a choice.
    connect(cbItemPadChar, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            model_.SelectPadChar(index);
    });
    // textEdited reports only what the user types, so the setEditText in PadTextEdited does not
    // call it again.
    connect(cbItemPadChar->lineEdit(), &QLineEdit::textEdited, this, &TfrmItemList::PadTextEdited);
    connect(cbItemCapitalization, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_.Capitalization = index; });
    connect(cbItemEscape, &QComboBox::currentIndexChanged, this, [this](int index) { model_.Escape = index; });
    connect(btnInsert, &QPushButton::clicked, this, &TfrmItemList::btnInsertClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Looked up once per picker: an editor set while this window is open does not enable its
    // button.
    btnUser->setEnabled(static_cast<bool>(UserMacroEditor()));
    connect(btnUser, &QPushButton::clicked, this, &TfrmItemList::btnUserClick);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(this, HelpTopic::Items); });
}

void TfrmItemList::ShowModel()
{
    // Needed when the list is shown again with signals connected: clearing and filling the
    // controls would otherwise write passing values into the model, and selecting the category
    // would fill the items a second time.
    const QSignalBlocker blockCategories(lbItemCathegory);
    const QSignalBlocker blockType(cbItemType);
    const QSignalBlocker blockAlignment(cbItemAlignment);
    const QSignalBlocker blockLength(meItemLength);
    const QSignalBlocker blockCaps(cbItemCapitalization);
    const QSignalBlocker blockEscape(cbItemEscape);
    model_.Open(settings_);
    cbItemType->setCurrentIndex(model_.Type);
    cbItemAlignment->setCurrentIndex(model_.Alignment);
    meItemLength->setText(FromLocal(model_.Length));
    cbItemCapitalization->setCurrentIndex(model_.Capitalization);
    cbItemEscape->setCurrentIndex(model_.Escape);
    FillPadChoices();
    lbItemCathegory->clear();
    for (const std::string& category : model_.Categories())
        lbItemCathegory->addItem(BytesToQString(category));
    lbItemCathegory->setCurrentRow(model_.Category());
    // Taken before the refill, which leaves no row current.
    const int savedItem = model_.ItemRow();
    FillItems();
    lbItemList->setCurrentRow(savedItem);
    // Told to the model directly, because during construction the row signal is not connected, and
    // later it is not sent when the row does not change.
    model_.SelectItem(savedItem);
    ApplyEnabling();
}

void TfrmItemList::btnUserClick()
{
    // When the editor returns false nothing is reloaded, and the lists keep their selection.
    if (!UserMacroEditor() || !UserMacroEditor()(this))
        return;
    // The registry's user items changed: list them, keeping the choices made.
    model_.Close(settings_);
    // The model takes its items when it is created, so new definitions need a new model. Closing
    // the old one first puts the choices into the settings, from which ShowModel opens the new
    // one.
    model_ = TItemPickerModel(PickerItemsOf(MacroDefinitions));
    ShowModel();
}

void TfrmItemList::FillItems()
{
    // Clearing the list can change the current row, which would reach the model as a selection.
    const QSignalBlocker blocker(lbItemList);
    lbItemList->clear();
    for (const TItemPickerModel::TRow& row : model_.Rows()) {
        const QString text = BytesToQString(row.Text);
        auto* item = new QListWidgetItem(text, lbItemList);
        // Rows 16 pixels high; the width is the text's, for the sideways scroll
        // (a size without a valid width would be ignored).
        item->setSizeHint(QSize(lbItemList->fontMetrics().horizontalAdvance(text) + 8, 16));
        // The names an item is written with, and its description uncut.
        item->setToolTip(BytesToQString(row.Hint).replace("\r\n", "\n"));
    }
    // With no row current, selecting any row afterwards counts as a change and is signalled, even
    // the first.
    lbItemList->setCurrentRow(-1);
}

void TfrmItemList::FillPadChoices()
{
    // Adding the first choice would select index 0 and, unblocked, overwrite the model's pad
    // character before it is read below.
    const QSignalBlocker blocker(cbItemPadChar);
    cbItemPadChar->clear();
    for (const std::string& choice : model_.PadChoices())
        cbItemPadChar->addItem(BytesToQString(choice));
    cbItemPadChar->setCurrentIndex(model_.PadChar());
}

void TfrmItemList::PadTextEdited(const QString& edited)
{
    // A field just emptied keeps the earlier choice, so the user can delete the text and then
    // type.
    if (edited.isEmpty())
        return;
    // The field holds one character: one typed into a longer text
    // ("<Default>") replaces it.
    QString text = edited;
    const std::vector<std::string> choices = model_.PadChoices();
    const bool isChoice = std::find(choices.begin(), choices.end(), QStringToBytes(text)) != choices.end();
    const int cursor = cbItemPadChar->lineEdit()->cursorPosition();
    // The character before the cursor is the one just typed: "*" at the end of "<Default>" gives
    // ten characters with the cursor at 10, and mid(9, 1) returns "*". A text that matches a
    // choice is passed on whole, and at cursor 0 there is no character to take.
    if (!isChoice && text.size() > 1 && cursor > 0)
        text = text.mid(cursor - 1, 1);
    // A refused character leaves the choice as it was.
    model_.TypePadCharacter(QStringToBytes(text));
    // A different count means the model's list of choices has changed, so the box is refilled
    // before an index from the new list is used.
    if (cbItemPadChar->count() != static_cast<int>(model_.PadChoices().size()))
        FillPadChoices();
    const QSignalBlocker blocker(cbItemPadChar);
    cbItemPadChar->setCurrentIndex(model_.PadChar());
    // Puts the text of the model's choice back into the field, so a refused character does not
    // stay visible.
    cbItemPadChar->setEditText(cbItemPadChar->itemText(model_.PadChar()));
}

// Which fields are usable depends on the model, so this runs after the item, the alignment or the
// length has been changed there.
void TfrmItemList::ApplyEnabling()
{
    meItemLength->setEnabled(model_.LengthEnabled());
    cbItemPadChar->setEnabled(model_.PadCharEnabled());
    cbTagField->setEnabled(model_.FieldNameEnabled());
}

void TfrmItemList::btnInsertClick()
{
    // The picker stays open when the model has nothing to insert.
    if (model_.Insert())
        accept();
}

void TfrmItemList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window manager adds its frame once the window shows: a window
    // placed by its inner size near the bottom-right corner is then pulled
    // back, frame and all, onto the desktop.
    QTimer::singleShot(0, this, [this] {
        const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = frameGeometry();
        // Zero or negative: a frame ending at 1930 on a desktop ending at 1919 gives -11, one that
        // fits gives 0.
        QPoint shift(std::min(0, desktop.right() - frame.right()), std::min(0, desktop.bottom() - frame.bottom()));
        // Done second so that the top-left corner wins when the frame is larger than the desktop.
        // With the frame at 5, the desktop at 0 and a shift of -11, the left edge would be at -6;
        // adding 6 puts it at 0.
        shift.rx() += std::max(0, desktop.left() - (frame.left() + shift.x()));
        shift.ry() += std::max(0, desktop.top() - (frame.top() + shift.y()));
        if (!shift.isNull())
            move(pos() + shift);
    });
}

// Insert, Close, Escape and the title bar's close button all end here, so choices and position are
// kept even when nothing was inserted.
void TfrmItemList::done(int result)
{
    model_.Close(settings_);
    // pos() includes the window frame, as move() does, so the saved position brings the window
    // back to the same place.
    settings_.ItemListLeft = pos().x();
    settings_.ItemListTop = pos().y();
    QDialog::done(result);
}

// The style editor: one style in a multi-line text box, each soft new line
// shown as a line break. The item picker opens on a right mouse button
// release over the text and on "Insert". Every way of closing (OK, Cancel,
// the close box) is refused while the text holds an unclosed item.
#pragma once

#include <QDialog>
#include <QString>

#include <string>

struct TAppSettings;
class QPlainTextEdit;
class TKeptBytes;
class QPushButton;

class TfrmStyleEdit : public QDialog {
    Q_OBJECT
public:
    // Takes its position and size from settings and stores them back when it
    // closes.
    TfrmStyleEdit(QWidget* parent, TAppSettings& settings);

    // The style in stored form: set before showing, read after an OK.
    void SetStyleText(const std::string& style);
    const std::string& StyleText() const { return styleText_; }

    // Opens the item picker and puts its item in place of the selection.
    void OpenItemPicker();
    void btnOkClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string EditorBytes() const;

    TAppSettings& settings_;
    std::string styleText_;
    TKeptBytes* keptBytes_;  // the editor form's bytes behind the text box
    bool warnOnShow_ = false;

    QPlainTextEdit* memoStyleEdit;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnInsertTagItem;
};

// Edits style in the style editor; true (and style replaced) after an OK.
bool EditStyle(QWidget* parent, TAppSettings& settings, std::string& style);

/*
 * Runs a modal dialog around one plain text box, turning the style from local 8-bit bytes into
 * text on the way in and back into bytes on the way out.
 */
#include "app/dialogs/SortStyleEdit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

bool EditStyleText(QWidget* parent, std::string& style)
{
    QDialog dialog(parent);
    dialog.setObjectName("frmStyleText");
    dialog.setWindowTitle("Edit style");
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit;
    text->setObjectName("memoStyle");
    text->setPlainText(QString::fromLocal8Bit(style.data(), static_cast<qsizetype>(style.size())));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(480, 200);
    // Cancel and the close box leave here, before style is touched, so the caller's string keeps
    // its bytes.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QByteArray bytes = text->toPlainText().toLocal8Bit();
    style.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

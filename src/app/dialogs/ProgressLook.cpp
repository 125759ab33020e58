#include "app/dialogs/ProgressLook.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

void SetUpProgressWindow(QDialog& dialog, const QString& caption)
{
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setModal(false);
}

void CentreOnScreen(QDialog& dialog)
{
    dialog.adjustSize();
    dialog.setFixedSize(dialog.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
}

QProgressBar* MakeGauge(QDialog& dialog)
{
    auto* gauge = new QProgressBar(&dialog);
    gauge->setObjectName("Gauge");
    gauge->setTextVisible(true);
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setStyleSheet("QProgressBar { border: 1px solid gray; text-align: center; }"
                         "QProgressBar::chunk { background-color: navy; }");
    return gauge;
}

QLabel* MakePlainLabel(QDialog& dialog, const char* objectName, bool bold)
{
    auto* label = new QLabel(&dialog);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(360);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QString FromLocal(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

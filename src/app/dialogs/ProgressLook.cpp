#include "app/dialogs/ProgressLook.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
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
    // The percentage is drawn once over both parts of the bar: white text on
    // a dark grey track and the navy chunk stays readable over either.
    gauge->setStyleSheet("QProgressBar { border: 1px solid gray; background-color: #707070; color: white;"
                         " text-align: center; }"
                         "QProgressBar::chunk { background-color: navy; }");
    return gauge;
}

namespace {
// A one-line label that keeps its width and, when its text is longer, shows
// the text's start and end with an ellipsis in the middle: a long path keeps
// its folder and its file name in view. text() stays the whole text.
class TElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return {minimumWidth(), QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};
} // namespace

QLabel* MakePlainLabel(QDialog& dialog, const char* objectName, bool bold)
{
    auto* label = new TElidedLabel(&dialog);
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

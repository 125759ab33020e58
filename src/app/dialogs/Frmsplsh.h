// The splash window: shown over the main window at start, removed by a click,
// any key, or after 16 seconds; the main window stays disabled while it
// shows. A dialog or message box that opens meanwhile removes it too, so it
// never stands above a question.
#pragma once

#include <QDialog>

class QLabel;
class QTimer;

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInterval = 16000;

    explicit TfrmSplash(QWidget* mainWindow);

    void Timer1Timer();
    void Image1Click();
    bool Dismissed() const { return dismissed_; }
    QTimer* Timer() const { return timer1_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Close();

    QWidget* mainWindow_;
    QLabel* image1_;
    QLabel* lblVersion_;
    QTimer* timer1_;
    bool dismissed_ = false;
};

// The top-left corner that centres a window of the given size over another,
// halving toward zero.
QPoint CentredOver(const QRect& main, const QSize& size);

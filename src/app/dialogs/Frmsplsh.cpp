/*
 * Puts a splash over the main window and gives the main window back when the splash goes. The
 * constructor disables the main window, starts the timer and installs a program-wide event filter;
 * Close undoes all three. A click, a key, an opening dialog and the timeout all end in Close, and
 * dismissed_ keeps a late timeout from repeating it.
 */
#include "app/dialogs/Frmsplsh.h"

#include "app/LocalText.h"
#include "app/core/Version.h"
#include "app/dialogs/Pictures.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

QPoint CentredOver(const QRect& main, const QSize& size)
{
    // With main at left 100 and 800 wide, a width of 158 gives 100 + 642 / 2 = 421. A main window
    // narrower than the given size gives a negative offset, so the result lies to its left.
    return QPoint(main.left() + (main.width() - size.width()) / 2,
                  main.top() + (main.height() - size.height()) / 2);
}

TfrmSplash::TfrmSplash(QWidget* mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow)
{
    setObjectName("frmSplash");
    setFixedSize(158, 159);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    image1_ = new QLabel(this);
    image1_->setObjectName("Image1");
    image1_->setPixmap(SplashPicture());
    image1_->setGeometry(0, 0, 158, 159);
    image1_->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblVersion_ = new QLabel("Version " + FromLocal(VersionText), this);
    lblVersion_->setObjectName("lblVersion");
    lblVersion_->setGeometry(13, 119, 135, 16);
    lblVersion_->setAlignment(Qt::AlignCenter);
    lblVersion_->setStyleSheet("color: blue; font-weight: bold; background: transparent;");
    lblVersion_->setAttribute(Qt::WA_TransparentForMouseEvents);

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(kInterval);
    connect(timer1_, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
    timer1_->start();
    // The main window is disabled and the splash takes no focus: keys and
    // opening dialogs are seen program-wide.
    qApp->installEventFilter(this);

    if (mainWindow_) {
        mainWindow_->setEnabled(false);
        move(CentredOver(mainWindow_->frameGeometry(), size()));
    }
}

void TfrmSplash::Close()
{
    // The filter goes first, so that showing and activating the main window below no longer passes
    // through it.
    qApp->removeEventFilter(this);
    timer1_->stop();
    hide();
    if (mainWindow_) {
        // Enabled before it is activated, since a disabled window cannot take input. The splash
        // itself is hidden, not deleted.
        mainWindow_->setEnabled(true);
        mainWindow_->show();
        mainWindow_->activateWindow();
    }
}

void TfrmSplash::Timer1Timer()
{
    // After a dismissal by hand, closing again would pull the main window in front of whatever the
    // user has opened since.
    if (!dismissed_)
        Close();
    dismissed_ = true;
}

void TfrmSplash::Image1Click()
{
    dismissed_ = true;
    Close();
}

bool TfrmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        Image1Click();
        return true;  // the key was for the splash
    }
    // The event is passed on, so the dialog still opens, by then over an enabled main window.
    if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
        Image1Click();
    return QWidget::eventFilter(watched, event);
}

void TfrmSplash::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Image1Click();
}

/*
 * Builds a small frameless dialog with a logo and lines of text in a sunken panel, and closes it
 * on any mouse press. The labels let the mouse through so that a press on them reaches the dialog.
 * Painting adds the outline that a window frame would otherwise give.
 */
#include "app/dialogs/About.h"

#include "app/LocalText.h"
#include "app/core/Version.h"
#include "app/dialogs/Frmsplsh.h"
#include "app/dialogs/Pictures.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* mainWindow) : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("AboutBox");
    setFixedSize(278, 207);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // A margin of 4 pixels on each side: 278 - 8 = 270 wide, 207 - 8 = 199 high.
    panel->setGeometry(4, 4, 270, 199);
    // The layout makes the panel the parent of each label added to it, which is why the labels are
    // created without one and need no delete.
    auto* layout = new QVBoxLayout(panel);

    auto* image = new QLabel;
    image->setObjectName("Image1");
    image->setPixmap(LogoPicture(240, 64));
    image->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel("Version " + FromLocal(VersionText));
    version->setObjectName("versionLabel");
    version->setAlignment(Qt::AlignRight);
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    auto* build = new QLabel("Build 7355");
    build->setObjectName("lblSubVersion");
    build->setAlignment(Qt::AlignRight);
    auto* date = new QLabel("November 1999.");
    date->setObjectName("lblVersionDate");
    date->setAlignment(Qt::AlignRight);
    auto* what = new QLabel("Song lists, web pages, playlists and catalogues from a music collection.");
    what->setObjectName("Label2");
    what->setAlignment(Qt::AlignCenter);
    what->setWordWrap(true);
    for (QWidget* w : std::initializer_list<QWidget*>{image, version, build, date, what}) {
        // Without this a label would be the target of the press. The panel does not handle it
        // either, so it travels up to mousePressEvent of the dialog.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(w);
    }
    // The fixed size set above makes size() final before the dialog is shown.
    if (mainWindow)
        move(CentredOver(mainWindow->frameGeometry(), size()));
}

void TAboutBox::mousePressEvent(QMouseEvent*) { accept(); }

void TAboutBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Without a window frame, a white box over a white window would have no
    // edge: a dark line around it gives one.
    QPainter painter(this);
    // Naming the Active group keeps the line the same colour when the window loses focus.
    painter.setPen(palette().color(QPalette::Active, QPalette::Shadow));
    // A one pixel outline reaches one pixel past the rectangle's width and height, so 277 by 206
    // keeps the right and bottom edges inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

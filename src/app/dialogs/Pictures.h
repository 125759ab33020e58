// The program's pictures, drawn at run time so no image files are shipped.
#pragma once

#include <QIcon>
#include <QPixmap>

// The icon theme's "tracklore" (the installed icon), else the same pictures
// built into the program.
QIcon ProgramIcon();

// A record with the program's name: the splash picture (158 x 159).
QPixmap SplashPicture();
// The logo at the top of the about box.
QPixmap LogoPicture(int width, int height);

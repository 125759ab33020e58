// The program's pictures, drawn at run time so no image files are shipped.
#pragma once

#include <QPixmap>

// A record with the program's name: the splash picture (158 x 159).
QPixmap SplashPicture();
// The logo at the top of the about box.
QPixmap LogoPicture(int width, int height);

#include "app/Main.h"
#include "app/QtPlatform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallQtPlatform(true);
    TForm1 window;
    QtMessageSink().SetParent(&window);
    window.show();
    return app.exec();
}

#include "appcontext.h"
#include "mainfrm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AppContext context;
    InstallDesktopServices(context);
    TForm1 form(context);
    form.show();
    return app.exec();
}

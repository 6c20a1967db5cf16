// Adds files to the main window's list the way a drop does, waits until
// every probe has ended, and reports how many rows came of it. Used by
// add.sh; nothing is shown (offscreen) and no message box waits for a person.
//
//   listadd <program dir> <destination folder> <file>...
#include <QApplication>
#include <QTextStream>

#include "benchwindow.h"
#include "model/jobitem.h"
#include "areas/list/listarea.h"
#include "mainwindow/mainfrm.h"

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: listadd <program dir> <destination folder> <file>...\n";
        return 2;
    }

    BenchWindow window(args[0], args[1]);
    TForm1 &form = *window.form;
    QObject::connect(&form.listArea(), &ListArea::probesFinished, &app, &QCoreApplication::quit);
    form.listArea().addFiles(args.mid(2));
    app.exec();

    const int rows = form.jobs().rowCount();
    QTextStream(stdout) << rows << " rows, " << window.prompter.shown << " messages\n";
    return rows == args.size() - 2 && window.prompter.shown == 0 ? 0 : 1;
}

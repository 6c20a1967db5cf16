// Adds files to the main window's list the way a drop does, waits until
// every probe has ended, and reports how many rows came of it. Used by
// add.sh; nothing is shown (offscreen) and no message box waits for a person.
//
//   listadd <program dir> <destination folder> <file>...
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include "appcontext.h"
#include "benchwindow.h"
#include "jobitem.h"
#include "listarea.h"
#include "mainfrm.h"

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: listadd <program dir> <destination folder> <file>...\n";
        return 2;
    }

    QTemporaryDir home;
    CountingPrompter prompter;
    AppContext context;
    SetUpBenchContext(context, prompter, args[0], home.path());

    TForm1 form(context);
    form.pathdir->setText(args[1]);
    QObject::connect(&form.listArea(), &ListArea::probesFinished, &app, &QCoreApplication::quit);
    form.listArea().addFiles(args.mid(2));
    app.exec();

    const int rows = form.jobs().rowCount();
    QTextStream(stdout) << rows << " rows, " << prompter.shown << " messages\n";
    return rows == args.size() - 2 && prompter.shown == 0 ? 0 : 1;
}

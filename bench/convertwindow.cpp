// Converts one file with the main window open, the way a user does: the
// file is added to the list (probed), the start button is pressed, and the
// program ends once the queue and its after-done action are over. Used by
// window.sh; the window is drawn offscreen and no message box waits for a
// person. Exit code 0 only when the row reached "100%".
//
//   convertwindow <program dir> <destination folder> <file>
#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include "benchwindow.h"
#include "areas/convert/convertarea.h"
#include "model/jobitem.h"
#include "areas/list/listarea.h"
#include "mainwindow/mainfrm.h"
#include "record/listcolumns.h"
#include "skin/skinbutton.h"

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: convertwindow <program dir> <destination folder> <file>\n";
        return 2;
    }

    BenchWindow window(args[0], args[1]);
    TForm1 &form = *window.form;
    form.show();
    QObject::connect(&form.listArea(), &ListArea::probesFinished, &form, [&form] {
        if (form.startButton->isEnabled())
            form.startButton->click();
        else
            QCoreApplication::exit(1);
    });
    QObject::connect(&form.convertArea(), &ConvertArea::queueDone, &app, &QCoreApplication::quit);
    form.listArea().addFiles({args[2]});
    if (app.exec() != 0)
        return 1;

    const bool done = form.jobs().rowCount() == 1 &&
                      form.jobs().item(0)->text(vidlark::ColStatus) == vidlark::statusDone();
    if (!done || window.prompter.shown != 0) {
        QTextStream(stderr) << "not converted: " << window.prompter.shown << " messages\n";
        return 1;
    }
    QTextStream(stdout) << form.jobs().item(0)->record().DestinationFile << "\n";
    return 0;
}

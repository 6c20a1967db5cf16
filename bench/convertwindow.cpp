// Converts files with the main window open, the way a user does: the files
// are added to the list (probed), the start button is pressed, and the
// program ends once the queue and its after-done action are over. Used by
// window.sh and windowqueue.sh; the window is drawn offscreen and no message
// box waits for a person. Exit code 0 only when every row reached "100%".
// With --files-at-a-time N the "Files at a time" box is set to N first (0:
// Auto); the number the run used is written to stderr.
//
//   convertwindow <program dir> <destination folder> [--files-at-a-time N] <file>...
#include <QApplication>
#include <QSpinBox>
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
    QStringList args = QCoreApplication::arguments().mid(1);
    int filesAtATime = -1;
    if (args.size() > 3 && args[2] == QLatin1String("--files-at-a-time")) {
        filesAtATime = args[3].toInt();
        args.remove(2, 2);
    }
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: convertwindow <program dir> <destination folder> "
                               "[--files-at-a-time N] <file>...\n";
        return 2;
    }
    const QStringList files = args.mid(2);

    BenchWindow window(args[0], args[1]);
    TForm1 &form = *window.form;
    if (filesAtATime >= 0)
        form.jobsBox->setValue(filesAtATime);
    form.show();
    QObject::connect(&form.listArea(), &ListArea::probesFinished, &form, [&form, &files] {
        if (form.jobs().rowCount() < files.size())
            return;  // more probes to come
        if (form.startButton->isEnabled()) {
            QTextStream(stderr) << "files at a time: " << form.convertArea().filesAtATime() << "\n";
            form.startButton->click();
        } else {
            QCoreApplication::exit(1);
        }
    });
    QObject::connect(&form.convertArea(), &ConvertArea::queueDone, &app, &QCoreApplication::quit);
    form.listArea().addFiles(files);
    if (app.exec() != 0)
        return 1;

    bool done = form.jobs().rowCount() == files.size();
    for (int row = 0; done && row < form.jobs().rowCount(); ++row)
        done = form.jobs().item(row)->text(vidlark::ColStatus) == vidlark::statusDone();
    if (!done || window.prompter.shown != 0) {
        QTextStream(stderr) << "not converted: " << window.prompter.shown << " messages\n";
        return 1;
    }
    for (int row = 0; row < form.jobs().rowCount(); ++row)
        QTextStream(stdout) << form.jobs().item(row)->record().DestinationFile << "\n";
    return 0;
}

// Adds files to the main window's list the way a drop does, waits until
// every probe has ended, and reports how many rows came of it. Used by
// add.sh; nothing is shown (offscreen) and no message box waits for a person.
//
//   listadd <program dir> <destination folder> <file>...
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include "appcontext.h"
#include "jobitem.h"
#include "listarea.h"
#include "mainfrm.h"
#include "prompter.h"

namespace {

class CountingPrompter : public Prompter {
public:
    int shown = 0;
    void inform(QWidget *, const QString &, const QString & = {}) override { ++shown; }
    void informAt(QWidget *, const QString &, QPoint) override { ++shown; }
    bool confirm(QWidget *, const QString &, QPoint) override {
        ++shown;
        return false;
    }
};

}  // namespace

int main(int argc, char *argv[]) {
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
    vidlark::StartupValues &v = context.values;
    v.ProgramDir = QDir(args[0]).absolutePath();
    v.ConfigIniPath = v.ProgramDir + QStringLiteral("/Config/config.ini");
    v.UserAppDir = home.path() + QStringLiteral("/Vidlark");
    v.ProfileDir = v.UserAppDir + QStringLiteral("/profile");
    QDir().mkpath(v.ProfileDir);
    v.UserProfileIniPath = v.ProfileDir + QStringLiteral("/userprofile.ini");
    v.DestinationIniPath = v.ProfileDir + QStringLiteral("/destination.ini");
    v.DefaultDestination = home.path() + QStringLiteral("/ZOLT");
    v.AccessToken = QStringLiteral("zlt");
    context.prompter = &prompter;
    context.openUrl = [](const QUrl &) { return false; };
    context.pickFolder = [](QWidget *, const QString &, const QString &) { return QString(); };
    context.pickSourceFiles = [](QWidget *) { return QStringList(); };

    TForm1 form(context);
    form.pathdir->setText(args[1]);
    QObject::connect(&form.listArea(), &ListArea::probesFinished, &app, &QCoreApplication::quit);
    form.listArea().addFiles(args.mid(2));
    app.exec();

    const int rows = form.jobs().rowCount();
    QTextStream(stdout) << rows << " rows, " << prompter.shown << " messages\n";
    return rows == args.size() - 2 && prompter.shown == 0 ? 0 : 1;
}

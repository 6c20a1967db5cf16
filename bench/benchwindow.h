#pragma once

// What the window drivers of the benchmarks share: the real main window on a
// program folder, with a user folder of the run's own and no desktop service
// that opens anything.

#include <QDir>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "services/appcontext.h"
#include "mainwindow/mainfrm.h"
#include "services/prompter.h"

// Shows nothing and counts what would have been shown: a run that met a
// message measured something else.
class CountingPrompter : public Prompter {
public:
    int shown = 0;
    void inform(QWidget *, const QString &, const QString & = {}) override { ++shown; }
    void informAt(QWidget *, const QString &, QPoint) override { ++shown; }
    bool confirm(QWidget *, const QString &, QPoint) override
    {
        ++shown;
        return false;
    }
    int choose(QWidget *, const QString &, const QStringList &, int escapeChoice) override
    {
        ++shown;
        return escapeChoice;
    }
};

// The main window of the program in `programDir`, its destination box on
// `destination`; the user's folders lie in a scratch folder and dialogs of
// the desktop answer "nothing chosen". With `savedList` the window keeps
// its list there, as the program does.
struct BenchWindow {
    QTemporaryDir home;
    CountingPrompter prompter;
    AppContext context;
    std::unique_ptr<TForm1> form;

    BenchWindow(const QString &programDir, const QString &destination,
                const QString &savedList = QString())
    {
        vidlark::StartupValues &v = context.values;
        v.ProgramDir = QDir(programDir).absolutePath();
        v.ConfigIniPath = v.ProgramDir + QStringLiteral("/Config/config.ini");
        v.UserAppDir = home.path() + QStringLiteral("/Vidlark");
        v.ProfileDir = v.UserAppDir + QStringLiteral("/profile");
        QDir().mkpath(v.ProfileDir);
        v.UserProfileIniPath = v.ProfileDir + QStringLiteral("/userprofile.ini");
        v.DestinationIniPath = v.ProfileDir + QStringLiteral("/destination.ini");
        v.DefaultDestination = home.path() + QStringLiteral("/ZOLT");
        v.AccessToken = QStringLiteral("zlt");
        v.SavedListPath = savedList;
        context.prompter = &prompter;
        context.openUrl = [](const QUrl &) { return false; };
        context.pickFolder = [](QWidget *, const QString &, const QString &) { return QString(); };
        context.pickSourceFiles = [](QWidget *) { return QStringList(); };
        form = std::make_unique<TForm1>(context);
        form->pathdir->setText(destination);
    }
};

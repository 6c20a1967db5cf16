#pragma once

// What the window drivers of the benchmarks share: the main window's context
// on a program folder, with a user folder of the run's own and no desktop
// service that opens anything.

#include <QDir>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "appcontext.h"
#include "prompter.h"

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
};

// Fills `context` for the program in `programDir` with the user's folders
// under `home`; dialogs of the desktop answer "nothing chosen".
inline void SetUpBenchContext(AppContext &context, CountingPrompter &prompter,
                              const QString &programDir, const QString &home)
{
    vidlark::StartupValues &v = context.values;
    v.ProgramDir = QDir(programDir).absolutePath();
    v.ConfigIniPath = v.ProgramDir + QStringLiteral("/Config/config.ini");
    v.UserAppDir = home + QStringLiteral("/Vidlark");
    v.ProfileDir = v.UserAppDir + QStringLiteral("/profile");
    QDir().mkpath(v.ProfileDir);
    v.UserProfileIniPath = v.ProfileDir + QStringLiteral("/userprofile.ini");
    v.DestinationIniPath = v.ProfileDir + QStringLiteral("/destination.ini");
    v.DefaultDestination = home + QStringLiteral("/ZOLT");
    v.AccessToken = QStringLiteral("zlt");
    context.prompter = &prompter;
    context.openUrl = [](const QUrl &) { return false; };
    context.pickFolder = [](QWidget *, const QString &, const QString &) { return QString(); };
    context.pickSourceFiles = [](QWidget *) { return QStringList(); };
}

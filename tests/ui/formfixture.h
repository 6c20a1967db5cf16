#pragma once

#include "services/appcontext.h"
#include "fakeprompter.h"
#include "mainwindow/mainfrm.h"
#include "testpaths.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

// A main window on a private user folder tree, with the real bundled tools
// of the build and scripted desktop services: nothing is really opened.
struct FormFixture {
    QTemporaryDir home;
    FakePrompter prompter;
    QList<QUrl> openedUrls;
    QStringList folderAnswers;  // answers of the folder dialog, from the front
    QStringList nextSourceFiles;  // what the open-file dialog returns next
    QStringList sourceDialogFolders;  // where the open-file dialog opened, in order
    AppContext context;
    std::unique_ptr<TForm1> form;

    FormFixture()
    {
        const QString root = home.path();
        vidlark::StartupValues &v = context.values;
        v.ProgramDir = testsupport::programDir();
        v.ConfigIniPath = v.ProgramDir + QStringLiteral("/Config/config.ini");
        v.UserAppDir = root + QStringLiteral("/Documents/ZOLT/Vidlark");
        v.ProfileDir = v.UserAppDir + QStringLiteral("/profile");
        QDir().mkpath(v.ProfileDir);
        v.UserProfileIniPath = v.ProfileDir + QStringLiteral("/userprofile.ini");
        v.DestinationIniPath = v.ProfileDir + QStringLiteral("/destination.ini");
        v.DefaultDestination = root + QStringLiteral("/ZOLT");
        v.AccessToken = QStringLiteral("zlt");
        context.prompter = &prompter;
        context.openUrl = [this](const QUrl &url) {
            openedUrls << url;
            return true;
        };
        context.pickFolder = [this](QWidget *, const QString &, const QString &) {
            return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
        };
        context.pickSourceFiles = [this](QWidget *, const QString &folder) {
            sourceDialogFolders << folder;
            const QStringList files = nextSourceFiles;
            nextSourceFiles.clear();
            return files;
        };
    }

    // Builds the window; call after adjusting `context`.
    TForm1 &make()
    {
        form = std::make_unique<TForm1>(context);
        return *form;
    }
};

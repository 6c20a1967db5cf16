#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

#include "desktopshell.h"

// A desktop that records what the window showed on it.
class FakeDesktopShell : public vidlark::DesktopShell {
public:
    // "progress <fraction> <rows left>" and "clear", in order.
    QStringList progress;
    // (converted, failed) of each notification, and its count of files
    // converted with a warning.
    QList<QPair<int, int>> announcements;
    QList<int> warned;

    void showQueueProgress(double fraction, int rowsLeft) override
    {
        progress << QStringLiteral("progress %1 %2").arg(fraction).arg(rowsLeft);
    }
    void clearQueueProgress() override { progress << QStringLiteral("clear"); }
    void announceQueueEnd(int converted, int warnedFiles, int failed) override
    {
        announcements.append({converted, failed});
        warned.append(warnedFiles);
    }
    // The user chose the notification's action.
    void chooseOpenFolder() { emit openFolderRequested(); }
};

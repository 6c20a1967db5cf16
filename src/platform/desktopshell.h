#pragma once

#include <QObject>

namespace vidlark {

// What the desktop shows of the queue outside the window: the progress on
// the program's dock or taskbar entry, and a notification when it ends.
// The windows get one through their context; tests hand in a fake. Where
// the desktop offers none of this, nothing happens and nothing is reported.
class DesktopShell : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The run's overall progress (0 to 1) and the rows still to convert.
    virtual void showQueueProgress(double fraction, int rowsLeft) = 0;
    // The run is over: the entry looks as before.
    virtual void clearQueueProgress() = 0;
    // Tells the user how the run went, with a way to open the folder:
    // files converted, converted with a warning (the source ended early),
    // not converted.
    virtual void announceQueueEnd(int converted, int warned, int failed) = 0;

signals:
    // The user chose the notification's action.
    void openFolderRequested();
};

}  // namespace vidlark

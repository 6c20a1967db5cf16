#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "settings/savedlist.h"

class QTimer;
class QWidget;
class ListJobs;
class Prompter;

// Keeps the list on disk while the program runs, so that an end the user
// did not choose (a kill, a crash, a lost display, the session's end, a
// power cut) does not lose it, and brings it back at the next start. A
// burst of changes is written once, a short moment after it began; the
// user's own close removes the file, so the next start opens empty.
class ListKeeper : public QObject {
    Q_OBJECT
public:
    // An empty `path` keeps nothing. `window` owns the keeper and the
    // message about a damaged list.
    ListKeeper(ListJobs &jobs, const QString &path, Prompter *prompter, QWidget *window);

    // At start, before any file is added: the rows the last run left
    // behind come back after it ended abnormally; a file that cannot be
    // read whole is moved aside and the user is told once.
    void restore();

    // The program is about to be ended from outside (the session ends):
    // the list is written now and stays for the next start, however the
    // program then leaves.
    void keepForNextStart();

    // The program ends. Ended by the user, the file goes (unless the session
    // is ending); otherwise what has changed is written now. Nothing is
    // written afterwards.
    void programEnds(bool byUser);

signals:
    // Text for the log window.
    void logText(const QString &text, bool follow);

private:
    void listChanged();
    void saveNow();

    ListJobs &m_jobs;
    Prompter *m_prompter;
    QWidget *m_window;
    const QString m_path;
    QTimer *m_timer;
    // What the file holds; no file is an empty list.
    QList<vidlark::SavedRow> m_written;
    bool m_writeFailed = false;
    bool m_keepForNextStart = false;
    // The file could be neither read nor moved aside: it is left as it is.
    bool m_leaveFile = false;
    bool m_ended = false;
};

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "settings/savedlist.h"

class QTimer;
class QWidget;
class ListJobs;
class Prompter;

namespace vidlark {
class ConvertScheduler;
class SavedListSlot;
class SavedListWriter;
}  // namespace vidlark

// Keeps the list on disk while the program runs, so that an end the user
// did not choose (a kill, a crash, a lost display, the session's end, a
// power cut) does not lose it, and brings it back at the next start. A
// burst of changes is written once, a short moment after it began; a row's
// start and end are written at once. The writing runs off the window's
// thread, so a long list never holds up the user. The user's own close
// removes the file, so the next start opens empty.
class ListKeeper : public QObject {
    Q_OBJECT
public:
    // An empty `path` keeps nothing; otherwise this instance keeps its list
    // in the first name of `path`'s family that no running instance of the
    // program holds. `window` owns the keeper and the message about a
    // damaged list.
    ListKeeper(ListJobs &jobs, vidlark::ConvertScheduler &scheduler, const QString &path,
               Prompter *prompter, QWidget *window);
    ~ListKeeper() override;

    // At start, before any file is added: the rows the last run left
    // behind come back after it ended abnormally, and so do the rows of
    // another instance's list that has ended since; a file that cannot be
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

    // Where this instance keeps its list; empty when it keeps none.
    QString path() const { return m_path; }

signals:
    // Text for the log window.
    void logText(const QString &text, bool follow);

private:
    void listChanged();
    void rowsChanged(int first, int last);
    void saveSoon();
    void saveNow();
    void writeFailed(const QString &error);
    // Restores the list at `path`; true when it was read whole.
    bool restoreFrom(const QString &path, bool own);

    ListJobs &m_jobs;
    Prompter *m_prompter;
    QWidget *m_window;
    std::unique_ptr<vidlark::SavedListSlot> m_slot;
    QString m_path;
    std::unique_ptr<vidlark::SavedListWriter> m_writer;
    QTimer *m_timer;
    bool m_writeFailed = false;
    bool m_keepForNextStart = false;
    // The file could be neither read nor moved aside: it is left as it is.
    bool m_leaveFile = false;
    bool m_ended = false;
};

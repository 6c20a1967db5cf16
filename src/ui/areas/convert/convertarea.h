#pragma once

#include <QObject>
#include <QString>

class TForm1;
class RunDisplay;
class QSessionManager;
class QShortcut;

namespace vidlark {
class ConvertQueue;
}

// The start button, the queue's progress display, the after-done action
// and the guard against sleep and shut-down while converting.
class ConvertArea : public QObject {
    Q_OBJECT
public:
    explicit ConvertArea(TForm1 &form);
    ~ConvertArea() override;

    bool isConverting() const;
    // The row whose encoder runs, -1 when none.
    int convertingRow() const;
    // Ends the running encoder and the run (closing during a conversion).
    void abort();

    // The session is about to end. While converting it may not: the user
    // is warned and false comes back. Otherwise the preview stops, the
    // destination history and the list are saved (the session may end the
    // program without closing its window; its list comes back at the next
    // start) and the answer is true.
    bool allowSessionEnd(bool mayInteract = true);
    // The session manager's request: allowSessionEnd, and a refusal
    // cancels the session's end.
    void commitDataRequest(QSessionManager &manager);

    vidlark::ConvertQueue &queue() const { return *m_queue; }

public slots:
    void startButtonClick();
    // The user's Stop (button or Esc): the running encoder ends, its row
    // goes back to "ready", no after-done action follows.
    void stopQueueBtnClick();

signals:
    // The after-done action has run (or there was none).
    void queueDone();

private:
    void onRowStarted(int row, int progressMax);
    void onProgress(int value);
    void onRowFinished(bool ok);
    void showRunProgress(double rowFraction);
    void announceRunEnd();
    void onQueueFinished(bool aborted);
    void flushLog();
    void runAfterDoneAction();
    void onSleepOrShutdownAnnounced();
    void setListButtonsEnabled(bool enabled);
    QString skinPicture(const QString &name) const;

    TForm1 &m_form;
    vidlark::ConvertQueue *m_queue;
    QShortcut *m_escapeStops;
    RunDisplay *m_runDisplay;
    bool m_userStopped = false;
    QString m_pendingLog;
    // The run as the desktop shows it: rows it will visit, rows done and
    // converted so far, and the converting row's clip length.
    int m_runRows = 0;
    int m_rowsDone = 0;
    int m_rowsConverted = 0;
    int m_rowSeconds = 0;
};

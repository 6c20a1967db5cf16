#pragma once

#include <QObject>
#include <QString>

class TForm1;
class QSessionManager;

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

    // A session-end request: refused with a warning while converting,
    // otherwise the preview stops and the session may end.
    void commitDataRequest(QSessionManager &manager);

    vidlark::ConvertQueue &queue() const { return *m_queue; }

public slots:
    void startButtonClick();

signals:
    // The after-done action has run (or there was none).
    void queueDone();

private:
    void onRowStarted(int row, int progressMax);
    void onProgress(int value);
    void onRowFinished();
    void onQueueFinished(bool aborted);
    void flushLog();
    void runAfterDoneAction();
    void onSleepOrShutdownAnnounced();
    void setListButtonsEnabled(bool enabled);
    QString skinPicture(const QString &name) const;

    TForm1 &m_form;
    vidlark::ConvertQueue *m_queue;
    QString m_pendingLog;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "convert/encoderjob.h"
#include "record/joblist.h"
#include "tools/encodertool.h"

namespace vidlark {

// Converts the rows of a list one after another. A run visits, in order,
// every row that was in the list when it started and whose Status is not
// "100%"; each row's command is built from its record when its turn comes,
// so rows still waiting can be edited meanwhile. Driven entirely by the
// encoder job's signals: nothing here sleeps or waits.
//
// Per row: a command that cannot be built fails the row (" -  -  -  ", the
// reason in the text); an encoder that cannot be started leaves the row's
// Status as it was; otherwise Status goes "0%", the percentages, then
// "100%" or " -  -  -  ".
class ConvertQueue : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,         // no run
        StartingRow,  // a row's encoder has been asked to start
        Converting,   // a row's encoder runs
        Aborting,     // abort() was called; waiting for the encoder to end
    };
    Q_ENUM(State)

    ConvertQueue(JobList &rows, const EncoderTool &tool, QObject *parent = nullptr);

    // Starts a run; false when one is already running. The first row starts
    // after this returns.
    bool start();
    // Ends the run: stops the running encoder in steps (its row fails) and
    // starts no further row. queueFinished(true) follows once it has ended.
    void abort();
    // Ends the run at the user's word: as abort(), but the row being
    // converted goes back to "ready" (it was not converted, and nothing went
    // wrong with it), so the next run takes it again. An encoder that
    // finished before it could be stopped leaves its row "100%".
    void stop();

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }
    int currentRow() const { return m_job ? m_row : -1; }
    int progressMax() const { return m_progressMax; }

    // While held, the next row does not start: a dialog open on the rows
    // may still change it. It starts once every hold has been released,
    // with what the dialog stored. Holds nest.
    void holdNextRow();
    void releaseNextRow();

    // Holds the next row for as long as it lives.
    class NextRowHold {
    public:
        explicit NextRowHold(ConvertQueue &queue) : m_queue(queue) { m_queue.holdNextRow(); }
        ~NextRowHold() { m_queue.releaseNextRow(); }
        NextRowHold(const NextRowHold &) = delete;
        NextRowHold &operator=(const NextRowHold &) = delete;

    private:
        ConvertQueue &m_queue;
    };

    // For the encoder jobs of later rows (tests shorten them).
    void setStopGracePeriod(int milliseconds) { m_stopGraceMs = milliseconds; }

signals:
    // The row's encoder runs; its Status is "0%". `progressMax` is the
    // seconds of its ClipLength (0 when unknown: no percentages follow).
    void rowStarted(int row, int progressMax);
    // Seconds converted and the percentage now shown in the row's Status.
    void progressChanged(int value, const QString &percentText);
    // The row's Status is "100%" or " -  -  -  "; `reason` says in plain
    // words why it failed (empty when it did not). A row whose command could
    // not be built ends here without a rowStarted(); a row whose encoder
    // could not be started has neither, and nor has a row that stop() put
    // back to "ready".
    void rowFinished(int row, bool ok, const QString &reason);
    // Everything the encoder says, and a line for each row that could not
    // be converted or started, for the log.
    void encoderText(const QString &text);
    void queueFinished(bool aborted);

private:
    void startNextRow();
    void scheduleNextRow();
    bool launchRow(int row);
    void onJobStarted();
    void onJobFailedToStart(const QString &reason);
    void onJobProgress(int seconds);
    void onJobFinished(bool ok, const QString &reason);
    void releaseJob();
    void logRowLine(int row, const QString &message);
    bool rowExists(int row) const;

    JobList &m_rows;
    EncoderTool m_tool;
    State m_state = State::Idle;
    QPointer<EncoderJob> m_job;
    int m_rowsInRun = 0;
    int m_nextRow = 0;
    int m_row = -1;
    int m_progressMax = 0;
    int m_stopGraceMs = 3000;
    bool m_aborted = false;
    bool m_stopped = false;  // the abort was the user's Stop
    int m_nextRowHolds = 0;
    bool m_nextRowWaiting = false;
};

}  // namespace vidlark

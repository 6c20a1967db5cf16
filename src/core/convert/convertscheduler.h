#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "convert/encoderjob.h"
#include "record/joblist.h"
#include "tools/encodertool.h"

namespace vidlark {

struct RecordUpdate;

// Converts rows of a list, up to `limit` at a time (1: one after another,
// as the window does by default). A run visits its rows in order: start()
// takes every row in the list whose state is not Done, enqueue() adds rows
// to the run as they come (the batch, whose list grows while it converts).
// Each row's command is built from its record when its turn comes, so rows
// still waiting can be edited meanwhile. Driven entirely by the encoder
// jobs' signals: nothing here sleeps or waits.
//
// Per row: a command that cannot be built fails the row (the reason in its
// note); an encoder that cannot be started leaves the row's state as it
// was; otherwise the row goes Converting (0 %, then the percentages), then
// Done or Failed, or Stopped when stop() cut it short.
class ConvertScheduler : public QObject {
    Q_OBJECT
public:
    ConvertScheduler(JobList &rows, const EncoderTool &tool, QObject *parent = nullptr);
    ~ConvertScheduler() override;

    // Conversions at a time, at least 1; a new limit is taken as rows start.
    void setLimit(int conversions);
    int limit() const { return m_limit; }

    // Starts a run over every row now in the list that is not Done; false
    // when a run is already going. Rows added later wait for the next run.
    // The first rows start after this returns.
    bool start();
    // Adds `row` to the run, after the rows already waiting; starts a run
    // when none is going.
    void enqueue(int row);
    // Ends the run: stops every running encoder in steps (their rows fail)
    // and starts no further row. queueFinished(true) follows once all have
    // ended.
    void abort();
    // Ends the run at the user's word: as abort(), but the rows being
    // converted end Stopped (they were not converted, and nothing went
    // wrong with them), so the next run takes them again. An encoder that
    // finished before it could be stopped leaves its row Done.
    void stop();
    // Ends the run at the user's word once the rows being converted have
    // ended: they go on to their end, no further row starts, and the rows
    // not reached wait for the next run. queueFinished(false) follows.
    void finishRunning();
    // finishRunning() was asked and the run is not over yet.
    bool isFinishing() const { return m_finishing; }

    bool isRunning() const { return m_running; }
    // The rows whose encoders run or are starting, in the order they started.
    QList<int> runningRows() const;
    // The seconds of a running row's clip (0 when unknown or not running).
    int progressMax(int row) const;

    // While held, no further row starts: a dialog open on the rows may
    // still change them. They start once every hold has been released,
    // with what the dialog stored. Holds nest; the window takes them
    // through its row gate.
    void holdNextRow();
    void releaseNextRow();

    // For the encoder jobs of later rows (tests shorten them).
    void setStopGracePeriod(int milliseconds) { m_stopGraceMs = milliseconds; }

signals:
    // The row's encoder runs; its state is Converting at 0 %. `progressMax`
    // is the seconds of its ClipLength (0 when unknown: no percentages follow).
    void rowStarted(int row, int progressMax);
    // Seconds of the row converted and the percentage its Status now shows.
    void progressChanged(int row, int seconds, const QString &percentText);
    // The row is Done or Failed; `reason` says in plain words why it failed
    // (empty when it did not), `warning` is the encoder's first warning of a
    // row that was converted. A row whose command could not be built ends
    // here without a rowStarted().
    void rowFinished(int row, bool ok, const QString &reason, const QString &warning);
    // stop() cut the row's conversion short; it is Stopped.
    void rowStopped(int row);
    // The row's encoder could not be started; its state is as it was.
    void rowNotStarted(int row, const QString &reason);
    // What the row's encoder says.
    void encoderText(int row, const QString &text);
    // The scheduler's own lines about a row for the log: its name before its
    // encoder's text, why it could not be converted or started.
    void rowNote(int row, const QString &text);
    // The run is over: every row it took has ended and none waits.
    void queueFinished(bool aborted);

private:
    struct Running {
        int row = -1;
        int progressMax = 0;
        QString destination;  // the path its encoder writes
        QPointer<EncoderJob> job;
    };

    void beginRun();
    void scheduleNextRows();
    void startNextRows();
    void launchRow(int row);
    bool storeUpdate(int row, const RecordUpdate &update);
    void onJobStarted(int row);
    void onJobFailedToStart(int row, const QString &reason);
    void onJobProgress(int row, int seconds);
    void onJobFinished(int row, bool ok, const QString &reason);
    const Running *runningOf(int row) const;
    void releaseJob(int row);
    void noteRow(int row, const QString &message);
    bool rowExists(int row) const;

    JobList &m_rows;
    EncoderTool m_tool;
    int m_limit = 1;
    bool m_running = false;
    QList<int> m_waiting;      // rows of the run still to visit, in order
    QList<Running> m_started;  // rows whose encoders run or are starting
    int m_stopGraceMs = 3000;
    bool m_aborted = false;
    bool m_stopped = false;  // the abort was the user's Stop
    bool m_finishing = false;
    bool m_nextRowsScheduled = false;
    int m_nextRowHolds = 0;
};

}  // namespace vidlark

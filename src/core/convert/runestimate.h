#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vidlark {

// How far a run of the scheduler has come and how long the rest of it will
// take. The estimate comes from the speed the encoder has shown in this
// run so far: the seconds of clip it has converted per second of wall
// time, applied to the seconds of clip still to convert. A row of unknown
// length adds nothing to the time left.
class RunEstimate {
public:
    struct PlannedRow {
        int row;      // the list row
        int seconds;  // its clip length, 0 when not known
    };

    // A run over these rows, in the order it visits them.
    void begin(const QList<PlannedRow> &plan);
    // The encoder of `row` runs; `seconds` is its clip length as the row
    // holds it now (it may have been trimmed since the run began). Planned
    // rows before it that never started were passed over.
    void rowStarted(int row, int seconds);
    // Seconds of the current row converted so far.
    void rowProgress(int seconds);
    // `row` has ended, converted or not (also a row that could not start).
    void rowFinished(int row, bool converted);
    // The run is over. Planned rows it never reached count as failed unless
    // the user stopped it: then they and the stopped row simply wait.
    void end(bool stopped);

    int total() const { return int(m_plan.size()); }
    // The current row's place in the run, from 1; 0 before the first.
    int position() const { return m_current + 1; }
    int converted() const { return m_converted; }
    // Planned rows that have ended, converted or not, passed over included.
    int ended() const { return m_converted + m_failed; }
    int failed() const { return m_failed; }
    bool stopped() const { return m_stopped; }

    // Seconds left for the whole run, `elapsedMs` after it began; none
    // while the encoder has not yet shown its speed.
    std::optional<int> secondsLeft(qint64 elapsedMs) const;

private:
    int indexOf(int row) const;
    void passUpTo(int index);

    QList<PlannedRow> m_plan;
    int m_current = -1;      // index in the plan of the row running or last ended
    bool m_running = false;  // the current row's encoder runs
    int m_rowSeconds = 0;    // the current row's clip length
    int m_rowDone = 0;       // seconds of it converted
    int m_processed = 0;     // seconds converted in the rows that have ended
    int m_converted = 0;
    int m_failed = 0;
    bool m_stopped = false;
};

// "File 2 of 3, 00:01:23 left"; without an estimate "File 2 of 3".
QString RunProgressText(int position, int total, std::optional<int> secondsLeft);
// "3 converted, 1 failed"; "Stopped: 1 converted, 0 failed".
QString RunSummaryText(int converted, int failed, bool stopped);

}  // namespace vidlark

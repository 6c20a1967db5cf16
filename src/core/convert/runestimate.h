#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vidlark {

// How far a run of the scheduler has come and how long the rest of it will
// take, with one or several rows converting at once. The estimate comes
// from the speed the encoders have shown in this run so far: the seconds of
// clip converted per second of wall time, applied to the seconds of clip
// still to convert. A row of unknown length adds nothing to the time left.
class RunEstimate {
public:
    struct PlannedRow {
        int row;      // the list row
        int seconds;  // its clip length, 0 when not known
    };

    // A run over these rows, in the order it visits them.
    void begin(const QList<PlannedRow> &plan);
    // The encoder of `row` runs; `seconds` is its clip length as the row
    // holds it now (it may have been trimmed since the run began).
    void rowStarted(int row, int seconds);
    // Seconds of a running row converted so far.
    void rowProgress(int row, int seconds);
    // `row` has ended, converted or not (also a row that could not start);
    // `warned`: converted, but the encoder warned that the source ended early.
    void rowFinished(int row, bool converted, bool warned = false);
    // The run is over. Planned rows it never reached count as failed unless
    // the user stopped it: then they and the stopped rows simply wait.
    void end(bool stopped);

    int total() const { return int(m_plan.size()); }
    // The places in the run (from 1) of the rows converting now, in order;
    // between two rows, the place of the row that started last; empty
    // before the first.
    QList<int> places() const;
    // Converted without a warning, converted with one, not converted.
    int converted() const { return m_converted; }
    int warned() const { return m_warned; }
    int failed() const { return m_failed; }
    // Planned rows that have ended, converted or not.
    int ended() const { return m_converted + m_warned + m_failed; }
    bool stopped() const { return m_stopped; }

    // The share of the run's clip seconds behind it, 0 to 1: the seconds of
    // ended rows and those converted in running rows, over all (by rows
    // when no row's length is known).
    double doneFraction() const;
    // Seconds left for the whole run, `elapsedMs` after it began; none
    // while the encoders have not yet shown their speed.
    std::optional<int> secondsLeft(qint64 elapsedMs) const;

private:
    enum class Step { Waiting, Running, Ended };
    struct Entry {
        PlannedRow planned;
        Step step = Step::Waiting;
        int seconds = 0;  // its length as it started
        int done = 0;     // seconds of it converted
    };
    Entry *entryOf(int row);

    QList<Entry> m_plan;
    int m_lastStarted = -1;  // index in the plan of the row that started last
    int m_converted = 0;
    int m_warned = 0;
    int m_failed = 0;
    bool m_stopped = false;
};

// "File 2 of 3, 00:01:23 left"; several at once "Files 3–6 of 24, …",
// "Files 2, 4–5 of 9, …"; without an estimate no time is said.
QString RunProgressText(const QList<int> &places, int total, std::optional<int> secondsLeft);
// "3 converted, 1 failed"; "Stopped: 1 converted, 0 failed"; with rows
// whose source ended early "5 converted, 1 with a warning, 0 failed".
QString RunSummaryText(int converted, int warned, int failed, bool stopped);

}  // namespace vidlark

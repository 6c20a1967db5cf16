/*
 * Keeps one entry per planned row and moves it from Waiting through Running to Ended, or straight
 * to Ended when the row never started. begin() has to come first, as calls for a row outside the
 * plan are ignored. The scheduler's events change the entries and counters; doneFraction() and
 * secondsLeft() work their figures out afresh from the entries at each call. The two text
 * functions at the end hold no state and only word the numbers given to them.
 */
#include "convert/runestimate.h"

#include <cmath>

#include "record/timetext.h"

namespace vidlark {

void RunEstimate::begin(const QList<PlannedRow> &plan)
{
    *this = RunEstimate();
    for (const PlannedRow &planned : plan)
        m_plan.append({planned, Step::Waiting, qMax(0, planned.seconds), 0});
}

// The pointer leads into m_plan itself, so it must not be kept across a change of the list. Of two
// entries with the same row, the first is found.
RunEstimate::Entry *RunEstimate::entryOf(int row)
{
    for (Entry &entry : m_plan) {
        if (entry.planned.row == row)
            return &entry;
    }
    return nullptr;
}

void RunEstimate::rowStarted(int row, int seconds)
{
    Entry *entry = entryOf(row);
    // A second start of the same row, or a start after its end, must not set its progress back to
    // 0.
    if (!entry || entry->step != Step::Waiting)
        return;
    entry->step = Step::Running;
    entry->seconds = qMax(0, seconds);
    entry->done = 0;
    m_lastStarted = int(entry - m_plan.data());
}

void RunEstimate::rowProgress(int row, int seconds)
{
    Entry *entry = entryOf(row);
    // Progress is held to the clip's length: 63 seconds reported for a clip of 60 count as 60.
    // With an unknown length there is no upper limit, and the seconds still help to show the
    // speed.
    if (entry && entry->step == Step::Running)
        entry->done = qBound(0, seconds, entry->seconds > 0 ? entry->seconds : seconds);
}

void RunEstimate::rowFinished(int row, bool converted, bool warned)
{
    Entry *entry = entryOf(row);
    // A waiting row is let through, so one that could not start is counted as well. An ended row
    // is not, so no row is counted twice. `done` keeps its last value here, because secondsLeft()
    // still measures the speed with it.
    if (!entry || entry->step == Step::Ended)
        return;
    entry->step = Step::Ended;
    if (!converted)
        ++m_failed;
    else if (warned)
        ++m_warned;
    else
        ++m_converted;
}

void RunEstimate::end(bool stopped)
{
    m_stopped = stopped;
    for (Entry &entry : m_plan) {
        if (entry.step == Step::Ended)
            continue;
        // A row still running when the run is over was cut short: with the
        // user's Stop it simply waits, like the rows never reached.
        if (!stopped)
            ++m_failed;
        entry.step = Step::Ended;
        entry.done = 0;
    }
}

QList<int> RunEstimate::places() const
{
    QList<int> running;
    for (int i = 0; i < m_plan.size(); ++i) {
        if (m_plan.at(i).step == Step::Running)
            running.append(i + 1);
    }
    if (running.isEmpty() && m_lastStarted >= 0)
        running.append(m_lastStarted + 1);
    return running;
}

double RunEstimate::doneFraction() const
{
    qint64 all = 0;
    qint64 done = 0;
    for (const Entry &entry : m_plan) {
        // A started row counts with its length at the start, which may differ from the planned
        // one. An ended row counts in full even if it failed, so the share still reaches 1. With
        // 60 seconds ended, 30 of 60 running and 80 waiting, it is 90 / 200 = 0.45.
        const int seconds = entry.step == Step::Waiting ? entry.planned.seconds : entry.seconds;
        all += seconds;
        done += entry.step == Step::Ended ? seconds : entry.done;
    }
    if (all > 0)
        return qBound(0.0, double(done) / double(all), 1.0);
    return m_plan.isEmpty() ? 0.0 : double(ended()) / double(m_plan.size());
}

std::optional<int> RunEstimate::secondsLeft(qint64 elapsedMs) const
{
    qint64 done = 0;
    qint64 left = 0;
    for (const Entry &entry : m_plan) {
        switch (entry.step) {
            case Step::Waiting:
                left += entry.planned.seconds;
                break;
            case Step::Running:
                done += entry.done;
                left += qMax(0, entry.seconds - entry.done);
                break;
            case Step::Ended:
                done += entry.done;
                break;
        }
    }
    // Without any progress the speed would be 0 and the division below would have no usable
    // result.
    if (done <= 0 || elapsedMs <= 0)
        return std::nullopt;
    const double clipSecondsPerMs = double(done) / double(elapsedMs);
    // `done` sums over all rows, so rows converting side by side give their joint speed. 90 clip
    // seconds in 60000 ms are 0.0015 per ms; 200 still left take about 133333 ms, rounded up to
    // 134 seconds.
    return int(std::ceil(double(left) / clipSecondsPerMs / 1000.0));
}

namespace {

// "3–6", or "2, 4–5": the places as runs of neighbours.
QString PlacesText(const QList<int> &places)
{
    QStringList parts;
    for (int i = 0; i < places.size();) {
        int j = i;
        // Needs ascending places, as places() returns them. For 2, 4, 5 the first pass stops at
        // once and gives "2"; the second runs on from 4 to 5 and gives "4–5".
        while (j + 1 < places.size() && places.at(j + 1) == places.at(j) + 1)
            ++j;
        parts << (j == i ? QString::number(places.at(i))
                         : QStringLiteral("%1\u2013%2").arg(places.at(i)).arg(places.at(j)));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

QString RunProgressText(const QList<int> &places, int total, std::optional<int> secondsLeft)
{
    const QString word = places.size() > 1 ? QStringLiteral("Files") : QStringLiteral("File");
    QString text = QStringLiteral("%1 %2 of %3").arg(word, PlacesText(places)).arg(total);
    if (secondsLeft)
        text += QStringLiteral(", %1 left").arg(SecondsToTimeText(*secondsLeft));
    return text;
}

QString RunSummaryText(int converted, int warned, int failed, bool stopped)
{
    QString counts = QStringLiteral("%1 converted, ").arg(converted);
    if (warned > 0)
        counts += QStringLiteral("%1 with a warning, ").arg(warned);
    counts += QStringLiteral("%1 failed").arg(failed);
    return stopped ? QStringLiteral("Stopped: ") + counts : counts;
}

}  // namespace vidlark

#include "convert/runestimate.h"

#include <cmath>

#include "record/timetext.h"

namespace vidlark {

void RunEstimate::begin(const QList<PlannedRow> &plan)
{
    *this = RunEstimate();
    m_plan = plan;
}

int RunEstimate::indexOf(int row) const
{
    for (int i = qMax(0, m_current); i < m_plan.size(); ++i) {
        if (m_plan.at(i).row == row)
            return i;
    }
    return -1;
}

void RunEstimate::passUpTo(int index)
{
    // Rows between the last one seen and `index` never started: the scheduler
    // could not start their encoder.
    for (int i = m_current + 1; i < index; ++i)
        ++m_failed;
    m_current = index;
}

void RunEstimate::rowStarted(int row, int seconds)
{
    const int index = indexOf(row);
    if (index < 0 || (index == m_current && m_running))
        return;
    passUpTo(index);
    m_running = true;
    m_rowSeconds = qMax(0, seconds);
    m_rowDone = 0;
}

void RunEstimate::rowProgress(int seconds)
{
    if (m_running)
        m_rowDone = qBound(0, seconds, m_rowSeconds > 0 ? m_rowSeconds : seconds);
}

void RunEstimate::rowFinished(int row, bool converted)
{
    const int index = indexOf(row);
    if (index < 0)
        return;
    if (index != m_current || !m_running)
        passUpTo(index);  // a row whose command could not be built
    m_processed += m_rowDone;
    m_running = false;
    m_rowSeconds = m_rowDone = 0;
    if (converted)
        ++m_converted;
    else
        ++m_failed;
}

void RunEstimate::end(bool stopped)
{
    m_stopped = stopped;
    if (!stopped)
        passUpTo(int(m_plan.size()));
    m_running = false;
}

std::optional<int> RunEstimate::secondsLeft(qint64 elapsedMs) const
{
    const int done = m_processed + m_rowDone;
    if (done <= 0 || elapsedMs <= 0)
        return std::nullopt;
    qint64 left = qMax(0, m_rowSeconds - m_rowDone);
    for (int i = m_current + 1; i < m_plan.size(); ++i)
        left += m_plan.at(i).seconds;
    const double clipSecondsPerMs = double(done) / double(elapsedMs);
    return int(std::ceil(double(left) / clipSecondsPerMs / 1000.0));
}

QString RunProgressText(int position, int total, std::optional<int> secondsLeft)
{
    QString text = QStringLiteral("File %1 of %2").arg(position).arg(total);
    if (secondsLeft)
        text += QStringLiteral(", %1 left").arg(SecondsToTimeText(*secondsLeft));
    return text;
}

QString RunSummaryText(int converted, int failed, bool stopped)
{
    const QString counts = QStringLiteral("%1 converted, %2 failed").arg(converted).arg(failed);
    return stopped ? QStringLiteral("Stopped: ") + counts : counts;
}

}  // namespace vidlark

/*
 * Turns the events of a run into one line of text for the label and the window title. Row events
 * update m_estimate first; a started or finished row then redraws at once, while the one-second
 * ticker keeps the time left moving. m_running separates live progress, between begin() and end(),
 * from the summary that stays afterwards.
 */
#include "areas/convert/rundisplay.h"

#include <QLabel>
#include <QWidget>

namespace {

const QString kTitle = QStringLiteral("Vidlark");

}  // namespace

RunDisplay::RunDisplay(QLabel *runLabel, QWidget *window, QObject *parent)
    : QObject(parent), m_runLabel(runLabel), m_window(window)
{
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &RunDisplay::showProgress);
}

void RunDisplay::begin(const QList<vidlark::RunEstimate::PlannedRow> &plan)
{
    m_estimate.begin(plan);
    m_running = true;
    m_clock.start();
    m_ticker.start();
    showProgress();
}

void RunDisplay::rowStarted(int row, int seconds)
{
    m_estimate.rowStarted(row, seconds);
    showProgress();
}

void RunDisplay::rowProgress(int row, int seconds)
{
    // No redraw here: the ticker picks the new value up at its next tick, however often progress
    // arrives.
    m_estimate.rowProgress(row, seconds);
}

void RunDisplay::rowFinished(int row, bool converted, bool warned)
{
    m_estimate.rowFinished(row, converted, warned);
    showProgress();
}

void RunDisplay::end(bool stopped)
{
    m_estimate.end(stopped);
    m_running = false;
    m_ticker.stop();
    m_window->setWindowTitle(kTitle);
    m_runLabel->setText(
        vidlark::RunSummaryText(m_estimate.converted(), m_estimate.warned(), m_estimate.failed(),
                                m_estimate.stopped()));
    setShown(true);
}

void RunDisplay::showProgress()
{
    const QList<int> places = m_estimate.places();
    if (!m_running || places.isEmpty()) {
        // During a run with no row under way the label is hidden; outside a run it is left alone,
        // so the summary survives.
        if (m_running)
            setShown(false);
        return;
    }
    const QString text = vidlark::RunProgressText(places, m_estimate.total(),
                                                  m_estimate.secondsLeft(m_clock.elapsed()));
    m_runLabel->setText(text);
    setShown(true);
    m_window->setWindowTitle(text + QStringLiteral(" - ") + kTitle);
}

void RunDisplay::clearSummary()
{
    if (!m_running)
        setShown(false);
}

void RunDisplay::setShown(bool shown)
{
    // Without this check the ticker would emit shownChanged() every second.
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

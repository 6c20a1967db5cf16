#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "convert/runestimate.h"

class QLabel;
class QWidget;

// Where the list stands during a run, beside the progress bar and in the
// window's title (so the taskbar shows it): the places in the run of the
// files converting and the time left for the whole run, once a second. When the run is over
// the same place says how many files were converted and how many failed,
// until the list changes.
class RunDisplay : public QObject {
    Q_OBJECT
public:
    RunDisplay(QLabel *runLabel, QWidget *window, QObject *parent);

    void begin(const QList<vidlark::RunEstimate::PlannedRow> &plan);
    void rowStarted(int row, int seconds);
    void rowProgress(int row, int seconds);
    void rowFinished(int row, bool converted, bool warned = false);
    void end(bool stopped);
    // The list changed: a run's outcome is no longer news.
    void clearSummary();

    // The label has something to show: the run's place, or its outcome.
    bool isShown() const { return m_shown; }
    const vidlark::RunEstimate &estimate() const { return m_estimate; }

signals:
    void shownChanged();

private:
    void showProgress();
    void setShown(bool shown);

    QLabel *m_runLabel;
    QWidget *m_window;
    vidlark::RunEstimate m_estimate;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    bool m_running = false;
    bool m_shown = false;
};

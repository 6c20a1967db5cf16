#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "convert/runestimate.h"

class TForm1;

// Where the list stands during a run, beside the progress bar and in the
// window's title (so the taskbar shows it): the file's place in the run
// and the time left for the whole run, once a second. When the run is over
// the same place says how many files were converted and how many failed,
// until the list changes.
class RunDisplay : public QObject {
    Q_OBJECT
public:
    explicit RunDisplay(TForm1 &form);

    void begin(const QList<vidlark::RunEstimate::PlannedRow> &plan);
    void rowStarted(int row, int seconds);
    void rowProgress(int seconds);
    void rowFinished(int row, bool converted);
    void end(bool stopped);

    const vidlark::RunEstimate &estimate() const { return m_estimate; }

private:
    void showProgress();
    void clearSummary();

    TForm1 &m_form;
    vidlark::RunEstimate m_estimate;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    bool m_running = false;
};

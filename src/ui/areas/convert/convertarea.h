#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QShortcut;
class QSpinBox;
class QTimer;
class QWidget;
class ListJobs;
class RunDisplay;
class SkinButton;
struct AppContext;

namespace vidlark {
class ConvertScheduler;
class RunLog;
}

// The controls of the conversion: the start and stop buttons, Esc, the
// progress, the run's place and outcome, the after-done choice, how many
// files convert at once.
struct ConvertControls {
    QComboBox *afterDoneBox = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *progressEdit = nullptr;
    QLabel *runLabel = nullptr;
    SkinButton *stopQueueBtn = nullptr;
    SkinButton *startButton = nullptr;
    QShortcut *escapeStops = nullptr;
    QTimer *Timer1 = nullptr;
    QSpinBox *jobsBox = nullptr;
};

// The start button, the queue's progress display, the after-done action
// and the guard against sleep and shut-down while converting.
class ConvertArea : public QObject {
    Q_OBJECT
public:
    ConvertArea(const ConvertControls &controls, ListJobs &jobs,
                vidlark::ConvertScheduler &scheduler, const AppContext &context,
                QWidget *window);
    ~ConvertArea() override;

    bool isConverting() const;
    // The first of the rows whose encoders run, -1 when none.
    int convertingRow() const;
    // How many rows' encoders run now.
    int encodingCount() const;
    // A row's encoder runs; a run may be between two rows.
    bool isEncoding() const { return m_encoding; }
    // Files converted at once by the next run: the box's choice, "Auto"
    // made a number for the CPUs this process may use and the encoders of
    // the rows still to convert.
    int filesAtATime() const;
    // The run's place, or its outcome, is shown beside the progress bar.
    bool showsRunText() const;
    // Ends the running encoder and the run (closing during a conversion).
    void abort();

    vidlark::ConvertScheduler &scheduler() const { return m_scheduler; }

public slots:
    void startButtonClick();
    // The user's Stop (button or Esc): the running encoder ends, its row
    // goes back to "ready", no after-done action follows. With several files
    // at a time the user is asked first: stop now, stop once the running
    // files have ended, or go on.
    void stopQueueBtnClick();

signals:
    // The after-done action has run (or there was none).
    void queueDone();
    // The after-done action opens the destination folder.
    void openFolderRequested();
    // The after-done action powers the machine off or puts it to sleep:
    // the program closes first.
    void closeRequested();
    // isConverting(), isEncoding() or showsRunText() changed.
    void stateChanged();
    // Text for the log window.
    void logText(const QString &text, bool follow);

private:
    void onRowStarted(int row, int progressMax);
    void onProgress(int row, int value);
    void onRowFinished(int row, bool ok, const QString &reason, const QString &warning);
    void onRowEnded(int row);
    void showRunProgress(double rowFraction);
    bool askHowToStop();
    void announceRunEnd();
    void onQueueFinished(bool aborted);
    void flushLog();
    void runAfterDoneAction();
    QString skinPicture(const QString &name) const;

    ConvertControls m_controls;
    ListJobs &m_jobs;
    vidlark::ConvertScheduler &m_scheduler;
    const AppContext &m_context;
    QWidget *m_window;
    RunDisplay *m_runDisplay;
    bool m_userStopped = false;
    bool m_encoding = false;
    // The run's files at a time; above 1 the progress bar shows the whole run.
    int m_runLimit = 1;
    std::unique_ptr<vidlark::RunLog> m_runLog;
    QString m_pendingLog;
};

#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTextStream>
#include <QTimer>
#include <vector>

#include "batchprogress.h"
#include "batchsetup.h"
#include "convert/convertscheduler.h"
#include "outputnames.h"
#include "probe/probequeue.h"
#include "record/startrecord.h"
#include "record/vectorjoblist.h"
#include "tools/encodertool.h"

// Where the batch reports and how.
struct BatchConsole {
    bool terminal = false;  // standard output is a terminal: a live line is kept
    int width = 80;         // its width in characters
};

// Runs one batch: probes the files one after another and, as soon as a
// file is accepted, hands it to the scheduler, which converts up to `jobs`
// at a time. Each file's closing line is printed when it ends, in the
// order the files end. finished() carries the exit status: 0 when every
// file was converted, 1 when one failed, 128 + the signal after
// interrupt(); the files whose conversions interrupt() cut short end as
// stopped.
class BatchRun : public QObject {
    Q_OBJECT
public:
    BatchRun(const BatchSettings &settings, const vidlark::EncoderTool &tool,
             const BatchConsole &console, QObject *parent = nullptr);

    void start();
    // Stops the running conversions (terminate, then kill after a grace
    // period), starts no more, and finishes once every encoder has ended.
    void interrupt(int signalNumber);
    // The terminal was resized: the live line is drawn again to fit.
    void setWidth(int columns);

signals:
    void finished(int exitCode);

private:
    // What the batch follows of one row of its list.
    struct RowFollow {
        QElapsedTimer clock;  // started with the row's encoder
        int convertedSeconds = 0;
        bool ended = false;  // its closing line is printed
    };

    void onAccepted(const QString &path, const vidlark::ProbeReport &report,
                    const vidlark::TStartRecord &draft);
    // The probe's answer on the file at a source's plain output name.
    void onOutputProbed(const QString &output, const vidlark::ProbeReport &report);
    void notSkipped(const QString &output, const QString &why);
    void convert(vidlark::TStartRecord record);
    void onRowFinished(int row, bool ok, const QString &reason, const QString &warning);
    void onRowStopped(int row);
    void onRowNotStarted(int row, const QString &reason);
    void rowEnded(int row, FileOutcome outcome, const QString &detail,
                  const QString &warning = QString());
    void fileEnded(FileOutcome outcome, const QString &source, const QString &detail,
                   const QString &warning = QString());
    int endedAs(FileOutcome outcome) const;
    int filesEnded() const;
    int clipSecondsOf(int row) const;
    // Every row handed to the scheduler has had its closing line.
    bool allRowsEnded() const;
    void finishWhenIdle();
    void showLiveLine();
    void clearLiveLine();
    double mediaSecondsLeft() const;

    BatchSettings m_settings;
    BatchConsole m_console;
    vidlark::ProbeQueue m_probes;
    vidlark::ProbeQueue m_outputProbes;  // files found at output names, for --skip-existing
    // The records waiting for the probe of their output, by that output.
    QHash<QString, QList<vidlark::TStartRecord>> m_outputsToCheck;
    OutputNames m_outputs;
    vidlark::VectorJobList m_rows;    // the accepted files, each with its whole output path
    std::vector<RowFollow> m_follow;  // by row
    vidlark::ConvertScheduler m_scheduler;
    QTextStream m_out;
    QTextStream m_err;
    QTimer m_liveTimer;
    QElapsedTimer m_batchClock;
    bool m_probesDrained = false;
    bool m_finished = false;
    bool m_liveLine = false;
    bool m_liveLineShown = false;
    int m_interruptSignal = 0;
    int m_ended[4] = {};  // files ended, by FileOutcome
    int m_probesPending = 0;
    int m_probed = 0;
    double m_probedMediaSeconds = 0;
    double m_mediaSecondsDone = 0;
};

#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTextStream>
#include <QTimer>
#include <memory>

#include "batchprogress.h"
#include "batchsetup.h"
#include "convert/encoderjob.h"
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
// file is accepted, converts it with the encoder, up to `jobs` at a time.
// Each file's closing line is printed when it ends, in the order the files
// end. finished() carries the exit status: 0 when every file was
// converted, 1 when one failed, 128 + the signal after interrupt(); the
// files whose conversions interrupt() cut short end as stopped.
class BatchRun : public QObject {
    Q_OBJECT
public:
    BatchRun(const BatchSettings &settings, const vidlark::EncoderTool &tool,
             const BatchConsole &console, QObject *parent = nullptr);
    ~BatchRun() override;

    void start();
    // Stops the running conversions (terminate, then kill after a grace
    // period), starts no more, and finishes once every encoder has ended.
    void interrupt(int signalNumber);
    // The terminal was resized: the live line is drawn again to fit.
    void setWidth(int columns);

signals:
    void finished(int exitCode);

private:
    // A probed file and its output path, whole: the record's field holds no
    // more than the window's list needs, the batch writes any path the
    // system takes.
    struct ProbedFile {
        vidlark::TStartRecord record;
        QString output;
    };
    struct Conversion {
        vidlark::VectorJobList row;  // the one row the command is built from
        QString output;              // the path its command writes
        vidlark::EncoderJob *job = nullptr;
        QElapsedTimer clock;
        int convertedSeconds = 0;
        int totalSeconds = 0;
    };

    void probeFiles();
    void onAccepted(const QString &path, const vidlark::ProbeReport &report,
                    const vidlark::TStartRecord &draft);
    void startWaitingFiles();
    void launch(const ProbedFile &file);
    void onConversionEnded(Conversion *conversion, bool ok, const QString &reason);
    void fileEnded(FileOutcome outcome, const QString &source, const QString &detail,
                   const QString &warning = QString());
    int endedAs(FileOutcome outcome) const;
    int filesEnded() const;
    void finishWhenIdle();
    void showLiveLine();
    void clearLiveLine();
    double mediaSecondsLeft() const;

    BatchSettings m_settings;
    vidlark::EncoderTool m_tool;
    BatchConsole m_console;
    vidlark::ProbeQueue m_probes;
    OutputNames m_outputs;
    QList<ProbedFile> m_waiting;
    QList<Conversion *> m_running;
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

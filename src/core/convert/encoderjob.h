#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "convert/progressparser.h"
#include "tools/toolcommand.h"
#include "tools/toolprocess.h"

namespace vidlark {

// One conversion by the encoder. The job owns its process, follows its text
// and decides the outcome once the encoder has ended: done only when the
// text said "global", carried no error word and the output file exists.
// An encoder that ends without either word, or is stopped or killed before
// it finished, fails. An encoder that lingers after its last word is
// stopped after a while, so the scheduler never waits forever.
class EncoderJob : public QObject {
    Q_OBJECT
public:
    explicit EncoderJob(QObject *parent = nullptr);

    void start(const ToolCommand &command, const QString &outputFile);
    // Terminates the encoder, then kills it after the grace period.
    void stop();
    bool isRunning() const { return m_process.isRunning(); }
    // The encoder's first warning of the conversion so far, if it gave one.
    QString warning() const { return m_parser.warningLine(); }

    void setStopGracePeriod(int milliseconds) { m_process.setStopGracePeriod(milliseconds); }
    // How long an encoder may keep running after it printed its end or an error.
    void setLingerLimit(int milliseconds) { m_lingerTimer.setInterval(milliseconds); }

signals:
    void started();
    void failedToStart(const QString &reason);
    void textArrived(const QString &text);
    void progress(int seconds);
    void finished(bool ok, const QString &reason);

private:
    void onText(const QString &text);
    void onEnded();
    void noteOutcomeText();
    QString failureReason() const;

    ToolProcess m_process;
    ProgressParser m_parser;
    QTimer m_lingerTimer;
    QString m_outputFile;
};

}  // namespace vidlark

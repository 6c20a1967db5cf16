/*
 * Runs one encoder process and turns its text into progress and a final verdict. Text from
 * m_process passes through onText() into m_parser; seconds are emitted as they are found, while
 * end and error marks are only remembered until onEnded() asks failureReason() for the outcome.
 * m_lingerTimer limits how long the process may go on after the first such mark.
 */
#include "convert/encoderjob.h"

#include <QFileInfo>

namespace vidlark {

EncoderJob::EncoderJob(QObject *parent) : QObject(parent)
{
    m_lingerTimer.setSingleShot(true);
    m_lingerTimer.setInterval(10000);
    connect(&m_lingerTimer, &QTimer::timeout, &m_process, &ToolProcess::stop);
    connect(&m_process, &ToolProcess::started, this, &EncoderJob::started);
    connect(&m_process, &ToolProcess::failedToStart, this, &EncoderJob::failedToStart);
    connect(&m_process, &ToolProcess::textArrived, this, &EncoderJob::onText);
    connect(&m_process, &ToolProcess::ended, this, &EncoderJob::onEnded);
}

void EncoderJob::start(const ToolCommand &command, const QString &outputFile)
{
    if (m_process.isRunning())
        return;
    // A fresh parser, so that marks or a half line from an earlier conversion cannot decide this
    // one.
    m_parser = ProgressParser();
    m_outputFile = outputFile;
    m_process.start(command);
}

void EncoderJob::stop()
{
    m_lingerTimer.stop();
    m_process.stop();
}

void EncoderJob::onText(const QString &text)
{
    emit textArrived(text);
    if (const auto seconds = m_parser.feed(text))
        emit progress(*seconds);
    noteOutcomeText();
}

void EncoderJob::noteOutcomeText()
{
    // Only the first mark starts the timer; restarting it with later text would let a talkative
    // encoder put off its stop.
    if ((m_parser.sawEnd() || m_parser.sawError()) && !m_lingerTimer.isActive())
        m_lingerTimer.start();
}

void EncoderJob::onEnded()
{
    m_lingerTimer.stop();
    // The last line may lack a line break, and it can hold the end or an error word, so it is
    // evaluated before the verdict.
    if (const auto seconds = m_parser.finish())
        emit progress(*seconds);
    const QString reason = failureReason();
    emit finished(reason.isEmpty(), reason);
}

QString EncoderJob::failureReason() const
{
    if (m_parser.sawError())
        return QStringLiteral("the encoder reported an error: ") + m_parser.errorLine();
    if (!m_parser.sawEnd()) {
        if (m_process.endedAbnormally())
            return QStringLiteral("the encoder was stopped before it finished");
        return QStringLiteral("the encoder ended without finishing (exit code %1)")
            .arg(m_process.exitCode());
    }
    if (!QFileInfo::exists(m_outputFile))
        return QStringLiteral("the encoder reported the end, but \"%1\" does not exist")
            .arg(m_outputFile);
    return QString();
}

}  // namespace vidlark

#include "batchrun.h"

#include <QFileInfo>

#include "listcolumns.h"
#include "profilefiles.h"
#include "rowpaths.h"

using namespace vidlark;

BatchRun::BatchRun(const BatchOptions &options, const EncoderTool &tool, QObject *parent)
    : QObject(parent),
      m_options(options),
      m_probes(tool),
      m_queue(m_rows, tool),
      m_out(stdout),
      m_err(stderr)
{
    connect(&m_probes, &ProbeQueue::accepted, this, &BatchRun::onAccepted);
    connect(&m_probes, &ProbeQueue::rejected, this,
            [this](const QString &path, const ProbeReport &report) {
                ++m_refused;
                m_out << "rejected\t" << path << '\t' << report.rejection << Qt::endl;
            });
    connect(&m_probes, &ProbeQueue::failedToStart, this, [this](const QString &path) {
        ++m_refused;
        m_out << "rejected\t" << path << "\tthe encoder could not be started" << Qt::endl;
    });
    connect(&m_probes, &ProbeQueue::drained, this, &BatchRun::onProbesDone);
    connect(&m_queue, &ConvertQueue::queueFinished, this, &BatchRun::onQueueFinished);
    if (m_options.echoEncoderText)
        connect(&m_queue, &ConvertQueue::encoderText, this, [this](const QString &text) {
            m_err << text;
            m_err.flush();
        });
}

void BatchRun::start()
{
    TStartRecord draft;
    draft.ProfileName = m_options.profile;
    draft.OutputExt = ExtFromProfileName(m_options.profile);
    ReadProfileForAdd(m_options.profileIni, m_options.profile, QualityNormal, QualityNormal, draft);
    for (const QString &file : m_options.files)
        m_probes.enqueue(QFileInfo(file).absoluteFilePath(), draft);
    if (m_options.files.isEmpty())
        onProbesDone();
}

void BatchRun::onAccepted(const QString &path, const ProbeReport &report, const TStartRecord &draft)
{
    TStartRecord record = draft;
    record.SourceFile = path;
    record.Duration = report.durationText;
    record.ClipLength = report.durationText;
    record.SourceWidth = report.width;
    record.SourceHeight = report.height;
    record.DestinationFile =
        ComposeDestination(FileNameOf(path), record.OutputExt, m_options.outputDir);
    m_rows.append(record, FileNameOf(record.DestinationFile));
}

void BatchRun::onProbesDone()
{
    if (m_rows.rowCount() == 0 || !m_queue.start())
        onQueueFinished();
}

void BatchRun::onQueueFinished()
{
    int done = 0;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const QString status = m_rows.status(row);
        if (status == statusDone())
            ++done;
        m_out << status << '\t' << m_rows.record(row).SourceFile << '\t'
              << m_rows.record(row).DestinationFile.str() << Qt::endl;
    }
    const bool allDone = m_refused == 0 && done == m_rows.rowCount() && done > 0;
    emit finished(allDone ? 0 : 1);
}

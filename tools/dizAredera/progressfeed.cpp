#include "progressfeed.h"

#include <QRegularExpression>

namespace dizaredera {

namespace {

// Hundredths are cut, not rounded, so the time never runs ahead of the work.
QString secondsWithTwoDecimals(qint64 microseconds) {
    const qint64 hundredths = std::max<qint64>(0, microseconds) / 10000;
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

qint64 numberOr(const QByteArray &text, qint64 fallback) {
    // A key absent from the block arrives as empty text, which fails to parse just as N/A does and
    // gives the fallback.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

}  // namespace

QStringList ProgressFeed::feed(const QByteArray &chunk) {
    m_partial += chunk;
    QStringList lines;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < m_partial.size(); ++i) {
        const char c = m_partial.at(i);
        // Either character ends a line, so "\r\n" leaves an empty line that the test for '='
        // drops.
        if (c != '\n' && c != '\r')
            continue;
        const QByteArray line = m_partial.mid(lineStart, i - lineStart);
        lineStart = i + 1;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "progress") {
            m_ended = m_ended || value == "end";
            lines << closeBlock();
        } else {
            m_block.insert(key, value);
        }
    }
    // Cut only after the loop, whose indices count from the old start; of "frame=12\nout_ti" just
    // "out_ti" stays.
    m_partial.remove(0, lineStart);
    return lines;
}

QString ProgressFeed::closeBlock() {
    // Before the first packet ffmpeg writes N/A or a large negative time.
    m_outUs = std::max<qint64>(0, numberOr(m_block.value("out_time_us"), m_outUs));
    m_frames = numberOr(m_block.value("frame"), m_frames);
    const QString bitrate = QString::fromLatin1(m_block.value("bitrate"));
    m_block.clear();
    // A copy that starts at an earlier key frame counts from the chosen start.
    const qint64 outUs = m_outUs - m_leadUs;
    if (!m_lengthUs)
        return ProgressLine(outUs, bitrate);
    // A run's last block may name a time a little short of the one before
    // it, or past the length by the last picture's duration.
    const qint64 own = std::min(outUs, *m_lengthUs);
    m_reportedUs = std::max(m_reportedUs, m_offsetUs + qRound64(double(own) * m_scale));
    return ProgressLine(m_reportedUs, bitrate);
}

QString ProgressLine(qint64 outputMicroseconds, const QString &bitrate) {
    static const QRegularExpression plainRate(QStringLiteral("^[0-9.]+[a-zA-Z/]*$"));
    const QString rate = plainRate.match(bitrate).hasMatch() ? bitrate : QStringLiteral("N/A");
    return QStringLiteral("time=%1 bitrate=%2")
        .arg(secondsWithTwoDecimals(outputMicroseconds), rate);
}

std::optional<double> ExpectedOutputSeconds(const EncodeSettings &settings,
                                            std::optional<double> sourceSeconds) {
    std::optional<double> rest;
    if (sourceSeconds)
        rest = std::max(0.0, *sourceSeconds - settings.start);
    // With a length of 30, a start of 5 and a source of 20 seconds, the rest is 15 and wins.
    if (settings.length && rest)
        return std::min(*settings.length, *rest);
    return settings.length ? settings.length : rest;
}

QString ShortOutputWarning(qint64 outputMicroseconds, double expectedSeconds) {
    const double reached = std::max<qint64>(0, outputMicroseconds) / 1e6;
    // Exactly one second short gives no warning, nor does a NaN expectation, for which the
    // comparison is false.
    if (!(expectedSeconds - reached > 1.0))
        return QString();
    return QStringLiteral("Warning: the source ended early: %1 s of %2 s were converted.")
        .arg(secondsWithTwoDecimals(outputMicroseconds),
             QString::number(expectedSeconds, 'f', 2));
}

QString FinishedLine(qint64 outputBytes, qint64 outputMicroseconds) {
    // Rounds up, so 1 byte counts as 1 kB and 1025 bytes as 2.
    return QStringLiteral("global: finished, %1 kB written, %2 s of output")
        .arg((outputBytes + 1023) / 1024)
        .arg(secondsWithTwoDecimals(outputMicroseconds));
}

}  // namespace dizaredera

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "encodesettings.h"

namespace dizaredera {

// Reads ffmpeg's machine-readable progress (-progress: blocks of key=value
// lines, each block closed by "progress=continue" or "progress=end") from
// raw chunks that may split lines anywhere, and turns every block into one
// progress line for the program.
class ProgressFeed {
public:
    // `leadMicroseconds` of output come before the part the program asked
    // for (a copied picture starts at the key frame before the start): the
    // progress lines count from the end of that lead, so they never run
    // past the selection's length.
    explicit ProgressFeed(qint64 leadMicroseconds = 0) : m_leadUs(leadMicroseconds) {}

    // The progress lines of the blocks this chunk completes.
    QStringList feed(const QByteArray &chunk);

    // Lines of one run among several that make one conversion: each shows
    // `offsetUs` plus `scale` times this run's own time, up to
    // `lengthUs` of it, so that the program sees one progress across all
    // of them that never goes back.
    void reportWithin(qint64 offsetUs, double scale, qint64 lengthUs)
    {
        m_offsetUs = offsetUs;
        m_scale = scale;
        m_lengthUs = lengthUs;
    }

    bool ended() const { return m_ended; }  // "progress=end" seen
    qint64 outputMicroseconds() const { return m_outUs; }
    qint64 frames() const { return m_frames; }

private:
    QString closeBlock();

    QByteArray m_partial;
    QHash<QByteArray, QByteArray> m_block;
    qint64 m_leadUs = 0;
    qint64 m_outUs = 0;
    qint64 m_frames = 0;
    bool m_ended = false;
    qint64 m_offsetUs = 0;
    double m_scale = 1;
    std::optional<qint64> m_lengthUs;  // unset: the run's own time as it is
    qint64 m_reportedUs = 0;
};

// "time=" + seconds with exactly two decimals + " bitrate=" + rate. The
// program takes the whole seconds from between "time=" and the blank
// before "bitrate", dropping the last three characters of the number.
QString ProgressLine(qint64 outputMicroseconds, const QString &bitrate);

// How many seconds of output a conversion should reach: the trimmed length,
// the rest of the source behind the start, or the lesser of the two when
// both are known. Nothing when neither is.
std::optional<double> ExpectedOutputSeconds(const EncodeSettings &settings,
                                            std::optional<double> sourceSeconds);

// A conversion that reached less than it should have, by more than a
// second, most likely read a damaged or cut source to its readable end.
// The line names both times and holds none of the words the program reads
// as an error or as the end: the output is still a playable file. Empty
// when the output is not short.
QString ShortOutputWarning(qint64 outputMicroseconds, double expectedSeconds);

// The last line of a conversion that produced its output; the only text the
// tool writes that holds "global".
QString FinishedLine(qint64 outputBytes, qint64 outputMicroseconds);

}  // namespace dizaredera

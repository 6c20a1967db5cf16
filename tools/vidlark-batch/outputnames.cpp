/*
 * Makes the output paths of a batch's conversions and judges whether a file found at such a path
 * can stand for a finished one; reserved paths stay in a set for the life of the object, so the
 * result depends on the order of the calls.
 */
#include "outputnames.h"

#include "record/rowpaths.h"
#include "record/timetext.h"

QString PlainOutputPath(const QString &sourceFileName, const QString &outputExt,
                        const QString &folder)
{
    return vidlark::JoinDestinationPath(folder,
                                        vidlark::ReplaceExtension(sourceFileName, outputExt));
}

QString OutputNames::reserve(const QString &sourceFileName, const QString &outputExt,
                             const QString &folder)
{
    QString path = vidlark::ComposeDestination(sourceFileName, outputExt, folder);
    // A path handed out earlier may have no file on disk yet, so the set is asked as well. Each
    // round marks the last path tried, until one is not reserved.
    while (m_reserved.contains(path)) {
        const QString marked =
            vidlark::MarkedName(vidlark::FileNameOf(path), outputExt, QStringLiteral("(new)"));
        path =
            vidlark::JoinDestinationPath(folder, vidlark::UniqueNewName(folder, marked, outputExt));
    }
    m_reserved.insert(path);
    return path;
}

QString WhyNotAWholeOutput(bool isRegularFile, const vidlark::ProbeReport &report, int clipSeconds)
{
    if (!isRegularFile)
        return QStringLiteral("it is not a file");
    if (!report.accepted)
        return QStringLiteral("it is no media file the encoder can read");
    if (report.width <= 0 || report.height <= 0)
        return QStringLiteral("it has no picture");
    // Only the first eight characters are read as a time. For a clip of 60 seconds, 59 passes and
    // 58 is refused.
    const auto seconds = vidlark::TimeTextToSeconds(report.durationText.left(8));
    if (!seconds)
        return QStringLiteral("its length cannot be read");
    // The probe tells whole seconds: a second less is still the whole clip.
    if (*seconds < clipSeconds - 1)
        return QStringLiteral("it is %1 long, the conversion %2")
            .arg(vidlark::SecondsToTimeText(*seconds), vidlark::SecondsToTimeText(clipSeconds));
    return QString();
}

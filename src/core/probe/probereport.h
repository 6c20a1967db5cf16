#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace vidlark {

// What the encoder's probe report tells about a source file.
struct ProbeReport {
    bool accepted = false;
    QString rejection;  // why the file was refused (empty when accepted)
    QString durationText = QStringLiteral("--:--:--");
    // The duration to the hundredth, when the report gives hundredths
    // ("Duration: 00:00:05.90"): the text above keeps whole seconds.
    std::optional<double> seconds;
    int width = 0;
    int height = 0;
};

// Reads the report of a probe run. The duration is the 8 characters that
// begin 10 after the 'D' of the first "Duration:" (with the hundredths
// that may follow them); the picture size the
// 4-character fields 12 and 17 after the 'R' of "Resolution:". A file is
// refused when it has no or a zero duration, when the report carries one of
// the tool's error words, or when a picture-size field is not a number.
// An empty report (the tool printed nothing) is accepted unchecked with
// "--:--:--" and a 0 by 0 picture.
ProbeReport ReadProbeReport(const QString &report);

// The "File Size" column: mebibytes rounded to a whole number (a half to
// the even neighbour) with the locale's thousands separators, no digit when
// that is 0, then " MB". A missing file (-1 bytes) shows " MB" alone.
QString FileSizeText(qint64 bytes, const QLocale &locale = QLocale());

// Size in bytes of a file, -1 when there is none.
qint64 FileSizeOf(const QString &path);

// The messages of a refused file: the probe could not start (file name
// without folder), or its report refused the file (full path).
QString ProbeStartFailedMessage(const QString &fileName);
QString ProbeRejectedMessage(const QString &fullPath);

}  // namespace vidlark

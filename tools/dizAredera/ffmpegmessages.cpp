/*
 * Turns ffmpeg's error output into log lines, and names the cause when that output tells of a
 * failed write. Both jobs work on the raw bytes independently and keep no state between calls
 * beyond constants built once. The write check compares them with the C library's error texts,
 * then with fixed ffmpeg phrases.
 */
#include "ffmpegmessages.h"

#include <locale.h>
#include <string.h>

#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "ffmpegarguments.h"

namespace dizaredera {

namespace {

void hidePath(QString *line, const QString &path, const QString &placeholder) {
    // Replacing an empty string would put the placeholder between all characters.
    if (path.isEmpty())
        return;
    // The URL form goes first, since replacing the plain path inside it would leave the URL
    // unmatched.
    line->replace(FileUrl(path), placeholder);
    line->replace(path, placeholder);
}

// The C library's own English text for an error number, whatever the
// user's locale.
QByteArray untranslatedError(int error) {
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return plain ? QByteArray(strerror_l(error, plain)) : QByteArray(std::strerror(error));
}

}  // namespace

QStringList SafeFfmpegMessages(const QByteArray &errorText, const QString &input,
                               const QString &output, int maxLines) {
    static const QRegularExpression colour(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]"));
    QStringList lines;
    // Colour codes go while their escape character is still there; the loop below turns it into a
    // space, which would leave "[31m" behind.
    const QString text = QString::fromUtf8(errorText).remove(colour);
    for (QString line :
         text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        // The longer path first, in case one holds the other.
        if (input.size() >= output.size()) {
            hidePath(&line, input, QStringLiteral("<source>"));
            hidePath(&line, output, QStringLiteral("<output>"));
        } else {
            hidePath(&line, output, QStringLiteral("<output>"));
            hidePath(&line, input, QStringLiteral("<source>"));
        }
        QString printable;
        for (const QChar c : line)
            printable += c.isPrint() ? c : QLatin1Char(' ');
        printable = printable.trimmed();
        // Tested after the paths are hidden, so a file name holding "global" does not cost its
        // line.
        if (printable.isEmpty() || printable.contains(QLatin1String("global")))
            continue;
        lines << printable;
    }
    // With 25 lines and a limit of 20 this starts at index 5; with fewer lines than the limit it
    // starts at 0.
    return lines.mid(std::max<qsizetype>(0, lines.size() - maxLines));
}

QString WriteErrorText(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("the destination's disk is full");
    return QString::fromLatin1(untranslatedError(error));
}

QString OutputWriteFailure(const QByteArray &errorText) {
    const QByteArray noRoom[] = {untranslatedError(ENOSPC), untranslatedError(EDQUOT),
                                 std::strerror(ENOSPC), std::strerror(EDQUOT)};
    // Looked for before the general phrases, so that a text holding both gives the reason.
    for (const QByteArray &text : noRoom) {
        if (errorText.contains(text)) {
            return QStringLiteral("Error: Unable to write the output file: %1.")
                .arg(WriteErrorText(ENOSPC));
        }
    }
    const char *const failedWrites[] = {"Error writing trailer", "Error closing file",
                                        "av_interleaved_write_frame()"};
    for (const char *text : failedWrites) {
        if (errorText.contains(text))
            return QStringLiteral("Error: Unable to write the output file.");
    }
    return QString();
}

}  // namespace dizaredera

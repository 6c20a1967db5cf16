/*
 * Carries file names from a later start of the program to the running instance. The sender makes
 * its arguments absolute with CommandLineFiles and packs them with EncodeHandOver; the receiver
 * passes everything gathered so far to ParseHandOver, which keeps nothing between calls and reads
 * from the start each time. Percent-encoding keeps line feeds out of the paths, which is why a
 * line feed can end each path and an empty line the whole request.
 */
#include "desktop/handover.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace vidlark {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kOpen = QByteArrayLiteral("open");

}  // namespace

QByteArray EncodeHandOver(const QStringList &absoluteFiles)
{
    if (absoluteFiles.isEmpty())
        return kRaise + '\n';
    // The slash stays readable: "/a b" travels as "open\n/a%20b\n\n".
    QByteArray request = kOpen + '\n';
    for (const QString &file : absoluteFiles)
        request += QUrl::toPercentEncoding(file, QByteArrayLiteral("/")) + '\n';
    return request + '\n';
}

HandOverRequest ParseHandOver(const QByteArray &received)
{
    HandOverRequest request;
    if (received.size() > MaxHandOverBytes) {
        request.state = HandOverRequest::Invalid;
        return request;
    }
    const qsizetype firstEnd = received.indexOf('\n');
    // Up to five bytes without a line feed may still grow into "raise", so they stay Incomplete.
    if (firstEnd < 0) {
        // A first line longer than either word cannot become one.
        if (received.size() > kRaise.size())
            request.state = HandOverRequest::Invalid;
        return request;
    }
    const QByteArray command = received.left(firstEnd);
    if (command == kRaise) {
        request.state = HandOverRequest::Complete;
        return request;
    }
    if (command != kOpen) {
        request.state = HandOverRequest::Invalid;
        return request;
    }
    qsizetype at = firstEnd + 1;
    while (true) {
        // An Incomplete result may already hold the files of the finished lines, so look at the
        // state before using them.
        const qsizetype end = received.indexOf('\n', at);
        if (end < 0)
            return request;  // Incomplete: the rest is still on its way
        const QByteArray line = received.mid(at, end - at);
        at = end + 1;
        if (line.isEmpty())
            break;
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
        // Only a clean absolute path may name a file: a relative one would
        // be read against this instance's working folder.
        if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)) ||
            QDir::cleanPath(path) != path) {
            // One bad path voids the whole request, including the good paths before it.
            request.files.clear();
            request.state = HandOverRequest::Invalid;
            return request;
        }
        request.files << path;
    }
    request.state = HandOverRequest::Complete;
    return request;
}

QStringList CommandLineFiles(const QStringList &arguments, const QString &workingFolder)
{
    const QDir base(workingFolder);
    QStringList files;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        QString path = argument;
        // Desktops may pass URLs; only local files can be converted.
        static const QRegularExpression url(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
        if (url.match(argument).hasMatch()) {
            const QUrl parsed(argument);
            if (!parsed.isLocalFile())
                continue;
            path = parsed.toLocalFile();
        }
        // Cleaning is needed for the hand-over: ParseHandOver refuses a path such as "/a/../b"
        // that cleanPath would change.
        files << QDir::cleanPath(base.absoluteFilePath(path));
    }
    return files;
}

}  // namespace vidlark

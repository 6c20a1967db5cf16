#include "ffmpegmessages.h"

#include <QRegularExpression>

#include "ffmpegarguments.h"

namespace dizaredera {

namespace {

void hidePath(QString *line, const QString &path, const QString &placeholder) {
    if (path.isEmpty())
        return;
    line->replace(FileUrl(path), placeholder);
    line->replace(path, placeholder);
}

}  // namespace

QStringList SafeFfmpegMessages(const QByteArray &errorText, const QString &input,
                               const QString &output, int maxLines) {
    static const QRegularExpression colour(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]"));
    QStringList lines;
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
        if (printable.isEmpty() || printable.contains(QLatin1String("global")))
            continue;
        lines << printable;
    }
    return lines.mid(std::max<qsizetype>(0, lines.size() - maxLines));
}

}  // namespace dizaredera

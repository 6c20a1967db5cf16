#include "batchprogress.h"

#include <cmath>

#include "record/timetext.h"

namespace {

QString TimeLeftText(std::optional<int> seconds)
{
    return seconds ? vidlark::SecondsToTimeText(*seconds) : QStringLiteral("--:--:--");
}

QString Escaped(const QString &field)
{
    QString text;
    text.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
            case '\\':
                text += QLatin1String("\\\\");
                break;
            case '\t':
                text += QLatin1String("\\t");
                break;
            case '\n':
                text += QLatin1String("\\n");
                break;
            case '\r':
                text += QLatin1String("\\r");
                break;
            default:
                text += c;
        }
    }
    return text;
}

}  // namespace

std::optional<double> SpeedOf(const FileProgress &file)
{
    if (file.convertedSeconds <= 0 || file.elapsedMs <= 0)
        return std::nullopt;
    return file.convertedSeconds * 1000.0 / double(file.elapsedMs);
}

std::optional<int> FileSecondsLeft(const FileProgress &file)
{
    const auto speed = SpeedOf(file);
    if (!speed || file.totalSeconds <= 0)
        return std::nullopt;
    const int mediaLeft = std::max(0, file.totalSeconds - file.convertedSeconds);
    return int(std::ceil(mediaLeft / *speed));
}

std::optional<int> BatchSecondsLeft(double mediaSecondsLeft, double mediaSecondsDone,
                                    qint64 batchElapsedMs)
{
    if (mediaSecondsDone <= 0 || batchElapsedMs <= 0)
        return std::nullopt;
    const double rate = mediaSecondsDone * 1000.0 / double(batchElapsedMs);
    return int(std::ceil(std::max(0.0, mediaSecondsLeft) / rate));
}

QString LiveLine(const QList<FileProgress> &running, int filesEnded, int filesTotal,
                 std::optional<int> batchSecondsLeft, int width)
{
    QStringList parts;
    for (const FileProgress &file : running) {
        QString part = file.name;
        if (file.totalSeconds > 0) {
            const int percent =
                std::min(100, file.convertedSeconds * 100 / std::max(1, file.totalSeconds));
            part += QStringLiteral(" %1%").arg(percent);
        }
        if (const auto speed = SpeedOf(file))
            part += QStringLiteral(" %1x").arg(*speed, 0, 'f', 1);
        part += QStringLiteral(" %1 left").arg(TimeLeftText(FileSecondsLeft(file)));
        parts.append(part);
    }
    parts.append(QStringLiteral("batch %1/%2, %3 left")
                     .arg(filesEnded)
                     .arg(filesTotal)
                     .arg(TimeLeftText(batchSecondsLeft)));
    return parts.join(QStringLiteral(" | ")).left(std::max(0, width));
}

QString ClosingLine(bool forTerminal, bool ok, const QString &source, const QString &outcome,
                    const QString &warning)
{
    const bool warned = ok && !warning.isEmpty();
    if (forTerminal) {
        if (!ok)
            return QStringLiteral("failed  %1: %2").arg(source, outcome);
        const QString line = QStringLiteral("done    %1 -> %2").arg(source, outcome);
        return warned ? line + QStringLiteral("  (") + warning + QLatin1Char(')') : line;
    }
    QString line = QStringLiteral("%1\t%2\t%3")
                       .arg(ok ? QStringLiteral("done") : QStringLiteral("failed"), Escaped(source),
                            Escaped(outcome));
    if (warned)
        line += QLatin1Char('\t') + Escaped(warning);
    return line;
}

#include "batchprogress.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "record/timetext.h"
#include "terminaltext.h"

namespace {

// The placeholder is eight columns wide, like 00:00:30, so the line does not shift when a first
// estimate replaces it.
QString TimeLeftText(std::optional<int> seconds)
{
    return seconds ? vidlark::SecondsToTimeText(*seconds) : QStringLiteral("--:--:--");
}

// The backslash is escaped too, so the fields can be turned back without doubt: a real tab becomes
// \t, while a name holding a backslash followed by the letter t becomes \\t.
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
    // Besides avoiding a division by zero, this keeps every returned speed above zero, which
    // FileSecondsLeft relies on when it divides by it.
    if (file.convertedSeconds <= 0 || file.elapsedMs <= 0)
        return std::nullopt;
    return file.convertedSeconds * 1000.0 / double(file.elapsedMs);
}

// With 30 of 120 seconds converted in 10000 ms the speed is 3.0, so the 90 media seconds left take
// 30 wall seconds. There is no estimate when the speed or the total is unknown.
std::optional<int> FileSecondsLeft(const FileProgress &file)
{
    const auto speed = SpeedOf(file);
    if (!speed || file.totalSeconds <= 0)
        return std::nullopt;
    // Progress can pass the expected total; the time left then stays at zero instead of going
    // negative.
    const int mediaLeft = std::max(0, file.totalSeconds - file.convertedSeconds);
    return int(std::ceil(mediaLeft / *speed));
}

std::optional<int> BatchSecondsLeft(double mediaSecondsLeft, double mediaSecondsDone,
                                    qint64 batchElapsedMs)
{
    if (mediaSecondsDone <= 0 || batchElapsedMs <= 0)
        return std::nullopt;
    // The rate covers all parallel conversions together: 600 media seconds done in 100000 ms give
    // 6 per second, so 1200 seconds left take 200 wall seconds.
    const double rate = mediaSecondsDone * 1000.0 / double(batchElapsedMs);
    return int(std::ceil(std::max(0.0, mediaSecondsLeft) / rate));
}

namespace {

const QString kSeparator = QStringLiteral(" | ");
// A name shorter than this says too little: the line drops a figure or a
// file before it shortens a name further.
const int kShortestName = 9;
// On a very narrow terminal one file is still shown, its name cut down to
// this, before the line shows the batch alone.
const int kNarrowestName = 3;

// One running file on the live line: its name, and its figures in a full
// and in a short form.
struct FilePart {
    QString name;
    QString figures;       // " 25% 3.0x 00:00:30 left"
    QString shortFigures;  // " 25%"
};

FilePart PartOf(const FileProgress &file)
{
    FilePart part;
    // The name is made fit for the terminal before anything measures or shortens it, so the widths
    // used in the layout are those of the text really shown.
    part.name = TerminalSafe(file.name);
    // Without a known total there is no percentage, and the short form of the file is its name
    // alone.
    if (file.totalSeconds > 0) {
        const int percent =
            std::min(100, file.convertedSeconds * 100 / std::max(1, file.totalSeconds));
        part.shortFigures = QStringLiteral(" %1%").arg(percent);
    }
    part.figures = part.shortFigures;
    if (const auto speed = SpeedOf(file))
        part.figures += QStringLiteral(" %1x").arg(*speed, 0, 'f', 1);
    part.figures += QStringLiteral(" %1 left").arg(TimeLeftText(FileSecondsLeft(file)));
    return part;
}

// Columns for each name within `budget`, shared out evenly: a name shorter
// than its share gives the rest to the others.
QList<int> NameColumns(const QList<FilePart> &parts, int budget)
{
    // Indexes are sorted instead of the parts, so the files keep their places on the line. The
    // narrowest name comes first because unused room can only be passed on to names handled later.
    QList<int> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&parts](int a, int b) {
        return DisplayWidth(parts.at(a).name) < DisplayWidth(parts.at(b).name);
    });
    QList<int> columns(parts.size());
    int left = budget;
    for (int i = 0; i < order.size(); ++i) {
        // Widths 40, 5 and 12 with a budget of 45: the 5 is offered 15 and takes 5, the 12 is
        // offered 20 and takes 12, and the 40 gets the remaining 28. The result is 28, 5, 12 in
        // the original order.
        const int share = left / int(order.size() - i);
        const int given = std::min(DisplayWidth(parts.at(order.at(i)).name), share);
        columns[order.at(i)] = given;
        left -= given;
    }
    return columns;
}

// The line with the first `shown` files in full or short form, or nothing
// when their names would have to be cut below the shortest useful name.
std::optional<QString> Layout(const QList<FilePart> &parts, int shown, bool full,
                              const QString &batch, int width, int shortestName = kShortestName)
{
    QList<FilePart> kept = parts.mid(0, shown);
    QStringList fixed;
    for (const FilePart &part : kept)
        fixed.append(full ? part.figures : part.shortFigures);
    QString rest = batch;
    if (shown < parts.size())
        rest = QStringLiteral("+%1 more").arg(parts.size() - shown) + kSeparator + batch;
    int budget = width - DisplayWidth(rest) - DisplayWidth(kSeparator) * shown;
    int needed = 0;
    for (int i = 0; i < shown; ++i) {
        budget -= DisplayWidth(fixed.at(i));
        needed += std::min(shortestName, DisplayWidth(kept.at(i).name));
    }
    if (budget < needed)
        return std::nullopt;
    const QList<int> columns = NameColumns(kept, budget);
    QStringList texts;
    for (int i = 0; i < shown; ++i)
        texts.append(ShortenedInMiddle(kept.at(i).name, columns.at(i)) + fixed.at(i));
    texts.append(rest);
    return texts.join(kSeparator);
}

}  // namespace

QString LiveLine(const QList<FileProgress> &running, int filesEnded, int filesTotal,
                 std::optional<int> batchSecondsLeft, int width)
{
    QList<FilePart> parts;
    for (const FileProgress &file : running)
        parts.append(PartOf(file));
    const QString count = QStringLiteral("%1/%2, %3 left")
                              .arg(filesEnded)
                              .arg(filesTotal)
                              .arg(TimeLeftText(batchSecondsLeft));
    const QString batch = QStringLiteral("batch ") + count;
    // What goes first as the line narrows: each file's speed and time
    // left, then files from the end; the batch's count and time left stay.
    if (const auto line = Layout(parts, int(parts.size()), true, batch, width))
        return *line;
    for (int shown = int(parts.size()); shown > 0; --shown) {
        if (const auto line = Layout(parts, shown, false, batch, width))
            return *line;
    }
    if (!parts.isEmpty()) {
        for (const QString &tail : {batch, count}) {
            if (const auto line = Layout(parts, 1, false, tail, width, kNarrowestName))
                return *line;
        }
    }
    if (DisplayWidth(batch) <= width)
        return batch;
    return count.left(std::max(0, width));
}

namespace {

QString LineForPeople(FileOutcome outcome, const QString &source, const QString &detail,
                      const QString &warning)
{
    switch (outcome) {
        case FileOutcome::Done: {
            const QString line = QStringLiteral("done    %1 -> %2").arg(source, detail);
            return warning.isEmpty() ? line
                                     : line + QStringLiteral("  (") + warning + QLatin1Char(')');
        }
        case FileOutcome::Failed:
            return QStringLiteral("failed  %1: %2").arg(source, detail);
        case FileOutcome::Stopped:
            return QStringLiteral("stopped %1").arg(source);
        case FileOutcome::Skipped:
            return QStringLiteral("skipped %1: %2 exists").arg(source, detail);
    }
    return QString();
}

}  // namespace

QString ClosingLine(bool forTerminal, FileOutcome outcome, const QString &source,
                    const QString &detail, const QString &warning)
{
    const bool warned = outcome == FileOutcome::Done && !warning.isEmpty();
    // A name's escape sequences or carriage return would redraw the
    // terminal instead of showing the name: shown as on the live line.
    if (forTerminal)
        return LineForPeople(outcome, TerminalSafe(source), TerminalSafe(detail),
                             warned ? TerminalSafe(warning) : QString());
    switch (outcome) {
        case FileOutcome::Done: {
            QString line = QStringLiteral("done\t%1\t%2").arg(Escaped(source), Escaped(detail));
            if (warned)
                line += QLatin1Char('\t') + Escaped(warning);
            return line;
        }
        case FileOutcome::Failed:
            return QStringLiteral("failed\t%1\t%2").arg(Escaped(source), Escaped(detail));
        case FileOutcome::Stopped:
            return QStringLiteral("stopped\t%1").arg(Escaped(source));
        case FileOutcome::Skipped:
            return QStringLiteral("skipped\t%1\t%2").arg(Escaped(source), Escaped(detail));
    }
    return QString();
}

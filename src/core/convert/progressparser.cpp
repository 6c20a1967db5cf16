/*
 * Gathers console chunks into lines in m_partial and evaluates a line only once its break has
 * come, so a word cut in two by a chunk border is still found. feed() passes each non-empty line
 * to evaluate(), which sets the end, error and warning marks and returns the line's seconds.
 * finish() has to follow the last chunk, or a last line without a break goes unread.
 */
#include "convert/progressparser.h"

#include "record/rounding.h"
#include "record/rowstate.h"

namespace vidlark {

namespace {

// The search minds letter case, which is why "Incorrect" stands here in both spellings.
const char *const kErrorWords[] = {"Unknown", "Incorrect", "incorrect", "no file",
                                   "Unable",  "Could not", "Error"};

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

}  // namespace

std::optional<int> ProgressSecondsOf(const QString &line)
{
    const int time = line.indexOf(QLatin1String("time="));
    if (time < 0)
        return std::nullopt;
    const int bitrate = line.indexOf(QLatin1String("bitrate"));
    // The 9 is the 5 characters of "time=" plus the 4 dropped before "bitrate". In "time=83.45
    // bitrate" the two stand at 0 and 11, so the length is 2 and "83" is read. A missing "bitrate"
    // (-1), or one ahead of "time=", makes the length negative.
    const int length = bitrate - time - 9;
    if (length <= 0)
        return std::nullopt;
    bool ok = false;
    const int seconds = line.mid(time + 5, length).toInt(&ok, 10);
    if (!ok || seconds < 0)
        return std::nullopt;
    return seconds;
}

bool HasEncoderErrorWord(const QString &text)
{
    for (const char *word : kErrorWords) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

std::optional<int> ProgressParser::evaluate(const QString &line)
{
    if (line.contains(QLatin1String("global")))
        m_sawEnd = true;
    if (!m_sawError && HasEncoderErrorWord(line)) {
        m_sawError = true;
        m_errorLine = line.trimmed();
    }
    if (m_warningLine.isEmpty() && line.startsWith(QLatin1String("Warning:")))
        m_warningLine = line.trimmed();
    return ProgressSecondsOf(line);
}

std::optional<int> ProgressParser::feed(const QString &chunk)
{
    std::optional<int> newest;
    int lineStart = 0;
    for (int i = 0; i < chunk.size(); ++i) {
        if (!IsLineBreak(chunk.at(i)))
            continue;
        m_partial += QStringView(chunk).mid(lineStart, i - lineStart);
        // A "\r\n" pair ends two lines, the second of them empty; it is skipped.
        if (!m_partial.isEmpty()) {
            // A later line without progress leaves the earlier seconds in place.
            if (const auto seconds = evaluate(m_partial))
                newest = seconds;
        }
        m_partial.clear();
        lineStart = i + 1;
    }
    m_partial += QStringView(chunk).mid(lineStart);
    return newest;
}

std::optional<int> ProgressParser::finish()
{
    const QString last = m_partial;
    m_partial.clear();
    return last.isEmpty() ? std::nullopt : evaluate(last);
}

std::optional<int> ProgressPercent(int seconds, int progressMax)
{
    if (progressMax <= 0)
        return std::nullopt;
    // Widened before the multiplication, since seconds * 100 would overflow an int above 21474836
    // seconds. 1 of 8 is 12.5 and gives 12.
    return int(RoundHalfEvenDiv(qint64(seconds) * 100, progressMax));
}

QString ProgressPercentText(int seconds, int progressMax)
{
    const std::optional<int> percent = ProgressPercent(seconds, progressMax);
    return percent ? StatusText(Converting(*percent)) : QString();
}

}  // namespace vidlark

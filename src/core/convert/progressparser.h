#pragma once

#include <QString>
#include <optional>

namespace vidlark {

// Reads a conversion's console text as it arrives. Chunks are cut anywhere,
// so the parser keeps the unfinished last line and evaluates whole lines,
// split on '\r' (progress redraws) as well as '\n'.
//
// In a line, the seconds converted so far stand between "time=" and the
// first "bitrate": the text just behind "time=" up to 4 characters before
// "bitrate" (two decimals, the point and a blank are dropped), read as a
// whole number. A line without "bitrate" behind "time=", or whose seconds
// are not a whole number, gives no progress. A line with "global" marks the
// end; one with any of the error words marks a failure, which wins over the
// end wherever the two appear.
class ProgressParser {
public:
    // Feeds a chunk; returns the seconds of the newest progress line in it.
    std::optional<int> feed(const QString &chunk);
    // Evaluates the unfinished last line once no more text will come.
    std::optional<int> finish();

    bool sawEnd() const { return m_sawEnd; }
    bool sawError() const { return m_sawError; }
    // The first line that carried an error word.
    QString errorLine() const { return m_errorLine; }
    // The first of the encoder's "Warning:" lines (a source that ended
    // early): the conversion is still done, but the user must hear of it.
    QString warningLine() const { return m_warningLine; }

private:
    std::optional<int> evaluate(const QString &line);

    QString m_partial;
    bool m_sawEnd = false;
    bool m_sawError = false;
    QString m_errorLine;
    QString m_warningLine;
};

// The seconds of one progress line, as the parser reads them.
std::optional<int> ProgressSecondsOf(const QString &line);

// True when the text carries one of the encoder's error words.
bool HasEncoderErrorWord(const QString &text);

// The percentage of `seconds` converted out of `progressMax`, whole (a half
// to the even neighbour), above 100 when the encoder goes past the clip's
// length. None when `progressMax` is not positive: a clip of unknown or
// zero length has no percentage.
std::optional<int> ProgressPercent(int seconds, int progressMax);

// The Status text of that percentage: the number and "%"; empty without one.
QString ProgressPercentText(int seconds, int progressMax);

}  // namespace vidlark

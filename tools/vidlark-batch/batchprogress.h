#pragma once

#include <QList>
#include <QString>
#include <optional>

// How far one running conversion has come.
struct FileProgress {
    QString name;          // the source's file name
    int convertedSeconds;  // media seconds written so far
    int totalSeconds;      // media seconds to convert; 0 when unknown
    qint64 elapsedMs;      // wall time since its encoder started
};

// Media seconds converted per wall second; none before any progress.
std::optional<double> SpeedOf(const FileProgress &file);

// Wall seconds until the file is done at its speed so far.
std::optional<int> FileSecondsLeft(const FileProgress &file);

// Wall seconds until the batch is done, from the media seconds still to
// convert and the rate at which the whole batch has converted so far.
std::optional<int> BatchSecondsLeft(double mediaSecondsLeft, double mediaSecondsDone,
                                    qint64 batchElapsedMs);

// The live line on a terminal: each running file with its percentage,
// speed and time left, then the batch's count and time left, in at most
// `width` columns so that it never wraps onto a second line. As the line
// narrows, names are shortened in their middle, then the files lose their
// speed and time left, then the last files give way to "+N more"; the
// batch's count and time left are always there.
QString LiveLine(const QList<FileProgress> &running, int filesEnded, int filesTotal,
                 std::optional<int> batchSecondsLeft, int width);

// How a file of the batch ended.
enum class FileOutcome {
    Done,     // converted; the detail is the output
    Failed,   // the detail is the reason
    Stopped,  // its conversion was stopped by a stop signal; no detail
    Skipped,  // its output was there already; the detail is the output
};

// The line printed when a file ends. For a script (`forTerminal` false):
// "done<TAB>source<TAB>output", "failed<TAB>source<TAB>reason",
// "stopped<TAB>source" or "skipped<TAB>source<TAB>output", with backslash,
// tab, carriage return and newline inside the fields written \\, \t, \r
// and \n so that every file takes exactly one line. A file converted with
// the encoder's `warning` (its source ended early) has it as a further
// field, and on a terminal after the output.
QString ClosingLine(bool forTerminal, FileOutcome outcome, const QString &source,
                    const QString &detail, const QString &warning = QString());

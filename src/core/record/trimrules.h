#pragma once

#include <QChar>
#include <QString>
#include <optional>

#include "record/startrecord.h"

namespace vidlark {

// A time of day written "HH:MM:SS": hours 0-23, minutes and seconds 0-59,
// two digits each. Anything else has no value.
std::optional<int> TimeOfDayToSeconds(const QString &text);

// "HH:MM:SS" of a number of seconds, wrapped into one day (25 hours is
// written 01:00:00), as adding two times of day does.
QString SecondsToTimeOfDay(int seconds);

// The report of a box text that is not a time of day.
QString InvalidTimeMessage(const QString &text);

// The time boxes are overwrite fields with one character selected. Only a
// digit may replace it, and never a colon.
bool TimeBoxAcceptsCharacter(QChar typed, const QString &selectedText);

// Where Backspace moves the one-character selection: one place left. It
// deletes nothing; at the first place it does nothing (no value).
std::optional<int> TimeBoxBackspace(int selectionStart);

// Minutes and seconds never start with a digit above 5: such a tens digit
// (the 4th and the 7th character) becomes '0'.
QString ZeroOversizedTens(const QString &text);

// What the Trim dialog works on, taken from a row's record.
struct TrimValues {
    QString sourcePath;    // SourceFile
    QString durationText;  // the first 8 characters of Duration
    QString startText;     // StartTime
    QString lengthText;    // ClipLength
};

// What the Trim dialog gives back on OK: the texts of its start and length
// boxes as they stand.
struct TrimResult {
    QString startTime;
    QString clipLength;
};

TrimValues TrimValuesOf(const TStartRecord &record);
void ApplyTrim(TStartRecord &record, const TrimResult &result);

}  // namespace vidlark

#pragma once

#include <QString>
#include <optional>

namespace vidlark {

// The quality boxes' items that a pair of bit rates corresponds to. A box
// whose number cannot be read (a video text without "kbps" or with a
// fraction, a value that is no number at all) gets no answer: the caller
// leaves that box as it is.
struct QualityChoice {
    std::optional<int> video;  // QualityHigh, QualityNormal or QualityLow
    std::optional<int> audio;
};

// The number of a video bit-rate text: what stands before the first "kbps"
// less the one character before it (the blank), as a whole number.
std::optional<int> VideoKbpsOf(const QString &bitRate);

// The number of an audio bit-rate text: the whole number before the first
// dot ("12.2 kbps" gives 12), else the one before "kbps", else 6.
std::optional<int> AudioKbpsOf(const QString &bitRate);

// High when the given rate is above the profile's Normal rate, Low when
// below, Normal when equal.
std::optional<int> QualityOf(std::optional<int> given, std::optional<int> normal);

// The qualities shown for a row's or the settings dialog's bit rates,
// compared with the Normal bit rates ("VBRN", "ABRN") of `profileText` in
// `profileFile`. Two constant-quality levels compare the other way round:
// the lower level is the higher quality; a level against a bit rate gives
// no answer.
QualityChoice QualityFromBitRates(const QString &videoBitRate, const QString &audioBitRate,
                                  const QString &profileFile, const QString &profileText);

}  // namespace vidlark

/*
 * Finds the quality items that fit a pair of bit-rate texts by comparing them with the profile's
 * Normal rates. Only the side of Normal on which a number falls counts; the profile's High and Low
 * rates are not read. A text without a usable number travels as an empty optional through
 * QualityOf to the caller.
 */
#include "settings/qualityselection.h"

#include "record/qualitylevel.h"
#include "settings/profilefiles.h"

namespace vidlark {

namespace {

const QString Kbps = QStringLiteral("kbps");

std::optional<int> wholeNumber(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::optional<int> VideoKbpsOf(const QString &bitRate) {
    const int at = bitRate.indexOf(Kbps);
    // Position 0 is refused too: left(-1) would return the whole text.
    if (at < 1)
        return std::nullopt;
    return wholeNumber(bitRate.left(at - 1));
}

std::optional<int> AudioKbpsOf(const QString &bitRate) {
    const int dot = bitRate.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        return wholeNumber(bitRate.left(dot));
    // The blank may stay in, as wholeNumber trims it: "48 kbps" and "48kbps" both give 48.
    const int at = bitRate.indexOf(Kbps);
    if (at >= 0)
        return wholeNumber(bitRate.left(at));
    return 6;
}

std::optional<int> QualityOf(std::optional<int> given, std::optional<int> normal) {
    if (!given || !normal)
        return std::nullopt;
    if (*normal < *given)
        return QualityHigh;
    if (*given < *normal)
        return QualityLow;
    return QualityNormal;
}

QualityChoice QualityFromBitRates(const QString &videoBitRate, const QString &audioBitRate,
                                  const QString &profileFile, const QString &profileText) {
    const QString videoNormal = ReadVideoQualityBitRate(profileFile, profileText, QualityNormal);
    const QString audioNormal = ReadAudioQualityBitRate(profileFile, profileText, QualityNormal);
    const std::optional<int> audio = QualityOf(AudioKbpsOf(audioBitRate), AudioKbpsOf(audioNormal));
    const std::optional<int> level = ConstantQualityLevelOf(videoBitRate);
    const std::optional<int> normalLevel = ConstantQualityLevelOf(videoNormal);
    // Negating both turns the order round: 18 against a Normal of 23 compares -18 with -23 and
    // gives High.
    if (level && normalLevel)  // a lower level is a higher quality
        return {QualityOf(-*level, -*normalLevel), audio};
    return {QualityOf(VideoKbpsOf(videoBitRate), VideoKbpsOf(videoNormal)), audio};
}

}  // namespace vidlark

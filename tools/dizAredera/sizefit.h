#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "legacycommand.h"

namespace dizaredera {

// The most bytes the output may take ("-maxsize BYTES"); no value without
// the option. `error` names the option when its value is no byte count.
struct SizeLimitRead {
    std::optional<qint64> bytes;
    QString error;
};
SizeLimitRead ReadSizeLimit(const LegacyCommand &command);

// Bits per second of a rate as ffmpeg reads it: "12.2k", "128k", "64000",
// "1.5M". No value for anything else.
std::optional<double> BitsPerSecondOf(const QString &rate);

// The stream whose rate is chosen to fit the limit (the picture, or the
// sound of an output without one) and what else the file holds.
struct FitSubject {
    bool fitsPicture = true;         // false: the output holds sound alone
    double seconds = 0;              // of output
    double fixedBitsPerSecond = 0;   // the streams that keep their rate
    double lowestBitsPerSecond = 0;  // below this the fitted stream is of no use
    double highestBitsPerSecond = 0; // 0: no bound
};

// The bytes a container adds to its streams for `seconds` of output (index
// and headers), as the MP4 family writes them.
double ContainerBytes(double seconds);

// The first rate to try: the one that fills a little less than the limit,
// so that the encoder's own misses stay below it. No value when even the
// lowest rate would not fit.
std::optional<double> FirstFittedRate(const FitSubject &subject, qint64 limitBytes);

// The size the output would take at the lowest rate, rounded up to two
// significant digits: the smallest that can be promised.
qint64 SmallestPossibleBytes(const FitSubject &subject);

// The rate to try after `rate` gave `measuredBytes`, over `limitBytes`:
// the fitted stream's share scaled down by what it overshot. No value
// when `rate` was the lowest already.
std::optional<double> NextFittedRate(const FitSubject &subject, double rate, qint64 measuredBytes,
                                     qint64 limitBytes);

// True when the encoder can be run twice, the first run to learn where the
// picture needs its bits.
bool HasTwoPasses(const QString &videoEncoder);

// The quantizer at which an MPEG-style encoder makes its smallest output,
// for the encoders whose rate control refuses a rate it cannot reach.
std::optional<int> CoarsestQuantizer(const QString &videoEncoder);

// The error line of a limit that cannot be met: it names the limit and the
// smallest size that would be possible.
QString LimitUnreachableText(qint64 limitBytes, qint64 smallestBytes);

// `bytes` rounded up to two significant digits.
qint64 RoundedUpSize(qint64 bytes);

}  // namespace dizaredera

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
    bool fitsPicture = true;          // false: the output holds sound alone
    double seconds = 0;               // of output
    double fixedBitsPerSecond = 0;    // the streams that keep their rate
    double lowestBitsPerSecond = 0;   // below this the fitted stream is of no use
    double highestBitsPerSecond = 0;  // 0: no bound
};

// The bytes a container adds to its streams for `seconds` of output (index
// and headers), as the MP4 family writes them.
double ContainerBytes(double seconds);

// The size the output would take at the lowest rate, rounded up to two
// significant digits: the smallest that can be promised.
qint64 SmallestPossibleBytes(const FitSubject &subject);

// The search for the rate whose output fills most of the limit without
// passing it. Encoders miss the rate they are given, by more at low rates
// and with pictures that hardly move, so each try's measured size steers
// the next: scaled from the one try while only that is known, between the
// closest fitting and the closest oversized rate once both are.
class RateSearch {
public:
    RateSearch(const FitSubject &subject, qint64 limitBytes);

    // The first rate to try; no value when even the lowest rate would not
    // fit by the estimate.
    std::optional<double> first() const;
    // Notes what a try at `rate` gave.
    void record(double rate, qint64 bytes);
    // True when the last try fits and fills at least 90 % of the limit.
    bool lastFitsWell() const;
    bool lastFits() const { return m_lastBytes >= 0 && m_lastBytes <= m_limit; }
    // The rate to try next, with `triesLeft` tries (this one included);
    // no value when no try can do better than what is known.
    std::optional<double> next(int triesLeft) const;
    // The highest rate that fitted, if any did.
    std::optional<double> bestFit() const { return m_fitRate; }
    // The smallest output seen, for the reason of a limit not met.
    qint64 smallestBytes() const { return m_smallest; }

private:
    FitSubject m_subject;
    qint64 m_limit;
    double m_lastRate = 0;
    qint64 m_lastBytes = -1;
    std::optional<double> m_fitRate;  // the highest rate that fitted
    qint64 m_fitBytes = 0;
    std::optional<double> m_overRate;  // the lowest rate that did not
    qint64 m_overBytes = 0;
    bool m_saturated = false;  // a higher rate brought (almost) no more bytes
    qint64 m_smallest = 0;
};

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

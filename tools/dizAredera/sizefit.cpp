#include "sizefit.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "record/sizelimit.h"

namespace dizaredera {

namespace {

// The share of the limit a try aims at: a two-pass encoder lands within a
// few percent of its rate, and the output must stay below the limit.
constexpr double kAim = 0.95;
// An output fills the limit well from this share on.
constexpr double kLeastFill = 0.9;
// A retry lowers the rate at least this much, so that each one changes
// the output.
constexpr double kLeastCut = 0.97;
// A raise at most multiplies the rate by this: an encoder that gave far
// less than asked may give far more when asked again.
constexpr double kMostRaise = 3;
// A raise that brings less than this factor of bytes shows an encoder
// that has nothing more to spend them on.
constexpr double kGrowthWorthIt = 1.05;

}  // namespace

SizeLimitRead ReadSizeLimit(const LegacyCommand &command)
{
    const QString option = QStringLiteral("-maxsize");
    if (!command.has(option))
        return {};
    bool ok = false;
    const qint64 bytes = command.value(option).toLongLong(&ok);
    if (!ok || bytes <= 0)
        return {std::nullopt, QStringLiteral("Incorrect value for -maxsize")};
    return {bytes, QString()};
}

std::optional<double> BitsPerSecondOf(const QString &rate)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)([kKM]?)$"));
    const QRegularExpressionMatch match = form.match(rate.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2);
    const double scale = unit.isEmpty() ? 1 : unit == QLatin1String("M") ? 1e6 : 1e3;
    return match.captured(1).toDouble() * scale;
}

double ContainerBytes(double seconds)
{
    // Headers of a few kB, and the index: a few bytes for each of the
    // some 60 pictures and sound frames a second brings.
    return 4096 + 300 * seconds;
}

namespace {

double BytesAt(const FitSubject &subject, double rate)
{
    return (rate + subject.fixedBitsPerSecond) * subject.seconds / 8 +
           ContainerBytes(subject.seconds);
}

double Bounded(const FitSubject &subject, double rate)
{
    if (subject.highestBitsPerSecond > 0)
        rate = std::min(rate, subject.highestBitsPerSecond);
    return rate;
}

// The fitted stream's rate that fills `aim` of the limit, by the estimate.
double RateFilling(const FitSubject &subject, double aimBytes)
{
    const double fixedBytes =
        subject.fixedBitsPerSecond * subject.seconds / 8 + ContainerBytes(subject.seconds);
    return (aimBytes - fixedBytes) * 8 / subject.seconds;
}

}  // namespace

qint64 SmallestPossibleBytes(const FitSubject &subject)
{
    return RoundedUpSize(qint64(std::ceil(BytesAt(subject, subject.lowestBitsPerSecond))));
}

RateSearch::RateSearch(const FitSubject &subject, qint64 limitBytes)
    : m_subject(subject), m_limit(limitBytes)
{
}

std::optional<double> RateSearch::first() const
{
    if (!(m_subject.seconds > 0) ||
        BytesAt(m_subject, m_subject.lowestBitsPerSecond) > double(m_limit))
        return std::nullopt;
    const double rate = RateFilling(m_subject, kAim * double(m_limit));
    return Bounded(m_subject, std::max(rate, m_subject.lowestBitsPerSecond));
}

void RateSearch::record(double rate, qint64 bytes)
{
    if (m_fitRate && rate > *m_fitRate && bytes <= m_limit &&
        double(bytes) < double(m_fitBytes) * kGrowthWorthIt)
        m_saturated = true;
    m_lastRate = rate;
    m_lastBytes = bytes;
    m_smallest = m_smallest == 0 ? bytes : std::min(m_smallest, bytes);
    if (bytes <= m_limit) {
        if (!m_fitRate || rate > *m_fitRate) {
            m_fitRate = rate;
            m_fitBytes = bytes;
        }
    } else if (!m_overRate || rate < *m_overRate) {
        m_overRate = rate;
        m_overBytes = bytes;
    }
}

bool RateSearch::lastFitsWell() const
{
    return lastFits() && double(m_lastBytes) >= kLeastFill * double(m_limit);
}

std::optional<double> RateSearch::next(int triesLeft) const
{
    if (m_lastBytes < 0 || lastFitsWell() || triesLeft <= 0)
        return std::nullopt;
    const double aim = kAim * double(m_limit);
    // The last try keeps a fitting output, or makes the best fit again.
    if (triesLeft == 1 && m_fitRate)
        return lastFits() ? std::nullopt : m_fitRate;
    if (m_fitRate && m_overRate) {
        // Between the two, where a straight line through them meets the aim;
        // kept off both ends so that each try narrows the gap.
        const double low = *m_fitRate;
        const double high = *m_overRate;
        const double t = (aim - double(m_fitBytes)) / double(m_overBytes - m_fitBytes);
        return low + (high - low) * std::clamp(t, 0.1, 0.9);
    }
    if (m_overRate) {
        const double rate = *m_overRate;
        if (rate <= m_subject.lowestBitsPerSecond)
            return std::nullopt;
        // What the fitted stream took is the measured size less the estimate
        // of the rest; where that estimate was too high, the whole file is
        // scaled instead.
        const double fixedBytes = BytesAt(m_subject, 0);
        const double fittedBytes = double(m_overBytes) - fixedBytes;
        double next = fittedBytes > 0 && aim > fixedBytes ? rate * (aim - fixedBytes) / fittedBytes
                                                          : rate * aim / double(m_overBytes);
        next = std::min(next, rate * kLeastCut);
        return std::max(next, m_subject.lowestBitsPerSecond);
    }
    // Everything so far fitted with room to spare: more rate, unless the
    // encoder gave no more for it (a picture that does not move) or the
    // rate is at its bound.
    if (m_saturated ||
        (m_subject.highestBitsPerSecond > 0 && *m_fitRate >= m_subject.highestBitsPerSecond))
        return std::nullopt;
    return Bounded(m_subject, *m_fitRate * std::min(kMostRaise, aim / double(m_fitBytes)));
}

bool HasTwoPasses(const QString &videoEncoder)
{
    static const QStringList twoPass = {QStringLiteral("libx264"), QStringLiteral("mpeg4"),
                                        QStringLiteral("h263"),    QStringLiteral("h263p"),
                                        QStringLiteral("libvpx"),  QStringLiteral("libvpx-vp9")};
    return twoPass.contains(videoEncoder);
}

std::optional<int> CoarsestQuantizer(const QString &videoEncoder)
{
    static const QStringList mpegStyle = {QStringLiteral("mpeg4"), QStringLiteral("h263"),
                                          QStringLiteral("h263p"), QStringLiteral("mpeg1video"),
                                          QStringLiteral("mpeg2video")};
    if (!mpegStyle.contains(videoEncoder))
        return std::nullopt;
    return 31;
}

qint64 RoundedUpSize(qint64 bytes)
{
    qint64 step = 1;
    while (bytes / step >= 100)
        step *= 10;
    return (bytes + step - 1) / step * step;
}

QString LimitUnreachableText(qint64 limitBytes, qint64 smallestBytes)
{
    return QStringLiteral(
               "Error: Unable to fit the output into %1: the smallest possible size "
               "is about %2.")
        .arg(vidlark::SizeLimitText(limitBytes), vidlark::SizeLimitText(smallestBytes));
}

}  // namespace dizaredera

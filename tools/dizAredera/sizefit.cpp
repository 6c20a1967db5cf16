#include "sizefit.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "record/sizelimit.h"

namespace dizaredera {

namespace {

// The share of the limit the first try aims at: a two-pass encoder lands
// within a few percent of its rate, and the output must stay below.
constexpr double kFirstAim = 0.95;
// A retry aims a little lower again, as the first one missed.
constexpr double kRetryAim = 0.93;
// A retry lowers the rate at least this much, so that each one changes
// the output.
constexpr double kLeastCut = 0.97;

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

std::optional<double> FirstFittedRate(const FitSubject &subject, qint64 limitBytes)
{
    if (!(subject.seconds > 0) || BytesAt(subject, subject.lowestBitsPerSecond) > limitBytes)
        return std::nullopt;
    const double rate = RateFilling(subject, kFirstAim * double(limitBytes));
    return Bounded(subject, std::max(rate, subject.lowestBitsPerSecond));
}

qint64 SmallestPossibleBytes(const FitSubject &subject)
{
    return RoundedUpSize(qint64(std::ceil(BytesAt(subject, subject.lowestBitsPerSecond))));
}

std::optional<double> NextFittedRate(const FitSubject &subject, double rate, qint64 measuredBytes,
                                     qint64 limitBytes)
{
    if (rate <= subject.lowestBitsPerSecond)
        return std::nullopt;
    // What the fitted stream really took is the measured size less the
    // estimate of the rest; where the estimate of the rest was too high,
    // the whole file is scaled instead.
    const double fixedBytes = BytesAt(subject, 0);
    const double aim = kRetryAim * double(limitBytes);
    const double fittedBytes = double(measuredBytes) - fixedBytes;
    double next = fittedBytes > 0 && aim > fixedBytes ? rate * (aim - fixedBytes) / fittedBytes
                                                      : rate * aim / double(measuredBytes);
    next = std::min(next, rate * kLeastCut);
    return std::max(next, subject.lowestBitsPerSecond);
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
    return QStringLiteral("Error: Unable to fit the output into %1: the smallest possible size "
                          "is about %2.")
        .arg(vidlark::SizeLimitText(limitBytes), vidlark::SizeLimitText(smallestBytes));
}

}  // namespace dizaredera

#include "convert/outputsize.h"

#include <algorithm>
#include <utility>

#include "record/rounding.h"
#include "record/startrecord.h"

namespace vidlark {

namespace {

struct TargetTexts {
    QString width;
    QString height;
    QString videoSize;
};

TargetTexts SplitVideoSize(const QString &videoSize, int sourceWidth, int sourceHeight)
{
    // '*' is tried before 'x', and the cut is at the first one found: "720*576" gives "720" and
    // "576".
    for (const QChar separator : {QLatin1Char('*'), QLatin1Char('x')}) {
        const int at = videoSize.indexOf(separator);
        if (at >= 0)
            return {videoSize.left(at), videoSize.mid(at + 1), videoSize};
    }
    const QString w = QString::number(sourceWidth);
    const QString h = QString::number(sourceHeight);
    return {w, h, w + QLatin1Char('x') + h};
}

// The proportions a fitting mode keeps, as a whole-number ratio.
struct Ratio {
    qint64 num = 0;
    qint64 den = 0;
};

SizeOptionsResult Fail(const QString &message)
{
    return {std::nullopt, message};
}

QString Pair(qint64 pad, qint64 farPad, const char *first, const char *second,
             QStringList *arguments)
{
    const QString p = QString::number(pad);
    const QString far = QString::number(farPad);
    *arguments << QString::fromLatin1(first) << p << QString::fromLatin1(second) << far;
    return QStringLiteral("  %1 %2  %3 %4")
        .arg(QString::fromLatin1(first), p, QString::fromLatin1(second), far);
}

// The pads on both sides of a picture of `side` in a frame of `frame`. A
// pad made even may not overshoot: where two of them would make the frame
// larger than the profile's size (a picture of 94 in 144 has pads of 25,
// 26 when made even), the far side takes what is left, so the frame keeps
// exactly its size and both pads stay even.
std::pair<qint64, qint64> Pads(qint64 frame, qint64 side, qint64 pad)
{
    if (side + 2 * pad <= frame)
        return {pad, pad};
    const qint64 near = std::max<qint64>(0, pad - 2);
    return {near, std::max<qint64>(0, frame - side - near)};
}

}  // namespace

SizeOptionsResult BuildSizeOptions(const QString &videoSize, int sourceWidth, int sourceHeight,
                                   int zoomMode)
{
    const TargetTexts target = SplitVideoSize(videoSize, sourceWidth, sourceHeight);
    bool widthOk = false;
    bool heightOk = false;
    const qint64 wn = target.width.toInt(&widthOk, 10);
    const qint64 hn = target.height.toInt(&heightOk, 10);
    if (!widthOk || !heightOk)
        return Fail(
            QStringLiteral("the output size \"%1\" is not a width and a height in whole numbers")
                .arg(target.videoSize));

    SizeOptions out{QString(), QStringList(), target.width, target.height, target.videoSize};
    if (zoomMode == ZoomFullScreen) {
        if (target.videoSize.contains(QLatin1Char('*'))) {
            out.text = QStringLiteral("  -s ") + target.videoSize;
            out.arguments << QStringLiteral("-s") << target.videoSize;
        }
        return {out, QString()};
    }
    Ratio r;
    if (zoomMode == ZoomKeepOriginal)
        r = {sourceWidth, sourceHeight};
    else if (zoomMode == Zoom16x9)
        r = {16, 9};
    else if (zoomMode == Zoom4x3)
        r = {4, 3};
    else
        return {out, QString()};

    if (wn <= 0 || hn <= 0)
        return Fail(QStringLiteral("the output size \"%1\" has no width or no height")
                        .arg(target.videoSize));
    if (r.num <= 0 || r.den <= 0)
        return Fail(
            QStringLiteral("the source's picture size is unknown, so its proportions "
                           "cannot be kept"));

    // Target ratio wn/hn against r.num/r.den, compared exactly.
    const qint64 targetSide = wn * r.den;
    const qint64 pictureSide = hn * r.num;
    if (targetSide < pictureSide) {
        // The target is narrower than the picture: bars above and below.
        const qint64 h = MadeEven(RoundHalfEvenDiv(wn * r.den, r.num));
        qint64 pad = (hn - h) / 2;
        if (zoomMode == ZoomKeepOriginal)
            pad = MadeEven(pad);
        const auto [top, bottom] = Pads(hn, h, pad);
        out.text += Pair(top, bottom, "-padtop", "-padbottom", &out.arguments);
        out.height = QString::number(h);
    } else if (targetSide > pictureSide) {
        // The target is wider than the picture: bars left and right.
        const qint64 w = MadeEven(RoundHalfEvenDiv(hn * r.num, r.den));
        const auto [left, right] = Pads(wn, w, MadeEven((wn - w) / 2));
        out.text += Pair(left, right, "-padleft", "-padright", &out.arguments);
        out.width = QString::number(w);
    }
    const QString size = out.width + QLatin1Char('*') + out.height;
    out.text += QStringLiteral("  -s ") + size;
    out.arguments << QStringLiteral("-s") << size;
    return {out, QString()};
}

}  // namespace vidlark

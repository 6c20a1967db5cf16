#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vidlark {

// The size options of a conversion: how the picture is fitted into the
// output size for a zoom mode, with the pads that keep its proportions.
struct SizeOptions {
    QString text;           // the options as the command text writes them
    QStringList arguments;  // the same options as separate arguments
    QString width;          // W and H as left by the fit (the -aspect value uses them)
    QString height;
    QString videoSize;  // what the record's VideoSize holds afterwards
};

struct SizeOptionsResult {
    std::optional<SizeOptions> options;
    QString error;  // set when no options could be worked out
};

// `videoSize` is "W*H" (a profile's size), "WxH" (the source's own size) or
// anything else, which stands for the source size and is replaced by it
// ("WxH"). Modes: 0 full screen, 1 keep the source's proportions, 2 16:9,
// 3 4:3; other values give no size options. Sizes that are not whole
// numbers, a zero or negative target in a fitting mode, and an unknown
// source size in mode 1 give an error instead of a command.
SizeOptionsResult BuildSizeOptions(const QString &videoSize, int sourceWidth, int sourceHeight,
                                   int zoomMode);

}  // namespace vidlark

#pragma once

#include <QSize>
#include <QString>
#include <optional>

#include "legacycommand.h"

namespace dizaredera {

// Pixels cut from or added to each side of the picture.
struct Margins {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    bool isNull() const { return top == 0 && bottom == 0 && left == 0 && right == 0; }
    bool operator==(const Margins &o) const {
        return top == o.top && bottom == o.bottom && left == o.left && right == o.right;
    }
};

// The meaning of a conversion's or snapshot's options, checked and in
// ffmpeg's terms. Empty texts and unset values leave the choice to ffmpeg.
struct EncodeSettings {
    double start = 0;              // seconds into the source
    std::optional<double> length;  // seconds of output; unset: to the end
    QString videoCodec;            // ffmpeg encoder name
    QString audioCodec;
    QString videoBitRate;  // as ffmpeg reads it, e.g. "120k"
    QString audioBitRate;
    QString frameRate;
    int sampleRate = 0;
    int channels = 0;
    std::optional<double> quality;  // -qscale
    // -crf: the picture encoded at a constant quality (lower is better)
    // instead of at a bit rate.
    std::optional<int> constantQuality;
    // The output holds no picture (a file of sound alone).
    bool withoutPicture = false;
    // `start` is the time of a key frame of the source's picture, which
    // is copied from there on.
    bool startsAtKeyFrame = false;
    int threads = 0;
    std::optional<QSize> size;  // -s: the scaled picture without pads
    Margins pad;
    Margins crop;
    QString aspect;
    double volumePercent = 100;
    QString format;
};

struct SettingsResult {
    std::optional<EncodeSettings> settings;
    QString error;  // names the option, never its value
};

// Reads and checks the option values of `command`. An empty codec becomes
// the output container's usual codec where this ffmpeg lacks that encoder
// (3GP's AMR audio), or is left to ffmpeg; old codec names map to the
// encoders this ffmpeg has.
SettingsResult ReadEncodeSettings(const LegacyCommand &command);

// Seconds of a time value as ffmpeg reads it: "83", "83.5", "01:23",
// "00:01:23.45". Fields add up, as in the program's own time texts.
std::optional<double> SecondsOfTimeValue(const QString &text);

// The ffmpeg encoder for a codec name of the old option set.
QString EncoderForLegacyName(const QString &name);

}  // namespace dizaredera

#pragma once

#include "record/fixedtext.h"

#include <QString>
#include <QtGlobal>

namespace vidlark {

// How the picture is fitted into the output size; the values are the item
// indexes of the Crop dialog's zoom box.
enum ZoomModes : qint32 { ZoomFullScreen = 0, ZoomKeepOriginal = 1, Zoom16x9 = 2, Zoom4x3 = 3 };

// The job of one list row. Everything a conversion needs is here: the
// conversion reads this record alone, never the main window's boxes.
struct TStartRecord {
    QString SourceFile;
    QString Duration;
    QString StartTime = QStringLiteral("00:00:00");
    QString ClipLength;
    FixedText<100> ProfileName;
    FixedText<20> OutputExt;
    qint32 SourceWidth = 0;
    qint32 SourceHeight = 0;
    FixedText<10> VideoSize;
    FixedText<10> FrameRate;
    FixedText<10> VideoCodec;
    FixedText<10> VideoBitRate;
    FixedText<10> SampleRate;
    FixedText<18> Channels;
    FixedText<10> AudioCodec;
    FixedText<10> AudioBitRate;
    qint32 ZoomMode = ZoomKeepOriginal;
    FixedText<5> CropTop;
    FixedText<5> CropLeft;
    FixedText<5> CropRight;
    FixedText<5> CropBottom;
    qint32 Volume = 100;
    FixedText<255> DestinationFile;
    // The selection ends after exactly ClipLength even where StartTime +
    // ClipLength comes to the whole seconds of Duration: its length was
    // given in seconds and ends before the source's real end, which lies
    // up to a second past Duration (the batch's --length). Rows of the
    // list, whose Trim dialog ends at Duration, never set it.
    bool ExactLength = false;
    // The most bytes the output may take; 0: no limit. The encoder then
    // chooses the bit rate itself and converts again until the file fits.
    qint64 MaxSizeBytes = 0;
};

}  // namespace vidlark

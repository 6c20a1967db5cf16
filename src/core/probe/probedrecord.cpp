/*
 * Makes a file's record from a copy of the draft: values that depend on the source are
 * overwritten, edits are reset, and fields not assigned here keep the draft's values.
 */
#include "probe/probedrecord.h"

namespace vidlark {

TStartRecord RecordOfProbedFile(const TStartRecord &draft, const QString &absolutePath,
                                const ProbeReport &report)
{
    TStartRecord record = draft;
    record.SourceFile = absolutePath;
    record.Duration = report.durationText;
    record.StartTime = QStringLiteral("00:00:00");
    record.ClipLength = report.durationText;
    record.SourceWidth = report.width;
    record.SourceHeight = report.height;
    record.ZoomMode = ZoomKeepOriginal;
    record.CropTop = record.CropLeft = record.CropRight = record.CropBottom = QString();
    record.Volume = 100;
    return record;
}

}  // namespace vidlark

#pragma once

#include <QSet>
#include <QString>
#include <optional>

#include "record/startrecord.h"
#include "tools/encodertool.h"
#include "tools/toolcommand.h"

namespace vidlark {

// What building a row's command changes in its record. The builder only
// reads the record; the caller stores this before the command runs.
struct RecordUpdate {
    QString videoSize;        // the size the command converts to, filled in from the source
    bool renamed = false;     // "-1" had to be added: the output goes to `destination`
    QString destination;      // the path the command writes
    // Writes the change into `record` (DestinationFile only when renamed).
    void applyTo(TStartRecord &record) const;
};

struct ConvertCommandResult {
    std::optional<ToolCommand> command;
    QString destination;  // the path the command writes
    RecordUpdate update;  // what the row's record must hold for this command
    QString error;        // why no command could be built
};

// The encoder command line of one row, built from its record alone:
//   dizAredera zlt -y -i "/src/clip.flv"  -ss  00:00:00  -t  00:00:10  -vcodec  h263 ...
// With the command comes what the record must take from it: VideoSize
// when it had to be filled in with the source size, and DestinationFile
// when a file already lies there: "-1" goes before the first OutputExt of
// the name until the path is free.
// A row whose selection reaches the source's end has no "-t": it runs to
// the real end, not to the whole second below it. A source without a
// picture (no known size) gets no size, aspect or crop options.
// The output path is the record's DestinationFile, refused when that field
// had to cut it (or its "-1" name would not fit): a cut path names another
// file. A caller that holds the path whole and is not bound by the field
// (the batch) gives it as `outputPath`; it may then be as long as the
// system allows. Paths in `pathsInUse` (the outputs of rows converting at
// the same time, not on disk yet) count as taken like files that exist.
ConvertCommandResult BuildConvertCommand(const EncoderTool &tool, const TStartRecord &record,
                                         const std::optional<QString> &outputPath = std::nullopt,
                                         const QSet<QString> &pathsInUse = {});

// The number in a bit-rate text such as "120 kbps" (the text before "kbps"
// less the blank in front of it; "12.2 kbps" keeps its decimals), or no
// value when the text has no "kbps".
std::optional<QString> BitRateNumber(const QString &bitRate);

// The number of a sample-rate text such as "8000 Hz"; empty without "Hz".
QString SampleRateNumber(const QString &sampleRate);

// The first free path of `path`, "-1" added before the first `ext` of its
// file name as often as needed; no value when no free name can be found
// within `capacity` characters (unbounded when not given). A path is free
// when nothing lies there and it is not in `pathsInUse`.
std::optional<QString> UniqueOutputPath(const QString &path, const QString &ext,
                                        std::optional<int> capacity = std::nullopt,
                                        const QSet<QString> &pathsInUse = {});

}  // namespace vidlark

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace dizaredera {

// What ffmpeg would choose for an output file of this name (from its
// extension) when told nothing: the muxer, such as "3gp" for clip.3gp, and
// the encoders of that muxer for this name, such as "bmp" for a picture
// named *.bmp. The tool names them itself because ffmpeg writes into a
// temporary file whose name carries no media extension. An empty muxer
// means ffmpeg knows none for the name; an empty encoder, that the muxer
// takes no such stream.
struct OutputFormat {
    QString muxer;
    QString videoEncoder;
    QString audioEncoder;
    bool operator==(const OutputFormat &o) const {
        return muxer == o.muxer && videoEncoder == o.videoEncoder && audioEncoder == o.audioEncoder;
    }
};

// FFmpeg's answer for the usual output extensions, known without loading
// its libraries (a load costs a conversion more than its own start). Empty
// for any other extension, or when a muxer other than the extension's own
// is named (`muxer`, the command's -f); FFmpeg is then asked.
std::optional<OutputFormat> CommonOutputFormat(const QString &fileName,
                                               const QString &muxer = QString());
// The extensions CommonOutputFormat() answers for, in lower case.
QStringList CommonOutputExtensions();

// "<folder>/<base>-<n>.<ext>" for "<folder>/<base>.<ext>": the n-th free
// name tried when the final name is taken. The number goes in front of the
// extension, whatever its letter case, so the name still tells the format.
QString NumberedName(const QString &finalPath, int n);

}  // namespace dizaredera

#pragma once

#include <QString>

namespace dizaredera {

// What ffmpeg would choose for an output file of this name (from its
// extension) when told nothing: the muxer, such as "3gp" for clip.3gp, and
// the encoders of that muxer for this name, such as "bmp" for a picture
// named *.bmp. The tool names them itself because ffmpeg writes into a
// temporary file whose name carries no media extension. An empty muxer
// means ffmpeg knows none for the name; an empty encoder, that the muxer
// takes no such stream. A muxer given by name (the command's -f) is taken
// instead of the one the name suggests.
struct OutputFormat {
    QString muxer;
    QString videoEncoder;
    QString audioEncoder;
};
OutputFormat OutputFormatForFileName(const QString &fileName, const QString &muxer = QString());

}  // namespace dizaredera

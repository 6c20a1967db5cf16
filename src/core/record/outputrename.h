#pragma once

#include <QString>

namespace vidlark {

// The source's file name cut before the first occurrence of its own
// extension (the part from its last dot): clip.flv gives clip. A name
// without a dot is kept whole.
QString SourceBaseName(const QString &sourceName);

// The output name the in-place editor stores for a typed text: an empty
// text, or one that begins with a blank, becomes the source's base name;
// then the extension is forced to `outputExt`, case counted (movie.avi and
// movie.3GP give movie.3gp, "my clip" gives "my clip.3gp").
QString CorrectedOutputName(const QString &typed, const QString &sourceName,
                            const QString &outputExt);

}  // namespace vidlark

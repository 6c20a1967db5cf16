/*
 * Derives the output name from what the user typed, falling back to the source's name, and gives
 * it the required extension.
 */
#include "record/outputrename.h"

#include "record/rowpaths.h"

namespace vidlark {

QString SourceBaseName(const QString &sourceName) {
    const int dot = sourceName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return sourceName;
    // For "a.flv.b.flv" the extension ".flv" is first found at 1, which leaves "a".
    return sourceName.left(sourceName.indexOf(sourceName.mid(dot)));
}

QString CorrectedOutputName(const QString &typed, const QString &sourceName,
                            const QString &outputExt) {
    const bool unusable = typed.isEmpty() || typed.startsWith(QLatin1Char(' '));
    return ReplaceExtension(unusable ? SourceBaseName(sourceName) : typed, outputExt);
}

}  // namespace vidlark

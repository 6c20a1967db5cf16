/*
 * Holds the list of video extensions and derives the Add dialog's filters from it, so a new entry
 * in the list also reaches the "All video files" filter.
 */
#include "desktop/sourcefiletypes.h"

namespace vidlark {

const QStringList &VideoFileExtensions()
{
    // Built once, at the first call; later calls return a reference to the same list.
    static const QStringList extensions{
        QStringLiteral("flv"), QStringLiteral("f4v"), QStringLiteral("mp4"),  QStringLiteral("m4v"),
        QStringLiteral("mov"), QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("avi"),
        QStringLiteral("wmv"), QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("ts"),
        QStringLiteral("3gp"), QStringLiteral("3g2"), QStringLiteral("ogv")};
    return extensions;
}

QStringList SourceFileDialogFilters()
{
    // Cameras and phones often write upper-case names (CLIP0001.MOV), and
    // the dialog's patterns match case-sensitively here.
    QStringList patterns;
    // Each extension adds two patterns: "mp4" gives "*.mp4" and "*.MP4".
    for (const QString &extension : VideoFileExtensions())
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return {
        QStringLiteral("Flash Video Format(*.flv)"),
        QStringLiteral("All video files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'),
        QStringLiteral("All files (*)")};
}

}  // namespace vidlark

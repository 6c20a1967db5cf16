/*
 * Replaces folders in a list of paths by the video files below them and words the messages about
 * adding them. ExpandFolders() asks IsFolder() about each path and has VideoFilesBelow() search
 * the folders, whose finds are sorted by NameOrderLess() before they join the list. The disk is
 * read anew at each call and nothing is kept in between. The message functions work only on the
 * counts and paths they are given.
 */
#include "desktop/folderexpansion.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "desktop/sourcefiletypes.h"

namespace vidlark {

namespace {

// Name order as people read it: runs of digits by their value (clip2
// before clip10), the rest regardless of letter case. The machine's
// collation may not order numbers so, and may differ by locale.
bool NameOrderLess(const QString &a, const QString &b)
{
    // Two indexes are needed, since equal numbers may differ in length: after "007" and "7" they
    // stand at different places.
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Leading zeros do not count; then the longer number is larger.
            const QString x = a.mid(i, ei - i).remove(QRegularExpression(QStringLiteral("^0+")));
            const QString y = b.mid(j, ej - j).remove(QRegularExpression(QStringLiteral("^0+")));
            // With the zeros gone, more digits mean a larger value, so "10" comes after "9"
            // without any conversion that a long number could overflow. A run of zeros becomes
            // empty and sorts before every other number.
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y))
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const int c = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        ++i;
        ++j;
    }
    // At least one name is used up here, and the one with nothing left comes first: "clip" before
    // "clip2".
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    // Names equal up to case or leading zeros, such as "clip01" and "clip1", still get a fixed
    // order, whatever order the disk lists them in.
    return a < b;
}

bool IsFolder(const QString &path)
{
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder has to be ruled out on its own. Such a link,
    // like a path that does not exist, stays in the list as it is.
    return info.isDir() && !info.isSymLink();
}

QStringList VideoFilesBelow(const QString &folder)
{
    const QDir root(folder);
    QStringList relative;
    QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (VideoFileExtensions().contains(QFileInfo(path).suffix().toLower()))
            relative << root.relativeFilePath(path);
    }
    // Whole relative paths are compared, so numbers in folder names count too: "day2/a.mp4" comes
    // before "day10/a.mp4".
    std::stable_sort(relative.begin(), relative.end(), NameOrderLess);
    // The results begin with the folder as it was given, not with its absolute path; a slash
    // already at its end is not doubled.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList files;
    for (const QString &name : relative)
        files << prefix + name;
    return files;
}

}  // namespace

QStringList ExpandFolders(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths)
        files << (IsFolder(path) ? VideoFilesBelow(path) : QStringList{path});
    return files;
}

bool HasFolder(const QStringList &paths)
{
    return std::any_of(paths.begin(), paths.end(), IsFolder);
}

// The cap keeps the text at "120 of 120" once all are handled, where the next one would be 121.
QString AddingCountText(int handled, int total)
{
    // The file being probed is the next one after those handled.
    return QStringLiteral("Adding %1 of %2\u2026").arg(qMin(handled + 1, total)).arg(total);
}

QString AddedCountText(int added, int total)
{
    return total == 1 && added == 1 ? QStringLiteral("Added 1 file.")
                                    : QStringLiteral("Added %1 of %2 files.").arg(added).arg(total);
}

QString AddRefusalsSummary(const QStringList &refused, int total, int shown)
{
    QString text =
        refused.size() == 1
            ? QStringLiteral("1 of %1 files was not added: it is not a valid video or audio file.")
                  .arg(total)
            : QStringLiteral(
                  "%1 of %2 files were not added: they are not valid video or audio "
                  "files.")
                  .arg(refused.size())
                  .arg(total);
    text += QStringLiteral("\n");
    // Paths are appended after the last arg(), so a "%1" in a file name stays as it is.
    for (const QString &path : refused.mid(0, shown))
        text += QStringLiteral("\n") + path;
    // With 15 refused and 12 shown, the last line says 3 more; with exactly 12 it is left out.
    if (refused.size() > shown)
        text += QStringLiteral("\n\u2026and %1 more (the log lists them all).")
                    .arg(refused.size() - shown);
    return text;
}

}  // namespace vidlark

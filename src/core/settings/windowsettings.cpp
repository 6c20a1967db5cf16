/*
 * Keeps a few window choices as text values in one section of an INI file and turns them back into
 * numbers, a folder and a rectangle. No state is held between calls: each reader and writer opens
 * its own IniFile on the path it is given. Readers check what they find and fall back to a usable
 * result, while writers store what they are given unchecked and return whether that worked.
 */
#include "settings/windowsettings.h"

#include "settings/inifile.h"

#include <QFileInfo>

namespace vidlark {

namespace {

const QString kSection = QStringLiteral("Window");
const QString kFilesAtATime = QStringLiteral("FilesAtATime");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kMaximized = QStringLiteral("Maximized");
const QString kAddFolder = QStringLiteral("AddFolder");

// A missing key reads as empty text, which toInt rejects, so it gives nullopt just as "abc" does;
// a stored 0 or -8 stays a real value.
std::optional<int> ReadNumber(const IniFile &ini, const QString &key)
{
    bool ok = false;
    const int value = ini.readString(kSection, key, QString()).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

QString WindowSettingsPath(const QString &profileDir)
{
    return profileDir + QStringLiteral("/window.ini");
}

int ReadFilesAtATime(const QString &path)
{
    bool ok = false;
    const int files = IniFile(path).readString(kSection, kFilesAtATime, QString()).trimmed().toInt(&ok);
    // Out-of-range numbers are not clamped: "16" gives 16, but "17" and "-1" both give 1.
    return ok && files >= 0 && files <= MaxFilesAtATime ? files : 1;
}

bool SaveFilesAtATime(const QString &path, int files)
{
    return IniFile(path).writeString(kSection, kFilesAtATime, QString::number(files));
}

QString AddDialogFolder(const QString &path, const QString &videos, const QString &home)
{
    // A folder name can be longer than a usual value.
    const QString kept = IniFile(path).readString(kSection, kAddFolder, QString(), 4096);
    // The leading '/' is required because isDir() would resolve a relative name against the
    // current directory.
    for (const QString &folder : {kept, videos})
        if (folder.startsWith(QLatin1Char('/')) && QFileInfo(folder).isDir())
            return folder;
    return home;
}

bool SaveAddFolder(const QString &path, const QString &folder)
{
    return IniFile(path).writeString(kSection, kAddFolder, folder);
}

std::optional<WindowPlace> ReadWindowPlace(const QString &path, const QSize &minimum)
{
    const IniFile ini(path);
    const auto left = ReadNumber(ini, kLeft);
    const auto top = ReadNumber(ini, kTop);
    const auto width = ReadNumber(ini, kWidth);
    const auto height = ReadNumber(ini, kHeight);
    if (!left || !top || !width || !height)
        return std::nullopt;
    WindowPlace place;
    // Each dimension is raised separately: 500 x 700 with a minimum of 640 x 480 becomes 640 x
    // 700.
    place.geometry = QRect(QPoint(*left, *top), QSize(*width, *height).expandedTo(minimum));
    // This key is optional, unlike the four above; without it the window counts as not maximised.
    place.maximized = ReadNumber(ini, kMaximized).value_or(0) == 1;
    return place;
}

bool SaveWindowPlace(const QString &path, const WindowPlace &place)
{
    const QRect &g = place.geometry;
    const QList<IniKeyValue> keys{{kLeft, QString::number(g.left())},
                                  {kTop, QString::number(g.top())},
                                  {kWidth, QString::number(g.width())},
                                  {kHeight, QString::number(g.height())},
                                  {kMaximized, place.maximized ? QStringLiteral("1")
                                                               : QStringLiteral("0")}};
    return IniFile(path).writeStrings(kSection, keys) >= keys.size();
}

}  // namespace vidlark

#include "settings/windowsettings.h"

#include "settings/inifile.h"

namespace vidlark {

namespace {

const QString kSection = QStringLiteral("Window");
const QString kFilesAtATime = QStringLiteral("FilesAtATime");

}  // namespace

QString WindowSettingsPath(const QString &profileDir)
{
    return profileDir + QStringLiteral("/window.ini");
}

int ReadFilesAtATime(const QString &path)
{
    bool ok = false;
    const int files = IniFile(path).readString(kSection, kFilesAtATime, QString()).trimmed().toInt(&ok);
    return ok && files >= 0 && files <= MaxFilesAtATime ? files : 1;
}

bool SaveFilesAtATime(const QString &path, int files)
{
    return IniFile(path).writeString(kSection, kFilesAtATime, QString::number(files));
}

}  // namespace vidlark

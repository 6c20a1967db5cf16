#include "skin/programicon.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

void InstallProgramIcon()
{
    // One picture per size ("48x48/vidlark.png"): each size is drawn for it.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &size : sizes.entryList(QDir::Dirs))
        icon.addFile(sizes.filePath(size + QStringLiteral("/vidlark.png")));
    QApplication::setWindowIcon(icon);
}

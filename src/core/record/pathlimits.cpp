#include "record/pathlimits.h"

#include <QFile>
#include <QFileInfo>

namespace vidlark {

QString PathLengthProblem(const QString &path)
{
    if (QFile::encodeName(path).size() > kMaxPathBytes)
        return QStringLiteral("the path is longer than the %1 bytes the system allows: \"%2\"")
            .arg(kMaxPathBytes)
            .arg(path);
    for (const QString &name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (QFile::encodeName(name).size() > kMaxNameBytes)
            return QStringLiteral(
                       "the name \"%1\" is longer than the %2 bytes the system allows "
                       "for one name")
                .arg(name)
                .arg(kMaxNameBytes);
    }
    return QString();
}

bool LostBytesOnTheWay(const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return false;
    const QFileInfo entry(path);
    return !entry.exists() && !entry.isSymLink();
}

QSet<QString> NamesThatLoseBytes(const QList<QByteArray> &names)
{
    QSet<QString> lost;
    for (const QByteArray &name : names) {
        const QString text = QFile::decodeName(name);
        if (QFile::encodeName(text) != name)
            lost.insert(text);
    }
    return lost;
}

QString LostBytesReason(const QString &path)
{
    return QStringLiteral(
               "\"%1\": the name holds bytes that are not UTF-8 text (shown as %2), "
               "so it cannot be used as given; rename it to convert it")
        .arg(path, QString(QChar::ReplacementCharacter));
}

}  // namespace vidlark

/*
 * Checks paths against the system's length limits and finds names whose bytes do not survive the
 * conversion to QString and back. Such names are collected while the raw bytes are still at hand,
 * keyed by their decoded text, so that a message can later show the bytes given. The functions
 * keep no state between calls.
 */
#include "record/pathlimits.h"

#include <QFile>
#include <QFileInfo>

namespace vidlark {

QString PathLengthProblem(const QString &path)
{
    // Limits count encoded bytes, not characters: 200 letters of two bytes each make 400.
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
    // The replacement character may truly be part of a name, so the path counts as damaged only if
    // nothing is found under it.
    if (!path.contains(QChar::ReplacementCharacter))
        return false;
    const QFileInfo entry(path);
    // exists() follows links, so a link with a missing target needs the second test to count as
    // present.
    return !entry.exists() && !entry.isSymLink();
}

bool LosesBytes(const QByteArray &name)
{
    return QFile::encodeName(QFile::decodeName(name)) != name;
}

LostNames NamesThatLoseBytes(const QList<QByteArray> &names)
{
    LostNames lost;
    for (const QByteArray &name : names) {
        if (!LosesBytes(name))
            continue;
        // Two names of one text: the first given is the one named.
        const QString text = QFile::decodeName(name);
        if (!lost.contains(text))
            lost.insert(text, name);
    }
    return lost;
}

LostNames ArgumentsThatLoseBytes(int argc, const char *const *argv)
{
    QList<QByteArray> arguments;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return NamesThatLoseBytes(arguments);
}

QString ShownBytes(const QByteArray &name)
{
    QString shown;
    qsizetype at = 0;
    while (at < name.size()) {
        const uchar lead = uchar(name.at(at));
        // The lead byte gives the length of its UTF-8 sequence, for example 0xC3 gives 2. A
        // continuation byte such as 0xA9 cannot begin one and gives 0.
        const int length = lead < 0x80             ? 1
                           : (lead & 0xe0) == 0xc0 ? 2
                           : (lead & 0xf0) == 0xe0 ? 3
                           : (lead & 0xf8) == 0xf0 ? 4
                                                   : 0;
        // A lone 0xE9 at the end of a name announces three bytes that are not there, so it is
        // shown as \xE9.
        if (length > 0 && at + length <= name.size()) {
            // A sequence that decodes back to itself is text; an overlong
            // or cut one comes back as U+FFFD instead.
            const QByteArray sequence = name.mid(at, length);
            const QString text = QString::fromUtf8(sequence);
            if (text.toUtf8() == sequence) {
                shown += text;
                at += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x") +
                 QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        // Moves on by one byte only, so that readable text right after a bad byte is still shown
        // as text.
        ++at;
    }
    return shown;
}

QString LostBytesReason(const QString &path, const QByteArray &given)
{
    // Without the original bytes the decoded path is shown instead.
    return QStringLiteral(
               "\"%1\": the name holds bytes that are not UTF-8 text, so it cannot "
               "be used as given; rename it to convert it")
        .arg(given.isEmpty() ? path : ShownBytes(given));
}

}  // namespace vidlark

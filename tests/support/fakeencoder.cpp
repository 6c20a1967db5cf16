/*
 * Prepares the files for tests that run a scripted encoder: the program folder with its settings,
 * and sources whose content picks the script's behaviour.
 */
#include "fakeencoder.h"

#include <QDir>
#include <QFile>

#include "testpaths.h"

namespace testsupport {

bool installFakeEncoder(const QString &programDir)
{
    const QString encoder = programDir + QStringLiteral("/dizAredera");
    // QFile::copy() never overwrites, so an encoder from an earlier call has to go first.
    QFile::remove(encoder);
    if (!QFile::copy(fixturesDir() + QStringLiteral("/fake-dizAredera.sh"), encoder))
        return false;
    // The copy must be executable whatever mode the fixture has.
    QFile::setPermissions(encoder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QDir(programDir).mkpath(QStringLiteral("Config")))
        return false;
    QFile ini(programDir + QStringLiteral("/Config/tools.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    return ini.write("[Tools]\nAccessToken=zlt\n") > 0;
}

bool writeFakeSource(const QString &path, const QString &mode)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(mode.toUtf8() + '\n') > 0;
}

}  // namespace testsupport

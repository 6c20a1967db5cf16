#include "settings/startupfolders.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "record/pathlimits.h"
#include "settings/accesstoken.h"
#include "settings/settingsfile.h"

namespace vidlark {

namespace {

bool IsFolder(const QString &path) {
    return QFileInfo(path).isDir();
}

// One link of the chain: `next` becomes the base when it is a folder or can
// be created as one (a single level; a missing parent makes it fail).
// Otherwise the base stays where it was and the failure is recorded.
void Descend(QString &base, const QString &next, const QString &failure, QStringList &messages) {
    if (IsFolder(next) || QDir().mkdir(next))
        base = next;
    else
        messages << failure;
}

// The documents folder seen from `base`, the home folder or its fall-back:
// inside the home folder it keeps its place relative to `base`; a documents
// folder elsewhere is used as it is.
QString DocumentsFrom(const QString &base, const QString &home, const QString &documents) {
    if (documents.isEmpty())
        return base + QStringLiteral("/Documents");
    if (documents == home)
        return base;
    const QString homePrefix = home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/');
    if (documents.startsWith(homePrefix))
        return base + QLatin1Char('/') + documents.mid(homePrefix.size());
    return documents;
}

QString ThisLogonName() {
    const passwd *entry = getpwuid(geteuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

}  // namespace

StartupPlaces StartupPlacesOfThisUser(const QString &programDir) {
    StartupPlaces places;
    places.programDir = programDir;
    places.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    places.homeDir = QDir::homePath();
    places.homeBytes = qgetenv("HOME");
    places.userName = ThisLogonName();
    return places;
}

QString LogonUserName(const QString &rawName) {
    if (rawName.isEmpty() || rawName.size() > 100)
        return QStringLiteral("ZOLT_USER");
    return rawName;
}

StartupOutcome ComputeStartupValues(const StartupPlaces &places) {
    StartupOutcome outcome;
    StartupValues &v = outcome.values;
    QStringList &messages = outcome.messages;

    if (LosesBytes(places.homeBytes)) {
        messages << QStringLiteral(
                        "The home folder \"%1\" holds bytes that are not UTF-8 text, so "
                        "Vidlark cannot use it as given; start it with a home folder whose "
                        "name is UTF-8 text.")
                        .arg(ShownBytes(places.homeBytes));
        outcome.terminate = true;
        return outcome;
    }

    const QString home = QDir::cleanPath(places.homeDir);
    const QString documents = QDir::cleanPath(places.documentsDir);

    // The folder that holds the users' home folders is where the chain
    // starts; without it there is nothing the user's tree could hang on.
    QString base = QFileInfo(home).path();
    if (!IsFolder(base)) {
        messages << QStringLiteral("User path is not valid!\r\n\r\nProgram terminate!");
        outcome.terminate = true;
    }
    Descend(base, home,
            QStringLiteral("Can't create directory  /") + LogonUserName(places.userName) +
                QStringLiteral(" !"),
            messages);
    // Without a home folder the documents folder is looked for directly
    // under the users' root, where the base stayed.
    Descend(base, DocumentsFrom(base, home, documents),
            QStringLiteral("Can't create directory /My Documents !"), messages);
    Descend(base, base + QStringLiteral("/ZOLT"), QStringLiteral("Can't create directory /ZOLT !"),
            messages);
    Descend(base, base + QStringLiteral("/Vidlark"),
            QStringLiteral("Can't create directory /PROG-NAME !"), messages);
    v.UserAppDir = base;
    Descend(base, base + QStringLiteral("/profile"),
            QStringLiteral("Can't create directory /profile !"), messages);
    v.ProfileDir = base;

    v.ProgramDir = places.programDir;
    v.ConfigIniPath = v.ProgramDir + QStringLiteral("/Config/config.ini");
    v.UserProfileIniPath = v.ProfileDir + QStringLiteral("/userprofile.ini");
    v.DestinationIniPath = v.ProfileDir + QStringLiteral("/destination.ini");
    v.SavedListPath = v.ProfileDir + QStringLiteral("/filelist.json");
    v.DefaultDestination = home + QStringLiteral("/ZOLT");
    v.AccessToken = ReadAccessToken(v.ProgramDir);
    // Each is read as missing; one message names them all.
    const QString strange = StrangeSettingsFilesMessage(
        StrangeSettingsFiles({v.ConfigIniPath, AccessTokenFilePath(v.ProgramDir),
                              v.UserProfileIniPath, v.DestinationIniPath}));
    if (!strange.isEmpty())
        messages.append(strange);
    return outcome;
}

}  // namespace vidlark

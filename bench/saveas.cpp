// Save As on a large user profile file, as the settings dialog runs it:
// the profiles are listed from the file (the start), then profiles are
// saved one after another through the dialog's path, each copying its
// presets from a profile of that same file.
//
//   saveas <profile folder> <saves>
//
// Prints the time of the listing and the median time of one Save As.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "settings/inifile.h"
#include "settings/libraryfile.h"
#include "settings/profilefiles.h"
#include "settings/settingtexts.h"
#include "settings/startupvalues.h"
#include "settings/userprofilesave.h"

using namespace vidlark;

namespace {

// A build of the program before Save As wrote its keys in one go, for the
// comparison: its planning took the folder and its writer one key a call.
#if __has_include("settings/initext.h")
UserProfileTarget plan(const QString &name, const QString &edited, const QStringList &profiles,
                       const StartupValues &values)
{
    return PlanUserProfile(name, edited, profiles, values);
}
auto writer(const QString &path)
{
    return IniKeysWriter(path);
}
#else
UserProfileTarget plan(const QString &name, const QString &edited, const QStringList &profiles,
                       const StartupValues &values)
{
    return PlanUserProfile(name, edited, profiles, values.ProfileDir);
}
auto writer(const QString &path)
{
    return IniKeyWriter(path);
}
#endif

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc != 3) {
        QTextStream(stderr) << "usage: saveas <profile folder> <saves>\n";
        return 2;
    }
    StartupValues values;
    values.ProfileDir = QString::fromLocal8Bit(argv[1]);
    values.UserProfileIniPath = values.ProfileDir + QStringLiteral("/userprofile.ini");
    values.DestinationIniPath = values.ProfileDir + QStringLiteral("/destination.ini");
    values.ConfigIniPath = values.ProfileDir + QStringLiteral("/config.ini");
    const int saves = QString::fromLocal8Bit(argv[2]).toInt();

    QElapsedTimer clock;
    clock.start();
    QStringList profiles = {QStringLiteral("3GP - 3GPP Video (*.3gp)"),
                            QStringLiteral("3G2 - 3GPP2 Video (*.3g2)")};
    profiles += IniFile(values.UserProfileIniPath).sectionNames();
    const qint64 listing = clock.nsecsElapsed();
    if (profiles.size() < 3) {
        QTextStream(stderr) << "no user profiles in " << values.UserProfileIniPath << "\n";
        return 1;
    }

    // The last profile of the file is edited: its presets are read from the
    // far end of the file.
    const int edited = int(profiles.size()) - 1;
    std::vector<qint64> times;
    for (int i = 0; i < saves; ++i) {
        clock.restart();
        UserProfileSave save;
        save.target = plan(QStringLiteral("Bench %1").arg(i), profiles.at(edited), profiles, values);
        save.editedProfileText = profiles.at(edited);
        save.editedIndex = edited;
        save.texts.FrameRate = QStringLiteral("25");
        save.texts.VideoCodec = QStringLiteral("mpeg4");
        save.texts.VideoBitRate = QStringLiteral("512 kbps");
        save.texts.AudioCodec = QStringLiteral("aac");
        save.texts.AudioBitRate = QStringLiteral("64 kbps");
        save.texts.Channels = QStringLiteral("2 Channels Stereo");
        save.texts.SampleRate = QStringLiteral("44100 Hz");
        QString error;
        if (save.target.check != UserProfileTarget::Usable ||
            !SaveUserProfile(save, values, writer(values.UserProfileIniPath), &error)) {
            QTextStream(stderr) << "Save As failed: " << error << "\n";
            return 1;
        }
        profiles << save.target.profileText;
        times.push_back(clock.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    out << QStringLiteral("listing %1 ms").arg(listing / 1e6, 0, 'f', 1);
    if (!times.empty())
        out << QStringLiteral(", Save As median %1 ms over %2")
                   .arg(times[times.size() / 2] / 1e6, 0, 'f', 1)
                   .arg(times.size());
    out << "\n";
    return 0;
}

/*
 * Turns options that were checked for form into settings a batch can run with, or into one line of
 * error. ResolveBatchSetup() settles the profile first and the destination second, so a wrong
 * profile name is reported before any folder is created. The number of jobs comes after both,
 * since its default depends on the chosen profile's codec. ProfilesNamedBy() returns the
 * candidates and leaves it to its caller to deal with none or several.
 */
#include "batchsetup.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "convert/conversionslots.h"
#include "record/pathlimits.h"
#include "record/rowpaths.h"
#include "settings/destinationfolder.h"
#include "settings/profilefiles.h"

namespace {

// The texts a and b become 'a', 'b'; an empty list gives an empty text.
QString QuotedList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted.append(QLatin1Char('\'') + text + QLatin1Char('\''));
    return quoted.join(QStringLiteral(", "));
}

// The folder the user named, existing and writable, or why it cannot be used.
std::optional<QString> GivenFolder(const QString &text, const BatchOptions &options,
                                   const QString &workingDir, QString &error)
{
    // A relative text starts from workingDir: "../out" in /media/clips becomes /media/out. The
    // messages below show the text as it was given.
    const QString folder = QDir::cleanPath(QDir(workingDir).absoluteFilePath(text));
    // Created or written under another name, the output would land in a
    // folder nobody asked for.
    if (options.namesThatLostBytes.contains(text) || vidlark::LostBytesOnTheWay(folder)) {
        error = QStringLiteral("--dest: ") +
                vidlark::LostBytesReason(text, options.namesThatLostBytes.value(text));
        return std::nullopt;
    }
    const QString tooLong = vidlark::PathLengthProblem(folder);
    if (!tooLong.isEmpty()) {
        error = QStringLiteral("--dest: '%1': %2").arg(text, tooLong);
        return std::nullopt;
    }
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        error = QStringLiteral("--dest: '%1' is not a folder").arg(text);
        return std::nullopt;
    }
    // Like the window, only the last level is created: a mistyped parent
    // folder must not grow a tree of folders.
    if (!info.exists() && ::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 &&
        errno != EEXIST) {
        // A folder the user may not enter is there, only closed to them.
        error = errno == EACCES
                    ? QStringLiteral("--dest: '%1': permission denied").arg(text)
                    : QStringLiteral("--dest: '%1': Destination folder is not valid.").arg(text);
        return std::nullopt;
    }
    // Asked anew, because `info` may still hold the state from before mkdir().
    if (!QFileInfo(folder).isWritable()) {
        error = QStringLiteral("--dest: '%1' is not writable").arg(text);
        return std::nullopt;
    }
    return folder;
}

}  // namespace

// Tries three readings in order of strength: a whole name, an extension, a beginning. If "mp4"
// fits one profile's extension and the beginnings of three names, just the one is returned.
QList<int> ProfilesNamedBy(const QStringList &profiles, const QString &name)
{
    const int whole = vidlark::ProfileIndexOf(profiles, name);
    if (whole >= 0)
        return {whole};
    const auto withoutDot = [](const QString &extension) {
        return extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    };
    QList<int> byExtension;
    QList<int> byBeginning;
    for (int i = 0; i < profiles.size(); ++i) {
        const QString extension = withoutDot(vidlark::ExtFromProfileName(profiles.at(i)));
        // Without the check for an empty extension, the name "." would match a profile that has
        // none, since both are empty once the dot is gone.
        if (!extension.isEmpty() && extension.compare(withoutDot(name), Qt::CaseInsensitive) == 0)
            byExtension.append(i);
        if (profiles.at(i).startsWith(name, Qt::CaseInsensitive))
            byBeginning.append(i);
    }
    return byExtension.isEmpty() ? byBeginning : byExtension;
}

BatchSetup ResolveBatchSetup(const BatchOptions &options, const vidlark::StartupValues &values,
                             const QString &workingDir)
{
    BatchSetup setup;
    const QStringList profiles = vidlark::AllProfiles(values);
    // Without a --profile the list must hold at least one entry, as first() may not be called on
    // an empty one.
    const QString wanted = options.profile.isEmpty() ? profiles.first() : options.profile;
    const QList<int> found = ProfilesNamedBy(profiles, wanted);
    if (found.isEmpty()) {
        setup.error = QStringLiteral("--profile: no profile '%1'; the profiles are: %2")
                          .arg(wanted, QuotedList(profiles));
        return setup;
    }
    // Refused instead of taking the first; the candidates are listed so that the user can give a
    // longer name.
    if (found.size() > 1) {
        QStringList candidates;
        for (const int i : found)
            candidates.append(profiles.at(i));
        setup.error = QStringLiteral("--profile: '%1' is ambiguous; it could be: %2")
                          .arg(wanted, QuotedList(candidates));
        return setup;
    }
    // The position in AllProfiles() serves both for the name and for ProfileFileOf(), so the two
    // must keep the same order.
    const int index = found.first();

    QString destination;
    if (options.destination.isEmpty()) {
        destination = vidlark::EnsureDestinationFolder(
            values.DefaultDestination, values.DefaultDestination, values.UserAppDir);
    } else {
        // GivenFolder() writes its reason into setup.error, so returning setup as it stands
        // reports it.
        const auto folder = GivenFolder(options.destination, options, workingDir, setup.error);
        if (!folder)
            return setup;
        destination = *folder;
    }

    BatchSettings settings;
    settings.profile.profileText = profiles.at(index);
    settings.profile.profileFile = vidlark::ProfileFileOf(index, values);
    settings.profile.videoQuality = options.videoQuality;
    settings.profile.audioQuality = options.audioQuality;
    settings.destination = destination;
    // settings.profile must be filled by now: the default reads the codec from a record made with
    // it.
    settings.jobs = options.jobs > 0
                        ? options.jobs
                        : DefaultBatchJobs(vidlark::UsableCpuCount(),
                                           vidlark::NewRowRecord(settings.profile).VideoCodec);
    settings.startSeconds = options.startSeconds;
    settings.lengthSeconds = options.lengthSeconds;
    settings.volume = options.volume;
    settings.maxSizeBytes = options.maxSizeBytes;
    settings.echoEncoderText = options.echoEncoderText;
    settings.skipExisting = options.skipExisting;
    settings.files = options.files;
    settings.namesThatLostBytes = options.namesThatLostBytes;
    setup.settings = settings;
    return setup;
}

// The computed number keeps to the same ceiling as --jobs: 96 would become 64.
int DefaultBatchJobs(int usableCpus, const QString &videoCodec)
{
    return std::min(MaxBatchJobs, vidlark::AutoConversionCount(
                                      usableCpus, vidlark::CpusPerConversion(videoCodec)));
}

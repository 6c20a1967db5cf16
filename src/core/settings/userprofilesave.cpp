/*
 * Turns a name typed for a user profile into a checked target, then writes that target as a
 * library file plus one section of keys. PlanUserProfile derives the names and paths and sets the
 * check, UserProfileRefusal puts a refused check into words, and SaveUserProfile gathers the
 * presets of the edited profile for WriteUserProfile. The writing functions do not look at the
 * check, so the caller must go on only with a Usable target. The library is written before the
 * keys, so a failed library write leaves the profile's section untouched.
 */
#include "settings/userprofilesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

#include "record/replaceablefile.h"
#include "record/startrecord.h"
#include "settings/damagedfile.h"
#include "settings/inifile.h"
#include "settings/profilefiles.h"

namespace vidlark {

namespace {

// The longest file name the file systems we run on accept, in bytes.
constexpr int MaxFileNameBytes = 255;

// A row keeps this many characters of its profile's text.
constexpr int MaxProfileTextChars = decltype(TStartRecord::ProfileName)::capacity();

// True for a name that can stand as a single path component. The loop ends at the first character
// that is not a dot, so "..a" passes, while "..", "..." and an empty name reach the final false.
bool isPathSafe(const QString &name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    for (const QChar c : name) {
        if (c != QLatin1Char('.'))
            return true;
    }
    return false;
}

bool sameFileName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The program's own files in the profile folder: the user profile file,
// the destination history, the saved list and the damaged copies of the
// last two.
bool isOwnFileName(const QString &name, const StartupValues &values) {
    const QString profiles = QFileInfo(values.UserProfileIniPath).fileName();
    if (sameFileName(name, profiles))
        return true;
    for (const QString &path : {values.DestinationIniPath, values.SavedListPath}) {
        // An empty path stands for a file that is not kept, so it reserves no name and no prefix.
        if (path.isEmpty())
            continue;
        // Damaged copies are matched by their prefix alone, so a typed name that merely begins
        // with it is refused as well.
        if (sameFileName(name, QFileInfo(path).fileName()) ||
            name.startsWith(DamagedFilePrefix(path), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The library file of a listed user profile, when its "filename" names a
// file directly in the profile folder; a value pointing anywhere else is
// never written to.
QString libraryInProfileFolder(const QString &profileText, int index, const StartupValues &values) {
    const QString path = LibraryFileOf(profileText, index, values, IniFile::PathMaxChars);
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    // Both folders are cleaned before the comparison, so with a ProfileDir of "/d/profile" the
    // value "/d/x/../profile/a" is accepted and "/d/profile/sub/a" is not. The cleaning works on
    // the text and does not follow symbolic links.
    if (info.fileName().isEmpty() || !isPathSafe(info.fileName()) ||
        QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(values.ProfileDir))
        return QString();
    return path;
}

// The first test that fails decides which message the user sees: an overlong name with a '/' in it
// is reported as NotAFileName, not as TooLong.
UserProfileTarget::Check checkName(const UserProfileTarget &target, const StartupValues &values) {
    if (!isPathSafe(target.shortName))
        return UserProfileTarget::NotAFileName;
    if (!IniFile::isStorableSection(target.profileText))
        return UserProfileTarget::UnstorableName;
    if (isOwnFileName(target.shortName, values))
        return UserProfileTarget::OwnFileName;
    // The limits use different units: the profile text and the path count characters, the file
    // name counts UTF-8 bytes. A name of 130 "é" has 130 characters but 260 bytes, which is over
    // 255.
    if (target.profileText.size() > MaxProfileTextChars ||
        target.shortName.toUtf8().size() > MaxFileNameBytes ||
        target.libraryPath.size() > IniFile::PathMaxChars)
        return UserProfileTarget::TooLong;
    return UserProfileTarget::Usable;
}

std::optional<QByteArray> WholeFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll() gives back what it got even when reading breaks off, so the error state has to be
    // asked for; a partial copy must not be put back later as the whole file. An empty file is a
    // valid result and differs from nullopt.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// QSaveFile replaces the file at commit() only, so a write that falls short leaves what is at the
// path as it was.
void PutBackFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

}  // namespace

QString UserProfileRefusal(const UserProfileTarget &target) {
    switch (target.check) {
        case UserProfileTarget::BuiltInName:
            return QStringLiteral("Default profile can't be overwritten, please use another name.");
        case UserProfileTarget::NotAFileName:
            return QStringLiteral(
                "A profile name can't contain '/' or be made of dots only, please use another "
                "name.");
        case UserProfileTarget::UnstorableName:
            return QStringLiteral(
                "A profile name can't contain ']' or a line break, please use another name.");
        case UserProfileTarget::TooLong:
            return QStringLiteral(
                       "The profile name is too long: at most %1 characters fit here, please "
                       "use a shorter name.")
                .arg(target.longestName);
        case UserProfileTarget::OwnFileName:
            return QStringLiteral(
                       "\"%1\" is the name of one of Vidlark's own files in the profile folder, "
                       "please use another name.")
                .arg(target.shortName);
        case UserProfileTarget::NotALibrary:
            return QStringLiteral(
                       "The profile folder already holds a file named \"%1\" that is not a "
                       "profile library; it is left as it is. Please use another name.")
                .arg(target.shortName);
        // Both give an empty message, so a caller that must tell them apart looks at the check
        // itself.
        case UserProfileTarget::Usable:
        case UserProfileTarget::Empty:
            break;
    }
    return QString();
}

UserProfileTarget PlanUserProfile(const QString &typedName, const QString &editedProfileText,
                                  const QStringList &profiles, const StartupValues &values) {
    UserProfileTarget target;
    target.shortName = typedName.trimmed();
    // A fresh target has the check Empty, which is what a name of blanks returns with.
    if (target.shortName.isEmpty())
        return target;
    // Without the extension marker there is no tail to carry over, and a
    // trailing blank would not survive the profile file.
    const int marker = editedProfileText.indexOf(QLatin1String("(*."));
    // With "Mine" typed while "Film (*.avi)" is edited, the text becomes "Mine (*.avi)".
    target.profileText = marker < 0
                             ? target.shortName
                             : target.shortName + QLatin1Char(' ') + editedProfileText.mid(marker);
    target.libraryPath = values.ProfileDir + QLatin1Char('/') + target.shortName;
    const int index = ProfileIndexOf(profiles, target.profileText);
    // Built-in profiles take the first BuiltInProfileCount positions of the list. longestName is
    // still 0 on this return; the message for BuiltInName does not use it.
    if (index >= 0 && index < BuiltInProfileCount) {
        target.check = UserProfileTarget::BuiltInName;
        return target;
    }
    // What fits both the row's profile field and the "filename" value.
    const int tail = int(target.profileText.size() - target.shortName.size());
    // The tail " (*.avi)" takes 8 characters from the profile field, and the folder with its '/'
    // takes its share of the path. The outer qMax keeps a long folder or tail from giving a
    // negative number.
    target.longestName = qMax(0, qMin(MaxProfileTextChars - tail,
                                      IniFile::PathMaxChars - int(values.ProfileDir.size()) - 1));
    target.check = checkName(target, values);
    if (target.check != UserProfileTarget::Usable)
        return target;
    if (index >= 0) {
        // Saved again in another letter case: the listed profile is rewritten
        // under its own spelling and with its own library file.
        target.existingIndex = index;
        // shortName keeps the typed spelling from here on; the section name follows the list.
        target.profileText = profiles.at(index);
        const QString existing = libraryInProfileFolder(target.profileText, index, values);
        // A listed profile whose library lies outside the profile folder keeps the path built from
        // the typed name, and the save then stores that path in its section.
        if (!existing.isEmpty())
            target.libraryPath = existing;
    }
    // This has to follow the switch to the listed profile, as the file tested must be the one that
    // will be written.
    const bool libraryThere = InspectPath(target.libraryPath).kind != PathEntry::Nothing;
    if (libraryThere && !IsLibraryFile(target.libraryPath)) {
        target.check = UserProfileTarget::NotALibrary;
        return target;
    }
    // Either condition is enough: a listed profile whose library file is gone still counts, and so
    // does a library file that no listed profile matches.
    target.replaces = index >= 0 || libraryThere;
    return target;
}

ProfileKeysWriter IniKeysWriter(const QString &iniPath) {
    return [ini = IniFile(iniPath)](const QString &section, const QList<IniKeyValue> &keys) {
        return ini.writeStrings(section, keys);
    };
}

bool WriteUserProfile(const UserProfileTarget &target, const ProfilePresets &presets,
                      const SettingTexts &texts, const LibraryState &library,
                      const QString &iniPath, const ProfileKeysWriter &writeKeys, QString *error) {
    // A library made for a profile that cannot be stored would be a stray
    // file nobody asked for; one that was there already is the profile's,
    // and gets its own bytes back.
    const bool libraryWasThere = InspectPath(target.libraryPath).kind != PathEntry::Nothing;
    // The old bytes must be read before SaveLibraryFile() runs, since afterwards the path holds
    // the new library.
    const std::optional<QByteArray> previousLibrary =
        libraryWasThere ? WholeFile(target.libraryPath) : std::nullopt;
    QString why;
    if (!SaveLibraryFile(target.libraryPath, library, &why)) {
        if (error)
            *error = QStringLiteral("The library file %1 could not be written: %2")
                         .arg(target.libraryPath, why);
        return false;
    }
    // The list order is the order of writing, so the number of keys written is also the index of
    // the one that failed. The library path comes last and is therefore not stored when an earlier
    // key fails.
    const QList<IniKeyValue> keys = {
        {ProfileKey::VideoBitRateHigh, presets.VBRH},
        {ProfileKey::VideoBitRateNormal, presets.VBRN},
        {ProfileKey::VideoBitRateLow, presets.VBRL},
        {ProfileKey::AudioBitRateHigh, presets.ABRH},
        {ProfileKey::AudioBitRateNormal, presets.ABRN},
        {ProfileKey::AudioBitRateLow, presets.ABRL},
        {ProfileKey::FrameRate, texts.FrameRate},
        {ProfileKey::VideoCodec, texts.VideoCodec},
        {ProfileKey::VideoBitRate, texts.VideoBitRate},
        {ProfileKey::AudioCodec, texts.AudioCodec},
        {ProfileKey::AudioBitRate, texts.AudioBitRate},
        {ProfileKey::Channels, texts.Channels},
        {ProfileKey::SampleRate, texts.SampleRate},
        {ProfileKey::ResolutionMulti, presets.ResolutionMuti},
        {ProfileKey::LibraryFile, target.libraryPath},
    };
    const int written = writeKeys(target.profileText, keys);
    if (written >= keys.size())
        return true;
    // Only a library that this call created is removed; one that was there before stays, even when
    // its former bytes could not be read.
    if (!libraryWasThere)
        QFile::remove(target.libraryPath);
    else if (previousLibrary)
        PutBackFile(target.libraryPath, *previousLibrary);
    if (error)
        *error = QStringLiteral("The profile could not be written to %1 (key %2).")
                     .arg(iniPath, keys.at(qMax(written, 0)).first);
    return false;
}

bool SaveUserProfile(const UserProfileSave &save, const StartupValues &values,
                     const ProfileKeysWriter &writeKeys, QString *error) {
    // The presets are read before anything is written, so a profile saved over itself keeps its
    // own.
    const IniFile edited(ProfileFileOf(save.editedIndex, values));
    const auto copied = [&](const QString &key, const QString &fallback = QString()) {
        return edited.readString(save.editedProfileText, key, fallback);
    };
    ProfilePresets presets;
    presets.VBRH = copied(ProfileKey::VideoBitRateHigh);
    presets.VBRN = copied(ProfileKey::VideoBitRateNormal);
    presets.VBRL = copied(ProfileKey::VideoBitRateLow);
    presets.ABRH = copied(ProfileKey::AudioBitRateHigh);
    presets.ABRN = copied(ProfileKey::AudioBitRateNormal);
    presets.ABRL = copied(ProfileKey::AudioBitRateLow);
    presets.ResolutionMuti = copied(ProfileKey::ResolutionMulti, QStringLiteral("F"));
    // UserProfileIniPath serves the error text here; writeKeys decides where the keys land, so it
    // must be made for that same file.
    return WriteUserProfile(save.target, presets, save.texts, save.library,
                            values.UserProfileIniPath, writeKeys, error);
}

}  // namespace vidlark

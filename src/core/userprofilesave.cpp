#include "userprofilesave.h"

#include <utility>
#include <vector>

#include "inifile.h"
#include "profilefiles.h"

namespace vidlark {

namespace {

// The longest file name the file systems we run on accept, in bytes.
constexpr int MaxFileNameBytes = 255;

bool isFileName(const QString &name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    if (name.toUtf8().size() > MaxFileNameBytes)
        return false;
    for (const QChar c : name) {
        if (c != QLatin1Char('.'))
            return true;
    }
    return false;
}

}  // namespace

QString BuiltInNameRefusal() {
    return QStringLiteral("Default profile can't be overwritten, please use another name.");
}

QString NotAFileNameRefusal() {
    return QStringLiteral(
        "A profile name can't contain '/' or be made of dots only, please use another name.");
}

UserProfileTarget PlanUserProfile(const QString &typedName, const QString &editedProfileText,
                                  const QStringList &profiles, const QString &profileDir) {
    UserProfileTarget target;
    target.shortName = typedName.trimmed();
    if (target.shortName.isEmpty())
        return target;
    // Without the extension marker there is no tail to carry over, and a
    // trailing blank would not survive the profile file.
    const int marker = editedProfileText.indexOf(QLatin1String("(*."));
    target.profileText = marker < 0
                             ? target.shortName
                             : target.shortName + QLatin1Char(' ') + editedProfileText.mid(marker);
    target.libraryPath = profileDir + QLatin1Char('/') + target.shortName;
    const int index = ProfileIndexOf(profiles, target.profileText);
    if (index >= 0 && index < BuiltInProfileCount)
        target.check = UserProfileTarget::BuiltInName;
    else if (!isFileName(target.shortName) || target.libraryPath.size() > IniFile::PathMaxChars)
        target.check = UserProfileTarget::NotAFileName;
    else
        target.check = UserProfileTarget::Usable;
    return target;
}

ProfileKeyWriter IniKeyWriter(const QString &iniPath) {
    return
        [ini = IniFile(iniPath)](const QString &section, const QString &key, const QString &value) {
            return ini.writeString(section, key, value);
        };
}

bool SaveUserProfile(const UserProfileSave &save, const StartupValues &values,
                     const ProfileKeyWriter &writeKey, QString *error) {
    QString why;
    if (!SaveLibraryFile(save.target.libraryPath, save.library, &why)) {
        if (error)
            *error = QStringLiteral("The library file %1 could not be written: %2")
                         .arg(save.target.libraryPath, why);
        return false;
    }
    const IniFile edited(ProfileFileOf(save.editedIndex, values));
    const auto copied = [&](const QString &key, const QString &fallback) {
        return edited.readString(save.editedProfileText, key, fallback);
    };
    const QString none;
    const std::vector<std::pair<QString, QString>> keys = {
        {ProfileKey::VideoBitRateHigh, copied(ProfileKey::VideoBitRateHigh, none)},
        {ProfileKey::VideoBitRateNormal, copied(ProfileKey::VideoBitRateNormal, none)},
        {ProfileKey::VideoBitRateLow, copied(ProfileKey::VideoBitRateLow, none)},
        {ProfileKey::AudioBitRateHigh, copied(ProfileKey::AudioBitRateHigh, none)},
        {ProfileKey::AudioBitRateNormal, copied(ProfileKey::AudioBitRateNormal, none)},
        {ProfileKey::AudioBitRateLow, copied(ProfileKey::AudioBitRateLow, none)},
        {ProfileKey::FrameRate, save.texts.FrameRate},
        {ProfileKey::VideoCodec, save.texts.VideoCodec},
        {ProfileKey::VideoBitRate, save.texts.VideoBitRate},
        {ProfileKey::AudioCodec, save.texts.AudioCodec},
        {ProfileKey::AudioBitRate, save.texts.AudioBitRate},
        {ProfileKey::Channels, save.texts.Channels},
        {ProfileKey::SampleRate, save.texts.SampleRate},
        {ProfileKey::ResolutionMulti, copied(ProfileKey::ResolutionMulti, QStringLiteral("F"))},
        {ProfileKey::LibraryFile, save.target.libraryPath},
    };
    for (const auto &[key, value] : keys) {
        if (!writeKey(save.target.profileText, key, value)) {
            if (error)
                *error = QStringLiteral("The profile could not be written to %1 (key %2).")
                             .arg(values.UserProfileIniPath, key);
            return false;
        }
    }
    return true;
}

}  // namespace vidlark

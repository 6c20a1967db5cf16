/*
 * Turns a typed name into a saved user profile in two stages. PlanUserProfile works on strings
 * alone and yields a target with its verdict; SaveUserProfile then reads the edited profile's
 * presets and hands them with the target to WriteUserProfile, which writes the library file and
 * the keys. Neither save function looks at the target's check, so callers must go on only with a
 * Usable one.
 */
#include "userprofilesave.h"

#include <utility>
#include <vector>

#include "inifile.h"
#include "profilefiles.h"

namespace vidlark {

namespace {

// The longest file name the file systems we run on accept, in bytes.
constexpr int MaxFileNameBytes = 255;

// Judges a single path component. A '/' would move the library file into another folder, and a NUL
// would end the path early in system calls.
bool isFileName(const QString &name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    // The limit counts UTF-8 bytes, not characters: 128 times "é" is 256 bytes and is refused,
    // though QString counts only 128.
    if (name.toUtf8().size() > MaxFileNameBytes)
        return false;
    // One character other than a dot is enough. This keeps out "." and "..", which name folders,
    // and refuses "..." along with them; an empty name also ends at false.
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
    // The check is still at its initial Empty here, and profileText and libraryPath stay empty
    // too.
    if (target.shortName.isEmpty())
        return target;
    // Without the extension marker there is no tail to carry over, and a
    // trailing blank would not survive the profile file.
    const int marker = editedProfileText.indexOf(QLatin1String("(*."));
    // With " Phone " typed while "Normal (*.mp4)" is edited, the short name is "Phone" and the
    // text becomes "Phone (*.mp4)".
    target.profileText = marker < 0
                             ? target.shortName
                             : target.shortName + QLatin1Char(' ') + editedProfileText.mid(marker);
    target.libraryPath = profileDir + QLatin1Char('/') + target.shortName;
    // The built-in test comes first, so a name failing both tests is reported as BuiltInName. A
    // match at or past BuiltInProfileCount is not refused for matching, which lets a save reuse an
    // existing user profile's name.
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
    // The closure owns its IniFile, so the writer can be kept after this call returns.
    return
        [ini = IniFile(iniPath)](const QString &section, const QString &key, const QString &value) {
            return ini.writeString(section, key, value);
        };
}

bool WriteUserProfile(const UserProfileTarget &target, const ProfilePresets &presets,
                      const SettingTexts &texts, const LibraryState &library,
                      const QString &iniPath, const ProfileKeyWriter &writeKey, QString *error) {
    QString why;
    // Done before any key, so that a failure here leaves the profile's section as it was.
    if (!SaveLibraryFile(target.libraryPath, library, &why)) {
        if (error)
            *error = QStringLiteral("The library file %1 could not be written: %2")
                         .arg(target.libraryPath, why);
        return false;
    }
    // The order counts because writing stops at the first failure: the library path comes last, so
    // a section cut short has not yet been given it.
    const std::vector<std::pair<QString, QString>> keys = {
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
    for (const auto &[key, value] : keys) {
        if (!writeKey(target.profileText, key, value)) {
            if (error)
                *error = QStringLiteral("The profile could not be written to %1 (key %2).")
                             .arg(iniPath, key);
            return false;
        }
    }
    return true;
}

bool SaveUserProfile(const UserProfileSave &save, const StartupValues &values,
                     const ProfileKeyWriter &writeKey, QString *error) {
    const IniFile edited(ProfileFileOf(save.editedIndex, values));
    // Reads from the edited profile's section; a key without a fallback of its own passes an empty
    // one.
    const auto copied = [&](const QString &key, const QString &fallback = QString()) {
        return edited.readString(save.editedProfileText, key, fallback);
    };
    // All presets are in memory before anything is written, so saving a profile over itself keeps
    // them.
    ProfilePresets presets;
    presets.VBRH = copied(ProfileKey::VideoBitRateHigh);
    presets.VBRN = copied(ProfileKey::VideoBitRateNormal);
    presets.VBRL = copied(ProfileKey::VideoBitRateLow);
    presets.ABRH = copied(ProfileKey::AudioBitRateHigh);
    presets.ABRN = copied(ProfileKey::AudioBitRateNormal);
    presets.ABRL = copied(ProfileKey::AudioBitRateLow);
    presets.ResolutionMuti = copied(ProfileKey::ResolutionMulti, QStringLiteral("F"));
    // The INI path passed here only feeds the error message. Where the keys go is decided by
    // writeKey, which therefore has to write to that same file.
    return WriteUserProfile(save.target, presets, save.texts, save.library,
                            values.UserProfileIniPath, writeKey, error);
}

}  // namespace vidlark

/*
 * Turns a profile's text, which doubles as the name of its INI section, into the encoding settings
 * of a row. The position in the profile list decides which INI file holds the section, and a
 * quality index decides which bit-rate key is read from it. Adding a file and choosing a profile
 * share one reader and differ in their default bit rates and in VideoSize. No state is kept
 * between calls: the functions that read settings build their own IniFile from a path.
 */
#include "settings/profilefiles.h"

#include "record/rowpaths.h"
#include "settings/inifile.h"

namespace vidlark {

namespace {

// Defaults of the quality boxes and of a profile choice: one value for
// every quality.
const QString ChoiceVideoBitRate = QStringLiteral("120 kbps");
const QString ChoiceAudioBitRate = QStringLiteral("48 kbps");

const QString DefaultFrameRate = QStringLiteral("Auto");
const QString DefaultSampleRate = QStringLiteral("8000 Hz");
const QString DefaultChannels = QStringLiteral("1 Channel Mono");

// Adding a file falls back to a distinct rate per quality.
QString addVideoDefault(int quality) {
    // An index outside the enum, such as -1 or 7, gets the Low rate, in step with the Low key that
    // VideoQualityKey picks for it.
    switch (quality) {
        case QualityHigh:
            return QStringLiteral("512 kbps");
        case QualityNormal:
            return QStringLiteral("120 kbps");
        default:
            return QStringLiteral("40 kbps");
    }
}

// The cases must stay in step with AudioQualityKey, because ReadProfileForAdd passes the same
// index to both: quality 1 reads "ABRN" and falls back to 24 kbps.
QString addAudioDefault(int quality) {
    switch (quality) {
        case QualityHigh:
            return QStringLiteral("48 kbps");
        case QualityNormal:
            return QStringLiteral("24 kbps");
        default:
            return QStringLiteral("8 kbps");
    }
}

// The settings both readers share, in the order the keys are read.
void readCodecsAndRates(const IniFile &ini, const QString &section, const QString &videoKey,
                        const QString &videoDefault, const QString &audioKey,
                        const QString &audioDefault, TStartRecord &record) {
    // These seven fields are overwritten whatever they held; VideoSize and the rest of the record
    // stay as the caller left them.
    record.FrameRate = ini.readString(section, ProfileKey::FrameRate, DefaultFrameRate);
    record.VideoCodec = ini.readString(section, ProfileKey::VideoCodec, QString());
    record.VideoBitRate = ini.readString(section, videoKey, videoDefault);
    record.SampleRate = ini.readString(section, ProfileKey::SampleRate, DefaultSampleRate);
    record.Channels = ini.readString(section, ProfileKey::Channels, DefaultChannels);
    record.AudioCodec = ini.readString(section, ProfileKey::AudioCodec, QString());
    record.AudioBitRate = ini.readString(section, audioKey, audioDefault);
}

}  // namespace

// The number of texts must equal BuiltInProfileCount, and each text must match its section name in
// the INI file, since it is passed on as the section to read.
QStringList BuiltInProfiles() {
    return {QStringLiteral("3GP - 3GPP Video (*.3gp)"), QStringLiteral("3G2 - 3GPP2 Video (*.3g2)")};
}

QStringList AllProfiles(const StartupValues &values) {
    return BuiltInProfiles() + IniFile(values.UserProfileIniPath).sectionNames();
}

QString VideoQualityKey(int quality) {
    switch (quality) {
        case QualityHigh:
            return ProfileKey::VideoBitRateHigh;
        case QualityNormal:
            return ProfileKey::VideoBitRateNormal;
        default:
            return ProfileKey::VideoBitRateLow;
    }
}

QString AudioQualityKey(int quality) {
    switch (quality) {
        case QualityHigh:
            return ProfileKey::AudioBitRateHigh;
        case QualityNormal:
            return ProfileKey::AudioBitRateNormal;
        default:
            return ProfileKey::AudioBitRateLow;
    }
}

QString ProfileFileOf(int index, const StartupValues &values) {
    // Indexes 0 and 1 give config.ini, 2 and above the user's file; the -1 of ProfileIndexOf is
    // below 2 and so gives config.ini as well.
    return index >= BuiltInProfileCount ? values.UserProfileIniPath : values.ConfigIniPath;
}

int ProfileIndexOf(const QStringList &profiles, const QString &profileText) {
    for (int i = 0; i < profiles.size(); ++i) {
        if (profiles.at(i).compare(profileText, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString LibraryFileOf(const QString &profileText, int index, const StartupValues &values,
                      int maxChars) {
    const QString value =
        IniFile(ProfileFileOf(index, values))
            .readString(profileText, ProfileKey::LibraryFile, QString(), maxChars);
    // When the key yields empty text, a user profile gives an empty path, but a built-in one gives
    // ProgramDir itself, so an empty result is no test for a missing key.
    if (index >= BuiltInProfileCount)
        return value;
    // The built-in value carries its own leading separator.
    return values.ProgramDir + value;
}

void ReadProfileForAdd(const QString &profileFile, const QString &profileText, int videoQuality,
                       int audioQuality, TStartRecord &record) {
    const IniFile ini(profileFile);
    // VideoSize is read here, outside the shared reader, so that ReadProfileForChoice leaves a
    // row's size untouched.
    record.VideoSize = ini.readString(profileText, ProfileKey::VideoSize, QString());
    readCodecsAndRates(ini, profileText, VideoQualityKey(videoQuality),
                       addVideoDefault(videoQuality), AudioQualityKey(audioQuality),
                       addAudioDefault(audioQuality), record);
}

TStartRecord NewRowRecord(const ProfileChoice &choice) {
    TStartRecord record;
    record.ProfileName = choice.profileText;
    record.OutputExt = ExtFromProfileName(choice.profileText);
    ReadProfileForAdd(choice.profileFile, choice.profileText, choice.videoQuality,
                      choice.audioQuality, record);
    record.MaxSizeBytes = choice.maxSizeBytes;
    return record;
}

void ReadProfileForChoice(const QString &profileFile, const QString &profileText, int videoQuality,
                          int audioQuality, TStartRecord &record) {
    // For High quality in a section without "VBRH", the row gets 120 kbps here, where
    // ReadProfileForAdd would give 512 kbps.
    readCodecsAndRates(IniFile(profileFile), profileText, VideoQualityKey(videoQuality),
                       ChoiceVideoBitRate, AudioQualityKey(audioQuality), ChoiceAudioBitRate,
                       record);
}

QString ReadVideoQualityBitRate(const QString &profileFile, const QString &profileText,
                                int quality) {
    // The default must be the one ReadProfileForChoice uses, or a quality box would read another
    // rate than the row gets.
    return IniFile(profileFile)
        .readString(profileText, VideoQualityKey(quality), ChoiceVideoBitRate);
}

QString ReadAudioQualityBitRate(const QString &profileFile, const QString &profileText,
                                int quality) {
    return IniFile(profileFile)
        .readString(profileText, AudioQualityKey(quality), ChoiceAudioBitRate);
}

}  // namespace vidlark

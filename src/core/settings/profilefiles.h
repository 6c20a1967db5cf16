#pragma once

#include <QString>
#include <QStringList>

#include "record/startrecord.h"
#include "settings/startupvalues.h"

namespace vidlark {

// Positions 0 and 1 of the profile list are the built-in profiles of
// config.ini; the user's saved profiles follow.
constexpr int BuiltInProfileCount = 2;

// The texts of the built-in profiles, in the order the profile box lists them.
QStringList BuiltInProfiles();

// Every profile in the profile box's order: the built-in ones, then the
// sections of the user's profile file in file order.
QStringList AllProfiles(const StartupValues &values);

// Keys of a profile section.
namespace ProfileKey {
inline const QString VideoSize = QStringLiteral("VideoSize");
inline const QString FrameRate = QStringLiteral("VFR");
inline const QString VideoCodec = QStringLiteral("VideoCodec");
inline const QString VideoBitRateHigh = QStringLiteral("VBRH");
inline const QString VideoBitRateNormal = QStringLiteral("VBRN");
inline const QString VideoBitRateLow = QStringLiteral("VBRL");
inline const QString VideoBitRate = QStringLiteral("VBR");
inline const QString SampleRate = QStringLiteral("ASR");
inline const QString Channels = QStringLiteral("AC");
inline const QString AudioCodec = QStringLiteral("AudioCodec");
inline const QString AudioBitRateHigh = QStringLiteral("ABRH");
inline const QString AudioBitRateNormal = QStringLiteral("ABRN");
inline const QString AudioBitRateLow = QStringLiteral("ABRL");
inline const QString AudioBitRate = QStringLiteral("ABR");
inline const QString ResolutionMulti = QStringLiteral("ResolutionMuti");
inline const QString LibraryFile = QStringLiteral("filename");
}  // namespace ProfileKey

// Item indexes of the two quality boxes.
enum Quality : int { QualityHigh = 0, QualityNormal = 1, QualityLow = 2 };

// The key of a quality index: 0 the High key, 1 the Normal key, anything
// else the Low key.
QString VideoQualityKey(int quality);
QString AudioQualityKey(int quality);

// The file that holds the profile at `index` of the profile list.
QString ProfileFileOf(int index, const StartupValues &values);

// Position of `profileText` in `profiles`, compared without regard to
// letter case (the first match); -1 when absent, which counts as built-in.
int ProfileIndexOf(const QStringList &profiles, const QString &profileText);

// Path of the library file of a profile, from its "filename" key read with
// room for `maxChars` characters. A built-in profile's value is relative to
// the program folder and joined to it as it stands; a user profile's value
// is the full path. Whether the file exists is the caller's question.
QString LibraryFileOf(const QString &profileText, int index, const StartupValues &values,
                      int maxChars);

// Reads the profile's settings into a newly added file's record, with the
// defaults of the adding path: VideoSize, FrameRate, VideoCodec,
// VideoBitRate (after `videoQuality`), SampleRate, Channels, AudioCodec,
// AudioBitRate (after `audioQuality`).
void ReadProfileForAdd(const QString &profileFile, const QString &profileText, int videoQuality,
                       int audioQuality, TStartRecord &record);

// A profile as the user chose it for new rows: the profile box's text and
// the file that holds its section, and the two quality boxes.
struct ProfileChoice {
    QString profileText;
    QString profileFile;
    int videoQuality = 1;  // High, Normal, Low
    int audioQuality = 1;
    qint64 maxSizeBytes = 0;  // the rows' size limit; 0: none
};

// The record of a new row under `choice`, before its file is probed: the
// profile's name and extension and what ReadProfileForAdd reads. The
// window and the batch fill every new row with it.
TStartRecord NewRowRecord(const ProfileChoice &choice);

// Reads the profile's settings into a row's record when the profile is
// chosen in the profile box: as ReadProfileForAdd without VideoSize, and
// with one default bit rate for every quality.
void ReadProfileForChoice(const QString &profileFile, const QString &profileText, int videoQuality,
                          int audioQuality, TStartRecord &record);

// The bit rate of a quality as the quality boxes read it.
QString ReadVideoQualityBitRate(const QString &profileFile, const QString &profileText,
                                int quality);
QString ReadAudioQualityBitRate(const QString &profileFile, const QString &profileText,
                                int quality);

}  // namespace vidlark

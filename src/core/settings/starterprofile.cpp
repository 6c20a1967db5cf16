#include "settings/starterprofile.h"

#include <QFile>
#include <QFileInfo>

#include "settings/userprofilesave.h"

namespace vidlark {

namespace {

// `choice` has to match an entry of `items` exactly, or itemIndex becomes -1. For the video bit
// rates, "1000 kbps" is the second entry and gives 1.
ComboState Box(const QStringList &items, const QString &choice)
{
    ComboState box;
    box.items = items;
    box.text = choice;
    box.itemIndex = int(items.indexOf(choice));
    return box;
}

QStringList Texts(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QLatin1String(text));
    return list;
}

// The picture boxes of a profile with H.264 (or a copied picture) in MP4.
void SetPictureBoxes(LibraryState *library, const QString &encoder)
{
    // Any picture size may be chosen; "Auto" keeps the source's own.
    library->boxes[VresolutionBox] = Box(Texts({"Auto", "320*240", "480*320", "640*360", "640*480",
                                                "854*480", "1280*720", "1920*1080"}),
                                         QStringLiteral("Auto"));
    library->boxes[VframeRateBox] =
        Box(Texts({"Auto", "15", "23.97", "24", "25", "29.97", "30"}), QStringLiteral("Auto"));
    // Constant quality first; a fixed bit rate can still be chosen.
    library->boxes[VBitRateBox] = Box(Texts({"CRF 20", "CRF 23", "CRF 26", "500 kbps", "1000 kbps",
                                             "1500 kbps", "2000 kbps", "2500 kbps", "4000 kbps"}),
                                      QStringLiteral("CRF 23"));
    library->boxes[VencoderBox] = Box({encoder}, encoder);
}

// A sound-only profile has no picture to choose anything for.
void SetNoPictureBoxes(LibraryState *library)
{
    for (const int box : {VresolutionBox, VframeRateBox, VBitRateBox, VencoderBox}) {
        library->boxes[box] = Box({}, QString());
        library->boxes[box].enabled = false;
    }
}

void SetSoundBoxes(LibraryState *library, const QString &encoder, const QStringList &bitRates)
{
    library->boxes[AencoderBox] = Box({encoder}, encoder);
    library->boxes[AChannelBox] =
        Box(Texts({"1 Channel Mono", "2 Channels Stereo"}), QStringLiteral("2 Channels Stereo"));
    library->boxes[AsampleRateBox] =
        Box(Texts({"22050 Hz", "32000 Hz", "44100 Hz", "48000 Hz"}), QStringLiteral("44100 Hz"));
    library->boxes[ABitRateBox] = Box(bitRates, QStringLiteral("128 kbps"));
}

// The texts of the boxes as Save As reads them: the library's choices.
SettingTexts TextsOf(const LibraryState &library)
{
    // Filled from the same library that is written to disk, so that the profile's texts and the
    // library's choices cannot differ.
    SettingTexts texts;
    texts.VideoSize = library.boxes[VresolutionBox].text;
    texts.FrameRate = library.boxes[VframeRateBox].text;
    texts.VideoCodec = library.boxes[VencoderBox].text;
    texts.VideoBitRate = library.boxes[VBitRateBox].text;
    texts.AudioCodec = library.boxes[AencoderBox].text;
    texts.Channels = library.boxes[AChannelBox].text;
    texts.SampleRate = library.boxes[AsampleRateBox].text;
    texts.AudioBitRate = library.boxes[ABitRateBox].text;
    return texts;
}

struct StarterProfile {
    QString text;
    LibraryState library;
    ProfilePresets presets;
};

// H.264 at a constant quality: a small or still picture takes few bits, a
// large or busy one more; the encoder's ceiling keeps a noisy one in bounds.
// "copy" keeps each stream that MP4 holds as it is and encodes the others
// as the H.264 profile does. "copy" as the sound encoder of the M4A profile
// keeps AAC and encodes any other sound to AAC.
QList<StarterProfile> StarterProfiles()
{
    const QStringList soundBitRates =
        Texts({"64 kbps", "96 kbps", "128 kbps", "160 kbps", "192 kbps", "256 kbps"});
    ProfilePresets video;
    video.VBRH = QStringLiteral("CRF 20");
    video.VBRN = QStringLiteral("CRF 23");
    video.VBRL = QStringLiteral("CRF 26");
    video.ABRH = QStringLiteral("160 kbps");
    video.ABRN = QStringLiteral("128 kbps");
    video.ABRL = QStringLiteral("96 kbps");
    video.ResolutionMuti = QStringLiteral("T");
    ProfilePresets sound;
    sound.ABRH = QStringLiteral("192 kbps");
    sound.ABRN = QStringLiteral("128 kbps");
    sound.ABRL = QStringLiteral("96 kbps");

    QList<StarterProfile> profiles;
    const auto add = [&](const QString &text, const QString &videoEncoder,
                         const QString &audioEncoder, const ProfilePresets &presets) {
        StarterProfile profile{text, LibraryState(), presets};
        if (videoEncoder.isEmpty())
            SetNoPictureBoxes(&profile.library);
        else
            SetPictureBoxes(&profile.library, videoEncoder);
        SetSoundBoxes(&profile.library, audioEncoder, soundBitRates);
        profiles.append(profile);
    };
    add(StarterProfileText(), QStringLiteral("libx264"), QStringLiteral("aac"), video);
    add(QStringLiteral("MP4 - Original picture and sound (*.mp4)"), QStringLiteral("copy"),
        QStringLiteral("copy"), video);
    add(QStringLiteral("MP3 - Sound only (*.mp3)"), QString(), QStringLiteral("libmp3lame"), sound);
    add(QStringLiteral("M4A - Sound only (*.m4a)"), QString(), QStringLiteral("copy"), sound);
    return profiles;
}

}  // namespace

QString StarterProfileText()
{
    return QStringLiteral("MP4 - H.264 Video (*.mp4)");
}

StarterProfileOutcome CreateStarterProfile(const StartupValues &values, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return StarterProfileOutcome::Failed;
    };
    // Even a dangling link or a folder under that name is the user's own.
    if (QFileInfo(values.UserProfileIniPath).exists() ||
        QFileInfo(values.UserProfileIniPath).isSymLink())
        return StarterProfileOutcome::Kept;

    // The names go through Save As's checks; anything already standing
    // at a library's name is the user's and is never written over. Either
    // every starter profile is made or none.
    const QList<StarterProfile> profiles = StarterProfiles();
    QList<UserProfileTarget> targets;
    for (const StarterProfile &profile : profiles) {
        const qsizetype marker = profile.text.indexOf(QLatin1String("(*."));
        const UserProfileTarget target = PlanUserProfile(
            profile.text.left(marker), profile.text.mid(marker), QStringList(), values);
        if (target.check == UserProfileTarget::TooLong)
            return fail(
                QStringLiteral("The profile folder's path is too long for a library path."));
        if (target.check != UserProfileTarget::Usable || target.replaces)
            return fail(QStringLiteral("%1 is there already; it is left as it is.")
                            .arg(target.libraryPath));
        targets.append(target);
    }

    // Written beside the real name and moved there when complete, so that
    // a failure half-way never leaves a profile file without all its keys.
    const QString draft = values.ProfileDir + QStringLiteral("/.userprofile.ini.new");
    QFile::remove(draft);
    const auto undo = [&](qsizetype written) {
        QFile::remove(draft);
        for (qsizetype i = 0; i < written; ++i)
            QFile::remove(targets.at(i).libraryPath);
    };
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        const StarterProfile &profile = profiles.at(i);
        QString why;
        if (!WriteUserProfile(targets.at(i), profile.presets, TextsOf(profile.library),
                              profile.library, draft, IniKeysWriter(draft), &why)) {
            undo(i);
            return fail(why);
        }
    }
    // rename() never replaces: a file that appeared meanwhile wins.
    if (!QFile::rename(draft, values.UserProfileIniPath)) {
        undo(profiles.size());
        if (QFileInfo::exists(values.UserProfileIniPath))
            return StarterProfileOutcome::Kept;
        return fail(QStringLiteral("%1 could not be created.").arg(values.UserProfileIniPath));
    }
    return StarterProfileOutcome::Created;
}

}  // namespace vidlark

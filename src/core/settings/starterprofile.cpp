/*
 * Creates a first user profile with fixed choices when none exists. StarterLibrary() and
 * StarterPresets() supply the values, PlanUserProfile() checks the name and finds the library's
 * path, and WriteUserProfile() writes the library and a draft of the ini file. Renaming the draft
 * comes last, so userprofile.ini appears only after the rest has succeeded.
 */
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

LibraryState StarterLibrary()
{
    LibraryState library;
    // Any picture size may be chosen; "Auto" keeps the source's own.
    library.boxes[VresolutionBox] =
        Box({QStringLiteral("Auto"), QStringLiteral("320*240"), QStringLiteral("480*320"),
             QStringLiteral("640*360"), QStringLiteral("640*480"), QStringLiteral("854*480"),
             QStringLiteral("1280*720"), QStringLiteral("1920*1080")},
            QStringLiteral("Auto"));
    library.boxes[VframeRateBox] = Box(
        {QStringLiteral("Auto"), QStringLiteral("15"), QStringLiteral("23.97"),
         QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("29.97"), QStringLiteral("30")},
        QStringLiteral("Auto"));
    library.boxes[VBitRateBox] =
        Box({QStringLiteral("500 kbps"), QStringLiteral("1000 kbps"), QStringLiteral("1500 kbps"),
             QStringLiteral("2000 kbps"), QStringLiteral("2500 kbps"), QStringLiteral("4000 kbps")},
            QStringLiteral("1000 kbps"));
    library.boxes[VencoderBox] = Box({QStringLiteral("libx264")}, QStringLiteral("libx264"));
    library.boxes[AencoderBox] = Box({QStringLiteral("aac")}, QStringLiteral("aac"));
    library.boxes[AChannelBox] =
        Box({QStringLiteral("1 Channel Mono"), QStringLiteral("2 Channels Stereo")},
            QStringLiteral("2 Channels Stereo"));
    library.boxes[AsampleRateBox] = Box({QStringLiteral("22050 Hz"), QStringLiteral("32000 Hz"),
                                         QStringLiteral("44100 Hz"), QStringLiteral("48000 Hz")},
                                        QStringLiteral("44100 Hz"));
    library.boxes[ABitRateBox] =
        Box({QStringLiteral("64 kbps"), QStringLiteral("96 kbps"), QStringLiteral("128 kbps"),
             QStringLiteral("160 kbps"), QStringLiteral("192 kbps"), QStringLiteral("256 kbps")},
            QStringLiteral("128 kbps"));
    return library;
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

// The bit rates here are also entries of the library's boxes, and the middle ones, 1000 kbps and
// 128 kbps, are the boxes' own choices. Keep them in step when either list changes.
ProfilePresets StarterPresets()
{
    ProfilePresets presets;
    presets.VBRH = QStringLiteral("2000 kbps");
    presets.VBRN = QStringLiteral("1000 kbps");
    presets.VBRL = QStringLiteral("500 kbps");
    presets.ABRH = QStringLiteral("160 kbps");
    presets.ABRN = QStringLiteral("128 kbps");
    presets.ABRL = QStringLiteral("96 kbps");
    presets.ResolutionMuti = QStringLiteral("T");
    return presets;
}

}  // namespace

QString StarterProfileText()
{
    return QStringLiteral("MP4 - H.264 Video (*.mp4)");
}

StarterProfileOutcome CreateStarterProfile(const StartupValues &values, QString *error)
{
    // `error` may be null, so each failure goes through here instead of writing to it directly.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return StarterProfileOutcome::Failed;
    };
    // Even a dangling link or a folder under that name is the user's own.
    if (QFileInfo(values.UserProfileIniPath).exists() ||
        QFileInfo(values.UserProfileIniPath).isSymLink())
        return StarterProfileOutcome::Kept;

    // The name goes through Save As's checks; anything already standing
    // at the library's name is the user's and is never written over.
    const QString text = StarterProfileText();
    // Splits the text into name and extension: the marker is at 18, giving "MP4 - H.264 Video "
    // with its trailing space and "(*.mp4)". StarterProfileText() must therefore keep its
    // bracketed extension.
    const qsizetype marker = text.indexOf(QLatin1String("(*."));
    const UserProfileTarget target =
        PlanUserProfile(text.left(marker), text.mid(marker), QStringList(), values);
    if (target.check == UserProfileTarget::TooLong)
        return fail(QStringLiteral("The profile folder's path is too long for a library path."));
    // A library that would be replaced ends as Failed and not as Kept, because Kept speaks of
    // userprofile.ini, which was found absent above.
    if (target.check != UserProfileTarget::Usable || target.replaces)
        return fail(QStringLiteral("%1 is there already; it is left as it is.")
                        .arg(target.libraryPath));

    // Written beside the real name and moved there when complete, so that
    // a failure half-way never leaves a profile file without all its keys.
    const QString draft = values.ProfileDir + QStringLiteral("/.userprofile.ini.new");
    // Clears a draft left by a run that was cut off, so that its content cannot mix with the new
    // one. The draft lies in the profile folder so that the later rename is a move within one
    // folder, not a copy across file systems.
    QFile::remove(draft);
    const LibraryState library = StarterLibrary();
    QString why;
    if (!WriteUserProfile(target, StarterPresets(), TextsOf(library), library, draft,
                          IniKeysWriter(draft), &why)) {
        QFile::remove(draft);
        return fail(why);
    }
    // rename() never replaces: a file that appeared meanwhile wins.
    if (!QFile::rename(draft, values.UserProfileIniPath)) {
        QFile::remove(draft);
        // A file that is there now explains the failed rename and gives the same outcome as the
        // check at the start; otherwise the rename failed for another reason and that is reported.
        if (QFileInfo::exists(values.UserProfileIniPath))
            return StarterProfileOutcome::Kept;
        return fail(QStringLiteral("%1 could not be created.").arg(values.UserProfileIniPath));
    }
    return StarterProfileOutcome::Created;
}

}  // namespace vidlark

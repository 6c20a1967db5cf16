/*
 * Checks what CreateStarterProfile leaves on disk for a profile folder in different states:
 * absent, empty, or already holding something at a name it wants. ValuesIn lays out the paths
 * below a temporary root, a test prepares that tree, and the outcome, the remaining files and
 * their exact bytes are then compared. Freshly made profiles are also read back through
 * ReadProfileForAdd and LoadLibraryFile, and set against the output of SaveUserProfile. The
 * profile folder has to be made before the call, since a call without it is expected to fail.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/inifile.h"
#include "settings/libraryfile.h"
#include "settings/profilefiles.h"
#include "settings/starterprofile.h"
#include "settings/userprofilesave.h"
#include "testpaths.h"

using namespace vidlark;

namespace {

// Only builds path strings; nothing is created on disk. Each test makes the folders it needs,
// which lets one of them leave the profile folder out on purpose.
StartupValues ValuesIn(const QString &root)
{
    StartupValues v;
    v.ProgramDir = root + QStringLiteral("/program");
    v.ConfigIniPath = v.ProgramDir + QStringLiteral("/Config/config.ini");
    v.UserAppDir = root + QStringLiteral("/Documents/ZOLT/Vidlark");
    v.ProfileDir = v.UserAppDir + QStringLiteral("/profile");
    v.UserProfileIniPath = v.ProfileDir + QStringLiteral("/userprofile.ini");
    v.DestinationIniPath = v.ProfileDir + QStringLiteral("/destination.ini");
    return v;
}

// An unopenable file gives a marker instead of empty bytes, so that a missing file can't pass for
// the empty one that some rows use as content.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces whatever the file held. A missing parent folder makes it return false, because QFile
// creates the file but not the folders above it.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. Every run makes
// its own temporary root, so no row sees the files of another.
class StarterProfileTest : public QObject {
    Q_OBJECT
private slots:
    // A new user gets the starter profiles; a file added under one takes
    // the bit rates (or constant-quality levels) of the chosen qualities
    // and the source's own picture size.
    void createdForANewUser_data()
    {
        // The profile is the section name with its file pattern, while the library is the bare
        // file name without it. An empty video codec marks a sound-only profile, and the checks on
        // the library boxes branch on that.
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        const QString mp4 = QStringLiteral("MP4 - H.264 Video (*.mp4)");
        const QString original = QStringLiteral("MP4 - Original picture and sound (*.mp4)");
        const QString mp3 = QStringLiteral("MP3 - Sound only (*.mp3)");
        const QString m4a = QStringLiteral("M4A - Sound only (*.m4a)");
        // clang-format off
        QTest::newRow("MP4 high")   << mp4 << "MP4 - H.264 Video" << int(QualityHigh) << "libx264" << "aac" << "CRF 20" << "160 kbps";
        QTest::newRow("MP4 normal") << mp4 << "MP4 - H.264 Video" << int(QualityNormal) << "libx264" << "aac" << "CRF 23" << "128 kbps";
        QTest::newRow("MP4 low")    << mp4 << "MP4 - H.264 Video" << int(QualityLow) << "libx264" << "aac" << "CRF 26" << "96 kbps";
        // The bit rate texts are filled in even where both codecs are "copy": the presets follow
        // the quality alone.
        QTest::newRow("original high") << original << "MP4 - Original picture and sound" << int(QualityHigh) << "copy" << "copy" << "CRF 20" << "160 kbps";
        QTest::newRow("original low") << original << "MP4 - Original picture and sound" << int(QualityLow) << "copy" << "copy" << "CRF 26" << "96 kbps";
        QTest::newRow("MP3 high")   << mp3 << "MP3 - Sound only" << int(QualityHigh) << "" << "libmp3lame" << "" << "192 kbps";
        QTest::newRow("MP3 low")    << mp3 << "MP3 - Sound only" << int(QualityLow) << "" << "libmp3lame" << "" << "96 kbps";
        QTest::newRow("M4A normal") << m4a << "M4A - Sound only" << int(QualityNormal) << "" << "copy" << "" << "128 kbps";
        // clang-format on
    }
    void createdForANewUser()
    {
        QFETCH(QString, profile);
        QFETCH(QString, library);
        QFETCH(int, quality);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QTemporaryDir root;
        const StartupValues v = ValuesIn(root.path());
        QVERIFY(QDir().mkpath(v.ProfileDir));

        QString error;
        QCOMPARE(CreateStarterProfile(v, &error), StarterProfileOutcome::Created);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const IniFile ini(v.UserProfileIniPath);
        // The order counts as well as the names: the first section is the one StarterProfileText
        // names, and the position of each goes into the index used below.
        QCOMPARE(
            ini.sectionNames(),
            (QStringList{"MP4 - H.264 Video (*.mp4)", "MP4 - Original picture and sound (*.mp4)",
                         "MP3 - Sound only (*.mp3)", "M4A - Sound only (*.m4a)"}));
        QCOMPARE(StarterProfileText(), QStringLiteral("MP4 - H.264 Video (*.mp4)"));
        // Only the profile file and the libraries remain; no draft is left over.
        QCOMPARE(QDir(v.ProfileDir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"M4A - Sound only", "MP3 - Sound only", "MP4 - H.264 Video",
                              "MP4 - Original picture and sound", "userprofile.ini"}));

        TStartRecord record;
        // One quality is passed for both arguments, so a row expects video and audio values of the
        // same level, such as CRF 20 with 160 kbps for high.
        ReadProfileForAdd(v.UserProfileIniPath, profile, quality, quality, record);
        QCOMPARE(record.VideoCodec.str(), videoCodec);
        QCOMPARE(record.AudioCodec.str(), audioCodec);
        QCOMPARE(record.VideoBitRate.str(), video);
        QCOMPARE(record.AudioBitRate.str(), audio);
        QCOMPARE(record.SampleRate.str(), QStringLiteral("44100 Hz"));
        QCOMPARE(record.Channels.str(), QStringLiteral("2 Channels Stereo"));
        QCOMPARE(record.VideoSize.str(), QString());

        // The settings dialog finds the library and offers the encoders in it.
        const int index = int(ini.sectionNames().indexOf(profile)) + 2;
        const QString libraryPath = LibraryFileOf(profile, index, v, IniFile::PathMaxChars);
        QCOMPARE(libraryPath, v.ProfileDir + QLatin1Char('/') + library);
        const LibraryLoad load = LoadLibraryFile(libraryPath);
        // Has to come before the box checks, which dereference the state; a failed check returns
        // from the test here.
        QVERIFY2(load.state, qPrintable(load.error));
        QCOMPARE(load.state->boxes[VencoderBox].text, videoCodec);
        QCOMPARE(load.state->boxes[VencoderBox].enabled, !videoCodec.isEmpty());
        QCOMPARE(load.state->boxes[AencoderBox].text, audioCodec);
        QCOMPARE(load.state->boxes[VresolutionBox].text, videoCodec.isEmpty() ? "" : "Auto");
        // The library's box holds CRF 23 whatever the row's quality. For "MP4 high" the record
        // above gets CRF 20 while this box still shows CRF 23.
        QCOMPARE(load.state->boxes[VBitRateBox].text, videoCodec.isEmpty() ? "" : "CRF 23");
    }

    // The same bytes as a Save As of the same boxes from a profile holding
    // the same presets: nothing tells the two apart.
    void sameFilesAsSaveAs()
    {
        QTemporaryDir starterRoot;
        const StartupValues starter = ValuesIn(starterRoot.path());
        QVERIFY(QDir().mkpath(starter.ProfileDir));
        QCOMPARE(CreateStarterProfile(starter), StarterProfileOutcome::Created);
        const QString starterLibrary = starter.ProfileDir + QStringLiteral("/MP4 - H.264 Video");
        // The boxes of the starter's library are the input of the save below, so both sides start
        // from the same settings.
        const LibraryLoad load = LoadLibraryFile(starterLibrary);
        QVERIFY(load.state);

        QTemporaryDir savedRoot;
        const StartupValues saved = ValuesIn(savedRoot.path());
        QVERIFY(QDir().mkpath(saved.ProfileDir));
        QVERIFY(QDir().mkpath(saved.ProgramDir + QStringLiteral("/Config")));
        // These presets equal those the MP4 starter gives for high, normal and low. A different
        // number here would end up as a difference between the two profile files.
        QVERIFY(WriteBytes(saved.ConfigIniPath,
                           "[Phone (*.mp4)]\r\nVBRH=CRF 20\r\nVBRN=CRF 23\r\n"
                           "VBRL=CRF 26\r\nABRH=160 kbps\r\nABRN=128 kbps\r\nABRL=96 kbps\r\n"
                           "ResolutionMuti=T\r\n"));
        UserProfileSave save;
        save.target = PlanUserProfile(QStringLiteral("MP4 - H.264 Video"),
                                      QStringLiteral("Phone (*.mp4)"), {}, saved);
        QCOMPARE(save.target.check, UserProfileTarget::Usable);
        save.editedProfileText = QStringLiteral("Phone (*.mp4)");
        save.editedIndex = 0;
        save.library = *load.state;
        const auto &boxes = load.state->boxes;
        // The order is positional: four picture values, then four sound values. All are texts, so
        // two swapped entries would still compile and only show up in the byte comparison.
        save.texts = {boxes[VresolutionBox].text, boxes[VframeRateBox].text,
                      boxes[VencoderBox].text,    boxes[VBitRateBox].text,
                      boxes[AencoderBox].text,    boxes[AChannelBox].text,
                      boxes[AsampleRateBox].text, boxes[ABitRateBox].text};
        QString error;
        QVERIFY2(SaveUserProfile(save, saved, IniKeysWriter(saved.UserProfileIniPath), &error),
                 qPrintable(error));

        // The two roots have different random names, so each is replaced by the same word before
        // comparing; otherwise a path written into the file would make equal profiles differ.
        QByteArray starterIni = ReadBytes(starter.UserProfileIniPath);
        starterIni.replace(starterRoot.path().toUtf8(), "ROOT");
        QByteArray savedIni = ReadBytes(saved.UserProfileIniPath);
        savedIni.replace(savedRoot.path().toUtf8(), "ROOT");
        // The MP4 profile comes first; the other starters follow it.
        QCOMPARE(starterIni.left(savedIni.size()), savedIni);
        // The blank line between profiles belongs to the start of the next section, not to the end
        // of the saved one.
        QVERIFY(
            starterIni.mid(savedIni.size()).startsWith("\r\n[MP4 - Original picture and sound"));
        // Compared without replacing the roots, so a library that contained its own folder's path
        // would fail here.
        QCOMPARE(ReadBytes(starterLibrary),
                 ReadBytes(saved.ProfileDir + QStringLiteral("/MP4 - H.264 Video")));
    }

    // Whatever stands at the name is the user's: it stays exactly so.
    void existingFileIsNeverTouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Mixed line ends, a note and a blank line are there to reveal a file that was parsed and
        // written back instead of left alone.
        QTest::newRow("user profiles")
            << QByteArray("[My phone (*.3gp)]\r\nVBRN=200 kbps\r\n; a note\n\n[Other (*.3g2)]\n");
        QTest::newRow("empty file") << QByteArray();
        // The length is given because the first byte is zero: without it the text would end there
        // and the row would repeat the empty one.
        QTest::newRow("not even an INI file") << QByteArray("\x00\xff garbage", 10);
    }
    void existingFileIsNeverTouched()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir root;
        const StartupValues v = ValuesIn(root.path());
        QVERIFY(QDir().mkpath(v.ProfileDir));
        QVERIFY(WriteBytes(v.UserProfileIniPath, content));
        // The time is compared too, since rewriting the file with identical bytes would pass a
        // check of the content alone.
        const QDateTime modified = QFileInfo(v.UserProfileIniPath).lastModified();

        QCOMPARE(CreateStarterProfile(v), StarterProfileOutcome::Kept);
        QCOMPARE(ReadBytes(v.UserProfileIniPath), content);
        QCOMPARE(QFileInfo(v.UserProfileIniPath).lastModified(), modified);
        QCOMPARE(QDir(v.ProfileDir).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"userprofile.ini"});
    }

    // QFileInfo::exists() follows links and returns false for one whose target is missing, so a
    // plain existence test would take the name as free. Writing through the link would then create
    // the target elsewhere, which the checks on the target and the link rule out.
    void danglingLinkIsKept()
    {
        QTemporaryDir root;
        const StartupValues v = ValuesIn(root.path());
        QVERIFY(QDir().mkpath(v.ProfileDir));
        const QString target = root.filePath(QStringLiteral("elsewhere.ini"));
        QVERIFY(QFile::link(target, v.UserProfileIniPath));
        QCOMPARE(CreateStarterProfile(v), StarterProfileOutcome::Kept);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QFileInfo(v.UserProfileIniPath).symLinkTarget(), target);
    }

    // Without a userprofile.ini, whatever stands at the library's name is
    // still the user's: nothing is written over it, nor a profile made that
    // would lead to it, and the reason names it.
    void fileAtTheLibraryNameIsNeverTouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::newRow("user's document")
            << QByteArray("notes the user keeps\n") << QStringLiteral("MP4 - H.264 Video");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("MP4 - H.264 Video");
        // A library of the user's own (saved by an older version, or copied
        // in by hand) is no less the user's than any other file.
        QTest::newRow("user's own library")
            << ReadBytes(testsupport::programDir() + QStringLiteral("/Config/3gp.lib"))
            << QStringLiteral("MP4 - H.264 Video");
        // Found only after the first starters' names were checked: none of
        // them is made either.
        QTest::newRow("last starter's name")
            << QByteArray("my sound notes\n") << QStringLiteral("M4A - Sound only");
    }
    void fileAtTheLibraryNameIsNeverTouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QTemporaryDir root;
        const StartupValues v = ValuesIn(root.path());
        QVERIFY(QDir().mkpath(v.ProfileDir));
        const QString library = v.ProfileDir + QLatin1Char('/') + name;
        // One row takes its bytes from a library in the program folder. If that read failed, the
        // marker would be written as content and the row would test something else, so it stops
        // here.
        QVERIFY(content != "<unreadable>");
        QVERIFY(WriteBytes(library, content));

        QString error;
        QCOMPARE(CreateStarterProfile(v, &error), StarterProfileOutcome::Failed);
        QVERIFY2(error.contains(library), qPrintable(error));
        QCOMPARE(ReadBytes(library), content);
        // The user's file is alone in the folder: no profile file, no draft and no other starter
        // library, even when the name taken is that of the last starter.
        QCOMPARE(QDir(v.ProfileDir).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    // No profile folder to write to: a reason, and no file anywhere.
    void unwritableFolderFailsCleanly()
    {
        QTemporaryDir root;
        const StartupValues v = ValuesIn(root.path());  // the folder is never made
        QString error;
        QCOMPARE(CreateStarterProfile(v, &error), StarterProfileOutcome::Failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(v.UserProfileIniPath));
        // A failed call doesn't create the missing folder either.
        QVERIFY(!QFileInfo::exists(v.ProfileDir));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(StarterProfileTest)
#include "tst_starterprofile.moc"

/*
 * Checks how profile settings are found and read from two ini files: a built-in one under the
 * program folder and a user one under the profile folder. The set-up step writes both into a
 * temporary tree and keeps their paths in one shared StartupValues, which the later tests pass on
 * or take paths from. From there the tests follow a profile from its list index to its file, then
 * to its library path, its stored bit rates and the record filled from them. One test reads the
 * config.ini of the source tree instead, so its expected values depend on that file too.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/inifile.h"
#include "settings/profilefiles.h"
#include "settings/qualityselection.h"
#include "testpaths.h"

using namespace vidlark;

namespace {

// The full text is both the profile's name in a list and its section name in the ini file, so it
// must match the bracketed headings written in initTestCase.
const QString Builtin3gp = QStringLiteral("3GP - 3GPP Video (*.3gp)");
const QString Builtin3g2 = QStringLiteral("3G2 - 3GPP2 Video (*.3g2)");

}  // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows. The temporary folder lives as long as the object, so files
// written once serve all the tests.
class ProfileFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled by initTestCase, which Qt Test runs before the other slots and their _data functions;
    // that is why libraryFileOf_data can already build its expected paths from it.
    StartupValues m_values;

    // Written without the Text flag, so the \r\n line ends reach the disk unchanged. A failed
    // check here returns from this helper only; the test is marked as failed, but its caller goes
    // on.
    void writeFile(const QString &path, const QByteArray &content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

private slots:
    void initTestCase() {
        m_values.ProgramDir = m_dir.filePath(QStringLiteral("program"));
        m_values.ConfigIniPath = m_values.ProgramDir + QStringLiteral("/Config/config.ini");
        m_values.ProfileDir = m_dir.filePath(QStringLiteral("profile"));
        m_values.UserProfileIniPath = m_values.ProfileDir + QStringLiteral("/userprofile.ini");
        // QFile does not create folders, so both must exist before the ini files are written.
        QVERIFY(QDir().mkpath(m_values.ProgramDir + QStringLiteral("/Config")));
        QVERIFY(QDir().mkpath(m_values.ProfileDir));
        // The sections differ on purpose: one filename starts with a separator and the next does
        // not, "Codec only" has no bit rates, and "No high, no low" lacks just VBRH and ABRL. Its
        // VBRN of 100 and ABRN of 32 differ from the defaults of 120 and 48, so a test can tell a
        // default from a fall back to the normal key.
        writeFile(m_values.ConfigIniPath,
                  "[3GP - 3GPP Video (*.3gp)]\r\nfilename=/Config/3gp.lib\r\nVBRN=120 kbps\r\n"
                  "ABRN=24 kbps\r\n"
                  "[3G2 - 3GPP2 Video (*.3g2)]\r\nfilename=Config/3g2.lib\r\n"
                  "[Codec only]\r\nVideoCodec=h263\r\n"
                  "[No high, no low]\r\nVBRN=100 kbps\r\nVBRL=50 kbps\r\nABRH=64 kbps\r\n"
                  "ABRN=32 kbps\r\n");
        // The user profile's filename is a full path, unlike the built-in ones, which are relative
        // to the program folder. "My MP4" holds a CRF level in VBRN where the others hold a bit
        // rate.
        writeFile(m_values.UserProfileIniPath,
                  "[My phone (*.3gp)]\r\nfilename=" + m_values.ProfileDir.toUtf8() +
                      "/My phone\r\nVBRN=200 kbps\r\nABRN=12.2 kbps\r\n"
                      "[My MP4 (*.mp4)]\r\nVBRN=CRF 23\r\nABRN=128 kbps\r\n");
    }

    // Indexes 0 and 1 are the built-in profiles and 2 onwards the user's. An index of -1, as
    // ProfileIndexOf gives for a name it does not find, also leads to config.ini.
    void profileFileOf() {
        QCOMPARE(ProfileFileOf(-1, m_values), m_values.ConfigIniPath);
        QCOMPARE(ProfileFileOf(0, m_values), m_values.ConfigIniPath);
        QCOMPARE(ProfileFileOf(1, m_values), m_values.ConfigIniPath);
        QCOMPARE(ProfileFileOf(2, m_values), m_values.UserProfileIniPath);
        QCOMPARE(ProfileFileOf(7, m_values), m_values.UserProfileIniPath);
    }

    // The whole name is compared without regard to case, and the first match wins: "my phone
    // (*.3gp)" fits entries 2 and 3 and gives 2. A part of a name or an empty list gives -1.
    void profileIndexOf() {
        const QStringList profiles{Builtin3gp, Builtin3g2, QStringLiteral("My phone (*.3gp)"),
                                   QStringLiteral("MY PHONE (*.3GP)")};
        QCOMPARE(ProfileIndexOf(profiles, QStringLiteral("3g2 - 3gpp2 video (*.3G2)")), 1);
        QCOMPARE(ProfileIndexOf(profiles, QStringLiteral("my phone (*.3gp)")), 2);
        QCOMPARE(ProfileIndexOf(profiles, QStringLiteral("My phone")), -1);
        QCOMPARE(ProfileIndexOf({}, Builtin3gp), -1);
    }

    void libraryFileOf_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        const QString program = m_values.ProgramDir;
        // For a built-in profile the filename value is appended to the program folder:
        // "/Config/3gp.lib" gives program/Config/3gp.lib.
        QTest::newRow("built-in") << Builtin3gp << 0 << program + "/Config/3gp.lib";
        QTest::newRow("built-in section case")
            << "3gp - 3gpp video (*.3GP)" << 0 << program + "/Config/3gp.lib";
        // Joined as it stands: without its leading separator the value
        // runs into the folder name and names no file there.
        QTest::newRow("built-in without separator")
            << Builtin3g2 << 1 << program + "Config/3g2.lib";
        // The index only selects the file and the way the path is built; the section is found by
        // name, so -1 gives the same path as 0.
        QTest::newRow("not in the list") << Builtin3gp << -1 << program + "/Config/3gp.lib";
        // A missing filename key appends nothing, which leaves the bare program folder, so a
        // built-in result that is not empty need not name a file.
        QTest::newRow("no key") << "Codec only" << 0 << program;
        // A user profile's value is returned as it stands, with no folder put before it, so a
        // missing section gives an empty text.
        QTest::newRow("user") << "My phone (*.3gp)" << 2 << m_values.ProfileDir + "/My phone";
        QTest::newRow("user, no section") << "Gone (*.3gp)" << 2 << "";
    }
    void libraryFileOf() {
        QFETCH(QString, profile);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(LibraryFileOf(profile, index, m_values, IniFile::PathMaxChars), expected);
    }

    void readForAdd_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("videoQuality");
        QTest::addColumn<int>("audioQuality");
        QTest::addColumn<QStringList>("expected");  // size, rate, codec, vbr, asr, ac, acodec, abr
        // Quality 0 is high, 1 normal and 2 low. With no bit rate keys in the section, 120 and 24
        // kbps are the defaults for normal.
        QTest::newRow("codec only, normal")
            << "Codec only" << 1 << 1
            << QStringList{"",        "Auto",           "h263", "120 kbps",
                           "8000 Hz", "1 Channel Mono", "",     "24 kbps"};
        // Here the default follows the quality: 512, 120 and 40 kbps for video and 48, 24 and 8
        // kbps for audio, from high to low.
        QTest::newRow("missing section, high")
            << "None" << 0 << 0
            << QStringList{"", "Auto", "", "512 kbps", "8000 Hz", "1 Channel Mono", "", "48 kbps"};
        QTest::newRow("missing section, low")
            << "None" << 2 << 2
            << QStringList{"", "Auto", "", "40 kbps", "8000 Hz", "1 Channel Mono", "", "8 kbps"};
        // Low video reads VBRL=50 rather than the default 40, and high audio reads ABRH=64 rather
        // than 48. The two qualities are looked up independently.
        QTest::newRow("present keys win")
            << "No high, no low" << 2 << 0
            << QStringList{"", "Auto", "", "50 kbps", "8000 Hz", "1 Channel Mono", "", "64 kbps"};
    }
    void readForAdd() {
        QFETCH(QString, section);
        QFETCH(int, videoQuality);
        QFETCH(int, audioQuality);
        QFETCH(QStringList, expected);
        TStartRecord record;
        // Set beforehand to show that a missing size key empties the field; a record used again
        // must not keep the size of an earlier profile.
        record.VideoSize = QStringLiteral("old");
        ReadProfileForAdd(m_values.ConfigIniPath, section, videoQuality, audioQuality, record);
        QCOMPARE(QStringList({record.VideoSize, record.FrameRate, record.VideoCodec,
                              record.VideoBitRate, record.SampleRate, record.Channels,
                              record.AudioCodec, record.AudioBitRate}),
                 expected);
    }

    // Unlike ReadProfileForAdd, this reader falls back to the same default whatever the quality
    // is: 120 kbps for video and 48 kbps for audio.
    void readForChoiceUsesOneDefaultPerQuality() {
        TStartRecord record;
        record.VideoSize = QStringLiteral("320*240");
        ReadProfileForChoice(m_values.ConfigIniPath, QStringLiteral("No high, no low"), QualityHigh,
                             QualityLow, record);
        // VBRH is missing, so the result is 120, neither the 512 that adding a row would give nor
        // the section's VBRN of 100.
        QCOMPARE(record.VideoBitRate.str(), QStringLiteral("120 kbps"));
        // ABRL is missing as well: 48, not the 8 used when adding a row and not the ABRN of 32.
        QCOMPARE(record.AudioBitRate.str(), QStringLiteral("48 kbps"));
        QCOMPARE(record.FrameRate.str(), QStringLiteral("Auto"));
        // The section has no size, and here the record keeps the one it had, where
        // ReadProfileForAdd would have emptied it.
        QCOMPARE(record.VideoSize.str(), QStringLiteral("320*240"));
        // The same record is read into again with the qualities swapped. Both keys exist now, so
        // their values replace the defaults left by the first call.
        ReadProfileForChoice(m_values.ConfigIniPath, QStringLiteral("No high, no low"), QualityLow,
                             QualityHigh, record);
        QCOMPARE(record.VideoBitRate.str(), QStringLiteral("50 kbps"));
        QCOMPARE(record.AudioBitRate.str(), QStringLiteral("64 kbps"));
    }

    void longValuesAreCutToTheirFields() {
        const QString file = m_dir.filePath(QStringLiteral("long.ini"));
        // Both values are far longer than their fields, which keep the first 10 characters of the
        // codec and the first 18 of the channels.
        writeFile(file, "[p]\nVideoCodec=" + QByteArray(500, 'c') + "\nAC=" + QByteArray(500, 'a') +
                            "\n");
        TStartRecord record;
        ReadProfileForAdd(file, QStringLiteral("p"), 1, 1, record);
        QCOMPARE(record.VideoCodec.str(), QString(10, QLatin1Char('c')));
        QCOMPARE(record.Channels.str(), QString(18, QLatin1Char('a')));
    }

    // The video and audio readers follow different rules, so they cannot stand in for each other:
    // the video one gives no number for a fraction, while the audio one drops the part after the
    // point.
    void kbpsNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("video");  // -1: no number
        QTest::addColumn<int>("audio");
        QTest::newRow("plain") << "120 kbps" << 120 << 120;
        QTest::newRow("fraction") << "12.2 kbps" << -1 << 12;
        // The video result is 12, as if five characters, the length of " kbps" with its blank,
        // were taken off the end. The audio result keeps all three digits.
        QTest::newRow("no blank") << "120kbps" << 12 << 120;
        // For audio a text without "kbps" counts as 6, even when it holds a number; with "kbps"
        // but no number before it, there is no result.
        QTest::newRow("no kbps") << "120" << -1 << 6;
        QTest::newRow("empty") << "" << -1 << 6;
        QTest::newRow("kbps only") << "kbps" << -1 << -1;
        QTest::newRow("not a number") << "fast kbps" << -1 << -1;
    }
    void kbpsNumbers() {
        QFETCH(QString, text);
        QFETCH(int, video);
        QFETCH(int, audio);
        QCOMPARE(VideoKbpsOf(text).value_or(-1), video);
        QCOMPARE(AudioKbpsOf(text).value_or(-1), audio);
    }

    void qualityFromBitRates_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<int>("videoQuality");  // -1: box left as it is
        QTest::addColumn<int>("audioQuality");
        // The built-in 3GP: VBRN 120 kbps, ABRN 24 kbps.
        QTest::newRow("above") << Builtin3gp << "256 kbps"
                               << "48 kbps" << 0 << 0;
        // Each side is compared with the profile's normal rate: 64 is below 120, and 12.2 counts
        // as 12, below 24, so both come out low (2).
        QTest::newRow("below") << Builtin3gp << "64 kbps"
                               << "12.2 kbps" << 2 << 2;
        QTest::newRow("equal") << Builtin3gp << "120 kbps"
                               << "24 kbps" << 1 << 1;
        // ABRN 12.2 kbps: 12.2 and 12.9 both count 12.
        QTest::newRow("fraction normal") << "My phone (*.3gp)"
                                         << "200 kbps"
                                         << "12.9 kbps" << 1 << 1;
        // 10.2 counts as 10, less than the 12 of the normal rate, so audio is low while the equal
        // video rate stays normal.
        QTest::newRow("fraction low") << "My phone (*.3gp)"
                                      << "200 kbps"
                                      << "10.2 kbps" << 1 << 2;
        QTest::newRow("fraction high") << "My phone (*.3gp)"
                                       << "200 kbps"
                                       << "48 kbps" << 1 << 0;
        // No section: VBRN 120 kbps, ABRN 48 kbps by default.
        QTest::newRow("defaults") << "None (*.x)"
                                  << "120 kbps"
                                  << "32 kbps" << 1 << 2;
        // Constant-quality levels: the lower the level, the higher the
        // quality; a bit rate has no place among levels.
        QTest::newRow("level better") << "My MP4 (*.mp4)" << "CRF 20"
                                      << "160 kbps" << 0 << 0;
        QTest::newRow("level worse") << "My MP4 (*.mp4)" << "CRF 26"
                                     << "96 kbps" << 2 << 2;
        QTest::newRow("level equal") << "My MP4 (*.mp4)" << "CRF 23"
                                     << "128 kbps" << 1 << 1;
        // Only the video side is left undecided; the audio is still compared, and 128 against 128
        // gives normal.
        QTest::newRow("bit rate against a level") << "My MP4 (*.mp4)" << "2500 kbps"
                                                  << "128 kbps" << -1 << 1;
        QTest::newRow("level against a bit rate") << Builtin3gp << "CRF 20"
                                                  << "24 kbps" << -1 << 1;
        // Empty texts (nothing chosen): the video box stays, audio counts 6.
        QTest::newRow("nothing chosen") << Builtin3gp << ""
                                        << "" << -1 << 2;
    }
    void qualityFromBitRates() {
        QFETCH(QString, profile);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(int, videoQuality);
        QFETCH(int, audioQuality);
        // The index is needed only to pick the file: names starting with "My" are in the user's
        // ini, the rest, including the missing "None (*.x)", are looked up in config.ini.
        const int index = profile.startsWith(QLatin1String("My")) ? 2 : 0;
        const QualityChoice choice =
            QualityFromBitRates(video, audio, ProfileFileOf(index, m_values), profile);
        // An empty optional means that the quality box is not to be changed; -1 stands for it
        // because the qualities themselves are 0 to 2.
        QCOMPARE(choice.video.value_or(-1), videoQuality);
        QCOMPARE(choice.audio.value_or(-1), audioQuality);
    }

    // A new row's record under each profile of the program's own
    // config.ini, and under a user profile that leaves keys out.
    void newRowRecord_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("builtIn");
        QTest::addColumn<int>("videoQuality");
        QTest::addColumn<int>("audioQuality");
        // ext, size, rate, codec, vbr, asr, ac, acodec, abr
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("3GP, high video, low audio")
            << Builtin3gp << true << int(QualityHigh) << int(QualityLow)
            << QStringList{".3gp",    "176*144",        "15",      "h263",     "256 kbps",
                           "8000 Hz", "1 Channel Mono", "libfaac", "12.2 kbps"};
        QTest::newRow("3G2, normal video, high audio")
            << Builtin3g2 << true << int(QualityNormal) << int(QualityHigh)
            << QStringList{".3g2",     "176*144",        "15",      "mpeg4",  "120 kbps",
                           "22050 Hz", "1 Channel Mono", "libfaac", "48 kbps"};
        // The section names no extension, so .3gp can be checked only against the pattern in the
        // profile's name. The rates are its own VBRN and ABRN; the rate, sample rate and channels
        // are defaults.
        QTest::newRow("user profile, defaults for what it leaves out")
            << QStringLiteral("My phone (*.3gp)") << false << int(QualityNormal)
            << int(QualityNormal)
            << QStringList{".3gp", "", "Auto", "", "200 kbps", "8000 Hz", "1 Channel Mono", "",
                           "12.2 kbps"};
    }
    void newRowRecord() {
        QFETCH(QString, profile);
        QFETCH(bool, builtIn);
        QFETCH(int, videoQuality);
        QFETCH(int, audioQuality);
        QFETCH(QStringList, expected);
        // The built-in rows need complete sections with size, codecs and sample rate, which the
        // short config.ini in the temporary folder does not have.
        const QString builtInFile =
            testsupport::sourceDir() + QStringLiteral("/data/Config/config.ini");
        const QString file = builtIn ? builtInFile : m_values.UserProfileIniPath;
        const TStartRecord record = NewRowRecord({profile, file, videoQuality, audioQuality});
        QCOMPARE(record.ProfileName.str(), profile);
        QCOMPARE(QStringList({record.OutputExt, record.VideoSize, record.FrameRate,
                              record.VideoCodec, record.VideoBitRate, record.SampleRate,
                              record.Channels, record.AudioCodec, record.AudioBitRate}),
                 expected);
    }

    // Only 0 and 1 are matched exactly; other values, such as -1 or 5, give the low key, so a box
    // with nothing chosen does not lead to an empty key name.
    void qualityKeys() {
        QCOMPARE(QStringList({VideoQualityKey(0), VideoQualityKey(1), VideoQualityKey(2),
                              VideoQualityKey(-1)}),
                 QStringList({"VBRH", "VBRN", "VBRL", "VBRL"}));
        QCOMPARE(QStringList({AudioQualityKey(0), AudioQualityKey(1), AudioQualityKey(5)}),
                 QStringList({"ABRH", "ABRN", "ABRL"}));
    }
};

// Makes a main function with a QCoreApplication, so the tests run without a display. The moc file
// must be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(ProfileFilesTest)
#include "tst_profilefiles.moc"

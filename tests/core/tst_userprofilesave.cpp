/*
 * Checks how a profile named by the user is planned, saved and read back, and how chosen settings
 * reach a queue record. A plan turns the typed name into a profile text and a library path; the
 * save then writes the library file first and hands the profile keys one by one to a writer
 * callback. Most tests pass a recording or failing lambda as that callback, while others write a
 * real ini file. All share one temporary folder laid out once by initTestCase(). The user profile
 * file is removed before each test, but saved libraries stay, so each save uses its own name.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "inifile.h"
#include "libraryfile.h"
#include "settingtexts.h"
#include "userprofilesave.h"

using namespace vidlark;

namespace {

// This text is also the section name in the config.ini that initTestCase() writes. A save that
// edits this profile finds its preset rates there, so the two spellings must stay the same.
const QString Builtin3gp = QStringLiteral("3GP - 3GPP Video (*.3gp)");
const QString Builtin3g2 = QStringLiteral("3G2 - 3GPP2 Video (*.3g2)");

// One call of the key writer. Kept in a list, the calls show the order of the keys as well as
// their values.
struct WrittenKey {
    QString section, key, value;
};

// Stands for the texts of the setting boxes. No two are alike, so a value that lands under the
// wrong key or in the wrong record field makes a comparison fail.
SettingTexts boxTexts() {
    SettingTexts t;
    t.VideoSize = QStringLiteral("320*240");
    t.FrameRate = QStringLiteral("25");
    t.VideoCodec = QStringLiteral("mpeg4");
    t.VideoBitRate = QStringLiteral("512 kbps");
    t.AudioCodec = QStringLiteral("libfaac");
    t.Channels = QStringLiteral("2 Channels Stereo");
    t.SampleRate = QStringLiteral("44100 Hz");
    t.AudioBitRate = QStringLiteral("64 kbps");
    return t;
}

}  // namespace

class UserProfileSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled once in initTestCase() and only read afterwards. A test that needs another path
    // changes a copy.
    StartupValues m_values;
    // Two built-in profiles and one user profile. "Old" shows that a taken user name is treated
    // differently from a taken built-in name; its position, 2, is the edited index that
    // copiedKeysDefault() passes.
    const QStringList m_profiles{Builtin3gp, Builtin3g2, QStringLiteral("Old (*.3g2)")};

    // Plans the target first, because the save takes its section name and library path from there.
    // The callers pass names that plan as usable, and an index that is the position of the edited
    // text in m_profiles.
    UserProfileSave saveOf(const QString &typed, const QString &edited, int editedIndex) {
        UserProfileSave save;
        save.target = PlanUserProfile(typed, edited, m_profiles, m_values.ProfileDir);
        save.editedProfileText = edited;
        save.editedIndex = editedIndex;
        save.texts = boxTexts();
        // One box is filled so that the library read back in keysInOrder() is compared with real
        // content and not with a default state.
        save.library.boxes[VencoderBox] = ComboState{{"mpeg4"}, "mpeg4", 0, true};
        return save;
    }

private slots:
    void initTestCase() {
        m_values.ProgramDir = m_dir.filePath(QStringLiteral("program"));
        m_values.ConfigIniPath = m_dir.filePath(QStringLiteral("config.ini"));
        m_values.ProfileDir = m_dir.filePath(QStringLiteral("profile"));
        m_values.UserProfileIniPath = m_values.ProfileDir + QStringLiteral("/userprofile.ini");
        // The profile folder holds both the libraries and userprofile.ini, so it has to exist
        // before the first save.
        QVERIFY(QDir().mkpath(m_values.ProfileDir));
        QFile config(m_values.ConfigIniPath);
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Only the 3gp profile gets a section. Its six rates all differ, which exposes a mix-up
        // between them, and "T" differs from the "F" that is written when the key is not found.
        config.write(
            "[3GP - 3GPP Video (*.3gp)]\r\nVBRH=256 kbps\r\nVBRN=120 kbps\r\n"
            "VBRL=64 kbps\r\nABRH=32 kbps\r\nABRN=24 kbps\r\nABRL=12.2 kbps\r\n"
            "ResolutionMuti=T\r\n");
    }

    // Runs before each test function and each data row. Without it, a section left by one test
    // could show up in the exact section list that savesIntoTheUserProfileFile() expects. A file
    // that does not exist is no error here, as the result is ignored.
    void init() { QFile::remove(m_values.UserProfileIniPath); }

    // The expected text is the trimmed name plus the extension part of the edited profile. It is
    // given for refused names too, since the plan fills it in even then; only the empty row has
    // nothing to compare.
    void plan_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("profileText");
        QTest::newRow("usable") << "  My phone " << Builtin3gp << int(UserProfileTarget::Usable)
                                << "My phone (*.3gp)";
        // The extension comes from the edited profile, whether that is built in or the user's own:
        // "New" edited from "Old (*.3g2)" becomes "New (*.3g2)".
        QTest::newRow("from a user profile")
            << "New"
            << "Old (*.3g2)" << int(UserProfileTarget::Usable) << "New (*.3g2)";
        QTest::newRow("empty") << "   " << Builtin3gp << int(UserProfileTarget::Empty) << "";
        QTest::newRow("built-in") << "3GP - 3GPP Video" << Builtin3gp
                                  << int(UserProfileTarget::BuiltInName) << Builtin3gp;
        // The comparison with the built-in names ignores case, in the name and in the extension,
        // while the resulting text keeps the case it was given.
        QTest::newRow("built-in, other case")
            << "3g2 - 3gpp2 video"
            << "X (*.3G2)" << int(UserProfileTarget::BuiltInName) << "3g2 - 3gpp2 video (*.3G2)";
        // The result equals an existing user profile, and that is allowed: only built-in names are
        // protected from being saved over.
        QTest::newRow("a user profile's name")
            << "Old" << Builtin3g2 << int(UserProfileTarget::Usable) << "Old (*.3g2)";
        QTest::newRow("slash") << "../../etc/x" << Builtin3gp
                               << int(UserProfileTarget::NotAFileName) << "../../etc/x (*.3gp)";
        QTest::newRow("dots") << ".." << Builtin3gp << int(UserProfileTarget::NotAFileName)
                              << ".. (*.3gp)";
        // The blanks are trimmed before the check, so this is the folder name "." and cannot name
        // a library file.
        QTest::newRow("dot") << " . " << Builtin3gp << int(UserProfileTarget::NotAFileName)
                             << ". (*.3gp)";
        // One more than the 255 that common Linux file systems allow for a file name, and too long
        // for the whole path as well.
        QTest::newRow("too long") << QString(256, QLatin1Char('n')) << Builtin3gp
                                  << int(UserProfileTarget::NotAFileName)
                                  << QString(256, QLatin1Char('n')) + " (*.3gp)";
        // Only the exact names "." and ".." are refused; a name that merely begins with dots is a
        // valid file name.
        QTest::newRow("dots and more")
            << "..a" << Builtin3gp << int(UserProfileTarget::Usable) << "..a (*.3gp)";
        // "Odd" has no extension part to take over, so the typed name stands alone.
        QTest::newRow("edited without extension")
            << "Mine"
            << "Odd" << int(UserProfileTarget::Usable) << "Mine";
    }
    void plan() {
        QFETCH(QString, typed);
        QFETCH(QString, edited);
        QFETCH(int, check);
        QFETCH(QString, profileText);
        const UserProfileTarget target =
            PlanUserProfile(typed, edited, m_profiles, m_values.ProfileDir);
        QCOMPARE(int(target.check), check);
        // An empty name stops the plan early, and the text in that row is only a filler.
        if (check == UserProfileTarget::Empty)
            return;
        QCOMPARE(target.profileText, profileText);
        // The library file carries the bare trimmed name without the extension part: "My phone",
        // not "My phone (*.3gp)". The path is promised only for a usable name.
        if (check == UserProfileTarget::Usable)
            QCOMPARE(target.libraryPath, m_values.ProfileDir + "/" + typed.trimmed());
    }

    void libraryPathMustFitTheFilenameValue() {
        // 254 characters are read back from "filename"; a longer path could
        // be saved but never found again.
        const int room = IniFile::PathMaxChars - int(m_values.ProfileDir.size()) - 1;
        // The room is what the folder and one slash leave over. With a folder path of 30
        // characters it is 254 - 30 - 1 = 223, and a name of that length makes a path of exactly
        // 254, which still passes.
        QCOMPARE(PlanUserProfile(QString(room, QLatin1Char('n')), Builtin3gp, m_profiles,
                                 m_values.ProfileDir)
                     .check,
                 UserProfileTarget::Usable);
        // One character more gives a path of 255, past the limit, and the plan reports it in the
        // same way as a bad file name.
        QCOMPARE(PlanUserProfile(QString(room + 1, QLatin1Char('n')), Builtin3gp, m_profiles,
                                 m_values.ProfileDir)
                     .check,
                 UserProfileTarget::NotAFileName);
    }

    void keysInOrder() {
        QList<WrittenKey> written;
        const ProfileKeyWriter record = [&](const QString &s, const QString &k, const QString &v) {
            written.append({s, k, v});
            return true;
        };
        // The edited profile has a section in config.ini, so the copied keys have real values to
        // bring along.
        const UserProfileSave save = saveOf(QStringLiteral("My phone"), Builtin3gp, 0);
        QString error;
        QVERIFY2(SaveUserProfile(save, m_values, record, &error), qPrintable(error));
        QStringList keys, values;
        for (const WrittenKey &w : written) {
            QCOMPARE(w.section, QStringLiteral("My phone (*.3gp)"));
            keys << w.key;
            values << w.value;
        }
        // The six rates at the front and ResolutionMuti are copied from the edited profile; the
        // seven keys from VFR to ASR come from the box texts. The library path closes the list.
        // VideoSize is not among the keys, although the boxes have a text for it.
        QCOMPARE(keys, QStringList({"VBRH", "VBRN", "VBRL", "ABRH", "ABRN", "ABRL", "VFR",
                                    "VideoCodec", "VBR", "AudioCodec", "ABR", "AC", "ASR",
                                    "ResolutionMuti", "filename"}));
        QCOMPARE(values,
                 QStringList({"256 kbps", "120 kbps", "64 kbps", "32 kbps", "24 kbps", "12.2 kbps",
                              "25", "mpeg4", "512 kbps", "libfaac", "64 kbps", "2 Channels Stereo",
                              "44100 Hz", "T", m_values.ProfileDir + "/My phone"}));
        const LibraryLoad library = LoadLibraryFile(m_values.ProfileDir + "/My phone");
        QVERIFY2(library.state, qPrintable(library.error));
        QVERIFY(*library.state == save.library);
    }

    void copiedKeysDefault() {
        // The edited profile is not in its file: presets empty, "F".
        QList<WrittenKey> written;
        const ProfileKeyWriter record = [&](const QString &s, const QString &k, const QString &v) {
            written.append({s, k, v});
            return true;
        };
        QVERIFY(SaveUserProfile(saveOf(QStringLiteral("Empty"), QStringLiteral("Old (*.3g2)"), 2),
                                m_values, record));
        // Missing source values do not drop their keys, so all 15 are still written. This check
        // also comes first because the indexes below rely on it.
        QCOMPARE(written.size(), 15);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(written.at(i).value, QString());
        // Counted from 0, ResolutionMuti is key 13, just before filename.
        QCOMPARE(written.at(13).value, QStringLiteral("F"));
    }

    void stopsAtTheFirstFailedWrite() {
        QStringList tried;
        // Accepts the eight keys before VBR and refuses that one, as a disk that fills up halfway
        // might.
        const ProfileKeyWriter failOnVbr = [&](const QString &, const QString &k, const QString &) {
            tried << k;
            return k != QLatin1String("VBR");
        };
        QString error;
        QVERIFY(!SaveUserProfile(saveOf(QStringLiteral("Half"), Builtin3gp, 0), m_values, failOnVbr,
                                 &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(tried.last(), QStringLiteral("VBR"));
        // VBR is the ninth key, so nine attempts mean that nothing was tried after the refusal.
        QCOMPARE(tried.size(), 9);
        // The library written before the keys stays.
        QVERIFY(QFileInfo::exists(m_values.ProfileDir + "/Half"));
    }

    void savesIntoTheUserProfileFile() {
        const UserProfileSave save = saveOf(QStringLiteral("Disk"), Builtin3gp, 0);
        QVERIFY(SaveUserProfile(save, m_values, IniKeyWriter(m_values.UserProfileIniPath)));
        // Opened only after the save has succeeded, to see what is really in the file.
        const IniFile user(m_values.UserProfileIniPath);
        QCOMPARE(user.sectionNames(), QStringList{"Disk (*.3gp)"});
        // The section is asked for in another case than it was saved in, and must still be found.
        // The length limit for paths is passed in place of the default one.
        QCOMPARE(user.readString(QStringLiteral("disk (*.3GP)"), QStringLiteral("filename"), {},
                                 IniFile::PathMaxChars),
                 m_values.ProfileDir + "/Disk");
        QCOMPARE(user.readString(QStringLiteral("Disk (*.3gp)"), QStringLiteral("VBR"), {}),
                 QStringLiteral("512 kbps"));
        // Getting the fallback "none" back shows that the key is absent and not merely empty.
        QCOMPARE(user.readString(QStringLiteral("Disk (*.3gp)"), QStringLiteral("VideoSize"),
                                 QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    void unwritableUserFileFailsFirstKey() {
        // The profile file's folder is a plain file: no user can write there.
        StartupValues values = m_values;
        values.UserProfileIniPath = m_values.ConfigIniPath + QStringLiteral("/userprofile.ini");
        QString error;
        // The library still goes to the usable profile folder, so the save gets as far as its
        // first key, and the error must name that key, VBRH.
        QVERIFY(!SaveUserProfile(saveOf(QStringLiteral("Blocked"), Builtin3gp, 0), values,
                                 IniKeyWriter(values.UserProfileIniPath), &error));
        QVERIFY(error.contains(QLatin1String("VBRH")));
    }

    void unwritableLibraryWritesNoKey() {
        UserProfileSave save = saveOf(QStringLiteral("NoLib"), Builtin3gp, 0);
        // Replaces the planned path with one below a plain file, where no file can be created.
        save.target.libraryPath = m_values.ConfigIniPath + QStringLiteral("/NoLib");
        int writes = 0;
        const ProfileKeyWriter count = [&](const QString &, const QString &, const QString &) {
            ++writes;
            return true;
        };
        QString error;
        QVERIFY(!SaveUserProfile(save, m_values, count, &error));
        // The library comes before the keys, so when it fails no profile is left pointing to a
        // file that was not written.
        QCOMPARE(writes, 0);
        QVERIFY(!error.isEmpty());
    }

    // The folder is the one passed for a new destination, and the existing files are created in it
    // beforehand. The flag is the expected return value: whether the destination was changed.
    void applySettings_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("destination");  // relative to the temporary folder
        // The record is already a .3gp, so the folder "other" is ignored and the path stays as it
        // was.
        QTest::newRow("same extension keeps its path")
            << Builtin3gp << "other" << QStringList() << false << "out/clip.3gp";
        QTest::newRow("new extension")
            << Builtin3g2 << "out" << QStringList() << true << "out/clip.3g2";
        // The file that is already there must not become the destination, so the new name gets
        // "(new)" before its extension.
        QTest::newRow("new extension, taken")
            << Builtin3g2 << "out" << QStringList{"clip.3g2"} << true << "out/clip(new).3g2";
        QTest::newRow("new extension, other folder")
            << "Mine (*.mp4)"
            << "other" << QStringList() << true << "other/clip.mp4";
    }
    void applySettings() {
        QFETCH(QString, profile);
        QFETCH(QString, folder);
        QFETCH(QStringList, existing);
        QFETCH(bool, changed);
        QFETCH(QString, destination);
        // Each row gets a fresh folder; otherwise the clip.3g2 of one row could make the name
        // taken in another.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("out")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("other")));
        for (const QString &name : existing) {
            QFile file(root.filePath(folder + "/" + name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TStartRecord record;
        record.SourceFile = QStringLiteral("/media/clip.flv");
        record.ProfileName = Builtin3gp;
        record.OutputExt = QStringLiteral(".3gp");
        record.DestinationFile = root.filePath(QStringLiteral("out/clip.3gp"));
        const SettingTexts texts = boxTexts();
        QCOMPARE(ApplySettingsToRecord(record, profile, texts, root.filePath(folder)), changed);
        QCOMPARE(record.DestinationFile.str(), root.filePath(destination));
        QCOMPARE(record.ProfileName.str(), profile);
        // The text after the last dot of the expected path: "out/clip(new).3g2" gives ".3g2".
        QCOMPARE(record.OutputExt.str(), "." + destination.section('.', -1));
        // All eight texts are taken over in each row, even in the one where the destination does
        // not change.
        QCOMPARE(
            QStringList({record.VideoSize, record.FrameRate, record.VideoCodec, record.VideoBitRate,
                         record.AudioCodec, record.Channels, record.SampleRate,
                         record.AudioBitRate}),
            QStringList({texts.VideoSize, texts.FrameRate, texts.VideoCodec, texts.VideoBitRate,
                         texts.AudioCodec, texts.Channels, texts.SampleRate, texts.AudioBitRate}));
    }

    // The record's fields have a fixed capacity, and longer texts are cut without an error: 11
    // characters of size to 10, 19 of channels to 18, and a profile name of 127 to 100.
    void applySettingsCutsToFields() {
        TStartRecord record;
        record.SourceFile = QStringLiteral("/m/a.flv");
        SettingTexts texts;
        texts.VideoSize = QStringLiteral("12345*67890");
        texts.Channels = QStringLiteral("2 Channels Stereo!!");
        ApplySettingsToRecord(record, QString(120, QLatin1Char('p')) + "(*.3gp)", texts,
                              m_dir.path());
        QCOMPARE(record.VideoSize.str(), QStringLiteral("12345*6789"));
        QCOMPARE(record.Channels.str(), QStringLiteral("2 Channels Stereo!"));
        QCOMPARE(record.ProfileName.str().size(), 100);
    }
};

// These tests need no window, so they run without a display. The moc output is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(UserProfileSaveTest)
#include "tst_userprofilesave.moc"

/*
 * Checks two uses of edited settings: saving them as a named user profile and applying them to a
 * record. PlanUserProfile turns a typed name into a check result, a section name and a library
 * path; saveOf() packs that plan with box texts and a library state, and SaveUserProfile writes
 * the library file first and then hands the keys to a writer function. Recording, counting and
 * stopping writers make order and failures visible, while other tests use the real INI writer. The
 * folder set up in initTestCase() is shared and init() removes just the user profile file, so
 * library files can outlive a test and their names must not clash.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/inifile.h"
#include "settings/libraryfile.h"
#include "settings/settingtexts.h"
#include "settings/userprofilesave.h"

using namespace vidlark;

namespace {

// A profile text is a name followed by its extension in the form "(*.ext)". A new profile takes
// that part over from the profile being edited.
const QString Builtin3gp = QStringLiteral("3GP - 3GPP Video (*.3gp)");
const QString Builtin3g2 = QStringLiteral("3G2 - 3GPP2 Video (*.3g2)");

// One key as a recording writer received it, together with its section.
struct WrittenKey {
    QString section, key, value;
};

// The texts all differ, so a value stored under the wrong key shows up in the comparisons.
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

// QtTest calls initTestCase() once and init() before each test and each table row; the members
// below live through all of them.
class UserProfileSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Tests that need other paths change a copy, so these values stay as initTestCase() left them.
    StartupValues m_values;
    // Tests rely on "Old" being at index 2 and on its extension, so new entries belong after it.
    const QStringList m_profiles{Builtin3gp, Builtin3g2, QStringLiteral("Old (*.3g2)")};

    // The plan looks at the disk at the moment of this call. A test that expects an existing
    // library to be noticed has to save it before it calls saveOf().
    UserProfileSave saveOf(const QString &typed, const QString &edited, int editedIndex) {
        UserProfileSave save;
        save.target = PlanUserProfile(typed, edited, m_profiles, m_values);
        save.editedProfileText = edited;
        save.editedIndex = editedIndex;
        save.texts = boxTexts();
        // One filled box gives the library content of its own, so loading it back shows that the
        // state was really stored.
        save.library.boxes[VencoderBox] = ComboState{{"mpeg4"}, "mpeg4", 0, true};
        return save;
    }

private slots:
    void initTestCase() {
        m_values.ProgramDir = m_dir.filePath(QStringLiteral("program"));
        m_values.ConfigIniPath = m_dir.filePath(QStringLiteral("config.ini"));
        m_values.ProfileDir = m_dir.filePath(QStringLiteral("profile"));
        m_values.UserProfileIniPath = m_values.ProfileDir + QStringLiteral("/userprofile.ini");
        m_values.DestinationIniPath = m_values.ProfileDir + QStringLiteral("/destination.ini");
        m_values.SavedListPath = m_values.ProfileDir + QStringLiteral("/filelist.json");
        QVERIFY(QDir().mkpath(m_values.ProfileDir));
        // This section holds the seven keys that a save copies from the edited profile instead of
        // taking them from the boxes: six presets and ResolutionMuti.
        QFile config(m_values.ConfigIniPath);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(
            "[3GP - 3GPP Video (*.3gp)]\r\nVBRH=256 kbps\r\nVBRN=120 kbps\r\n"
            "VBRL=64 kbps\r\nABRH=32 kbps\r\nABRN=24 kbps\r\nABRL=12.2 kbps\r\n"
            "ResolutionMuti=T\r\n");
    }

    // Each test starts with no user profile stored. When the file is not there, remove() returns
    // false, which is no failure here.
    void init() { QFile::remove(m_values.UserProfileIniPath); }

    void plan_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("profileText");
        // The typed name is trimmed and the extension part of the edited profile is added: "  My
        // phone " gives "My phone (*.3gp)".
        QTest::newRow("usable") << "  My phone " << Builtin3gp << int(UserProfileTarget::Usable)
                                << "My phone (*.3gp)";
        QTest::newRow("from a user profile")
            << "New"
            << "Old (*.3g2)" << int(UserProfileTarget::Usable) << "New (*.3g2)";
        QTest::newRow("empty") << "   " << Builtin3gp << int(UserProfileTarget::Empty) << "";
        QTest::newRow("built-in") << "3GP - 3GPP Video" << Builtin3gp
                                  << int(UserProfileTarget::BuiltInName) << Builtin3gp;
        // The name is compared with its extension added and without regard to case. "3g2 - 3gpp2
        // video (*.3G2)" thus matches the built-in text and is refused, while profileText keeps
        // the typed spelling.
        QTest::newRow("built-in, other case")
            << "3g2 - 3gpp2 video"
            << "X (*.3G2)" << int(UserProfileTarget::BuiltInName) << "3g2 - 3gpp2 video (*.3G2)";
        // The same kind of match with a user profile is allowed: saving under its name rewrites
        // that profile.
        QTest::newRow("a user profile's name")
            << "Old" << Builtin3g2 << int(UserProfileTarget::Usable) << "Old (*.3g2)";
        // The name becomes a file name in the profile folder, so a slash could lead out of that
        // folder, and "." and ".." are folders themselves.
        QTest::newRow("slash") << "../../etc/x" << Builtin3gp
                               << int(UserProfileTarget::NotAFileName) << "../../etc/x (*.3gp)";
        QTest::newRow("dots") << ".." << Builtin3gp << int(UserProfileTarget::NotAFileName)
                              << ".. (*.3gp)";
        QTest::newRow("dot") << " . " << Builtin3gp << int(UserProfileTarget::NotAFileName)
                             << ". (*.3gp)";
        // The profile text becomes an INI section header, which ends at the closing bracket and
        // cannot span lines, so names like these could not be read back.
        QTest::newRow("closing bracket")
            << "a]b" << Builtin3gp << int(UserProfileTarget::UnstorableName) << "a]b (*.3gp)";
        QTest::newRow("line break")
            << "a\nb" << Builtin3gp << int(UserProfileTarget::UnstorableName) << "a\nb (*.3gp)";
        // A row's profile field holds 100 characters: " (*.3gp)" leaves 92.
        QTest::newRow("longest name")
            << QString(92, QLatin1Char('n')) << Builtin3gp << int(UserProfileTarget::Usable)
            << QString(92, QLatin1Char('n')) + " (*.3gp)";
        QTest::newRow("too long for a row")
            << QString(93, QLatin1Char('n')) << Builtin3gp << int(UserProfileTarget::TooLong)
            << QString(93, QLatin1Char('n')) + " (*.3gp)";
        // The edited text has no extension to add, so the 300 typed characters break the limits by
        // themselves: 100 for a row and, on common file systems, 255 bytes for a file name.
        QTest::newRow("too long for a file name")
            << QString(300, QLatin1Char('n')) << "Odd" << int(UserProfileTarget::TooLong)
            << QString(300, QLatin1Char('n'));
        // Names of files the program keeps in the profile folder are refused without regard to
        // case. Copies of damaged files, with ".bad" or ".bad-2" added, are refused as well;
        // otherwise a library could overwrite one of them.
        QTest::newRow("the user profile file")
            << "userprofile.ini" << Builtin3gp << int(UserProfileTarget::OwnFileName)
            << "userprofile.ini (*.3gp)";
        QTest::newRow("the history file, other case")
            << "Destination.INI" << Builtin3gp << int(UserProfileTarget::OwnFileName)
            << "Destination.INI (*.3gp)";
        QTest::newRow("a kept damaged history")
            << "destination.ini.bad-2" << Builtin3gp << int(UserProfileTarget::OwnFileName)
            << "destination.ini.bad-2 (*.3gp)";
        QTest::newRow("the saved list")
            << "FileList.json" << Builtin3gp << int(UserProfileTarget::OwnFileName)
            << "FileList.json (*.3gp)";
        QTest::newRow("a kept damaged list")
            << "filelist.json.bad" << Builtin3gp << int(UserProfileTarget::OwnFileName)
            << "filelist.json.bad (*.3gp)";
        // A longer name may begin with two dots; it is the exact names "." and ".." that are
        // refused.
        QTest::newRow("dots and more")
            << "..a" << Builtin3gp << int(UserProfileTarget::Usable) << "..a (*.3gp)";
        // With no extension to take over, the profile text is the typed name alone.
        QTest::newRow("edited without extension")
            << "Mine"
            << "Odd" << int(UserProfileTarget::Usable) << "Mine";
    }
    void plan() {
        QFETCH(QString, typed);
        QFETCH(QString, edited);
        QFETCH(int, check);
        QFETCH(QString, profileText);
        const UserProfileTarget target = PlanUserProfile(typed, edited, m_profiles, m_values);
        QCOMPARE(int(target.check), check);
        // For an empty name the check result is all that counts, so text and path are not
        // compared.
        if (check == UserProfileTarget::Empty)
            return;
        QCOMPARE(target.profileText, profileText);
        // The library file is named after the trimmed name without the extension. A refused name
        // must come with a text for the user instead.
        if (check == UserProfileTarget::Usable)
            QCOMPARE(target.libraryPath, m_values.ProfileDir + "/" + typed.trimmed());
        else
            QVERIFY(!UserProfileRefusal(target).isEmpty());
    }

    // Looks for the telling part of each refusal and not for the whole sentence, so the wording
    // around it may change.
    void refusalsNameTheirReason() {
        const auto refusal = [&](const QString &typed) {
            return UserProfileRefusal(PlanUserProfile(typed, Builtin3gp, m_profiles, m_values));
        };
        QVERIFY(refusal(QString(93, QLatin1Char('n'))).contains(QLatin1String("too long")));
        // " (*.3gp)" leaves 92 of a row's 100 characters.
        QVERIFY(refusal(QString(93, QLatin1Char('n'))).contains(QLatin1String("at most 92 ")));
        QVERIFY(refusal(QStringLiteral("a]")).contains(QLatin1String("']'")));
        QVERIFY(refusal(QStringLiteral("USERPROFILE.INI")).contains(QLatin1String("own files")));
        QVERIFY(refusal(QStringLiteral("a/b")).contains(QLatin1String("'/'")));
    }

    void libraryPathMustFitTheFilenameValue() {
        // 254 characters are read back from "filename"; a longer path could
        // be saved but never found again.
        StartupValues deep = m_values;
        // The folder path has 1 + 200 = 201 characters. It is not created, as the test plans names
        // and saves nothing.
        deep.ProfileDir = QLatin1Char('/') + QString(200, QLatin1Char('p'));
        // One character goes to the slash between folder and name. With 254 characters this leaves
        // 254 - 201 - 1 = 52 for the name. 52 + 8 stays below the 100 of a row, so the path limit
        // alone decides.
        const int room = IniFile::PathMaxChars - int(deep.ProfileDir.size()) - 1;
        QCOMPARE(
            PlanUserProfile(QString(room, QLatin1Char('n')), Builtin3gp, m_profiles, deep).check,
            UserProfileTarget::Usable);
        QCOMPARE(PlanUserProfile(QString(room + 1, QLatin1Char('n')), Builtin3gp, m_profiles, deep)
                     .check,
                 UserProfileTarget::TooLong);
    }

    void nameOfAListedProfileInAnyCase() {
        // The listed profile's section and library are the ones rewritten.
        const QString lib = m_values.ProfileDir + QStringLiteral("/Old");
        // The plan reports a replacement when a library really lies at the path, so the file must
        // exist and the stored "filename" must point to it.
        QVERIFY(SaveLibraryFile(lib, LibraryState()));
        QVERIFY(IniFile(m_values.UserProfileIniPath)
                    .writeString(QStringLiteral("Old (*.3g2)"), QStringLiteral("filename"), lib));
        // "oLD (*.3g2)" matches index 2 without regard to case. Text and path then come from the
        // list and the stored "filename", not from the typed spelling; otherwise a second library
        // would appear beside the first where file names are case-sensitive.
        const UserProfileTarget target =
            PlanUserProfile(QStringLiteral(" oLD "), Builtin3g2, m_profiles, m_values);
        QCOMPARE(target.check, UserProfileTarget::Usable);
        QCOMPARE(target.existingIndex, 2);
        QVERIFY(target.replaces);
        QCOMPARE(target.profileText, QStringLiteral("Old (*.3g2)"));
        QCOMPARE(target.libraryPath, lib);

        // A "filename" outside the profile folder is never written to.
        QVERIFY(IniFile(m_values.UserProfileIniPath)
                    .writeString(QStringLiteral("Old (*.3g2)"), QStringLiteral("filename"),
                                 m_values.ConfigIniPath));
        // The stored path now names config.ini. The plan still finds the listed profile, but it
        // falls back to the typed name in the profile folder, here "oLD".
        const UserProfileTarget elsewhere =
            PlanUserProfile(QStringLiteral("oLD"), Builtin3g2, m_profiles, m_values);
        QCOMPARE(elsewhere.libraryPath, m_values.ProfileDir + QStringLiteral("/oLD"));
        QCOMPARE(elsewhere.existingIndex, 2);
        // init() leaves library files alone, so the test removes its own.
        QFile::remove(lib);
    }

    // A name can be used when its path is free or holds a library. Other content is refused with
    // replaces left false, so that a save does not overwrite it.
    void whatLiesAtTheLibraryPath_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("check");
        QTest::addColumn<bool>("replaces");
        QTest::newRow("nothing") << "nothing" << int(UserProfileTarget::Usable) << false;
        QTest::newRow("a library") << "library" << int(UserProfileTarget::Usable) << true;
        QTest::newRow("a text file") << "text" << int(UserProfileTarget::NotALibrary) << false;
        QTest::newRow("an empty file") << "empty" << int(UserProfileTarget::NotALibrary) << false;
        QTest::newRow("a folder") << "folder" << int(UserProfileTarget::NotALibrary) << false;
        // Reading a FIFO without a writer can block and /dev/zero never ends, so the plan has to
        // recognise both without trying to read them to the end.
        QTest::newRow("a FIFO") << "fifo" << int(UserProfileTarget::NotALibrary) << false;
        QTest::newRow("a link to /dev/zero")
            << "zero" << int(UserProfileTarget::NotALibrary) << false;
    }
    void whatLiesAtTheLibraryPath() {
        QFETCH(QString, kind);
        QFETCH(int, check);
        QFETCH(bool, replaces);
        const QString path = m_values.ProfileDir + QStringLiteral("/There");
        const QByteArray name = QFile::encodeName(path);
        if (kind == "library") {
            QVERIFY(SaveLibraryFile(path, LibraryState()));
        } else if (kind == "text" || kind == "empty") {
            // The file closes at the end of this branch, so its bytes are on disk before the plan
            // looks. For "empty", opening it is what creates it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kind == "text" ? "[a]\r\nk=v\r\n" : "");
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == "zero") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        const UserProfileTarget target =
            PlanUserProfile(QStringLiteral("There"), Builtin3gp, m_profiles, m_values);
        QCOMPARE(int(target.check), check);
        QCOMPARE(target.replaces, replaces);
        // unlink() does not remove a folder, hence rmdir(). For a link it removes the link and not
        // /dev/zero, and for "nothing" its failure is ignored. The path must be free again for the
        // next row.
        if (kind == "folder")
            QVERIFY(QDir().rmdir(path));
        else
            ::unlink(name.constData());
    }

    void keysInOrder() {
        QList<WrittenKey> written;
        // A writer returns how many keys it has written, and the full size means success. This one
        // keeps what it receives in order, so the list can be compared afterwards.
        const ProfileKeysWriter record = [&](const QString &s, const QList<IniKeyValue> &keys) {
            for (const auto &[k, v] : keys)
                written.append({s, k, v});
            return int(keys.size());
        };
        const UserProfileSave save = saveOf(QStringLiteral("My phone"), Builtin3gp, 0);
        QString error;
        QVERIFY2(SaveUserProfile(save, m_values, record, &error), qPrintable(error));
        QStringList keys, values;
        for (const WrittenKey &w : written) {
            QCOMPARE(w.section, QStringLiteral("My phone (*.3gp)"));
            keys << w.key;
            values << w.value;
        }
        // copiedKeysDefault() finds keys by their position in this order, so a change here moves
        // its indices too.
        QCOMPARE(keys, QStringList({"VBRH", "VBRN", "VBRL", "ABRH", "ABRN", "ABRL", "VFR",
                                    "VideoCodec", "VBR", "AudioCodec", "ABR", "AC", "ASR",
                                    "ResolutionMuti", "filename"}));
        // The first six values and "T" come from the edited profile's section in config.ini, and
        // the last is the library path. The others are box texts: VFR gets the frame rate, VBR and
        // ABR the bit rates, AC the channels and ASR the sample rate.
        QCOMPARE(values,
                 QStringList({"256 kbps", "120 kbps", "64 kbps", "32 kbps", "24 kbps", "12.2 kbps",
                              "25", "mpeg4", "512 kbps", "libfaac", "64 kbps", "2 Channels Stereo",
                              "44100 Hz", "T", m_values.ProfileDir + "/My phone"}));
        // The library is read back from disk. The state is tested before it is dereferenced, and
        // the load's own error text explains a failure.
        const LibraryLoad library = LoadLibraryFile(m_values.ProfileDir + "/My phone");
        QVERIFY2(library.state, qPrintable(library.error));
        QVERIFY(*library.state == save.library);
    }

    void copiedKeysDefault() {
        // The edited profile is not in its file: presets empty, "F".
        QList<WrittenKey> written;
        const ProfileKeysWriter record = [&](const QString &s, const QList<IniKeyValue> &keys) {
            for (const auto &[k, v] : keys)
                written.append({s, k, v});
            return int(keys.size());
        };
        // config.ini holds just the 3GP section and init() has removed the user file, so there is
        // nothing to copy. The save must succeed all the same.
        QVERIFY(SaveUserProfile(saveOf(QStringLiteral("Empty"), QStringLiteral("Old (*.3g2)"), 2),
                                m_values, record));
        // Missing values are written as defaults and not left out, so the count stays at 15: the
        // presets are at 0 to 5, ResolutionMuti at 13 and "filename" at 14.
        QCOMPARE(written.size(), 15);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(written.at(i).value, QString());
        QCOMPARE(written.at(13).value, QStringLiteral("F"));
    }

    void aFailedWriteIsNamed() {
        // The writer got as far as "VBR": that key is the one reported.
        const ProfileKeysWriter stopsAtVbr = [&](const QString &, const QList<IniKeyValue> &keys) {
            // Returning an index means that the keys before it were written. VBR is the ninth key,
            // so this returns 8, and the key at index 8 is the one that failed.
            for (int i = 0; i < keys.size(); ++i) {
                if (keys.at(i).first == QLatin1String("VBR"))
                    return i;
            }
            return int(keys.size());
        };
        QString error;
        QVERIFY(!SaveUserProfile(saveOf(QStringLiteral("Half"), Builtin3gp, 0), m_values,
                                 stopsAtVbr, &error));
        // The brackets matter: "VBR" alone would also be found in VBRH, VBRN or VBRL.
        QVERIFY2(error.contains(QLatin1String("(key VBR)")), qPrintable(error));
        // The library written before the keys goes again: no stray file.
        QVERIFY(!QFileInfo::exists(m_values.ProfileDir + "/Half"));
    }

    // Makes the same kind of save with the real writer and compares the file byte for byte,
    // including the CR LF line ends and the path in the encoding of file names.
    void savesIntoTheUserProfileFile() {
        const UserProfileSave save = saveOf(QStringLiteral("Disk"), Builtin3gp, 0);
        QVERIFY(SaveUserProfile(save, m_values, IniKeysWriter(m_values.UserProfileIniPath)));
        QFile written(m_values.UserProfileIniPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(),
                 "[Disk (*.3gp)]\r\nVBRH=256 kbps\r\nVBRN=120 kbps\r\nVBRL=64 kbps\r\n"
                 "ABRH=32 kbps\r\nABRN=24 kbps\r\nABRL=12.2 kbps\r\nVFR=25\r\n"
                 "VideoCodec=mpeg4\r\nVBR=512 kbps\r\nAudioCodec=libfaac\r\nABR=64 kbps\r\n"
                 "AC=2 Channels Stereo\r\nASR=44100 Hz\r\nResolutionMuti=T\r\nfilename=" +
                     QFile::encodeName(m_values.ProfileDir) + "/Disk\r\n");
        const IniFile user(m_values.UserProfileIniPath);
        QCOMPARE(user.sectionNames(), QStringList{"Disk (*.3gp)"});
        // The section is found although its case differs. The value is a path, so the read passes
        // the limit meant for paths; the reads below go without it.
        QCOMPARE(user.readString(QStringLiteral("disk (*.3GP)"), QStringLiteral("filename"), {},
                                 IniFile::PathMaxChars),
                 m_values.ProfileDir + "/Disk");
        QCOMPARE(user.readString(QStringLiteral("Disk (*.3gp)"), QStringLiteral("VBR"), {}),
                 QStringLiteral("512 kbps"));
        // The box text VideoSize has no key in a user profile, so the caller's default comes back.
        QCOMPARE(user.readString(QStringLiteral("Disk (*.3gp)"), QStringLiteral("VideoSize"),
                                 QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    void unwritableUserFileFailsFirstKey() {
        // The profile file's folder is a plain file: no user can write there.
        StartupValues values = m_values;
        values.UserProfileIniPath = m_values.ConfigIniPath + QStringLiteral("/userprofile.ini");
        QString error;
        QVERIFY(!SaveUserProfile(saveOf(QStringLiteral("Blocked"), Builtin3gp, 0), values,
                                 IniKeysWriter(values.UserProfileIniPath), &error));
        // VBRH heads the key list, so naming it means that not one key was written.
        QVERIFY(error.contains(QLatin1String("VBRH")));
        QVERIFY(!QFileInfo::exists(m_values.ProfileDir + "/Blocked"));
    }

    // A library file that was there already is the profile's: a failed
    // save of its keys neither removes it nor leaves the new boxes in it.
    void failedSaveKeepsALibraryThatWasThere() {
        // The first save succeeds and puts the library in place, so the second plan has something
        // to replace.
        const UserProfileSave first = saveOf(QStringLiteral("Kept"), Builtin3gp, 0);
        QVERIFY(SaveUserProfile(first, m_values, IniKeysWriter(m_values.UserProfileIniPath)));
        const QString library = m_values.ProfileDir + "/Kept";
        QFile before(library);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytesBefore = before.readAll();
        before.close();
        StartupValues values = m_values;
        values.UserProfileIniPath = m_values.ConfigIniPath + QStringLiteral("/userprofile.ini");
        // This plan must come after the first save; made earlier, it would not see the library,
        // and the check of replaces below would fail.
        UserProfileSave again = saveOf(QStringLiteral("Kept"), Builtin3gp, 0);
        again.library.boxes[VencoderBox] = ComboState{{"h263"}, "h263", 0, true};
        // If both states had the same bytes, the last comparison would hold even with the new
        // library left in the file.
        QVERIFY(EncodeLibrary(again.library) != bytesBefore);
        QVERIFY(again.target.replaces);
        QVERIFY(!SaveUserProfile(again, values, IniKeysWriter(values.UserProfileIniPath)));
        QFile after(library);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The library is written ahead of the keys, so after a failed key write the old bytes have
        // to be in place again.
        QCOMPARE(after.readAll(), bytesBefore);
    }

    // When the library cannot be written, no key may follow, or the stored section would point to
    // a file that is not there.
    void unwritableLibraryWritesNoKey() {
        UserProfileSave save = saveOf(QStringLiteral("NoLib"), Builtin3gp, 0);
        // The path is changed after planning, so the plan's own checks do not get in the way.
        // config.ini is a file, and nothing can be created below it.
        save.target.libraryPath = m_values.ConfigIniPath + QStringLiteral("/NoLib");
        int writes = 0;
        // This writer reports success for whatever it gets, so the failure cannot come from it.
        const ProfileKeysWriter count = [&](const QString &, const QList<IniKeyValue> &keys) {
            writes += int(keys.size());
            return int(keys.size());
        };
        QString error;
        QVERIFY(!SaveUserProfile(save, m_values, count, &error));
        QCOMPARE(writes, 0);
        QVERIFY(!error.isEmpty());
    }

    void applySettings_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("destination");  // relative to the temporary folder
        // With the extension unchanged the folder passed in is ignored: "other" does not move the
        // destination away from "out".
        QTest::newRow("same extension keeps its path")
            << Builtin3gp << "other" << QStringList() << false << "out/clip.3gp";
        QTest::newRow("new extension")
            << Builtin3g2 << "out" << QStringList() << true << "out/clip.3g2";
        // A taken name gets "(new)" before the extension, so the clip.3g2 that is already there is
        // not overwritten.
        QTest::newRow("new extension, taken")
            << Builtin3g2 << "out" << QStringList{"clip.3g2"} << true << "out/clip(new).3g2";
        // The extension comes from the bracketed part of the profile text, and the profile need
        // not be one of the listed ones.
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
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("out")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("other")));
        // Opening for writing is enough to create the file, which closes at the end of each pass.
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
        // The result is true in the rows where the destination changes. Profile name and box texts
        // are taken over either way, as the checks below run for each row.
        QCOMPARE(ApplySettingsToRecord(record, profile, texts, root.filePath(folder)), changed);
        QCOMPARE(record.DestinationFile.str(), root.filePath(destination));
        QCOMPARE(record.ProfileName.str(), profile);
        // section('.', -1) is the part after the last dot: "out/clip(new).3g2" gives "3g2", and
        // the dot is put back in front.
        QCOMPARE(record.OutputExt.str(), "." + destination.section('.', -1));
        QCOMPARE(
            QStringList({record.VideoSize, record.FrameRate, record.VideoCodec, record.VideoBitRate,
                         record.AudioCodec, record.Channels, record.SampleRate,
                         record.AudioBitRate}),
            QStringList({texts.VideoSize, texts.FrameRate, texts.VideoCodec, texts.VideoBitRate,
                         texts.AudioCodec, texts.Channels, texts.SampleRate, texts.AudioBitRate}));
    }

    // The record's text fields hold a limited number of characters, and longer text is cut without
    // stopping the call.
    void applySettingsCutsToFields() {
        TStartRecord record;
        record.SourceFile = QStringLiteral("/m/a.flv");
        SettingTexts texts;
        // These are 11 characters, of which the field keeps 10, so the last digit is lost.
        texts.VideoSize = QStringLiteral("12345*67890");
        // These are 19 characters, of which the field keeps 18.
        texts.Channels = QStringLiteral("2 Channels Stereo!!");
        // The profile text has 120 + 7 = 127 characters and is cut to 100, so the extension part
        // is missing from the stored name.
        ApplySettingsToRecord(record, QString(120, QLatin1Char('p')) + "(*.3gp)", texts,
                              m_dir.path());
        QCOMPARE(record.VideoSize.str(), QStringLiteral("12345*6789"));
        QCOMPARE(record.Channels.str(), QStringLiteral("2 Channels Stereo!"));
        QCOMPARE(record.ProfileName.str().size(), 100);
    }
};

// The tests work on files and strings, so the core application is enough and no display is needed.
QTEST_GUILESS_MAIN(UserProfileSaveTest)
#include "tst_userprofilesave.moc"

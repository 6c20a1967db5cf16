// The batch's command line and set-up: every bad value is refused with a
// line that names the option and the value; profiles are found as the
// window finds them; the chosen qualities reach the encoder command; the
// output folder is settled with the window's rules.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "batchoptions.h"
#include "batchsetup.h"
#include "convert/conversionslots.h"
#include "convert/convertcommand.h"
#include "probe/probedrecord.h"
#include "settings/profilefiles.h"
#include "testpaths.h"

using namespace vidlark;

namespace {

// No file of this name is made: reading the command line and settling the set-up must work without
// it.
const QString kFile = QStringLiteral("clip.flv");

// Takes the list by value, so the caller's own list stays as it was whatever the parser does with
// its copy.
BatchCommandLine Parse(QStringList arguments)
{
    return ParseBatchCommandLine(arguments);
}

}  // namespace

// Follows a command line through its stages: Parse gives options or an error, Settle resolves the
// options against the folders prepared here, and CommandOf builds the encoder command from the
// result. Qt Test runs initTestCase first and then the test slots in the order they stand; a slot
// ending in _data supplies the rows for the test of the same name. Folder and start values are
// shared by the tests, so a change made in one is seen by those after it.
class BatchOptionsTest : public QObject {
    Q_OBJECT
private:
    // Holds the program, user and home folders, and also serves as the working folder from which
    // relative destinations are taken. It is removed with the test object.
    QTemporaryDir m_dir;
    // Filled in initTestCase. destinationFollowsTheWindowsRules replaces the default destination
    // and leaves it replaced for the tests below it.
    StartupValues m_values;

    BatchSettings Settle(const QStringList &arguments);
    QString CommandOf(const BatchSettings &settings);

private slots:
    // A program folder with the shipped config.ini and a user folder whose
    // userprofile.ini holds one saved profile.
    void initTestCase()
    {
        // A failed check in this slot makes Qt Test skip the tests, so they can rely on what is
        // set up here.
        QVERIFY(m_dir.isValid());
        const QString config = m_dir.filePath(QStringLiteral("program/Config"));
        QVERIFY(QDir().mkpath(config));
        // The shipped file itself is used, so the built-in profile names and bit rates expected
        // below follow it: a change to a shipped profile needs a change here.
        QVERIFY(QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/Config/config.ini"),
                            config + QStringLiteral("/config.ini")));
        const QString profileDir = m_dir.filePath(QStringLiteral("user/profile"));
        QVERIFY(QDir().mkpath(profileDir));
        QFile user(profileDir + QStringLiteral("/userprofile.ini"));
        QVERIFY(user.open(QIODevice::WriteOnly));
        // The three rates of a kind differ, so a test can tell which one was picked: High video
        // and Low audio must give 900k and 16k, from VBRH and ABRL.
        user.write(
            "[My phone (*.mp4)]\r\nVFR=Auto\r\nVideoCodec=mpeg4\r\nVBRH=900 kbps\r\n"
            "VBRN=500 kbps\r\nVBRL=200 kbps\r\nAudioCodec=libfaac\r\nABRH=96 kbps\r\n"
            "ABRN=64 kbps\r\nABRL=16 kbps\r\n");
        // Flushes the profile to disk before a test reads it through the path.
        user.close();
        m_values.ProgramDir = m_dir.filePath(QStringLiteral("program"));
        m_values.ConfigIniPath = config + QStringLiteral("/config.ini");
        m_values.UserAppDir = m_dir.filePath(QStringLiteral("user"));
        m_values.ProfileDir = profileDir;
        m_values.UserProfileIniPath = profileDir + QStringLiteral("/userprofile.ini");
        m_values.DefaultDestination = m_dir.filePath(QStringLiteral("home/ZOLT"));
        // Just the parent of the default destination is made. The last level is left for the
        // set-up to create, and it creates one level and no more.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("home"))));
        m_values.AccessToken = QStringLiteral("zlt");
    }

    // Rows give the arguments and the exact message. They mix both ways of passing a value,
    // "--option value" and "--option=value", as both must end in the same refusals.
    void badValuesAreRefusedWithTheirReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown option")
            << QStringList{"--fast", kFile} << "unknown option '--fast'";
        // The message names the option without the value that was attached to it.
        QTest::newRow("unknown with value")
            << QStringList{"--speed=3", kFile} << "unknown option '--speed'";
        // The option is the last argument, so there is nothing left to take as its value.
        QTest::newRow("missing value") << QStringList{kFile, "--dest"} << "--dest needs a value";
        QTest::newRow("quality") << QStringList{"--video-quality", "Best", kFile}
                                 << "--video-quality: 'Best' is not High, Normal or Low";
        // Nothing after the equals sign is still a value: it is refused as a wrong quality and not
        // as a missing one.
        QTest::newRow("audio quality") << QStringList{"--audio-quality=", kFile}
                                       << "--audio-quality: '' is not High, Normal or Low";
        // 0 and, two rows on, 65 lie just outside the range at either end.
        QTest::newRow("jobs zero") << QStringList{"--jobs", "0", kFile}
                                   << "--jobs: '0' is not a whole number from 1 to 64";
        // A sign is refused although +2 would be a number within the range.
        QTest::newRow("jobs sign") << QStringList{"--jobs", "+2", kFile}
                                   << "--jobs: '+2' is not a whole number from 1 to 64";
        QTest::newRow("jobs too many") << QStringList{"--jobs", "65", kFile}
                                       << "--jobs: '65' is not a whole number from 1 to 64";
        // The first hour past the range; the next row does the same with the minutes.
        QTest::newRow("start hours") << QStringList{"--start", "24:00:00", kFile}
                                     << "--start: '24:00:00' is not a valid time. Expected "
                                        "HH:MM:SS, from 00:00:00 to 23:59:59.";
        QTest::newRow("start minutes") << QStringList{"--start", "00:60:00", kFile}
                                       << "--start: '00:60:00' is not a valid time. Expected "
                                          "HH:MM:SS, from 00:00:00 to 23:59:59.";
        // Hours need two digits, so a time that is otherwise fine is refused for its form.
        QTest::newRow("start short") << QStringList{"--start", "1:00:00", kFile}
                                     << "--start: '1:00:00' is not a valid time. Expected "
                                        "HH:MM:SS, from 00:00:00 to 23:59:59.";
        // A plain count of seconds is no time either; the form is the same as for --start.
        QTest::newRow("length form")
            << QStringList{"--length", "90", kFile}
            << "--length: '90' is not a valid time. Expected HH:MM:SS, from 00:00:00 to 23:59:59.";
        // A well-formed time, but a length of zero would leave nothing to convert, so it has a
        // message of its own.
        QTest::newRow("length zero") << QStringList{"--length", "00:00:00", kFile}
                                     << "--length: '00:00:00' selects nothing to convert";
        // One past the upper end; 0 is allowed, as goodCommandLineIsRead shows.
        QTest::newRow("volume high") << QStringList{"--volume", "401", kFile}
                                     << "--volume: '401' is not a whole percentage from 0 to 400";
        QTest::newRow("volume negative")
            << QStringList{"--volume=-5", kFile}
            << "--volume: '-5' is not a whole percentage from 0 to 400";
        // Past the range of a whole number it must not wrap to 0, silence.
        QTest::newRow("volume past every int")
            << QStringList{"--volume", "9999999999", kFile}
            << "--volume: '9999999999' is not a whole percentage from 0 to 400";
        QTest::newRow("volume fraction")
            << QStringList{"--volume", "50.5", kFile}
            << "--volume: '50.5' is not a whole percentage from 0 to 400";
        QTest::newRow("size without a number")
            << QStringList{"--max-size", "k", kFile}
            << "--max-size: 'k' is not a size such as 300k, 25M or 1.5G (at least 1k)";
        QTest::newRow("size in an unknown unit")
            << QStringList{"--max-size=25T", kFile}
            << "--max-size: '25T' is not a size such as 300k, 25M or 1.5G (at least 1k)";
        // A number without a unit counts bytes and k is 1000, so 999 is the largest size that is
        // too small.
        QTest::newRow("size below a kilobyte")
            << QStringList{"--max-size", "999", kFile}
            << "--max-size: '999' is not a size such as 300k, 25M or 1.5G (at least 1k)";
        QTest::newRow("negative size")
            << QStringList{"--max-size", "-300k", kFile}
            << "--max-size: '-300k' is not a size such as 300k, 25M or 1.5G (at least 1k)";
        // The decimal sign is a point whatever the user's language.
        QTest::newRow("size with a comma")
            << QStringList{"--max-size", "1,5G", kFile}
            << "--max-size: '1,5G' is not a size such as 300k, 25M or 1.5G (at least 1k)";
        // A blank counts as empty, so it is not looked up as a profile name.
        QTest::newRow("empty profile")
            << QStringList{"--profile", " ", kFile} << "--profile: the profile text is empty";
        // --out is a second name for --dest, and the message uses the main name whichever was
        // typed.
        QTest::newRow("empty dest")
            << QStringList{"--out", "", kFile} << "--dest: the folder name is empty";
        QTest::newRow("no file") << QStringList{"--jobs", "2"} << "no FILE to convert was given";
        // The two dashes just end the options; they are not a file themselves.
        QTest::newRow("only after --") << QStringList{"--"} << "no FILE to convert was given";
        // The option describes how a list is separated, so it makes no sense without one.
        QTest::newRow("null without a list")
            << QStringList{"--null", kFile} << "--null needs --files-from";
        QTest::newRow("empty list name")
            << QStringList{"--files-from=", kFile} << "--files-from: the list's file name is empty";
        // A mistyped option is refused even beside one that ends the parse.
        QTest::newRow("unknown after --list-profiles")
            << QStringList{"--list-profiles", "--bogus"} << "unknown option '--bogus'";
        // A file stands between the two options, so the search for unknown names must go on past
        // files.
        QTest::newRow("unknown after --help")
            << QStringList{"--help", kFile, "--bogus=1"} << "unknown option '--bogus'";
        // Words with a single dash are checked as options too and not taken for files.
        QTest::newRow("unknown after --version")
            << QStringList{"--version", "-x"} << "unknown option '-x'";
    }

    void badValuesAreRefusedWithTheirReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        const BatchCommandLine parsed = Parse(arguments);
        QCOMPARE(parsed.action, BatchCommandLine::Action::Error);
        // Compares the whole text, so rewording a message in the parser means changing its rows
        // here.
        QCOMPARE(parsed.error, reason);
    }

    // One long line mixes what may be mixed: both ways of giving a value, options after files, a
    // repeated "-" and a file that looks like an option.
    void goodCommandLineIsRead()
    {
        const BatchCommandLine parsed =
            Parse({"--profile", "3g2 - 3gpp2 video (*.3g2)", "--video-quality", "high",
                   "--audio-quality=Low", "--out", "phone", "--jobs", "3", "-", "--start",
                   "00:01:30", "--length=00:00:20", "--volume", "0", "--log", "a.flv", "--",
                   "--b.flv", "-"});
        QCOMPARE(parsed.action, BatchCommandLine::Action::Run);
        const BatchOptions &o = parsed.options;
        // The parser keeps the text as typed, here in lower case; matching it to a profile is left
        // to ResolveBatchSetup.
        QCOMPARE(o.profile, QStringLiteral("3g2 - 3gpp2 video (*.3g2)"));
        // Qualities are stored as positions, High as 0 and Low as 2, and "high" in lower case is
        // accepted.
        QCOMPARE(o.videoQuality, 0);
        QCOMPARE(o.audioQuality, 2);
        QCOMPARE(o.destination, QStringLiteral("phone"));
        QCOMPARE(o.jobs, 3);
        // The largest number its own refusal names is taken.
        QCOMPARE(Parse({"--jobs", "64", kFile}).options.jobs, 64);
        // 00:01:30 is 60 + 30 = 90 seconds.
        QCOMPARE(o.startSeconds, std::optional<int>(90));
        QCOMPARE(o.lengthSeconds, std::optional<int>(20));
        // Zero is a valid volume and must not be mistaken for one that was not given.
        QCOMPARE(o.volume, 0);
        QVERIFY(o.echoEncoderText);
        // A lone "-" is a file by that name, among the options as after "--".
        QCOMPARE(o.files, QStringList({"-", "a.flv", "--b.flv", "-"}));
    }

    // The sizes of the help; k, M and G are powers of 1000, as it says
    // (every form of a size is read as in tst_sizelimit).
    void maxSizeIsRead_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("MMS") << "300k" << qint64(300'000);
        QTest::newRow("mail") << "25M" << qint64(25'000'000);
        QTest::newRow("fraction") << "1.5G" << qint64(1'500'000'000);
    }
    // Each size goes in once as a separate argument and once after an equals sign, and has to
    // reach the settings as well as the parsed options.
    void maxSizeIsRead()
    {
        QFETCH(QString, given);
        QFETCH(qint64, bytes);
        const BatchCommandLine parsed = Parse({"--max-size", given, kFile});
        QCOMPARE(parsed.action, BatchCommandLine::Action::Run);
        QCOMPARE(parsed.options.maxSizeBytes, bytes);
        const BatchSettings settings = Settle({"--max-size=" + given, kFile});
        QCOMPARE(settings.maxSizeBytes, bytes);
        // Without the option the settings hold 0, so 0 stands for no limit asked for.
        QCOMPARE(Settle({kFile}).maxSizeBytes, 0);
    }

    void listsAndSkippingAreRead()
    {
        const BatchCommandLine parsed = Parse(
            {"--files-from", "list.txt", "--null", "--files-from=-", "--skip-existing", kFile});
        QCOMPARE(parsed.action, BatchCommandLine::Action::Run);
        // Each --files-from adds a list instead of replacing the one before; "-" is kept as a name
        // here.
        QCOMPARE(parsed.options.fileLists, QStringList({"list.txt", "-"}));
        QVERIFY(parsed.options.nullSeparated);
        QVERIFY(parsed.options.skipExisting);
        // Names from the command line stay apart from the lists.
        QCOMPARE(parsed.options.files, QStringList{kFile});
        // A list alone is enough; what it holds is read later.
        const BatchCommandLine listOnly = Parse({"--files-from", "list.txt"});
        // The same line without the list would be refused for having no FILE.
        QCOMPARE(listOnly.action, BatchCommandLine::Action::Run);
        QVERIFY(listOnly.options.files.isEmpty());
        QVERIFY(!listOnly.options.skipExisting);
        // The flag must also survive the step from options to settings.
        QCOMPARE(Settle({"--skip-existing", kFile}).skipExisting, true);
    }

    void helpAndVersionWinOverEverythingBefore()
    {
        // A bad value in front of --help is still an error, because the arguments are read in
        // order and the first bad one ends the reading.
        QCOMPARE(Parse({"--jobs", "0", "--help"}).action, BatchCommandLine::Action::Error);
        QCOMPARE(Parse({kFile, "-h"}).action, BatchCommandLine::Action::Help);
        QCOMPARE(Parse({"--version"}).action, BatchCommandLine::Action::Version);
        // The other way round the bad value does no harm: once the action is settled, values are
        // no longer checked.
        QCOMPARE(Parse({"--list-profiles", "--jobs", "0"}).action,
                 BatchCommandLine::Action::ListProfiles);
        // Behind the two dashes --help is a file name, so this is an ordinary run.
        QCOMPARE(Parse({"--", "--help"}).action, BatchCommandLine::Action::Run);
        // After them only the names of options count: a value that looks
        // like an option, or anything after "--", is no option.
        QCOMPARE(Parse({"--list-profiles", "--profile", "--bogus", "--log"}).action,
                 BatchCommandLine::Action::ListProfiles);
        QCOMPARE(Parse({"--help", "--", "--bogus"}).action, BatchCommandLine::Action::Help);
        QVERIFY(BatchHelpText({}, 1).contains(QStringLiteral("--video-quality")));
    }

    void helpListsTheProfiles()
    {
        // The built-in profiles come from config.ini and the last one from userprofile.ini, in
        // that order.
        const QString help = BatchHelpText(AllProfiles(m_values), 2);
        // Checks the end of the text, so nothing may follow the profiles.
        QVERIFY(
            help.endsWith(QStringLiteral("\nProfiles for --profile (built-in, then yours):\n"
                                         "  3GP - 3GPP Video (*.3gp)\n"
                                         "  3G2 - 3GPP2 Video (*.3g2)\n"
                                         "  My phone (*.mp4)\n")));
        // With no profiles the heading goes too and does not stand over an empty list.
        QVERIFY(!BatchHelpText({}, 1).contains(QStringLiteral("Profiles for")));
    }

    void profileIsFoundAsTheWindowFindsIt_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("userFile");
        // An empty `asked` means that the option is left out altogether; the first built-in
        // profile is then taken.
        QTest::newRow("default") << QString() << "3GP - 3GPP Video (*.3gp)" << false;
        QTest::newRow("built-in, other case") << "3g2 - 3GPP2 VIDEO (*.3G2)"
                                              << "3G2 - 3GPP2 Video (*.3g2)" << false;
        QTest::newRow("user profile, other case") << "my PHONE (*.MP4)"
                                                  << "My phone (*.mp4)" << true;
    }

    void profileIsFoundAsTheWindowFindsIt()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QFETCH(bool, userFile);
        QStringList arguments{kFile};
        if (!asked.isEmpty())
            arguments = QStringList{"--profile", asked, kFile};
        const BatchSettings settings = Settle(arguments);
        // The text comes back in the file's own spelling and not as the user typed it.
        QCOMPARE(settings.profile.profileText, found);
        // The file must match the profile, because that is where its values are read from.
        QCOMPARE(settings.profile.profileFile,
                 userFile ? m_values.UserProfileIniPath : m_values.ConfigIniPath);
    }

    void unknownProfileListsTheProfiles()
    {
        // Calls the set-up directly, because Settle would turn the error into a warning and return
        // default settings.
        const BatchSetup setup = ResolveBatchSetup(
            Parse({"--profile", "Nope (*.avi)", kFile}).options, m_values, m_dir.path());
        // Settings and an error exclude each other: a refused set-up holds no settings that a
        // caller could run with.
        QVERIFY(!setup.settings);
        QCOMPARE(setup.error,
                 QStringLiteral("--profile: no profile 'Nope (*.avi)'; the profiles are: "
                                "'3GP - 3GPP Video (*.3gp)', '3G2 - 3GPP2 Video (*.3g2)', "
                                "'My phone (*.mp4)'"));
    }

    // The profile list a new user has: the built-in ones, then the starters.
    void shortNamesFindOneProfile_data()
    {
        QTest::addColumn<QString>("asked");
        // Positions in the list of profiles in the test below, counted from 0. More than one means
        // the name is ambiguous, none that nothing fits.
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("extension") << "mp3" << QList<int>{4};
        QTest::newRow("extension, other case and dot") << ".3GP" << QList<int>{0};
        QTest::newRow("extension of one") << "m4a" << QList<int>{5};
        QTest::newRow("beginning") << "mp4 - orig" << QList<int>{3};
        QTest::newRow("beginning, other case") << "3g2 -" << QList<int>{1};
        // This text is the whole of profile 2, so it is found even though "mp4" alone would fit
        // two.
        QTest::newRow("whole text wins over its beginning")
            << "MP4 - H.264 Video (*.mp4)" << QList<int>{2};
        // Profiles 2 and 3 both end in (*.mp4); the function returns both and leaves the choice to
        // its caller.
        QTest::newRow("extension of two") << "mp4" << QList<int>{2, 3};
        QTest::newRow("beginning of two") << "3G" << QList<int>{0, 1};
        QTest::newRow("extension wins over beginnings") << "3g2" << QList<int>{1};
        // A word from inside a profile's text is not enough; a match needs the extension or the
        // beginning.
        QTest::newRow("middle of a text") << "Original" << QList<int>{};
        // "mp" is no whole extension, so it is tried as a beginning and fits the two MP4 profiles
        // and the MP3 one.
        QTest::newRow("extension part") << "mp" << QList<int>{2, 3, 4};
    }

    void shortNamesFindOneProfile()
    {
        QFETCH(QString, asked);
        QFETCH(QList<int>, found);
        const QStringList profiles{
            "3GP - 3GPP Video (*.3gp)",  "3G2 - 3GPP2 Video (*.3g2)",
            "MP4 - H.264 Video (*.mp4)", "MP4 - Original picture and sound (*.mp4)",
            "MP3 - Sound only (*.mp3)",  "M4A - Sound only (*.m4a)"};
        QCOMPARE(ProfilesNamedBy(profiles, asked), found);
    }

    void shortNameFindsTheProfileAndItsFile()
    {
        // The saved profile is the only one with the extension mp4 in these folders, so the short
        // name is unique and leads to the user's file.
        const BatchSettings settings = Settle({"--profile", "MP4", kFile});
        QCOMPARE(settings.profile.profileText, QStringLiteral("My phone (*.mp4)"));
        QCOMPARE(settings.profile.profileFile, m_values.UserProfileIniPath);
    }

    void ambiguousShortNameListsTheCandidates()
    {
        // "3g" is neither 3gp nor 3g2 but begins both texts. The message lists these two
        // candidates, where an unknown name lists each profile.
        const BatchSetup setup =
            ResolveBatchSetup(Parse({"--profile", "3g", kFile}).options, m_values, m_dir.path());
        QVERIFY(!setup.settings);
        QCOMPARE(setup.error,
                 QStringLiteral("--profile: '3g' is ambiguous; it could be: "
                                "'3GP - 3GPP Video (*.3gp)', '3G2 - 3GPP2 Video (*.3g2)'"));
    }

    void qualitiesPickTheProfilesBitRates_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Pieces of the command compared with their leading blanks, two before -b and one before
        // -ab, so the spacing of the built text matters here.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("3GP High/High")
            << QStringList{"--video-quality", "High", "--audio-quality", "High", kFile}
            << QStringList{"  -b 256k", " -ab 32k"};
        // A rate with a fraction, 12.2, must come through without being rounded.
        QTest::newRow("3GP Low/Low")
            << QStringList{"--video-quality", "Low", "--audio-quality", "Low", kFile}
            << QStringList{"  -b 64k", " -ab 12.2k"};
        // No quality is given, so the Normal rates are expected.
        QTest::newRow("3GP default Normal")
            << QStringList{kFile} << QStringList{"  -b 120k", " -ab 24k"};
        QTest::newRow("user profile High/Low")
            << QStringList{"--profile", "My phone (*.mp4)", "--video-quality",
                           "High",      "--audio-quality",  "Low",
                           kFile}
            << QStringList{"  -b 900k", " -ab 16k", "  -vcodec  mpeg4"};
    }

    void qualitiesPickTheProfilesBitRates()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        const QString command = CommandOf(Settle(arguments));
        // Each piece just has to occur somewhere; the order and the rest of the command are left
        // open.
        for (const QString &piece : expected)
            QVERIFY2(command.contains(piece), qPrintable(command));
    }

    void startLengthAndVolumeReachTheCommand()
    {
        // Compared in the settings: the times arrive as whole seconds and the volume as its
        // percentage.
        const BatchSettings settings =
            Settle({"--start", "00:00:02", "--length", "00:00:05", "--volume", "250", kFile});
        QCOMPARE(settings.volume, 250);
        QCOMPARE(settings.startSeconds, std::optional<int>(2));
        QCOMPARE(settings.lengthSeconds, std::optional<int>(5));
    }

    void destinationFollowsTheWindowsRules()
    {
        // The default destination is created, one level deep.
        m_values.DefaultDestination = m_dir.filePath(QStringLiteral("home/Later"));
        // Makes sure the folder is really missing, as its existence after Settle would otherwise
        // prove nothing.
        QVERIFY(!QFileInfo::exists(m_values.DefaultDestination));
        QCOMPARE(Settle({kFile}).destination, m_values.DefaultDestination);
        QVERIFY(QFileInfo(m_values.DefaultDestination).isDir());

        // A relative folder is taken from the working folder and created.
        QCOMPARE(Settle({"--dest", "phone/", kFile}).destination, m_dir.filePath("phone"));
        QVERIFY(QFileInfo(m_dir.filePath("phone")).isDir());

        // An ordinary file in the place of a folder, for the second refusal below.
        QFile plain(m_dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const struct {
            QString dest;
            // "a/b/c" would need three new levels, and just the last one may be missing; "plain"
            // exists but is a file.
            QString error;
        } refused[] = {
            {"a/b/c", "--dest: 'a/b/c': Destination folder is not valid."},
            {"plain", "--dest: 'plain' is not a folder"},
        };
        for (const auto &c : refused) {
            const BatchSetup setup =
                ResolveBatchSetup(Parse({"--dest", c.dest, kFile}).options, m_values, m_dir.path());
            QVERIFY(!setup.settings);
            QCOMPARE(setup.error, c.error);
        }
        // The refusal must come before anything is created, so not even the first level may be
        // left behind.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("a")));
    }

    // The whole folder's path may take every byte the system allows, and
    // not one more.
    void destinationPathUpToTheSystemsLimit()
    {
        QString folder = m_dir.filePath(QStringLiteral("deep"));
        // Each round adds a slash and 199 letters, 200 bytes. Sizes are taken from the encoded
        // name, since the limit counts bytes and not characters. The loop ends with at least 3895
        // bytes, which leaves at most 199 for the last name, well under the limit of 255 for a
        // single name.
        while (QFile::encodeName(folder).size() < 4095 - 200)
            folder += QLatin1Char('/') + QString(199, QLatin1Char('d'));
        // Creates the folders down to the last but one, because the set-up makes a single level
        // itself.
        QVERIFY(QDir().mkpath(folder));
        // Fills up to the limit, with 1 taken off for the slash: a folder of 3900 bytes gets 194
        // letters, and 3900 + 1 + 194 = 4095.
        const QString fits = folder + QLatin1Char('/') +
                             QString(4095 - 1 - QFile::encodeName(folder).size(), QLatin1Char('f'));
        QCOMPARE(QFile::encodeName(fits).size(), 4095);
        QCOMPARE(Settle({"--dest", fits, kFile}).destination, fits);
        QVERIFY(QFileInfo(fits).isDir());

        // One letter more. The last name is still short enough by itself, so just the length of
        // the whole path can be the reason for the refusal.
        const QString tooLong = fits + QLatin1Char('g');
        const BatchSetup setup =
            ResolveBatchSetup(Parse({"--dest", tooLong, kFile}).options, m_values, m_dir.path());
        QVERIFY(!setup.settings);
        QVERIFY2(setup.error.contains(QStringLiteral("longer than the 4095 bytes")),
                 qPrintable(setup.error));
        QVERIFY(!QFileInfo::exists(tooLong));
    }

    // Without --jobs, as many conversions as fill the CPUs this process may
    // use, for the chosen profile's encoder; --jobs N keeps its meaning.
    void jobsDefaultFillsTheUsableCpus()
    {
        // Asks the same function as the program, so the expected numbers fit whatever machine runs
        // the test.
        const int cpus = UsableCpuCount();
        // Two conversions for each CPU, up to the limit: 6 CPUs give 12, while 40 would give 80
        // and are cut to MaxBatchJobs.
        QCOMPARE(Settle({kFile}).jobs, std::min(MaxBatchJobs, 2 * cpus));
        QCOMPARE(Settle({"--profile", "3G2 - 3GPP2 Video (*.3g2)", kFile}).jobs,
                 std::min(MaxBatchJobs, 2 * cpus));
        QCOMPARE(Settle({"--jobs", "5", kFile}).jobs, 5);
        // Never more than --jobs itself takes, however many CPUs.
        QCOMPARE(DefaultBatchJobs(48, QStringLiteral("h263")), MaxBatchJobs);
        // libx264 counts one conversion for each CPU, so 48 stay 48, where h263 would double them
        // and meet the limit.
        QCOMPARE(DefaultBatchJobs(48, QStringLiteral("libx264")), 48);
        // The CPU count is passed in, so this text is the same on any machine; the line break in
        // the help is part of what is compared.
        QVERIFY(BatchHelpText({}, 6).contains(
            QStringLiteral("  --jobs N                 conversions at the same time, 1 to 64 "
                           "(default: as\n                           many as fill the 6 CPUs "
                           "this process may use: two\n")));
    }
};

// Returns a value, so the QVERIFY macros, which return nothing on failure, cannot be used in here.
// A failure is logged and default settings come back; the caller's own comparison then fails with
// the reason in the log above it. Settling also creates the destination folder on disk.
BatchSettings BatchOptionsTest::Settle(const QStringList &arguments)
{
    const BatchCommandLine parsed = Parse(arguments);
    // Just warns and goes on with the options as they are, so check the log first when a test
    // fails oddly.
    if (parsed.action != BatchCommandLine::Action::Run)
        qWarning() << "not a run:" << parsed.error;
    const BatchSetup setup = ResolveBatchSetup(parsed.options, m_values, m_dir.path());
    if (!setup.settings)
        qWarning() << "no set-up:" << setup.error;
    return setup.settings.value_or(BatchSettings());
}

// The encoder command of a 320x240 source probed under the settings.
QString BatchOptionsTest::CommandOf(const BatchSettings &settings)
{
    // A made-up probe result, so no media file and no ffprobe are needed; src.flv does not exist.
    ProbeReport report;
    report.accepted = true;
    report.durationText = QStringLiteral("00:00:10");
    report.width = 320;
    report.height = 240;
    // The record starts from the profile and is then completed with the facts of the source.
    TStartRecord record = RecordOfProbedFile(NewRowRecord(settings.profile),
                                             m_dir.filePath(QStringLiteral("src.flv")), report);
    // The name is set by hand with a fixed ending, also for the mp4 profile; the tests look at
    // codec and bit rates and not at the output name.
    record.DestinationFile = settings.destination + QStringLiteral("/src.3gp");
    // Just builds the text of the command; nothing is run.
    const ConvertCommandResult built =
        BuildConvertCommand(EncoderTool{m_values.ProgramDir, m_values.AccessToken}, record);
    // Empty when no command could be built, so a search for any expected piece fails.
    return built.command ? built.command->text : QString();
}

// Runs without a display, as no GUI application object is created.
QTEST_GUILESS_MAIN(BatchOptionsTest)
#include "tst_batchoptions.moc"

/*
 * Runs ComputeStartupValues against real folders in a temporary root and checks the paths it
 * returns, the messages it collects and whether it asks to terminate. The table-driven test lays
 * out folders and plain files first, makes the call, then compares the outcome and looks at the
 * disk again. The remaining tests cover the derived file paths, settings files that are pipes or
 * devices, and a home folder handed over as raw bytes. Each test function builds its own root, so
 * they can run in any order.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rawnames.h"
#include "settings/startupfolders.h"

using namespace vidlark;

namespace {

// The messages are compared whole, so the line breaks and the blank before the exclamation mark
// count.
const QString kInvalid = QStringLiteral("User path is not valid!\r\n\r\nProgram terminate!");
const QString kDocuments = QStringLiteral("Can't create directory /My Documents !");
const QString kZolt = QStringLiteral("Can't create directory /ZOLT !");
const QString kProgram = QStringLiteral("Can't create directory /PROG-NAME !");
const QString kProfile = QStringLiteral("Can't create directory /profile !");

// Two blanks stand before the slash here, against one in the constants above; the exact comparison
// in folderTree depends on it.
QString userMessage(const QString &name) {
    return QStringLiteral("Can't create directory  /") + name + QStringLiteral(" !");
}

// Leaves an empty file at path. The parent folder must exist already, since opening a file makes
// no folders. A failed check returns from this helper only; the failure is recorded but the
// calling test goes on.
void makeFile(const QString &path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

}  // namespace

class StartupFoldersTest : public QObject {
    Q_OBJECT
private slots:
    // Paths are relative to a temporary root; the users' root is "home" and
    // the home folder "home/u" unless a row says otherwise.
    void folderTree_data() {
        // Names and types here must match the QFETCH lines of folderTree, and each row streams its
        // values in this order. Bare literals fit the QString columns because QTest turns a
        // streamed const char * into a QString.
        QTest::addColumn<QString>("homeDir");
        QTest::addColumn<QString>("documentsDir");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QStringList>("folders");  // made before the start
        QTest::addColumn<QStringList>("files");    // plain files in the way
        // Expected messages in the order they are reported; a different order fails the row.
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("userAppDir");
        QTest::addColumn<QString>("profileDir");
        QTest::addColumn<bool>("terminate");

        const QString home = QStringLiteral("home/u");
        const QString docs = QStringLiteral("home/u/Documents");
        const QString user = QStringLiteral("u");
        const QStringList homeMade{home};

        // Only the home exists, so Documents, ZOLT, Vidlark and profile must all be made without a
        // message.
        QTest::newRow("fresh user") << home << docs << user << homeMade << QStringList()
                                    << QStringList() << "home/u/Documents/ZOLT/Vidlark"
                                    << "home/u/Documents/ZOLT/Vidlark/profile" << false;
        // The home itself is missing but its parent is there: that one level is made silently.
        // Compare "users' root missing", where the parent is absent too.
        QTest::newRow("home made one level")
            << home << docs << user << QStringList{"home"} << QStringList() << QStringList()
            << "home/u/Documents/ZOLT/Vidlark"
            << "home/u/Documents/ZOLT/Vidlark/profile" << false;
        QTest::newRow("tree present")
            << home << docs << user << QStringList{"home/u/Documents/ZOLT/Vidlark/profile"}
            << QStringList() << QStringList() << "home/u/Documents/ZOLT/Vidlark"
            << "home/u/Documents/ZOLT/Vidlark/profile" << false;
        // A plain file holds the name Documents, so no folder can be made there and the rest of
        // the tree moves up into home/u.
        QTest::newRow("documents blocked") << home << docs << user << homeMade << QStringList{docs}
                                           << QStringList{kDocuments} << "home/u/ZOLT/Vidlark"
                                           << "home/u/ZOLT/Vidlark/profile" << false;
        // A blocked level is left out and the next one is tried under the last folder that worked:
        // Documents fails, leaving home/u; ZOLT fails, still home/u; Vidlark is then made there.
        QTest::newRow("documents and ZOLT blocked")
            << home << docs << user << homeMade << QStringList{docs, "home/u/ZOLT"}
            << QStringList{kDocuments, kZolt} << "home/u/Vidlark"
            << "home/u/Vidlark/profile" << false;
        QTest::newRow("ZOLT blocked")
            << home << docs << user << QStringList{docs} << QStringList{"home/u/Documents/ZOLT"}
            << QStringList{kZolt} << "home/u/Documents/Vidlark"
            << "home/u/Documents/Vidlark/profile" << false;
        // With Vidlark blocked the ZOLT folder serves as UserAppDir, and profile goes directly
        // into it.
        QTest::newRow("program folder blocked")
            << home << docs << user << QStringList{"home/u/Documents/ZOLT"}
            << QStringList{"home/u/Documents/ZOLT/Vidlark"} << QStringList{kProgram}
            << "home/u/Documents/ZOLT"
            << "home/u/Documents/ZOLT/profile" << false;
        // The last level has nothing below it, so ProfileDir falls back to the same folder as
        // UserAppDir.
        QTest::newRow("profile blocked")
            << home << docs << user << QStringList{"home/u/Documents/ZOLT/Vidlark"}
            << QStringList{"home/u/Documents/ZOLT/Vidlark/profile"} << QStringList{kProfile}
            << "home/u/Documents/ZOLT/Vidlark"
            << "home/u/Documents/ZOLT/Vidlark" << false;
        // home/u is a plain file, so the base drops to home and Documents is made there:
        // home/u/Documents becomes home/Documents.
        QTest::newRow("home blocked: documents under the users' root")
            << home << docs << user << QStringList{"home"} << QStringList{home}
            << QStringList{userMessage(user)} << "home/Documents/ZOLT/Vidlark"
            << "home/Documents/ZOLT/Vidlark/profile" << false;
        // An empty logon name is replaced by ZOLT_USER in the message.
        QTest::newRow("home blocked, no logon name")
            << home << docs << QString() << QStringList{"home"} << QStringList{home}
            << QStringList{userMessage("ZOLT_USER")} << "home/Documents/ZOLT/Vidlark"
            << "home/Documents/ZOLT/Vidlark/profile" << false;
        // A name of 101 characters gets the same replacement as an empty one.
        QTest::newRow("home blocked, logon name too long")
            << home << docs << QString(101, QLatin1Char('n')) << QStringList{"home"}
            << QStringList{home} << QStringList{userMessage("ZOLT_USER")}
            << "home/Documents/ZOLT/Vidlark"
            << "home/Documents/ZOLT/Vidlark/profile" << false;
        // Neither gone nor gone/u exists, so each step fails in turn and adds its message,
        // kInvalid first. Both paths end at the users' root, and this is the one row that expects
        // terminate.
        QTest::newRow("users' root missing")
            << "gone/u"
            << "gone/u/Documents" << user << QStringList() << QStringList()
            << QStringList{kInvalid, userMessage(user), kDocuments, kZolt, kProgram, kProfile}
            << "gone"
            << "gone" << true;
        // Documents need not lie under the home; the given path is used as it is, and its missing
        // last level is made.
        QTest::newRow("documents outside home")
            << home << "elsewhere/docs" << user << QStringList{home, "elsewhere"} << QStringList()
            << QStringList() << "elsewhere/docs/ZOLT/Vidlark"
            << "elsewhere/docs/ZOLT/Vidlark/profile" << false;
        QTest::newRow("documents are home") << home << home << user << homeMade << QStringList()
                                            << QStringList() << "home/u/ZOLT/Vidlark"
                                            << "home/u/ZOLT/Vidlark/profile" << false;
    }
    void folderTree() {
        QFETCH(QString, homeDir);
        QFETCH(QString, documentsDir);
        QFETCH(QString, userName);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QStringList, messages);
        QFETCH(QString, userAppDir);
        QFETCH(QString, profileDir);
        QFETCH(bool, terminate);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString r = root.path() + QLatin1Char('/');
        // Folders come before files, because makeFile needs the parent of each blocking file.
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(r + folder));
        for (const QString &file : files)
            makeFile(r + file);

        // The values are program folder, documents, home and logon name, in that order. The raw
        // bytes of the home, a fifth value, are left at their default here.
        const StartupOutcome outcome = ComputeStartupValues(
            {QStringLiteral("/opt/vidlark"), r + documentsDir, r + homeDir, userName});

        QCOMPARE(outcome.messages, messages);
        QCOMPARE(outcome.terminate, terminate);
        QCOMPARE(outcome.values.UserAppDir, r + userAppDir);
        QCOMPARE(outcome.values.ProfileDir, r + profileDir);
        // After a refused start the returned paths need not exist, so the disk is checked only for
        // the other rows.
        if (!terminate) {
            QVERIFY(QFileInfo(outcome.values.ProfileDir).isDir());
            QVERIFY(QFileInfo(outcome.values.UserAppDir).isDir());
        }
        for (const QString &file : files)
            QVERIFY2(QFileInfo(r + file).isFile(), "a file in the way must stay as it was");
    }

    void derivedValues() {
        QTemporaryDir root;
        const QString r = root.path();
        QVERIFY(QDir().mkpath(r + QStringLiteral("/prog/Config")));
        QVERIFY(QDir().mkpath(r + QStringLiteral("/home/u")));
        QFile tools(r + QStringLiteral("/prog/Config/tools.ini"));
        QVERIFY(tools.open(QIODevice::WriteOnly));
        tools.write("[Tools]\nAccessToken=zlt\n");
        // Closing flushes the buffered text; tools is still in scope during the call below, which
        // might otherwise read an empty file.
        tools.close();

        // The home is passed with a trailing slash, yet the paths expected below hold no double
        // slash.
        const StartupValues v =
            ComputeStartupValues({r + QStringLiteral("/prog"), r + QStringLiteral("/home/u/Docs"),
                                  r + QStringLiteral("/home/u/"), QStringLiteral("u")})
                .values;
        QCOMPARE(v.ProgramDir, r + QStringLiteral("/prog"));
        QCOMPARE(v.ConfigIniPath, r + QStringLiteral("/prog/Config/config.ini"));
        QCOMPARE(v.UserProfileIniPath, v.ProfileDir + QStringLiteral("/userprofile.ini"));
        QCOMPARE(v.DestinationIniPath, v.ProfileDir + QStringLiteral("/destination.ini"));
        QCOMPARE(v.SavedListPath, v.ProfileDir + QStringLiteral("/filelist.json"));
        // The default destination hangs on the home, not on Docs.
        QCOMPARE(v.DefaultDestination, r + QStringLiteral("/home/u/ZOLT"));
        QCOMPARE(v.AccessToken, QStringLiteral("zlt"));
        QCOMPARE(v.UserAppDir, r + QStringLiteral("/home/u/Docs/ZOLT/Vidlark"));
        QVERIFY2(!QFileInfo::exists(v.DefaultDestination),
                 "the default destination is made only when a file goes there");
    }

    // Settings files that are no regular files of a sane size do not stop
    // the start: they read as missing and one message names them all.
    void strangeSettingsFilesNamedOnce() {
        QTemporaryDir root;
        const QString r = root.path();
        const QString profile = r + QStringLiteral("/home/u/Docs/ZOLT/Vidlark/profile");
        QVERIFY(QDir().mkpath(r + QStringLiteral("/prog/Config")));
        QVERIFY(QDir().mkpath(profile));
        const QString tools = r + QStringLiteral("/prog/Config/tools.ini");
        const QString user = profile + QStringLiteral("/userprofile.ini");
        const QString history = profile + QStringLiteral("/destination.ini");
        // Opening a pipe for reading normally waits for a writer, and none comes here: a start
        // that simply opened it would hang instead of failing a check.
        QCOMPARE(::mkfifo(QFile::encodeName(tools).constData(), 0600), 0);
        QCOMPARE(::mkfifo(QFile::encodeName(user).constData(), 0600), 0);
        // A symbolic link to a device that never reaches its end, so reading it whole would not
        // finish.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), history));
        // An ordinary, empty file: the counterpart that the message must not name.
        makeFile(r + QStringLiteral("/prog/Config/config.ini"));

        const StartupOutcome outcome =
            ComputeStartupValues({r + QStringLiteral("/prog"), r + QStringLiteral("/home/u/Docs"),
                                  r + QStringLiteral("/home/u/"), QStringLiteral("u")});
        QCOMPARE(outcome.values.AccessToken, QString());
        QCOMPARE(outcome.messages.size(), 1);
        const QString message = outcome.messages.first();
        for (const QString &path : {tools, user, history})
            QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY(!message.contains(QStringLiteral("config.ini")));
        QVERIFY(!outcome.terminate);
    }

    // A home folder whose name is not UTF-8 text: its text names another
    // folder. The start is refused, naming the bytes, and nothing is made.
    void homeNameThatIsNotUtf8IsRefused() {
        QTemporaryDir root;
        const QByteArray r = QFile::encodeName(root.path());
        // A lone E9 byte opens a longer UTF-8 sequence that never follows, so the name is invalid
        // as UTF-8.
        const QByteArray homeBytes = r + "/h\xE9";
        // The system call takes bytes; QDir takes a QString, which could not carry this name.
        QCOMPARE(::mkdir(homeBytes.constData(), 0700), 0);
        const QString home = QFile::decodeName(homeBytes);

        const StartupOutcome outcome = ComputeStartupValues(
            {root.path() + QStringLiteral("/prog"), home + QStringLiteral("/Documents"), home,
             QStringLiteral("u"), homeBytes});
        QVERIFY(outcome.terminate);
        QCOMPARE(outcome.messages.size(), 1);
        // The message spells the byte out as the four characters \xE9, and the quote after it pins
        // the end of the name.
        QVERIFY2(outcome.messages.first().contains(root.path() + QStringLiteral("/h\\xE9\"")),
                 qPrintable(outcome.messages.first()));
        // Only the home itself, empty: no folder of the text it arrived as.
        QCOMPARE(testsupport::RawNamesIn(r), QList<QByteArray>{"h\xE9"});
        QCOMPARE(testsupport::RawNamesIn(homeBytes), QList<QByteArray>());
    }

    // The same name in UTF-8 is an ordinary home.
    void utf8HomeNameIsTaken() {
        QTemporaryDir root;
        const QString home = root.path() + QStringLiteral("/h\u00e9");
        QVERIFY(QDir().mkpath(home));
        // Text and raw bytes name the same folder here, so the start goes on.
        const StartupOutcome outcome = ComputeStartupValues(
            {root.path() + QStringLiteral("/prog"), home + QStringLiteral("/Documents"), home,
             QStringLiteral("u"), QFile::encodeName(home)});
        QVERIFY(!outcome.terminate);
        QCOMPARE(outcome.values.UserAppDir, home + QStringLiteral("/Documents/ZOLT/Vidlark"));
    }
};

// Runs the tests under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(StartupFoldersTest)
#include "tst_startupfolders.moc"

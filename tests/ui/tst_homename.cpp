// A home folder whose name is not UTF-8 text (HOME=/home/h\xE9): the window
// and the batch refuse to start, naming the bytes, and make no folder of
// the text the name arrives as (h\xEF\xBF\xBD) beside it.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "rawnames.h"
#include "reaper.h"
#include "testpaths.h"

namespace {

// A root with the home "h\xE9", a private runtime and temporary folder,
// given to the programs this test starts through its own environment
// (which carries the name's bytes as they are).
struct LatinHome {
    QTemporaryDir root;
    QByteArray rootBytes = QFile::encodeName(root.path());
    QByteArray home = rootBytes + "/h\xE9";
    QByteArray savedHome = qgetenv("HOME");

    LatinHome()
    {
        ::mkdir(home.constData(), 0700);
        ::mkdir((rootBytes + "/run").constData(), 0700);
        ::mkdir((rootBytes + "/tmp").constData(), 0700);
        qputenv("HOME", home);
        qputenv("XDG_RUNTIME_DIR", rootBytes + "/run");
        qputenv("TMPDIR", rootBytes + "/tmp");
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qunsetenv(name);
    }
    ~LatinHome() { qputenv("HOME", savedHome); }

    // Nothing beside the home but what the test made.
    bool nothingMadeBeside() const
    {
        return testsupport::RawNamesIn(rootBytes) == QList<QByteArray>({"h\xE9", "run", "tmp"});
    }
};

}  // namespace

class HomeNameTest : public QObject {
    Q_OBJECT
private slots:
    void windowRefusesToStart()
    {
        LatinHome world;
        QProcess window;
        testsupport::Reaper reaper{window};
        window.start(testsupport::programDir() + QStringLiteral("/vidlark"), {});
        QVERIFY(window.waitForStarted());
        QString said;
        // The reason goes to the terminal as well as into a message box.
        QVERIFY(QTest::qWaitFor(
            [&] {
                said += QString::fromUtf8(window.readAllStandardError());
                return said.contains(QStringLiteral("h\\xE9"));
            },
            20000));
        QVERIFY2(said.contains(QStringLiteral("not UTF-8")), qPrintable(said));
        // The box waits for its OK; an end from outside ends it all the same.
        if (window.state() == QProcess::Running)
            QCOMPARE(::kill(window.processId(), SIGTERM), 0);
        QVERIFY(window.waitForFinished(10000));
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QVERIFY(window.exitCode() != 0);
        QVERIFY(world.nothingMadeBeside());
        QVERIFY(!testsupport::RawNamesIn(world.home).contains("Documents"));
    }

    void batchRefusesToStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("a conversion") << QStringList{QStringLiteral("/nonexistent/a.flv")};
        QTest::newRow("the profile list") << QStringList{QStringLiteral("--list-profiles")};
    }
    void batchRefusesToStart()
    {
        QFETCH(QStringList, arguments);
        LatinHome world;
        QProcess batch;
        testsupport::Reaper reaper{batch};
        batch.start(testsupport::programDir() + QStringLiteral("/vidlark-batch"), arguments);
        QVERIFY(batch.waitForFinished(20000));
        QCOMPARE(batch.exitCode(), 2);
        const QString said = QString::fromUtf8(batch.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("h\\xE9\"")), qPrintable(said));
        QCOMPARE(batch.readAllStandardOutput(), QByteArray());
        QVERIFY(world.nothingMadeBeside());
        QCOMPARE(testsupport::RawNamesIn(world.home), QList<QByteArray>());
    }
};

QTEST_GUILESS_MAIN(HomeNameTest)
#include "tst_homename.moc"

// What the programs say about themselves on a terminal: `vidlark --help`
// and `--version` without a window, refusing unknown options, and the
// installed manual pages.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "testmedia.h"
#include "testpaths.h"

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built `vidlark` with a home of its own and, unless `platform`
// or `display` is given, no display at all: a window could not even be
// tried.
Outcome RunVidlark(const QStringList &arguments, const QString &home,
                   const QString &platform = QString(), const QString &display = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(testsupport::programDir() + QStringLiteral("/vidlark"), arguments);
    Outcome outcome;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        outcome.exitCode = process.exitCode();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

}  // namespace

class ProgramHelpTest : public QObject {
    Q_OBJECT
private slots:
    void helpAndVersionWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: vidlark [OPTION]... [FILE]...";
        QTest::newRow("-h") << QStringList{"-h"} << "Usage: vidlark [OPTION]... [FILE]...";
        QTest::newRow("help after a file")
            << QStringList{"clip.flv", "--help"} << "Usage: vidlark [OPTION]... [FILE]...";
        QTest::newRow("--version") << QStringList{"--version"} << "vidlark (Vidlark 2.58.12)";
    }

    void helpAndVersionWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        QTemporaryDir home;
        const Outcome outcome = RunVidlark(arguments, home.path());
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out.section(QLatin1Char('\n'), 0, 0), firstLine);
        QCOMPARE(outcome.err, QString());
        // Nothing of a start-up happened: no user folders were made.
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // One line on standard error and exit status 2, whether the option
    // looks like ours or like the toolkit's; a file after "--" is no option.
    void unknownOptionRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("line");
        QTest::newRow("long option") << QStringList{"--bogus=1", "clip.flv"} << QString()
                                     << "vidlark: unknown option '--bogus'; try 'vidlark --help'\n";
        QTest::newRow("single dash, no display")
            << QStringList{"-x"} << QString()
            << "vidlark: unknown option '-x'; try 'vidlark --help'\n";
        QTest::newRow("single dash, after the toolkit's options")
            << QStringList{"-x"} << "offscreen"
            << "vidlark: unknown option '-x'; try 'vidlark --help'\n";
    }

    void unknownOptionRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(QString, line);
        QTemporaryDir home;
        const Outcome outcome = RunVidlark(arguments, home.path(), platform);
        QCOMPARE(outcome.exitCode, 2);
        QCOMPARE(outcome.err, line);
        QCOMPARE(outcome.out, QString());
    }

    // The manual Help opens tells how to follow and stop a run, where a
    // failure's reason shows, and what the start-up profile is.
    void htmlManualDescribesTheRun()
    {
        QFile file(testsupport::programDir() + QStringLiteral("/vidlark.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        const QString text = QString::fromUtf8(file.readAll()).remove(tag).simplified();
        for (const QString &needed :
             {QStringLiteral("Stop"), QStringLiteral("Esc"), QStringLiteral("File 2 of 5, 00:03:10 left"),
              QStringLiteral("4 converted, 1 failed"), QStringLiteral("Stopped:"),
              QStringLiteral("rest the pointer on its row"), QStringLiteral("MP4 - H.264 Video"),
              QStringLiteral("XWayland")})
            QVERIFY2(text.contains(needed), qPrintable(needed));
    }

    // Without a display, or with one that does not answer, the program says
    // so in one line instead of the toolkit's abort; nothing is started.
    void noDisplaySaidInOneLine_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("none") << QString();
        QTest::newRow("one that does not answer") << QStringLiteral(":4093");
    }

    void noDisplaySaidInOneLine()
    {
        QFETCH(QString, display);
        QTemporaryDir home;
        const Outcome outcome = RunVidlark({QStringLiteral("clip.flv")}, home.path(), QString(),
                                           display);
        QCOMPARE(outcome.exitCode, 2);
        QCOMPARE(outcome.out, QString());
        QVERIFY2(outcome.err.startsWith(QStringLiteral("vidlark: no display was found")),
                 qPrintable(outcome.err));
        QCOMPARE(outcome.err.count(QLatin1Char('\n')), 1);
        QVERIFY(outcome.err.endsWith(QLatin1Char('\n')));
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Both pages are installed side by side and render without a warning;
    // each says where the settings and the saved list live and names every
    // built-in profile and the starter profile.
    void manualPagesInstalledAndRendered()
    {
        QTemporaryDir prefix;
        int exitCode = -1;
        const QString installLog =
            testsupport::runProgram(testsupport::cmakeCommand(),
                                    {QStringLiteral("--install"), testsupport::binaryDir(),
                                     QStringLiteral("--prefix"), prefix.path()},
                                    &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(installLog));
        for (const QString &name : {QStringLiteral("vidlark"), QStringLiteral("vidlark-batch")}) {
            const QString page =
                prefix.filePath(QStringLiteral("share/man/man1/") + name + QStringLiteral(".1"));
            QVERIFY2(QFile::exists(page), qPrintable(page));
            QProcess man;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
            man.setProcessEnvironment(env);
            man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"),
                                              QStringLiteral("UTF-8"), QStringLiteral("-l"), page});
            QVERIFY2(man.waitForFinished(60000), qPrintable(name));
            QCOMPARE(man.exitCode(), 0);
            const QString warnings = QString::fromUtf8(man.readAllStandardError());
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
            // Words may wrap anywhere a blank stands.
            const QString text = QString::fromUtf8(man.readAllStandardOutput()).simplified();
            QStringList needed{QStringLiteral(" FILES "),
                               QStringLiteral("userprofile.ini"),
                               QStringLiteral("destination.ini"),
                               QStringLiteral("/filelist.json "),
                               QStringLiteral("3GP - 3GPP Video (*.3gp)"),
                               QStringLiteral("3G2 - 3GPP2 Video (*.3g2)"),
                               QStringLiteral("MP4 - H.264 Video (*.mp4)")};
            // Words of one request are set apart, not glued into one.
            if (name == QLatin1String("vidlark-batch"))
                needed << QStringLiteral("vidlark-batch. Every profile saved in the window's");
            for (const QString &words : std::as_const(needed))
                QVERIFY2(text.contains(words), qPrintable(name + QStringLiteral(": ") + words));
        }
    }
};

QTEST_GUILESS_MAIN(ProgramHelpTest)
#include "tst_programhelp.moc"

// The Debian package made by `cpack -G DEB` from the build folder: the
// installed layout under /usr with the desktop files and the manual page,
// dependencies that name what the program needs at run time and that apt
// can resolve, and a batch that runs from the unpacked files.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/appinfo.h"
#include "testmedia.h"
#include "testpaths.h"

// The tests share the one package that initTestCase builds. Qt Test runs initTestCase first and,
// if it fails, skips the tests, so each of them may rely on m_package being set. They read the
// package and leave it as it is.
class DebianPackageTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Full path of the built package inside m_dir; the file goes away together with the folder.
    QString m_package;

    QString Run(const QString &program, const QStringList &arguments, int *exitCode)
    {
        return testsupport::runProgram(program, arguments, exitCode, 300000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // cpack is taken from the folder of the configured cmake, so both come from the same CMake
        // installation: /usr/bin/cmake gives /usr/bin/cpack.
        const QString cpack =
            QFileInfo(testsupport::cmakeCommand()).absolutePath() + QStringLiteral("/cpack");
        // Starts as a failure code, so a run that leaves it untouched cannot pass for a success.
        int exitCode = -1;
        // -B puts the package into the temporary folder, so an older package in the build folder
        // can't be mistaken for this one.
        const QString output =
            Run(cpack,
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 testsupport::binaryDir() + QStringLiteral("/CPackConfig.cmake"),
                 QStringLiteral("-B"), m_dir.path()},
                &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(output));
        const QStringList made =
            QDir(m_dir.path()).entryList({QStringLiteral("vidlark_*.deb")}, QDir::Files);
        // The folder was empty before, so exactly one match is right. The check also returns from
        // the function on an empty list, before first() is called on it.
        QCOMPARE(made.size(), 1);
        m_package = m_dir.filePath(made.first());
        // The version is written out here and has to follow each version change. The closing
        // underscore ends the number, so 2.58.120 would not match.
        QVERIFY2(made.first().startsWith(QStringLiteral("vidlark_2.58.12_")),
                 qPrintable(made.first()));
    }

    void holdsTheInstalledLayout()
    {
        int exitCode = -1;
        const QString listing =
            Run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_package}, &exitCode);
        QCOMPARE(exitCode, 0);
        QStringList paths;
        // Split at spaces, permissions, owner, size, date and time are fields 0 to 4 and the path
        // starts at 5. The size column is padded, and SectionSkipEmpty makes a run of spaces count
        // as one separator. Reading up to -1 keeps " -> target" as part of a link's entry.
        for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // "perms owner size date time ./path[ -> target]"
            const QString entry = line.section(QLatin1Char(' '), 5, -1, QString::SectionSkipEmpty);
            paths.append(entry);
        }
        const QString id = vidlark::appDesktopId();
        // Entries are compared whole, so the first two also pin where the links point:
        // ../lib/vidlark/vidlark, seen from /usr/bin, is /usr/lib/vidlark/vidlark.
        const QStringList expected{
            "./usr/bin/vidlark -> ../lib/vidlark/vidlark",
            "./usr/bin/vidlark-batch -> ../lib/vidlark/vidlark-batch",
            "./usr/lib/vidlark/vidlark",
            "./usr/lib/vidlark/vidlark-batch",
            "./usr/lib/vidlark/dizAredera",
            "./usr/lib/vidlark/preview",
            "./usr/lib/vidlark/libdizaredera_probe.so",
            "./usr/lib/vidlark/Config/config.ini",
            "./usr/lib/vidlark/Config/tools.ini",
            "./usr/lib/vidlark/skin/start-e.bmp",
            "./usr/lib/vidlark/vidlark.html",
            "./usr/share/applications/" + id + ".desktop",
            "./usr/share/metainfo/" + id + ".metainfo.xml",
            "./usr/share/icons/hicolor/scalable/apps/vidlark.svg",
            "./usr/share/icons/hicolor/48x48/apps/vidlark.png",
            "./usr/share/man/man1/vidlark-batch.1.gz",
            "./usr/share/man/man1/vidlark.1.gz",
            "./usr/share/doc/vidlark/copyright",
            "./usr/share/doc/vidlark/changelog.gz",
        };
        // Only absent entries fail here; the package may hold more files than the list names.
        for (const QString &path : expected)
            QVERIFY2(paths.contains(path),
                     qPrintable(path + QStringLiteral(" missing in:\n") + listing));
        // Nothing may be installed outside /usr. "./" is the entry of the archive's root folder
        // itself.
        for (const QString &path : paths)
            QVERIFY2(path.startsWith(QStringLiteral("./usr/")) || path == QLatin1String("./"),
                     qPrintable(path));
    }

    void dependsNameTheRunTimeNeeds()
    {
        int exitCode = -1;
        const QString depends =
            Run(QStringLiteral("dpkg-deb"),
                {QStringLiteral("--field"), m_package, QStringLiteral("Depends")}, &exitCode);
        QCOMPARE(exitCode, 0);
        QStringList names;
        // Keeps the bare package name: "libc6 (>= 2.38), ffmpeg" gives "libc6" and "ffmpeg".
        for (const QString &dependency : depends.split(QLatin1Char(','), Qt::SkipEmptyParts))
            names.append(dependency.trimmed().section(QLatin1Char(' '), 0, 0));
        for (const char *needed : {"ffmpeg", "libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                                   "libqt6dbus6", "libqt6network6"})
            QVERIFY2(names.contains(QLatin1String(needed)), qPrintable(depends));
        // This library's package name ends in a number that changes between distribution releases,
        // so only the beginning is matched.
        QVERIFY2(!names.filter(QRegularExpression(QStringLiteral("^libavformat"))).isEmpty(),
                 qPrintable(depends));
    }

    // Debian's own checker finds no error: the package could be uploaded
    // as it is (its description, compressed manual pages, stripped
    // binaries, copyright and changelog, a real maintainer).
    void lintianFindsNoError()
    {
        int exitCode = -1;
        const QString report = Run(QStringLiteral("lintian"),
                                   {QStringLiteral("--no-tag-display-limit"), m_package},
                                   &exitCode);
        // The report is split first, so ^ is tested against each single line. Only lines starting
        // with "E: " count; warnings pass this check.
        const QStringList errors =
            report.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^E: ")));
        QVERIFY2(errors.isEmpty(), qPrintable(report));
        // Catches a run that ended badly without printing an error line.
        QVERIFY2(exitCode == 0, qPrintable(report));
        const QString maintainer =
            Run(QStringLiteral("dpkg-deb"),
                {QStringLiteral("--field"), m_package, QStringLiteral("Maintainer")}, &exitCode);
        // The .invalid domain is reserved and never leads to a real mailbox, so it marks a
        // placeholder address.
        QVERIFY2(!maintainer.contains(QStringLiteral(".invalid")), qPrintable(maintainer));
    }

    // apt, as a user installs the file: every dependency must resolve.
    void aptCanInstallIt()
    {
        const QString apt = QStandardPaths::findExecutable(QStringLiteral("apt-get"));
        if (apt.isEmpty())
            QSKIP("apt-get is not installed: not a Debian system, nothing to resolve against");
        int exitCode = -1;
        // --simulate resolves the dependencies without changing the system. m_package is a path
        // with slashes, which makes apt read the file instead of looking up a package name.
        const QString output = Run(apt,
                                   {QStringLiteral("install"), QStringLiteral("--simulate"),
                                    QStringLiteral("--yes"), m_package},
                                   &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(output));
        // apt prints an "Inst" line for each package it would install, so this proves that ours is
        // among them. MultilineOption lets ^ match at the start of any line of the output.
        QVERIFY2(output.contains(QRegularExpression(QStringLiteral("^Inst vidlark "),
                                                    QRegularExpression::MultilineOption)),
                 qPrintable(output));
    }

    // The unpacked files work where they lie: the batch finds its profiles
    // and its access token beside itself, through the link in bin/.
    void unpackedBatchRuns()
    {
        const QString root = m_dir.filePath(QStringLiteral("root"));
        int exitCode = -1;
        const QString output = Run(QStringLiteral("dpkg-deb"),
                                   {QStringLiteral("--extract"), m_package, root}, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(output));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("home"))));
        // With HOME in the temporary folder and XDG_CONFIG_HOME removed, the usual configuration
        // folder is the empty home/.config, so the settings of the user who runs the test have no
        // influence.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        QProcess batch;
        batch.setProcessEnvironment(env);
        // The link is relative and therefore leads to the program under root; an absolute one
        // would leave the unpacked tree.
        batch.start(root + QStringLiteral("/usr/bin/vidlark-batch"),
                    {QStringLiteral("--list-profiles")});
        // Is false both when the program could not start and when it still runs after 60 seconds.
        QVERIFY(batch.waitForFinished(60000));
        const QString listed = QString::fromUtf8(batch.readAllStandardOutput());
        QVERIFY2(batch.exitStatus() == QProcess::NormalExit && batch.exitCode() == 0,
                 qPrintable(listed + batch.readAllStandardError()));
        // Only the beginning of the list is pinned, so profiles added further down don't break the
        // test.
        QVERIFY2(listed.startsWith(QStringLiteral("3GP - 3GPP Video (*.3gp)\n")),
                 qPrintable(listed));
    }
};

QTEST_GUILESS_MAIN(DebianPackageTest)
#include "tst_debianpackage.moc"

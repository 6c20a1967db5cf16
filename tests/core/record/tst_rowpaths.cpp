/*
 * Follows an output path from its parts to a free name: the extension is read from a profile's
 * name, joined with the source's name and the folder, and marked with "(new)" while something
 * already has that name. MarkedName is the step that places a marker. Other tests fix the defaults
 * of a new TStartRecord and the capacities at which its text fields cut what is assigned to them.
 */
#include "record/fixedtext.h"
#include "record/rowpaths.h"
#include "record/startrecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vidlark;

class RowPathsTest : public QObject {
    Q_OBJECT
private slots:
    void extFromProfileName_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("ext");
        QTest::newRow("3gp") << "3GP - 3GPP Video (*.3gp)" << ".3gp";
        QTest::newRow("3g2") << "3G2 - 3GPP2 Video (*.3g2)" << ".3g2";
        QTest::newRow("user") << "My phone (*.mp4)" << ".mp4";
        // Text without the "(*" marker is not refused: it loses its first and last character, so
        // abcdef gives bcde.
        QTest::newRow("no marker") << "abcdef" << "bcde";
        QTest::newRow("empty") << "" << "";
    }
    void extFromProfileName()
    {
        QFETCH(QString, profile);
        QFETCH(QString, ext);
        QCOMPARE(ExtFromProfileName(profile), ext);
    }

    void join_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/home/u/out" << "/home/u/out/clip.3gp";
        QTest::newRow("trailing slash") << "/home/u/out/" << "/home/u/out/clip.3gp";
        // The root folder is itself the slash, so none may be added.
        QTest::newRow("root") << "/" << "/clip.3gp";
    }
    void join()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(JoinDestinationPath(folder, QStringLiteral("clip.3gp")), path);
    }

    void fixedCapacities()
    {
        TStartRecord r;
        r.ProfileName = QString(150, QLatin1Char('p'));
        // Text that is too long is cut without an error: 100 of the 150 characters remain.
        QCOMPARE(r.ProfileName.str().size(), 100);
        r.OutputExt = ExtFromProfileName(QStringLiteral("x (*.") + QString(40, QLatin1Char('e')) +
                                         QStringLiteral(")"));
        // The capacity of 20 includes the dot, which leaves room for 19 of the 40 letters.
        QCOMPARE(r.OutputExt.str(), QStringLiteral(".") + QString(19, QLatin1Char('e')));
        r.Channels = QStringLiteral("2 Channels Stereo");
        QCOMPARE(r.Channels.str(), QStringLiteral("2 Channels Stereo"));
        r.Channels = QStringLiteral("2 Channels Stereo!!");
        // "2 Channels Stereo" has 17 characters and the field holds 18, so one of the two
        // exclamation marks fits.
        QCOMPARE(r.Channels.str(), QStringLiteral("2 Channels Stereo!"));
        r.DestinationFile = QStringLiteral("/") + QString(300, QLatin1Char('d'));
        // The slash and 300 letters make 301 characters, cut to 255; a long path can thus lose its
        // file name.
        QCOMPARE(r.DestinationFile.str().size(), 255);
    }

    void newRecordDefaults()
    {
        const TStartRecord r;
        QCOMPARE(r.StartTime, QStringLiteral("00:00:00"));
        QCOMPARE(r.ZoomMode, qint32(ZoomKeepOriginal));
        QCOMPARE(r.Volume, qint32(100));
        QVERIFY(r.CropTop.isEmpty() && r.CropLeft.isEmpty() && r.CropRight.isEmpty() &&
                r.CropBottom.isEmpty());
    }

    void composeAvoidsExistingFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        QCOMPARE(ComposeDestination("clip.flv", ".3gp", folder), folder + "/clip.3gp");
        // The unnamed QFile creates an empty file and closes it at the end of the statement. That
        // it exists is enough to take the name.
        QFile(folder + "/clip.3gp").open(QIODevice::WriteOnly);
        QCOMPARE(ComposeDestination("clip.flv", ".3gp", folder), folder + "/clip(new).3gp");
        QFile(folder + "/clip(new).3gp").open(QIODevice::WriteOnly);
        // Both earlier names are taken now, so the marker is added to the marked name again. The
        // slash at the end of the folder must not appear twice.
        QCOMPARE(ComposeDestination("clip.flv", ".3gp", folder + "/"),
                 folder + "/clip(new)(new).3gp");
        QCOMPARE(ComposeDestination("noext", ".3gp", folder), folder + "/noext.3gp");
    }

    // Writing to a dangling link's name would create its target elsewhere.
    void composeAvoidsDanglingLinks()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        QVERIFY(QFile::link(folder + "/nowhere/target.3gp", folder + "/clip.3gp"));
        // A check that follows links would find no target and call clip.3gp free.
        QCOMPARE(ComposeDestination("clip.flv", ".3gp", folder), folder + "/clip(new).3gp");
    }

    // The marker goes in front of the extension, so the name keeps its type.
    void markedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("marked");
        // The name must change even without an extension, or marking it again and again would
        // never reach a free one.
        QTest::newRow("without extension still grows") << "clip" << "" << "(new)" << "clip(new)";
        QTest::newRow("index") << "clip.3gp" << ".3gp" << "-1" << "clip-1.3gp";
        QTest::newRow("extension in capitals") << "clip.MP4" << ".MP4" << "-1" << "clip-1.MP4";
        QTest::newRow("capitals, (new)") << "clip.MP4" << ".MP4" << "(new)" << "clip(new).MP4";
        // The name is nothing but the extension, so the marker comes first.
        QTest::newRow("named .MP4 only") << ".MP4" << ".MP4" << "-1" << "-1.MP4";
    }
    void markedName()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(QString, marker);
        QFETCH(QString, marked);
        QCOMPARE(MarkedName(name, ext, marker), marked);
    }

    void pathParts()
    {
        QCOMPARE(FileNameOf("/a/b/clip.3gp"), QStringLiteral("clip.3gp"));
        QCOMPARE(FolderWithSlashOf("/a/b/clip.3gp"), QStringLiteral("/a/b/"));
    }
};

QTEST_GUILESS_MAIN(RowPathsTest)
#include "tst_rowpaths.moc"

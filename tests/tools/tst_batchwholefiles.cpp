// vidlark-batch on what files really hold: Flash videos whose headers lie
// (rewritten by the test as other muxers and recorders write them) convert
// to their real end, a length in seconds is kept exactly, a start inside
// the last second is taken, and the outputs have the profile's size and
// their index first, with the real encoder tool and ffmpeg.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "flvrewriter.h"
#include "testmedia.h"
#include "testpaths.h"

using namespace testsupport;

namespace {

struct BatchResult {
    int exitCode = -1;
    QStringList lines;  // standard output, one line per file
    QString err;
};

const char *const k3gp = "3GP - 3GPP Video (*.3gp)";
const char *const k3g2 = "3G2 - 3GPP2 Video (*.3g2)";
const char *const kMp4 = "MP4 - H.264 Video (*.mp4)";

// Types of an ISO media file's top-level boxes, in file order.
}  // namespace

class BatchWholeFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The batch with a fresh home of its own, which gets the starter
    // profiles as a new user's does.
    BatchResult runBatch(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        QProcess batch;
        batch.setProcessEnvironment(env);
        batch.start(programDir() + QStringLiteral("/vidlark-batch"), arguments);
        BatchResult result;
        if (!batch.waitForFinished(300000))
            return result;
        result.lines = QString::fromUtf8(batch.readAllStandardOutput())
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        result.err = QString::fromUtf8(batch.readAllStandardError());
        if (batch.exitStatus() == QProcess::NormalExit)
            result.exitCode = batch.exitCode();
        return result;
    }

    // The fields of the batch's line for `source`.
    static QStringList lineOf(const BatchResult &result, const QString &source)
    {
        for (const QString &line : result.lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.value(1) == source)
                return fields;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("home"))));
        ClipSpec eight;
        eight.seconds = 8;
        QVERIFY(makeClip(path("made.flv"), eight));
        std::optional<FlvFile> flv = readFlv(path("made.flv"));
        QVERIFY(flv);
        FlvFile jump = *flv;
        jump.insertGap(4000, 5000);  // plays 13 s, says 8
        QVERIFY(jump.write(path("jump.flv")));
        FlvFile tenth = *flv;
        QVERIFY(tenth.scaleHeaderDuration(0.1));
        tenth.shiftClock(37000);
        QVERIFY(tenth.write(path("tenth.flv")));
        FlvFile tenfold = *flv;
        QVERIFY(tenfold.scaleHeaderDuration(10));
        QVERIFY(tenfold.write(path("tenfold.flv")));
        QVERIFY(flv->write(path("cut.flv"), 0.5));
    }

    // Each source converts to the end of what it holds; only the cut one
    // says that it ended early.
    void wholeFilesToTheirRealEnd_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("ext");
        QTest::newRow("3GP") << k3gp << ".3gp";
        QTest::newRow("3G2") << k3g2 << ".3g2";
        QTest::newRow("MP4 starter") << kMp4 << ".mp4";
    }
    void wholeFilesToTheirRealEnd()
    {
        QFETCH(QString, profile);
        QFETCH(QString, ext);
        const QString out = path("whole" + ext);
        const QStringList sources{path("jump.flv"), path("tenth.flv"), path("tenfold.flv"),
                                  path("cut.flv")};
        const BatchResult result =
            runBatch(QStringList{"--profile", profile, "--dest", out} + sources);
        QVERIFY2(result.exitCode == 0, qPrintable(result.lines.join('\n') + result.err));
        for (const QString &source : sources) {
            const QStringList fields = lineOf(result, source);
            QCOMPARE(fields.value(0), QStringLiteral("done"));
            const bool cut = source.endsWith(QLatin1String("cut.flv"));
            QCOMPARE(fields.size(), cut ? 4 : 3);
            if (cut) {
                QVERIFY2(fields.at(3).startsWith(QStringLiteral("Warning: the source ended early")),
                         qPrintable(fields.at(3)));
            }
            const double played = decodedSeconds(source);
            const double converted = decodedSeconds(fields.value(2));
            QVERIFY2(
                qAbs(converted - played) <= 0.1,
                qPrintable(
                    QStringLiteral("%1: %2 s of %3 s").arg(source).arg(converted).arg(played)));
        }
    }

    // The batch's times are whole seconds; the file's length is not.
    void lengthsInsideTheLastSecond_data()
    {
        QTest::addColumn<double>("sourceSeconds");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<double>("expected");  // seconds converted
        QTest::newRow("length to the whole second")
            << 5.9 << QStringList{"--length", "00:00:05"} << 5.0;
        QTest::newRow("start and length to the whole second")
            << 5.9 << QStringList{"--start", "00:00:02", "--length", "00:00:03"} << 3.0;
        QTest::newRow("length past the real end")
            << 5.9 << QStringList{"--length", "00:00:06"} << 5.9;
        QTest::newRow("start inside the last second")
            << 4.97 << QStringList{"--start", "00:00:04"} << 0.97;
    }
    void lengthsInsideTheLastSecond()
    {
        QFETCH(double, sourceSeconds);
        QFETCH(QStringList, selection);
        QFETCH(double, expected);
        const QString source = path(QStringLiteral("frac%1.flv").arg(sourceSeconds));
        ClipSpec clip;
        clip.seconds = sourceSeconds;
        if (!QFile::exists(source))
            QVERIFY(makeClip(source, clip));
        const QString out = path(QStringLiteral("exact%1").arg(QTest::currentDataTag()));
        const BatchResult result =
            runBatch(selection + QStringList{"--profile", k3g2, "--dest", out, source});
        QVERIFY2(result.exitCode == 0, qPrintable(result.lines.join('\n') + result.err));
        const QStringList fields = lineOf(result, source);
        QCOMPARE(fields.value(0), QStringLiteral("done"));
        const double converted = decodedSeconds(fields.value(2));
        QVERIFY2(qAbs(converted - expected) <= 0.1,
                 qPrintable(QStringLiteral("%1 s, not %2 s").arg(converted).arg(expected)));
    }

    // A phone's profile gives exactly its picture size, whatever the
    // source's, and an MP4 takes a source of one pixel.
    void outputsHaveTheProfilesSize_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("output");
        QTest::newRow("3G2 of 4096x2160") << k3g2 << QSize(4096, 2160) << QSize(176, 144);
        QTest::newRow("3GP of 4096x2160") << k3gp << QSize(4096, 2160) << QSize(176, 144);
        QTest::newRow("3G2 of 1080x1920") << k3g2 << QSize(1080, 1920) << QSize(176, 144);
        QTest::newRow("MP4 of 1x1") << kMp4 << QSize(1, 1) << QSize(2, 2);
    }
    void outputsHaveTheProfilesSize()
    {
        QFETCH(QString, profile);
        QFETCH(QSize, source);
        QFETCH(QSize, output);
        const QString clip =
            path(QStringLiteral("size%1x%2.flv").arg(source.width()).arg(source.height()));
        if (!QFile::exists(clip)) {
            ClipSpec clipSpec;
            clipSpec.seconds = 1.2;
            clipSpec.size = source;
            // H.264 takes no odd side; Sorenson Spark takes a single pixel.
            clipSpec.videoCodec =
                source.width() % 2 ? QStringLiteral("flv1") : QStringLiteral("libx264");
            QVERIFY(makeClip(clip, clipSpec));
        }
        const QString out = path(QStringLiteral("size-%1").arg(QTest::currentDataTag()));
        const BatchResult result = runBatch({"--profile", profile, "--dest", out, clip});
        QVERIFY2(result.exitCode == 0, qPrintable(result.lines.join('\n') + result.err));
        const QString converted = lineOf(result, clip).value(2);
        QCOMPARE(QSize(probeStreamField(converted, "v", "width").toInt(),
                       probeStreamField(converted, "v", "height").toInt()),
                 output);
        QCOMPARE(decodeProblems(converted), QString());
    }

    // Phones and browsers play a file while it loads only when its index
    // comes before the media.
    void indexBeforeTheMedia_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::newRow("3GP") << k3gp;
        QTest::newRow("3G2") << k3g2;
        QTest::newRow("MP4 starter") << kMp4;
    }
    void indexBeforeTheMedia()
    {
        QFETCH(QString, profile);
        const QString out = path(QStringLiteral("index-%1").arg(QTest::currentDataTag()));
        const BatchResult result =
            runBatch({"--profile", profile, "--dest", out, path("made.flv")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.lines.join('\n') + result.err));
        const QStringList boxes = topLevelBoxes(lineOf(result, path("made.flv")).value(2));
        QVERIFY2(boxes.contains("moov") && boxes.contains("mdat"), qPrintable(boxes.join(' ')));
        QVERIFY2(boxes.indexOf("moov") < boxes.indexOf("mdat"), qPrintable(boxes.join(' ')));
    }
};

QTEST_GUILESS_MAIN(BatchWholeFilesTest)
#include "tst_batchwholefiles.moc"

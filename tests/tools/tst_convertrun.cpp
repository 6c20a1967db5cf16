// The conversion scheduler with the real encoder tool and ffmpeg: rows probed,
// converted in order and checked with ffprobe, and the ways a row can fail
// without holding up the rows behind it.

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "childprocesses.h"
#include "convert/convertscheduler.h"
#include "probe/encodercommands.h"
#include "probe/probereport.h"
#include "probe/proberun.h"
#include "record/listcolumns.h"
#include "record/rowpaths.h"
#include "record/vectorjoblist.h"
#include "settings/accesstoken.h"
#include "settings/profilefiles.h"
#include "settings/starterprofile.h"
#include "testmedia.h"
#include "testpaths.h"

using namespace vidlark;

namespace {

// These names are handed to NewRowRecord() together with the config.ini path. The tests below
// expect H.263 video from rows of the first and MPEG-4 video from rows of the second.
const QString k3gp = QStringLiteral("3GP - 3GPP Video (*.3gp)");
const QString k3g2 = QStringLiteral("3G2 - 3GPP2 Video (*.3g2)");

// Filled by the handlers that Follow() connects. They write through a reference, so one log can
// gather several runs of the same scheduler.
struct RunLog {
    // List indexes in the order the rows began. Cleared between two runs when a test wants to see
    // the second run alone.
    QList<int> startedRows;
    // Encoder output and row notes joined in order of arrival without row numbers, so a search of
    // it cannot tell which row a line belongs to.
    QString text;
    // Not reset between runs: a test that starts the same scheduler twice waits for 1 and then for
    // 2.
    int ends = 0;
};

// The encoder started by this test process, if one runs now.
qint64 RunningEncoder()
{
    // Matches the children of this process by the kernel's command name. That name is cut at 15
    // characters, which the 10 of "dizAredera" stay under, and it ends in a newline, hence
    // trimmed().
    for (const qint64 pid : testsupport::ChildProcesses(QCoreApplication::applicationPid())) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        // A child may end between the listing and this read. Its file then fails to open and the
        // loop moves on to the next child.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "dizAredera")
            return pid;
    }
    // Must not reach kill(), where a pid of -1 addresses every process the caller may signal. The
    // caller tests for a value above 0 first.
    return -1;
}

}  // namespace

// Qt Test runs the slots in declaration order on this one object, so the tests share the source
// clips and the output folder. A test that damages or removes a shared clip breaks those after it,
// which is why destructive tests work on a copy.
class ConvertRunTest : public QObject {
    Q_OBJECT
private:
    // Deleted with its contents when the test object is destroyed. It holds the clips, the user
    // profile and the outputs.
    QTemporaryDir m_dir;
    // Empty until initTestCase() sets it, which Qt Test calls before the other slots.
    EncoderTool m_tool;

    QString Source(const QString &name) const { return m_dir.filePath(name); }

    // The built-in profiles live in the program's config.ini, the MP4
    // starter in a user profile file made as for a new user.
    QString ProfileFileOf(const QString &profile) const
    {
        // Any name other than the starter profile's is looked up in config.ini, so a new user
        // profile would need a branch of its own here.
        if (profile != StarterProfileText())
            return m_tool.programDir + QStringLiteral("/Config/config.ini");
        return m_dir.filePath(QStringLiteral("profile/userprofile.ini"));
    }
    // Kept apart from the sources, so that a listing of it shows just what conversions left
    // behind.
    QString OutDir() const { return m_dir.filePath(QStringLiteral("out")); }

    // A file added as the window adds it: probed by the tool, its report
    // read, the profile's settings at normal quality.
    bool Add(VectorJobList &list, const QString &path, const QString &profile)
    {
        // Fits profiles that live in config.ini. A starter profile row has to go through AddWith()
        // with the path from ProfileFileOf().
        return AddWith(list, path, profile,
                       m_tool.programDir + QStringLiteral("/Config/config.ini"));
    }
    bool AddWith(VectorJobList &list, const QString &path, const QString &profile,
                 const QString &profileFile)
    {
        ProbeRun probe;
        // The spy is attached before start(), so the result cannot be emitted unseen.
        QSignalSpy finished(&probe, &ProbeRun::finished);
        probe.start(BuildProbeCommand(m_tool, path));
        // wait() runs the event loop that the probe needs to report back. After 60 seconds without
        // a result the list is left as it was.
        if (!finished.wait(60000))
            return false;
        const ProbeReport report = ReadProbeReport(finished.at(0).at(0).toString());
        // A rejected file adds no row. The caller's QVERIFY then fails, and this warning is what
        // tells the reason.
        if (!report.accepted) {
            qWarning() << path << report.rejection;
            return false;
        }
        // The record has to exist before the destination is composed, because its OutputExt comes
        // from the profile and supplies the extension.
        TStartRecord r = NewRowRecord({profile, profileFile, QualityNormal, QualityNormal});
        r.SourceFile = path;
        r.Duration = report.durationText;
        // Starting with the full length means an untouched row asks for the whole source. Tests
        // that trim overwrite this field and StartTime afterwards.
        r.ClipLength = report.durationText;
        r.SourceWidth = report.width;
        r.SourceHeight = report.height;
        r.DestinationFile = ComposeDestination(FileNameOf(path), r.OutputExt, OutDir());
        list.append(r, FileNameOf(r.DestinationFile));
        return true;
    }

    // Connect before start() and once per scheduler: earlier signals would be missing from the
    // log, and a second call would count each end twice.
    static void Follow(ConvertScheduler &queue, RunLog &log)
    {
        QObject::connect(&queue, &ConvertScheduler::rowStarted,
                         [&log](int row, int) { log.startedRows << row; });
        QObject::connect(&queue, &ConvertScheduler::encoderText,
                         [&log](int, const QString &t) { log.text += t; });
        QObject::connect(&queue, &ConvertScheduler::rowNote,
                         [&log](int, const QString &t) { log.text += t; });
        QObject::connect(&queue, &ConvertScheduler::queueFinished, [&log] { ++log.ends; });
    }

    // Runs the whole list with the real encoder until the run ends; the
    // warnings of the rows that were converted are kept in `warnings`.
    bool RunToTheEnd(VectorJobList &list, RunLog &log, QStringList *warnings = nullptr)
    {
        // The scheduler lives only for this call. It leaves the statuses in the caller's list, so
        // they can still be compared after it is gone.
        ConvertScheduler queue(list, m_tool);
        Follow(queue, log);
        if (warnings)
            QObject::connect(&queue, &ConvertScheduler::rowFinished,
                             [warnings](int, bool ok, const QString &, const QString &warning) {
                                 // A converted row without a warning adds an empty string, so the
                                 // list's size is the number of converted rows and not the number
                                 // of warnings.
                                 if (ok)
                                     *warnings << warning;
                             });
        // False means either that start() refused, in which case nothing is waited for, or that
        // 120 seconds passed. The log must be fresh, since the wait is for a count of exactly 1.
        return queue.start() && QTest::qWaitFor([&log] { return log.ends == 1; }, 120000);
    }

    static QStringList Statuses(const VectorJobList &list)
    {
        // Comparing the whole list at once also checks the number of rows, and a failure prints
        // the differing entry.
        QStringList s;
        for (int i = 0; i < list.rowCount(); ++i)
            s << list.statusText(i);
        return s;
    }

private slots:
    // A failed check here makes Qt Test skip the test slots, so a setup problem shows up once and
    // not as a row of odd conversion failures.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(OutDir()));
        // The token is read from the same folder the tool is started from, so the two belong
        // together.
        m_tool = {testsupport::programDir(), ReadAccessToken(testsupport::programDir())};
        QVERIFY2(QFile::exists(m_tool.program()), "build the dizAredera target first");
        testsupport::ClipSpec clip;
        // The same spec is changed step by step and each makeClip() takes its current state: four3
        // has the default size and 3 s, wide 640x360 and 3 s, long 320x240 and 6 s, and minute
        // 320x240 and 60 s. Moving a line changes the clips made after it.
        clip.seconds = 3;
        QVERIFY(testsupport::makeClip(Source(QStringLiteral("four3.flv")), clip));
        clip.size = QSize(640, 360);
        QVERIFY(testsupport::makeClip(Source(QStringLiteral("wide.flv")), clip));
        clip.size = QSize(320, 240);
        clip.seconds = 6;
        QVERIFY(testsupport::makeClip(Source(QStringLiteral("long.flv")), clip));
        StartupValues user;
        user.ProfileDir = m_dir.filePath(QStringLiteral("profile"));
        // The same path that ProfileFileOf() gives to starter rows, so they read the file created
        // below.
        user.UserProfileIniPath = ProfileFileOf(StarterProfileText());
        QVERIFY(QDir().mkpath(user.ProfileDir));
        QString why;
        // The folder is new, so any outcome other than Created means the profile was not written
        // as for a first start.
        QCOMPARE(CreateStarterProfile(user, &why), StarterProfileOutcome::Created);
        // Long enough that the encoder is still at work when a test ends it.
        clip.seconds = 60;
        QVERIFY(testsupport::makeClip(Source(QStringLiteral("minute.flv")), clip));
    }

    void threeRowsInOrder()
    {
        VectorJobList list;
        QVERIFY(Add(list, Source(QStringLiteral("four3.flv")), k3gp));
        QVERIFY(Add(list, Source(QStringLiteral("wide.flv")), k3gp));
        QVERIFY(Add(list, Source(QStringLiteral("long.flv")), k3g2));
        // The size comes from the tool's report on the 640x360 clip, so this checks the probe and
        // the copying in AddWith().
        QCOMPARE(list.record(1).SourceWidth, 640);
        QCOMPARE(list.record(1).SourceHeight, 360);
        // Changed after Add(), which would otherwise set the full length again. The row now takes
        // seconds 2 to 5 of a 6 second clip.
        list.changeRecord(2, [](TStartRecord &r) {
            r.StartTime = QStringLiteral("00:00:02");
            r.ClipLength = QStringLiteral("00:00:03");
            r.ZoomMode = ZoomFullScreen;
        });

        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        QSignalSpy progress(&queue, &ConvertScheduler::progressChanged);
        QVERIFY(queue.start());
        // Spins the event loop until the run ends, at most 120 seconds for the three rows
        // together.
        QTRY_COMPARE_WITH_TIMEOUT(log.ends, 1, 120000);
        QCOMPARE(Statuses(list), QStringList({"100%", "100%", "100%"}));
        QCOMPARE(log.startedRows, QList<int>({0, 1, 2}));
        QVERIFY(!progress.isEmpty());
        // The word belongs to a conversion that went through. The tool's own tests expect it to be
        // missing after a conversion that was ended early.
        QVERIFY(log.text.contains(QStringLiteral("global")));

        const QStringList codecs{"h263", "h263", "mpeg4"};
        for (int row = 0; row < 3; ++row) {
            const QString out = list.record(row).DestinationFile;
            QCOMPARE(testsupport::probeStreamField(out, QStringLiteral("v"),
                                                   QStringLiteral("codec_name")),
                     codecs.at(row));
            // The picture fitted into 176*132 or 176*100 plus its bars fills 176x144.
            QCOMPARE(
                testsupport::probeStreamField(out, QStringLiteral("v"), QStringLiteral("width")),
                QStringLiteral("176"));
            // For the 640x360 clip, a width of 176 gives a height of 99, taken as 100, and 44 rows
            // of bars make up the 144.
            QCOMPARE(
                testsupport::probeStreamField(out, QStringLiteral("v"), QStringLiteral("height")),
                QStringLiteral("144"));
        }
        // The bounds tell the ways a trim can go wrong apart from a right one: applying just the
        // start would give 4 s and ignoring the trim 6 s, both outside 2.5 to 3.6.
        const double trimmed = testsupport::probeDuration(list.record(2).DestinationFile);
        QVERIFY2(trimmed > 2.5 && trimmed < 3.6, qPrintable(QString::number(trimmed)));
        const double whole = testsupport::probeDuration(list.record(0).DestinationFile);
        QVERIFY2(whole > 2.5 && whole < 3.6, qPrintable(QString::number(whole)));
    }

    void deletedSourceFailsAndTheNextRowConverts()
    {
        // A copy, because four3.flv is needed by later tests.
        const QString doomed = Source(QStringLiteral("doomed.flv"));
        QVERIFY(QFile::copy(Source(QStringLiteral("four3.flv")), doomed));
        VectorJobList list;
        QVERIFY(Add(list, doomed, k3gp));
        QVERIFY(Add(list, Source(QStringLiteral("wide.flv")), k3g2));
        // Removed after both rows were added: the probe has to accept the file first, so that the
        // failure happens in the conversion.
        QVERIFY(QFile::remove(doomed));

        RunLog log;
        QVERIFY(RunToTheEnd(list, log));
        QCOMPARE(Statuses(list), QStringList({statusFailed(), "100%"}));
        QVERIFY(!QFile::exists(list.record(0).DestinationFile));
        QVERIFY(QFile::exists(list.record(1).DestinationFile));
    }

    // An encoder ended mid-row fails that row and leaves nothing under
    // its final name (after a signal it can answer, no temporary file
    // either), so the next run writes the plain name.
    void killedEncoderFailsItsRowThenStartAgain_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }
    void killedEncoderFailsItsRowThenStartAgain()
    {
        QFETCH(int, signalNumber);
        VectorJobList list;
        QVERIFY(Add(list, Source(QStringLiteral("minute.flv")), k3gp));
        QVERIFY(Add(list, Source(QStringLiteral("four3.flv")), k3g2));
        // Taken before the first run, so that the second run can be checked against the name the
        // row started with.
        const QString firstTry = list.record(0).DestinationFile;
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        qint64 killed = -1;
        // The signal goes out on the first progress text, which shows that the encoder is really
        // at work. While no encoder is found, `killed` stays -1 and the next progress text tries
        // again. Once set it is not cleared, so the second run is left alone.
        connect(&queue, &ConvertScheduler::encoderText, this, [&](int, const QString &text) {
            if (killed != -1 || !text.contains(QStringLiteral("time=")))
                return;
            killed = RunningEncoder();
            if (killed > 0)
                ::kill(pid_t(killed), signalNumber);
        });
        QVERIFY(queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.ends, 1, 120000);
        // Without this, a row that failed for some other reason could pass for a killed one.
        QVERIFY(killed > 0);
        QCOMPARE(Statuses(list), QStringList({statusFailed(), "100%"}));
        QVERIFY(log.text.contains(QStringLiteral("minute.flv: the encoder")));
        QVERIFY(!QFileInfo::exists(firstTry));
        // QDir::Hidden is needed because names with a leading dot are otherwise left out. A new
        // QDir is built on each call, so the folder is read afresh.
        const auto temporary = [this] {
            return QDir(OutDir()).entryList({".vidlark-*.part"}, QDir::Hidden | QDir::Files);
        };
        // After SIGKILL the tool had no chance to clean up, so nothing is claimed about the folder
        // until the second run is over.
        if (signalNumber != SIGKILL)
            QCOMPARE(temporary(), QStringList());

        // A second run converts only the row that is not "100%", under the
        // name it had, and removes the part a SIGKILL left.
        log.startedRows.clear();
        // The same scheduler and list are used again, so the statuses of the first run decide
        // which rows are taken.
        QVERIFY(queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.ends, 2, 120000);
        QCOMPARE(log.startedRows, QList<int>({0}));
        QCOMPARE(Statuses(list), QStringList({"100%", "100%"}));
        QCOMPARE(list.record(0).DestinationFile.str(), firstTry);
        QCOMPARE(temporary(), QStringList());
        QCOMPARE(testsupport::probeStreamField(firstTry, QStringLiteral("v"),
                                               QStringLiteral("codec_name")),
                 QStringLiteral("h263"));
        // Clears both outputs from the shared folder, so that they are not in the way of later
        // tests.
        QVERIFY(QFile::remove(firstTry));
        QVERIFY(QFile::remove(list.record(1).DestinationFile));
    }

    // A source cut short converts to its readable end: the row says 100%
    // and the log says how far the conversion got.
    void cutSourceConvertsWithAWarning()
    {
        QFile whole(Source(QStringLiteral("long.flv")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(Source(QStringLiteral("cut.flv")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // The first quarter of the bytes keeps the start of the file, where an FLV has its header
        // and its declared length, so the probe still accepts it.
        cut.write(whole.read(whole.size() / 4));
        // Closing flushes the data, which another process is about to read.
        cut.close();
        VectorJobList list;
        QVERIFY(Add(list, cut.fileName(), k3gp));
        RunLog log;
        QStringList warnings;
        QVERIFY(RunToTheEnd(list, log, &warnings));
        QCOMPARE(Statuses(list), QStringList({"100%"}));
        QVERIFY2(log.text.contains(QStringLiteral("Warning: the source ended early: ")),
                 qPrintable(log.text));
        // The converted row's end carries the warning too.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(QStringLiteral("Warning: the source ended early: ")),
                 qPrintable(warnings.first()));
        // The source's own length, to the hundredth, is what was expected.
        QVERIFY(log.text.contains(QRegularExpression(QStringLiteral(" s of 6\\.\\d\\d s were converted\\."))));
    }

    // The record keeps whole seconds; the output still holds every second of
    // the source, in every stream, to its real end, and its row never passes
    // 100 %.
    void wholeSourceToItsRealEnd_data()
    {
        // The lengths lie well past a whole second, so that a cut to whole seconds would show, and
        // 61.7 s also crosses a minute. The codec column describes the sound of the source clip,
        // not of the output.
        QTest::addColumn<QString>("profile");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("audioCodec");
        QTest::newRow("3GP, 5.96 s") << k3gp << 5.96 << true << "libmp3lame";
        QTest::newRow("3G2, 4.8 s") << k3g2 << 4.8 << true << "libmp3lame";
        QTest::newRow("MP4, 5.96 s") << StarterProfileText() << 5.96 << true << "libmp3lame";
        QTest::newRow("3GP, 61.7 s") << k3gp << 61.7 << true << "libmp3lame";
        QTest::newRow("sound only, MP3, 3GP") << k3gp << 4.8 << false << "libmp3lame";
        QTest::newRow("sound only, MP3, 3G2") << k3g2 << 4.8 << false << "libmp3lame";
        QTest::newRow("sound only, MP3, MP4") << StarterProfileText() << 4.8 << false
                                              << "libmp3lame";
        QTest::newRow("sound only, AAC, 3GP") << k3gp << 5.96 << false << "aac";
        QTest::newRow("sound only, AAC, 3G2") << k3g2 << 5.96 << false << "aac";
        QTest::newRow("sound only, AAC, MP4") << StarterProfileText() << 5.96 << false << "aac";
    }
    void wholeSourceToItsRealEnd()
    {
        QFETCH(QString, profile);
        QFETCH(double, seconds);
        QFETCH(bool, video);
        QFETCH(QString, audioCodec);
        testsupport::ClipSpec clip;
        clip.seconds = seconds;
        clip.video = video;
        clip.audioCodec = audioCodec;
        // The row's tag in the name gives each data row its own source, and through it its own
        // destination.
        const QString source = Source(QStringLiteral("whole-%1.flv").arg(QTest::currentDataTag()));
        QVERIFY(testsupport::makeClip(source, clip));
        // The length is measured on the finished clip, since its streams need not end at exactly
        // the requested second.
        const double sourceSeconds = testsupport::probeDuration(source);
        // Only a source that ends well past a whole second tells a cut end.
        QVERIFY2(sourceSeconds - qFloor(sourceSeconds) > 0.2, qPrintable(QString::number(sourceSeconds)));

        VectorJobList list;
        QVERIFY(AddWith(list, source, profile, ProfileFileOf(profile)));
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        QStringList percents;
        // The texts are just collected here and checked after the run, because a failing QVERIFY
        // inside the lambda would leave the lambda and not the test.
        connect(&queue, &ConvertScheduler::progressChanged, this,
                [&percents](int, int, const QString &percent) { percents << percent; });
        QVERIFY(queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.ends, 1, 300000);
        // QVERIFY2 is used so that a failure prints the encoder's text, which holds the reason.
        QVERIFY2(Statuses(list) == QStringList({"100%"}), qPrintable(log.text));
        // chopped(1) takes off the percent sign, so "100%" becomes 100.
        for (const QString &percent : std::as_const(percents))
            QVERIFY2(percent.chopped(1).toInt() <= 100, qPrintable(percents.join(' ')));

        const QString out = list.record(0).DestinationFile;
        const double outSeconds = testsupport::probeDuration(out);
        // A 5.96 s source cut at second 5 would be 0.96 s short. Even the smallest fraction let
        // through above, 0.2 s, is twice this tolerance.
        QVERIFY2(qAbs(outSeconds - sourceSeconds) <= 0.1,
                 qPrintable(QStringLiteral("%1 s from %2 s").arg(outSeconds).arg(sourceSeconds)));
        // The order counts too: video before audio. A source with sound alone must not gain a
        // picture.
        QCOMPARE(testsupport::probeStreamKinds(out),
                 video ? QStringList({"video", "audio"}) : QStringList({"audio"}));
        QCOMPARE(testsupport::decodeProblems(out), QString());
        QVERIFY(QFile::remove(out));
    }

    // A Trim that ends inside the source keeps exactly its length.
    void trimInsideKeepsItsLength()
    {
        testsupport::ClipSpec clip;
        clip.seconds = 5.96;
        const QString source = Source(QStringLiteral("trimmed.flv"));
        QVERIFY(testsupport::makeClip(source, clip));
        VectorJobList list;
        QVERIFY(Add(list, source, k3gp));
        // Seconds 1 to 3 of 5.96, so neither end of the selection touches an end of the source.
        list.changeRecord(0, [](TStartRecord &r) {
            r.StartTime = QStringLiteral("00:00:01");
            r.ClipLength = QStringLiteral("00:00:02");
        });
        RunLog log;
        QVERIFY(RunToTheEnd(list, log));
        QCOMPARE(Statuses(list), QStringList({"100%"}));
        const double outSeconds = testsupport::probeDuration(list.record(0).DestinationFile);
        QVERIFY2(qAbs(outSeconds - 2.0) <= 0.1, qPrintable(QString::number(outSeconds)));
    }

    // Rows with a size limit, as the window converts them: the 3GP, 3G2
    // and MP4 starter profiles fit theirs; a minute of 3GP in 100 kB
    // cannot, and its row fails with the smallest size possible.
    void sizeLimitedRowsFitOrSayWhyNot()
    {
        VectorJobList list;
        QVERIFY(Add(list, Source(QStringLiteral("long.flv")), k3gp));
        QVERIFY(Add(list, Source(QStringLiteral("long.flv")), k3g2));
        QVERIFY(AddWith(list, Source(QStringLiteral("long.flv")), StarterProfileText(),
                        ProfileFileOf(StarterProfileText())));
        QVERIFY(Add(list, Source(QStringLiteral("minute.flv")), k3gp));
        // Matched to the rows by index. 100,000 bytes over 6 s leave about 133 kbit/s for picture
        // and sound, while the same limit over the 60 s of the last row leaves about 13 kbit/s.
        const QList<qint64> limits{100'000, 150'000, 300'000, 100'000};
        for (int row = 0; row < list.rowCount(); ++row) {
            list.changeRecord(row, [&](TStartRecord &r) {
                r.MaxSizeBytes = limits.at(row);
                // The first three rows share one source, so each gets a name of its own, fit0 to
                // fit3.
                r.DestinationFile = ComposeDestination(QStringLiteral("fit%1.flv").arg(row),
                                                       r.OutputExt, OutDir());
            });
        }
        QStringList reasons;
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        // Each finished row adds an entry, converted or not, and the rows finish in list order, so
        // entry 3 belongs to row 3.
        QObject::connect(&queue, &ConvertScheduler::rowFinished,
                         [&reasons](int, bool, const QString &reason, const QString &) {
                             reasons << reason;
                         });
        QVERIFY(queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.ends, 1, 180000);
        QCOMPARE(Statuses(list), QStringList({"100%", "100%", "100%", statusFailed()}));
        for (int row = 0; row < 3; ++row) {
            const qint64 bytes = QFileInfo(list.record(row).DestinationFile).size();
            // QFileInfo reports 0 bytes for a missing file, so the lower bound also checks that
            // the output exists.
            QVERIFY2(bytes > 0 && bytes <= limits.at(row), qPrintable(QString::number(bytes)));
        }
        QVERIFY(!QFileInfo::exists(list.record(3).DestinationFile));
        // value(3) gives an empty string when fewer than four rows reported, so the check fails
        // with its message and does not stop on an index out of range.
        QVERIFY2(reasons.value(3).contains(QLatin1String("the smallest possible size is about")),
                 qPrintable(reasons.join(QLatin1Char('|'))));
    }

    void batchRunnerConvertsAndReports()
    {
        const QString batch = testsupport::programDir() + QStringLiteral("/vidlark-batch");
        // Nothing here creates this folder. It is separate from OutDir(), so names taken by
        // earlier tests do not affect the ones expected below.
        const QString out = m_dir.filePath(QStringLiteral("batch"));
        // Starts at a value that neither check below accepts.
        int code = -1;
        const QString text = testsupport::runProgram(
            batch,
            {QStringLiteral("--out"), out, Source(QStringLiteral("four3.flv")),
             Source(QStringLiteral("wide.flv"))},
            &code);
        QCOMPARE(code, 0);
        QCOMPARE(text.count(QStringLiteral("done\t")), 2);
        QVERIFY(QFile::exists(out + QStringLiteral("/four3.3gp")));
        QVERIFY(QFile::exists(out + QStringLiteral("/wide.3gp")));

        // The second run goes to the same folder, where four3.3gp now exists, so its output takes
        // the name with "(new)". The missing source makes the exit code 1 although the other file
        // is converted.
        const QString missing = testsupport::runProgram(
            batch,
            {QStringLiteral("--out"), out, Source(QStringLiteral("four3.flv")),
             Source(QStringLiteral("none.flv"))},
            &code);
        QCOMPARE(code, 1);
        QVERIFY(
            missing.contains(QStringLiteral("failed\t") + Source(QStringLiteral("none.flv"))));
        QVERIFY(missing.contains(QStringLiteral("done\t") + Source(QStringLiteral("four3.flv"))));
        QVERIFY(QFile::exists(out + QStringLiteral("/four3(new).3gp")));
    }
};

// Runs under a QCoreApplication, which needs no display but still gives signals and child
// processes their event loop.
QTEST_GUILESS_MAIN(ConvertRunTest)
#include "tst_convertrun.moc"

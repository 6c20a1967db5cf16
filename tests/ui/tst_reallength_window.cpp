// Flash video rewritten as other programs write it (a clock that starts
// late or jumps, a header whose duration lies or is missing, a download cut
// mid-tag), added to the window and converted untrimmed three at a time:
// the list shows how long each really plays, every output plays as long as
// its source, and only the cut file is marked as having ended early.
#include <QSpinBox>
#include <QtTest>
#include <functional>

#include "convertfixture.h"
#include "flvrewriter.h"
#include "record/timetext.h"

using namespace vidlark;
using namespace converttest;
using testsupport::FlvFile;

// Builds one clip, derives damaged variants from it once for the whole class, and runs them
// through the window as a single queue. Decoding each source gives the reference length; the
// list's duration column and each output are measured against it, so no header is believed. The
// sources, the played lengths and the window's rows share one index, so the order of m_sources
// must stay fixed once the rows are added.
class RealLengthWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QStringList m_sources;
    // Also an entry of m_sources; kept apart so the test can tell which row should carry a
    // warning.
    QString m_cut;

    QString rewritten(const QString &name, const std::function<bool(FlvFile &)> &rewrite,
                      std::optional<double> cutAt = std::nullopt)
    {
        // Reads the made clip anew each time, so one rewrite never builds on another. A failed
        // read, rewrite or write gives an empty path, and initTestCase checks for those at the
        // end.
        std::optional<FlvFile> flv = testsupport::readFlv(m_media.filePath("made.flv"));
        const QString path = m_media.filePath(name);
        if (!flv || !rewrite(*flv) || !flv->write(path, cutAt))
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        testsupport::ClipSpec eight;
        eight.seconds = 8;
        QVERIFY(testsupport::makeClip(m_media.filePath("made.flv"), eight));
        // The untouched clip goes in as well, as the control case.
        m_sources << m_media.filePath("made.flv");
        m_sources << rewritten("late start.flv", [](FlvFile &f) {
            f.shiftClock(37000);
            return true;
        });
        m_sources << rewritten("clock jump.flv", [](FlvFile &f) {
            f.insertGap(4000, 5000);
            return true;
        });
        // For the 8 second clip the header now claims about 0.8 seconds; the next variant claims
        // about 80.
        m_sources << rewritten("header a tenth.flv",
                               [](FlvFile &f) { return f.scaleHeaderDuration(0.1); });
        m_sources << rewritten("header tenfold.flv",
                               [](FlvFile &f) { return f.scaleHeaderDuration(10); });
        m_sources << rewritten("no duration.flv", [](FlvFile &f) { return f.removeHeaderDuration(); });
        // The rewrite changes nothing; the cut alone makes the damage.
        m_cut = rewritten("cut download.flv", [](FlvFile &) { return true; }, 0.4);
        m_sources << m_cut;
        QVERIFY(!m_sources.contains(QString()));
    }

    void untrimmedRowsConvertWhatTheFileHolds()
    {
        ConvertFixture x;
        x.form->jobsBox->setValue(3);
        QVERIFY(x.add(m_sources));
        QList<double> played;
        for (int row = 0; row < m_sources.size(); ++row) {
            const double seconds = testsupport::decodedSeconds(m_sources.at(row));
            // Guards the reference itself: a source that could not be decoded must not set a
            // length near zero.
            QVERIFY2(seconds > 1, qPrintable(m_sources.at(row)));
            played << seconds;
            const QString shown = x.row(row)->text(ColDuration);
            const std::optional<int> shownSeconds = TimeTextToSeconds(shown);
            // The list shows whole seconds, so a difference below one second is accepted: 8.4
            // shown as 8 passes. Text that is no time gives no value and fails.
            QVERIFY2(shownSeconds && qAbs(*shownSeconds - seconds) < 1.0,
                     qPrintable(QStringLiteral("%1 shows %2, plays %3 s")
                                    .arg(m_sources.at(row), shown)
                                    .arg(seconds)));
        }
        QVERIFY(x.runQueue());
        for (int row = 0; row < m_sources.size(); ++row) {
            QCOMPARE(x.status(row), statusDone());
            const double output = testsupport::decodedSeconds(x.output(row));
            QVERIFY2(qAbs(output - played.at(row)) <= 0.1,
                     qPrintable(QStringLiteral("%1: %2 s of %3 s")
                                    .arg(m_sources.at(row))
                                    .arg(output)
                                    .arg(played.at(row))));
            const bool cut = m_sources.at(row) == m_cut;
            // Both sides are booleans, so the check works in both directions: the cut file must
            // have a warning and the others must have none.
            QVERIFY2(x.row(row)->conversionWarning().isEmpty() != cut,
                     qPrintable(m_sources.at(row) + QStringLiteral(": ") +
                                x.row(row)->conversionWarning()));
        }
    }
};

QTEST_MAIN(RealLengthWindowTest)
#include "tst_reallength_window.moc"

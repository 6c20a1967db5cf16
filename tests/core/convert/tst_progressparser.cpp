/*
 * Checks a parser that turns an encoder's status output into seconds of progress, an end flag, an
 * error line and a warning line, however the text is cut on arrival. Text goes through feed()
 * piece by piece, then finish(), and the parser's findings are read after that. Two plain
 * functions are tested beside it: one reads the seconds of a single line, the other pair of calls
 * turns seconds and a length into a percentage. Qt Test runs a slot once for each row its `_data`
 * slot adds, fetching the columns by name.
 */
#include <QDir>
#include <QFile>
#include <QtTest>

#include "convert/progressparser.h"
#include "testpaths.h"

using namespace vidlark;

namespace {

// What one complete pass over a text yields, kept apart from the parser so that passes with
// different cuts can be compared. `progress` holds the reported values in order and stays empty
// when none was reported.
struct Reading {
    QList<int> progress;
    bool end = false;
    bool error = false;
    QString errorLine;
};

// Feeds `text` in chunks of `chunkSize` characters, as the pipe may cut it.
Reading ReadInChunks(const QString &text, int chunkSize)
{
    ProgressParser parser;
    Reading reading;
    // mid() shortens the last piece at the end of the text. `chunkSize` must be above zero, or
    // `at` would never advance.
    for (int at = 0; at < text.size(); at += chunkSize) {
        // One call returns at most one value, so a chunk that completes several status lines adds
        // just the newest to the list.
        if (const auto seconds = parser.feed(text.mid(at, chunkSize)))
            reading.progress << *seconds;
    }
    // A last line without a line break is only read here, and it may also set the flags. They are
    // therefore fetched after this call.
    if (const auto seconds = parser.finish())
        reading.progress << *seconds;
    reading.end = parser.sawEnd();
    reading.error = parser.sawError();
    reading.errorLine = parser.errorLine();
    return reading;
}

// Gives an empty string when the file can't be opened; transcripts() checks for that before it
// parses.
QString Fixture(const QString &name)
{
    QFile f(testsupport::fixturesDir() + QStringLiteral("/transcripts/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

}  // namespace

class ProgressParserTest : public QObject {
    Q_OBJECT
private slots:
    void secondsOfLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("seconds");  // -1: no progress
        QTest::newRow("25.00") << "time=25.00 bitrate= 81.9kbits/s" << 25;
        QTest::newRow("12.50 drops decimals") << "time=12.50 bitrate=" << 12;
        QTest::newRow("inside a status line")
            << "frame=  31 fps=0.0 size= 10kB time=1.00 bitrate= 82kbits/s" << 1;
        QTest::newRow("three digits") << "time=125.50 bitrate=" << 125;
        // A bitrate ahead of the time rules the line out, even though another one follows the
        // time.
        QTest::newRow("bitrate before time") << "bitrate= 80kbits/s time=5.00 bitrate=" << -1;
        QTest::newRow("no bitrate") << "time=5.00" << -1;
        QTest::newRow("no time") << "size=  10kB bitrate= 80kbits/s" << -1;
        QTest::newRow("not available") << "time=N/A bitrate=N/A" << -1;
        // Exactly two decimals are accepted: 12.50 reads as 12, while 1.5 and 12.345 read as
        // nothing.
        QTest::newRow("one decimal") << "time=1.5 bitrate=" << -1;
        QTest::newRow("three decimals") << "time=12.345 bitrate=" << -1;
        QTest::newRow("clock form") << "time=00:00:12.34 bitrate=" << -1;
    }
    void secondsOfLine()
    {
        QFETCH(QString, line);
        QFETCH(int, seconds);
        const auto read = ProgressSecondsOf(line);
        // -1 can stand for "no value" because no row expects a negative reading.
        QCOMPARE(read.value_or(-1), seconds);
    }

    void percent_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("progressMax");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent");  // -1: none
        QTest::newRow("25 of 100") << 25 << 100 << "25%" << 25;
        QTest::newRow("12 of 100") << 12 << 100 << "12%" << 12;
        // The two half cases together pin the rounding: 12.5 must become 12, which rounding halves
        // up would miss, and 37.5 must become 38, which cutting off decimals would miss.
        QTest::newRow("1 of 8 is 12.5, to even") << 1 << 8 << "12%" << 12;
        QTest::newRow("3 of 8 is 37.5, to even") << 3 << 8 << "38%" << 38;
        // The percentage isn't capped at 100.
        QTest::newRow("past the end") << 130 << 100 << "130%" << 130;
        // A length of zero or below gives an empty text and no number, so there is never a
        // division by it.
        QTest::newRow("zero length") << 5 << 0 << "" << -1;
        QTest::newRow("unknown length") << 5 << -1 << "" << -1;
    }
    void percent()
    {
        QFETCH(int, seconds);
        QFETCH(int, progressMax);
        QFETCH(QString, text);
        QFETCH(int, percent);
        QCOMPARE(ProgressPercentText(seconds, progressMax), text);
        QCOMPARE(ProgressPercent(seconds, progressMax).value_or(-1), percent);
    }

    void lineCutAcrossChunks()
    {
        ProgressParser parser;
        // None of these three pieces holds a line break, so nothing is reported although time=3.00
        // is already complete in the buffered text.
        QVERIFY(!parser.feed(QStringLiteral("frame= 3 ti")));
        QVERIFY(!parser.feed(QStringLiteral("me=3.00 bit")));
        QVERIFY(!parser.feed(QStringLiteral("rate= 80kbits/s")));
        // The first \r completes the line with 3.00 and the second the one with 4.00; the newer
        // value, 4, is returned. The tail "time=5." waits for the next piece.
        QCOMPARE(parser.feed(QStringLiteral("\rframe= 4 time=4.00 bitrate= 1\rframe= 5 time=5."))
                     .value_or(-1),
                 4);
        QCOMPARE(parser.feed(QStringLiteral("00 bitrate= 1\n")).value_or(-1), 5);
        QVERIFY(!parser.sawEnd());
    }

    void outcome_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("end");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("errorLine");  // the reason a failed row shows
        QTest::newRow("global") << "time=1.00 bitrate=\nvideo:10kB global headers:0kB\n"
                                << true << false << "";
        QTest::newRow("global without line break")
            << "time=1.00 bitrate=\rglobal" << true << false << "";
        QTest::newRow("Error") << "Error while opening encoder\n" << false << true
                               << "Error while opening encoder";
        QTest::newRow("Could not") << "Could not write header\n" << false << true
                                   << "Could not write header";
        QTest::newRow("incorrect") << "incorrect codec parameters\n" << false << true
                                   << "incorrect codec parameters";
        QTest::newRow("no file") << "there is no file\n" << false << true << "there is no file";
        // End and error are independent flags: this line holds "global" as well as "Could not",
        // and sets both.
        QTest::newRow("both in one line") << "Could not write global headers\n" << true << true
                                          << "Could not write global headers";
        QTest::newRow("words are case-sensitive")
            << "error unable GLOBAL\n" << false << false << "";
        // The first error is the cause; what follows is its aftermath.
        QTest::newRow("first of several errors")
            << "time=1.00 bitrate=\r  Unknown encoder 'xyz'  \nError while opening encoder\n"
               "Could not write header\n"
            << false << true << "Unknown encoder 'xyz'";
    }
    void outcome()
    {
        QFETCH(QString, text);
        QFETCH(bool, end);
        QFETCH(bool, error);
        QFETCH(QString, errorLine);
        // With pieces of three characters, each of the longer key words is split, so it can only
        // be found once the line is joined again.
        const Reading r = ReadInChunks(text, 3);
        QCOMPARE(r.end, end);
        QCOMPARE(r.error, error);
        QCOMPARE(r.errorLine, errorLine);
    }

    // The tool's own warning of a source that ended early reaches the
    // user beside a conversion that is still done; ffmpeg's relayed lines
    // and words inside a line are not such a warning.
    void warningLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        const QString early =
            QStringLiteral("Warning: the source ended early: 3.00 s of 6.00 s were converted.");
        QTest::newRow("before the end") << "time=3.00 bitrate=9\n" + early +
                                               "\nglobal: finished, 9 kB written\n"
                                        << early;
        // The first warning is kept; a later one doesn't replace it.
        QTest::newRow("first of two") << early + "\nWarning: later\n" << early;
        QTest::newRow("last line without a break") << "time=1.00 bitrate=\r" + early << early;
        QTest::newRow("relayed from ffmpeg") << "ffmpeg: Warning: odd packet\n" << QString();
        QTest::newRow("none") << "time=1.00 bitrate=9\nglobal\n" << QString();
    }
    void warningLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, warning);
        ProgressParser parser;
        for (qsizetype at = 0; at < text.size(); at += 5)
            parser.feed(text.mid(at, 5));
        // Needed before warningLine(): in the row without a closing break, the warning is still an
        // unfinished line until now.
        parser.finish();
        QCOMPARE(parser.warningLine(), warning);
        QVERIFY(!parser.sawError());
    }

    // Transcripts recorded from the encoder read the same however the pipe
    // cuts them.
    void transcripts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("end");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("lastSeconds");
        const QDir dir(testsupport::fixturesDir() + QStringLiteral("/transcripts"));
        for (const QString &name : dir.entryList({QStringLiteral("convert-*.txt")}, QDir::Files)) {
            // The file name tells the expected outcome:
            // convert-<ok|error>-<last second, or "none">-<what>.txt
            const QStringList parts = name.chopped(4).split(QLatin1Char('-'));
            bool counted = false;
            // A third part that is no number, such as "none", leaves `counted` false and the row
            // expects -1. For example, convert-ok-12-x.txt splits into convert, ok, 12, x and
            // expects an end, no error and 12 as the last second.
            const int last = parts.value(2).toInt(&counted);
            QTest::newRow(qPrintable(name))
                << name << (parts.value(1) == QLatin1String("ok"))
                << (parts.value(1) == QLatin1String("error")) << (counted ? last : -1);
        }
    }
    void transcripts()
    {
        QFETCH(QString, file);
        QFETCH(bool, end);
        QFETCH(bool, error);
        QFETCH(int, lastSeconds);
        const QString text = Fixture(file);
        QVERIFY(!text.isEmpty());
        const Reading whole = ReadInChunks(text, text.size());
        QCOMPARE(whole.end, end);
        QCOMPARE(whole.error, error);
        // With an empty list the index is -1, which value() answers with the default -1, matching
        // a transcript without progress.
        QCOMPARE(whole.progress.value(whole.progress.size() - 1, -1), lastSeconds);
        for (int i = 1; i < whole.progress.size(); ++i)
            QVERIFY(whole.progress.at(i) >= whole.progress.at(i - 1));
        // Size 1 completes at most one line per call, while larger sizes can complete several, so
        // both ways of reporting are covered.
        for (const int chunkSize : {1, 7, 64, 3048}) {
            const Reading cut = ReadInChunks(text, chunkSize);
            QCOMPARE(cut.end, whole.end);
            QCOMPARE(cut.error, whole.error);
            // Chunks end between lines at other places, so fewer or more
            // newest values may be reported, never a different last one.
            QCOMPARE(cut.progress.value(cut.progress.size() - 1, -1), lastSeconds);
        }
    }
};

// Runs without a GUI application, so no display is needed. The .moc include below it supplies the
// meta-object code for a Q_OBJECT class declared in a source file.
QTEST_GUILESS_MAIN(ProgressParserTest)
#include "tst_progressparser.moc"

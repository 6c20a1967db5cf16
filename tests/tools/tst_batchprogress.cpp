// What the batch prints and estimates, and how it settles each file's
// clip and output name: the closing lines a script parses, the live line,
// the time-left figures, start and length against a file's own length, and
// output names that never collide within one batch.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "batchprogress.h"
#include "clipselection.h"
#include "outputnames.h"
#include "record/clipend.h"
#include "record/timetext.h"
#include "terminaltext.h"

using namespace vidlark;

// Checks the text the batch writes and the choices it makes for a file's clip and output name,
// calling the functions directly, so no encoder or batch program runs. Qt Test pairs a slot with
// the slot of the same name ending in _data: that one fills a table, and the other runs once per
// row, fetching the columns by name. The tests keep no state in the class, so they do not depend
// on their order. Progress figures are passed in as plain numbers, which keeps the expected lines
// free of real clocks and terminals; only the output-name test touches the disk.
class BatchProgressTest : public QObject {
    Q_OBJECT
private slots:
    // The outcome travels through the table as an int and is cast back in the test. The fields
    // column is the count a script gets by splitting the line at tabs, kept beside the full text
    // so that a row also states how many parts a reader may expect.
    void closingLinesForScripts_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("fields");
        QTest::newRow("done") << int(FileOutcome::Done) << "/in/a b.flv"
                              << "/out/a b.3gp"
                              << "done\t/in/a b.flv\t/out/a b.3gp" << 3;
        QTest::newRow("failed") << int(FileOutcome::Failed) << "/in/x.flv"
                                << "the encoder reported an error: boom"
                                << "failed\t/in/x.flv\tthe encoder reported an error: boom" << 3;
        // With an empty detail the line ends after the source: there is no trailing tab, so a
        // script sees two fields here and not a third, empty one.
        QTest::newRow("stopped") << int(FileOutcome::Stopped) << "/in/long.flv" << QString()
                                 << "stopped\t/in/long.flv" << 2;
        QTest::newRow("skipped") << int(FileOutcome::Skipped) << "/in/c.flv"
                                 << "/out/c.3gp"
                                 << "skipped\t/in/c.flv\t/out/c.3gp" << 3;
        // Tabs separate fields and a newline ends the record, so either one inside a name or a
        // reason is written as a backslash and a letter. The carriage return of a Windows line
        // ending is written the same way, as \r.
        QTest::newRow("tab and newline in a name")
            << int(FileOutcome::Failed) << "/in/a\tb\nc.flv"
            << "line one\r\nline two"
            << "failed\t/in/a\\tb\\nc.flv\tline one\\r\\nline two" << 3;
        QTest::newRow("tab in a stopped name") << int(FileOutcome::Stopped) << "/in/a\tb.flv"
                                               << QString() << "stopped\t/in/a\\tb.flv" << 2;
        // The name holds a real backslash followed by the letter t, not a tab. The backslash is
        // doubled on output, so a reader can tell this name from one with an escaped tab, which
        // has a single backslash before the t.
        QTest::newRow("backslash kept apart from an escape")
            << int(FileOutcome::Done) << "/in/back\\tslash.flv"
            << "/out/o.3gp"
            << "done\t/in/back\\\\tslash.flv\t/out/o.3gp" << 3;
    }

    void closingLinesForScripts()
    {
        QFETCH(int, outcome);
        QFETCH(QString, source);
        QFETCH(QString, detail);
        QFETCH(QString, line);
        QFETCH(int, fields);
        const QString written = ClosingLine(false, FileOutcome(outcome), source, detail);
        QCOMPARE(written, line);
        // Fails if a raw tab from a name or a reason gets through, since the split would then give
        // more parts than the row allows.
        QCOMPARE(written.split(QLatin1Char('\t')).size(), fields);
        QVERIFY(!written.contains(QLatin1Char('\n')));
    }

    // A short read is said on the file's own line, where the user looks;
    // a failed file has its reason and nothing else.
    void warningFollowsADoneFile_data()
    {
        QTest::addColumn<bool>("forTerminal");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("line");
        // The same warning goes into all four calls; the rows differ in whether it shows. For a
        // script it becomes a fourth tab-separated field, for a person it stands in brackets after
        // the output name.
        const QString early = QStringLiteral("Warning: the source ended early: 3.00 s of 6.00 s");
        QTest::newRow("script, done") << false << true << "done\t/in/a.flv\t/out/a.3gp\t" + early;
        QTest::newRow("script, failed") << false << false << "failed\t/in/a.flv\t/out/a.3gp";
        QTest::newRow("terminal, done")
            << true << true << "done    /in/a.flv -> /out/a.3gp  (" + early + ")";
        QTest::newRow("terminal, failed") << true << false << "failed  /in/a.flv: /out/a.3gp";
    }
    void warningFollowsADoneFile()
    {
        QFETCH(bool, forTerminal);
        QFETCH(bool, ok);
        QFETCH(QString, line);
        // The failed rows pass the same detail as the done rows, so /out/a.3gp stands where a
        // reason would. The warning is passed for them too, and the expected lines show it being
        // dropped.
        QCOMPARE(ClosingLine(forTerminal, ok ? FileOutcome::Done : FileOutcome::Failed,
                             QStringLiteral("/in/a.flv"), QStringLiteral("/out/a.3gp"),
                             QStringLiteral("Warning: the source ended early: 3.00 s of 6.00 s")),
                 line);
    }

    void closingLinesForPeople()
    {
        // For people the outcome word is padded to eight columns, so that the names line up below
        // each other: done takes four blanks, failed two, stopped and skipped one.
        QCOMPARE(ClosingLine(true, FileOutcome::Done, "/in/a.flv", "/out/a.3gp"),
                 QStringLiteral("done    /in/a.flv -> /out/a.3gp"));
        QCOMPARE(ClosingLine(true, FileOutcome::Failed, "/in/a.flv", "no picture"),
                 QStringLiteral("failed  /in/a.flv: no picture"));
        QCOMPARE(ClosingLine(true, FileOutcome::Stopped, "/in/a.flv", QString()),
                 QStringLiteral("stopped /in/a.flv"));
        QCOMPARE(ClosingLine(true, FileOutcome::Skipped, "/in/a.flv", "/out/a.3gp"),
                 QStringLiteral("skipped /in/a.flv: /out/a.3gp exists"));
        // Escape, carriage return, bell and delete in a name would act on
        // the terminal: shown as on the live line.
        const QString wild = QStringLiteral(
            "/in/\x1b]0;x\x07"
            "a\rb\x7f.flv");
        // Each control character becomes one question mark and the printable rest of an escape
        // sequence stays, so ESC[2J reads ?[2J. The output name and the warning get the same
        // treatment as the source. The literal for wild is split after \x07 because the next
        // letter, a, is a hex digit and would otherwise be read as part of that escape.
        QCOMPARE(ClosingLine(true, FileOutcome::Done, wild, "/out/a\x1b[2J.3gp", "ended\r"),
                 QStringLiteral("done    /in/?]0;x?a?b?.flv -> /out/a?[2J.3gp  (ended?)"));
        QCOMPARE(ClosingLine(true, FileOutcome::Failed, wild, "no picture"),
                 QStringLiteral("failed  /in/?]0;x?a?b?.flv: no picture"));
        QCOMPARE(ClosingLine(true, FileOutcome::Stopped, wild, QString()),
                 QStringLiteral("stopped /in/?]0;x?a?b?.flv"));
    }

    void speedAndTimeLeft()
    {
        // 30 of 120 media seconds in 10 s: 3x, 30 s to go.
        const FileProgress file{QStringLiteral("a.flv"), 30, 120, 10000};
        // value_or(0) turns a missing speed into 0, so the comparison fails with a readable value.
        // The time left follows from the speed: 120 - 30 = 90 media seconds at 3x take 30 s.
        QCOMPARE(SpeedOf(file).value_or(0), 3.0);
        QCOMPARE(FileSecondsLeft(file), std::optional<int>(30));
        // Nothing converted yet, or no known length: no guess.
        QVERIFY(!SpeedOf({QStringLiteral("a.flv"), 0, 120, 5000}));
        // This file does have a speed, 10 media seconds in 5 s, but a total of 0 stands for an
        // unknown length, so there is nothing to count down from.
        QVERIFY(!FileSecondsLeft({QStringLiteral("a.flv"), 10, 0, 5000}));
        // The batch: 100 media seconds in 20 s, 250 left: 50 s.
        QCOMPARE(BatchSecondsLeft(250, 100, 20000), std::optional<int>(50));
        // With nothing converted there is no rate to divide by, so the result is empty and not
        // zero or a huge number.
        QVERIFY(!BatchSecondsLeft(250, 0, 20000));
    }

    void liveLineShowsEachRunningFileAndTheBatch()
    {
        // The second file has run for half a second without output: its speed is left out and its
        // time left shows as dashes, while the percentage stays at 0%.
        const QList<FileProgress> running{{QStringLiteral("a.flv"), 30, 120, 10000},
                                          {QStringLiteral("b.flv"), 0, 60, 500}};
        // The arguments after the files are the finished count, the total, the seconds left for
        // the batch and the width in columns; 95 s prints as 00:01:35.
        const QString line = LiveLine(running, 3, 24, 95, 200);
        QCOMPARE(line, QStringLiteral("a.flv 25% 3.0x 00:00:30 left | b.flv 0% --:--:-- left | "
                                      "batch 3/24, 00:01:35 left"));
    }

    // Files with long names on terminals from wide to very narrow: the
    // line never takes more columns than given, and the batch's count and
    // time left are always on it.
    void liveLineFitsTheWidth_data()
    {
        const QString first =
            QStringLiteral("holiday-2009-beach-with-the-whole-family-part-01.flv");
        const QString second =
            QStringLiteral("holiday-2009-beach-with-the-whole-family-part-02.flv");
        // The second file has 48 media seconds to go at 2x, hence 20% and 24 s left. The expected
        // lines below depend on these figures and on the exact length of the names.
        const QList<FileProgress> two{{first, 30, 120, 10000}, {second, 12, 60, 6000}};
        QTest::addColumn<QList<FileProgress>>("running");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wide: everything")
            << two << 200
            << first + " 25% 3.0x 00:00:30 left | " + second + " 20% 2.0x 00:00:24 left | " +
                   "batch 3/24, 00:01:35 left";
        // The batch part takes 25 columns, the two separators 6 and the figures 23 per file, which
        // leaves 100 - 25 - 6 - 46 = 23 for the names. They get 11 and 12, so the line fills the
        // width exactly.
        QTest::newRow("names shortened in their middle")
            << two << 100
            << QStringLiteral(
                   "holid…1.flv 25% 3.0x 00:00:30 left | holid…02.flv 20% 2.0x "
                   "00:00:24 left | batch 3/24, 00:01:35 left");
        // Full figures would leave 79 - 25 - 6 - 46 = 2 columns for both names. Cutting the
        // figures down to the percentage, 4 columns per file, frees 40, so each name gets 20.
        QTest::newRow("80 columns: the files keep their percentage")
            << two << 79
            << QStringLiteral(
                   "holiday-2…art-01.flv 25% | holiday-2…art-02.flv 20% | "
                   "batch 3/24, 00:01:35 left");
        // A single file has 79 - 25 - 3 - 23 = 28 columns for its name with all its figures kept,
        // so speed and time left are not dropped merely because the terminal is 80 columns wide.
        QTest::newRow("one file at 80 columns keeps its figures")
            << QList<FileProgress>{two.first()} << 79
            << QStringLiteral(
                   "holiday-2009-…ly-part-01.flv 25% 3.0x 00:00:30 left | "
                   "batch 3/24, 00:01:35 left");
        // Two files would get 8 columns per name here. Instead the second is folded into "+1
        // more", and the first name gets 55 - 25 - 3 - 7 - 3 - 4 = 13.
        QTest::newRow("the last file gives way")
            << two << 55
            << QStringLiteral("holida…01.flv 25% | +1 more | batch 3/24, 00:01:35 left");
        QTest::newRow("narrow: one name cut short and the others counted")
            << two << 50 << QStringLiteral("hol….flv 25% | +1 more | batch 3/24, 00:01:35 left");
        // Dropping the word "batch" saves 6 columns, which leaves just 3 for the name: its first
        // letter, the ellipsis and its last letter.
        QTest::newRow("40 columns: the batch's count without its word")
            << two << 39 << QStringLiteral("h…v 25% | +1 more | 3/24, 00:01:35 left");
        // The batch part needs 25 columns with its word and 19 without, so it still fits whole at
        // 30, and in its short form at 20.
        QTest::newRow("only the batch") << two << 30 << QStringLiteral("batch 3/24, 00:01:35 left");
        QTest::newRow("tiny") << two << 20 << QStringLiteral("3/24, 00:01:35 left");
        // Both names share 40 columns. An even split would waste 15 of the 20 given to a.flv, so
        // it takes the 5 it needs and the long name gets the other 35.
        QTest::newRow("a short name gives its room to the long one")
            << QList<FileProgress>{{QStringLiteral("a.flv"), 30, 120, 10000}, two.last()} << 79
            << QStringLiteral(
                   "a.flv 25% | holiday-2009-beac…amily-part-02.flv 20% | "
                   "batch 3/24, 00:01:35 left");
        // The name may take 49 - 25 - 3 - 4 = 17 columns: four wide characters make 8, the
        // ellipsis 1, and two wide characters with .flv another 8. Counting characters instead of
        // columns would overrun the line.
        QTest::newRow("wide characters count twice")
            << QList<FileProgress>{{QStringLiteral("日本語のビデオ-日本語のビデオ.flv"), 30, 120,
                                    10000}}
            << 49 << QStringLiteral("日本語の…デオ.flv 25% | batch 3/24, 00:01:35 left");
        QTest::newRow("emoji count twice")
            << QList<FileProgress>{{QStringLiteral("🚀✅⚡☕-launch-party-🚀✅⚡☕.flv"), 30, 120, 10000}}
            << 49 << QStringLiteral("🚀✅⚡☕…⚡☕.flv 25% | batch 3/24, 00:01:35 left");
    }

    void liveLineFitsTheWidth()
    {
        QFETCH(QList<FileProgress>, running);
        QFETCH(int, width);
        QFETCH(QString, expected);
        const QString line = LiveLine(running, 3, 24, 95, width);
        QCOMPARE(line, expected);
        QVERIFY(DisplayWidth(line) <= width);
        // The tail is checked without the word "batch", since the narrowest forms leave that word
        // out.
        QVERIFY(line.endsWith(QStringLiteral("3/24, 00:01:35 left")));
    }

    // Names as they come from disk: wide characters and combining marks
    // are measured as a terminal shows them, and shortened without
    // tearing a letter from its mark.
    void namesAreMeasuredInColumns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shortened");
        // The ellipsis takes one of the 10 columns and the other 9 are split 4 in front and 5
        // behind. The odd column goes to the end of the name, which helps to keep the extension.
        QTest::newRow("plain") << "abcdefghij.flv" << 14 << 10 << "abcd…j.flv";
        QTest::newRow("fits") << "abc.flv" << 7 << 7 << "abc.flv";
        // Seven wide characters and .flv make 18 columns. Of the limit of 10, the end gets 5, but
        // one more wide character before .flv would need 6, so the result is 9 columns wide and
        // one stays unused.
        QTest::newRow("wide characters")
            << QStringLiteral("日本語のビデオ.flv") << 18 << 10 << QStringLiteral("日本….flv");
        // Each letter with its accent is two code points in one column, so five of them and .flv
        // measure 9. A cut between the two would leave a letter bare or put the accent on the
        // ellipsis.
        QTest::newRow("combining marks")
            << QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301.flv") << 9 << 8
            << QStringLiteral("e\u0301e\u0301e\u0301….flv");
        // At a limit of 0 the result is empty: even the ellipsis would take a column too many.
        QTest::newRow("no room") << "abc.flv" << 7 << 0 << "";
        // Emoji that terminals draw two columns wide, in the basic plane
        // (check mark, high voltage, hot beverage) as beyond it (rocket).
        QTest::newRow("emoji") << QStringLiteral("🚀✅⚡☕.flv") << 12 << 9
                               << QStringLiteral("🚀✅….flv");
        // The skin tone is counted as two columns of its own beside the two of the thumb, so the
        // whole name measures 8.
        QTest::newRow("emoji and a skin tone")
            << QStringLiteral("👍🏽.flv") << 8 << 8 << QStringLiteral("👍🏽.flv");
    }

    void namesAreMeasuredInColumns()
    {
        QFETCH(QString, name);
        QFETCH(int, columns);
        QFETCH(int, limit);
        QFETCH(QString, shortened);
        QCOMPARE(DisplayWidth(name), columns);
        const QString cut = ShortenedInMiddle(name, limit);
        QCOMPARE(cut, shortened);
        QVERIFY(DisplayWidth(cut) <= limit);
    }

    void controlCharactersCannotMoveTheCursor()
    {
        const QString line =
            LiveLine({{QStringLiteral("a\nb\rc\td\u001b[2J.flv"), 1, 10, 1000}}, 0, 1, 9, 200);
        // A width of 200 leaves the name unshortened, so the check sees the replacements alone:
        // one question mark for each of newline, carriage return, tab and escape.
        QVERIFY2(line.startsWith(QStringLiteral("a?b?c?d?[2J.flv 10%")), qPrintable(line));
        for (const QChar c : line)
            QVERIFY(c.category() != QChar::Other_Control);
    }

    void clipSelectionAgainstTheFilesLength_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("start");   // -1: not given
        QTest::addColumn<int>("length");  // -1: not given
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("clipLength");
        QTest::addColumn<bool>("refused");
        // For refused rows the expected times are left empty, as the test does not read them.
        QTest::newRow("nothing asked") << "00:01:00" << -1 << -1 << "00:00:00"
                                       << "00:01:00" << false;
        QTest::newRow("start only") << "00:01:00" << 20 << -1 << "00:00:20"
                                    << "00:00:40" << false;
        QTest::newRow("length only") << "00:01:00" << -1 << 15 << "00:00:00"
                                     << "00:00:15" << false;
        QTest::newRow("both inside") << "00:01:00" << 10 << 15 << "00:00:10"
                                     << "00:00:15" << false;
        // Only 10 s remain after a start at 50 s, so the requested 30 s are cut down and not
        // refused. A start at or past the end is refused, since no clip would be left.
        QTest::newRow("length cut at the end") << "00:01:00" << 50 << 30 << "00:00:50"
                                               << "00:00:10" << false;
        QTest::newRow("start at the end") << "00:01:00" << 60 << -1 << ""
                                          << "" << true;
        QTest::newRow("start after the end") << "00:01:00" << 3600 << 5 << ""
                                             << "" << true;
        // Without a readable duration there is nothing to check against, so start and length are
        // taken as asked.
        QTest::newRow("length unknown") << "--:--:--" << 5 << 7 << "00:00:05"
                                        << "00:00:07" << false;
    }

    void clipSelectionAgainstTheFilesLength()
    {
        QFETCH(QString, duration);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, startTime);
        QFETCH(QString, clipLength);
        QFETCH(bool, refused);
        TStartRecord record;
        record.Duration = duration;
        record.ClipLength = duration;
        // The table cannot hold a missing value, so -1 stands for it and becomes nullopt here. An
        // empty reason means the selection was accepted and written into the record.
        const QString reason =
            ApplyClipSelection(record, start < 0 ? std::nullopt : std::optional<int>(start),
                               length < 0 ? std::nullopt : std::optional<int>(length));
        QCOMPARE(!reason.isEmpty(), refused);
        if (!refused) {
            QCOMPARE(record.StartTime, startTime);
            QCOMPARE(record.ClipLength, clipLength);
        }
    }

    // The record's Duration keeps whole seconds; the probe's hundredths
    // decide a start or an end inside the last second.
    void clipSelectionInsideTheLastSecond_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("start");   // -1: not given
        QTest::addColumn<int>("length");  // -1: not given
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("toEnd");
        // Ending at 5 s leaves 0.9 s of the source out, so this is no run to the end, although the
        // record's whole-second duration also reads 5 s.
        QTest::newRow("length to the whole second") << 5.9 << -1 << 5 << false << false;
        QTest::newRow("trimmed to the whole second") << 5.9 << 2 << 3 << false << false;
        QTest::newRow("length past the real end") << 5.9 << -1 << 6 << false << true;
        QTest::newRow("start only") << 5.9 << 2 << -1 << false << true;
        // In whole seconds the file is 4 s long and a start at 4 s would be refused; the real
        // length leaves 0.97 s to convert.
        QTest::newRow("start inside the last second") << 4.97 << 4 << -1 << false << true;
        QTest::newRow("start inside, with a length") << 4.97 << 4 << 10 << false << true;
        QTest::newRow("start at the real end") << 5.0 << 5 << -1 << true << false;
        QTest::newRow("whole seconds, length to the end") << 5.0 << -1 << 5 << false << true;
    }
    void clipSelectionInsideTheLastSecond()
    {
        QFETCH(double, seconds);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(bool, refused);
        QFETCH(bool, toEnd);
        TStartRecord record;
        // int() cuts the fraction off, so 4.97 s is stored as 00:00:04. The exact value reaches
        // ApplyClipSelection through its last argument.
        record.Duration = SecondsToTimeText(int(seconds));
        record.ClipLength = record.Duration;
        const QString reason =
            ApplyClipSelection(record, start < 0 ? std::nullopt : std::optional<int>(start),
                               length < 0 ? std::nullopt : std::optional<int>(length), seconds);
        QCOMPARE(!reason.isEmpty(), refused);
        if (!refused)
            QCOMPARE(RunsToSourceEnd(record), toEnd);
    }

    // What --skip-existing takes for an earlier run's whole output.
    void wholeOutputsAreTold_data()
    {
        QTest::addColumn<bool>("isFile");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("why");  // empty: whole, skipped
        QTest::newRow("whole") << true << true << "00:00:08.04" << 176 << "";
        // The expected length is 8 s and fractions are dropped before comparing, with one second
        // of slack: 7.00 still passes, while 6.90 counts as 6 and does not.
        QTest::newRow("a second short: whole seconds")
            << true << true << "00:00:07.00" << 176 << "";
        QTest::newRow("longer") << true << true << "00:00:09.00" << 176 << "";
        QTest::newRow("cut short") << true << true << "00:00:06.90" << 176
                                   << "it is 00:00:06 long, the conversion 00:00:08";
        // This row also has no readable length and no picture, yet the reason names the unreadable
        // file, so that test has to come before the other two.
        QTest::newRow("not media")
            << true << false << "--:--:--" << 0 << "it is no media file the encoder can read";
        QTest::newRow("no picture") << true << true << "00:00:08.00" << 0 << "it has no picture";
        QTest::newRow("length unknown")
            << true << true << "--:--:--" << 176 << "its length cannot be read";
        QTest::newRow("folder or dangling link")
            << false << true << "00:00:08.00" << 176 << "it is not a file";
    }

    void wholeOutputsAreTold()
    {
        QFETCH(bool, isFile);
        QFETCH(bool, accepted);
        QFETCH(QString, duration);
        QFETCH(int, width);
        QFETCH(QString, why);
        vidlark::ProbeReport report;
        report.accepted = accepted;
        report.durationText = duration;
        report.width = width;
        report.height = width > 0 ? 144 : 0;
        QCOMPARE(WhyNotAWholeOutput(isFile, report, 8), why);
    }

    void outputNamesNeverCollide()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.path();
        QFile existing(out + QStringLiteral("/taken.3gp"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();

        // One object must serve the whole batch: reserve creates no file, so a name handed out
        // earlier is known only from the object's own memory.
        OutputNames names;
        // Two sources with one name (from two folders) and a name on disk.
        QCOMPARE(names.reserve("clip.flv", ".3gp", out), out + "/clip.3gp");
        QCOMPARE(names.reserve("clip.flv", ".3gp", out), out + "/clip(new).3gp");
        // The source's extension plays no part in the output name, so clip.avi competes with the
        // two clip.flv files and gets the third variant.
        QCOMPARE(names.reserve("clip.avi", ".3gp", out), out + "/clip(new)(new).3gp");
        QCOMPARE(names.reserve("taken.flv", ".3gp", out), out + "/taken(new).3gp");
        // A file that appears under the next variant is stepped over too.
        QFile appeared(out + QStringLiteral("/taken(new)(new).3gp"));
        QVERIFY(appeared.open(QIODevice::WriteOnly));
        appeared.close();
        // The name taken(new) was reserved above and taken(new)(new) now exists on disk, so both
        // are passed over. The file was made after the first reserve call, which shows that the
        // disk is looked at again on a later call.
        QCOMPARE(names.reserve("taken.flv", ".3gp", out), out + "/taken(new)(new)(new).3gp");
    }
};

// The guiless main sets up a QCoreApplication, so the test needs no display. The .moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(BatchProgressTest)
#include "tst_batchprogress.moc"

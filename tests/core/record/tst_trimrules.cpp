/*
 * Exercises the trimming of a clip, from single time texts and key presses up to TrimBoxes, which
 * keeps a start box, an end box, the length and the selection in step. A row enters through load
 * and takes effect with activate; typed digits, set texts, point buttons and reset then change it,
 * and each returns an Outcome. There, unreadable holds a text that is no time of day, while focus
 * names the box whose change was refused, with ok still true. The last tests cover the player
 * command and the exchange with a TStartRecord.
 */
#include <QtTest>

#include "record/trimboxes.h"
#include "record/trimrules.h"
#include "tools/trimplayercommand.h"

using namespace vidlark;
using Box = TrimBoxes::Box;

namespace {

// Gives back boxes with one row loaded and activated, the starting point of the tests below. The
// end is not passed in, as it follows from start plus length. A failed activation is just logged,
// so the reason shows up next to the comparison that then fails.
TrimBoxes opened(const QString &duration, const QString &start, const QString &length) {
    TrimBoxes boxes;
    boxes.load({QStringLiteral("/v/clip.flv"), duration, start, length});
    const TrimBoxes::Outcome outcome = boxes.activate();
    if (!outcome.ok())
        qWarning() << "activation failed on" << *outcome.unreadable;
    return boxes;
}

// The text of `box` with `digit` typed over the character at `at`.
QString typedOver(const TrimBoxes &boxes, Box box, int at, QChar digit) {
    // Works on a copy; the box itself changes when the text is handed to typeDigit. Places count
    // from 0 with the colons included: 3 is the tens of minutes, 6 the tens of seconds.
    QString text = boxes.text(box);
    text[at] = digit;
    return text;
}

}  // namespace

class TrimRulesTest : public QObject {
    Q_OBJECT
private slots:
    void timeOfDay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");  // -1: not a time of day
        QTest::newRow("midnight") << "00:00:00" << 0;
        QTest::newRow("ten hours") << "10:00:00" << 36000;
        QTest::newRow("last second") << "23:59:59" << 86399;
        // A time of day ends at 23:59:59. TimeTextToSeconds has no such limit, so the two
        // functions are not interchangeable.
        QTest::newRow("24 hours") << "24:00:00" << -1;
        QTest::newRow("minute 60") << "00:60:00" << -1;
        QTest::newRow("second 60") << "00:00:60" << -1;
        QTest::newRow("placeholder") << "--:--:--" << -1;
        // Each field needs both digits; seven characters are not padded or guessed at.
        QTest::newRow("a digit deleted") << "00:0:00" << -1;
        QTest::newRow("letters") << "0a:00:00" << -1;
        // The colons are required here, while TimeTextToSeconds reads such a text by its digits
        // alone.
        QTest::newRow("no colons") << "00-00-00" << -1;
        // Nothing may follow the seconds, so a duration with hundredths has to be shortened before
        // it gets here.
        QTest::newRow("fraction behind") << "00:00:10.5" << -1;
        // Empty text is no time here, though TimeTextToSeconds reads it as 0.
        QTest::newRow("empty") << "" << -1;
    }
    void timeOfDay() {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        const auto value = TimeOfDayToSeconds(text);
        if (seconds < 0) {
            QVERIFY(!value.has_value());
        } else {
            QVERIFY(value.has_value());
            QCOMPARE(*value, seconds);
        }
    }

    void timeOfDayText_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00:00";
        QTest::newRow("3725") << 3725 << "01:02:05";
        QTest::newRow("last second") << 86399 << "23:59:59";
        // 86400 is one second past the last time of day and starts again at zero, so the text no
        // longer tells a full day from none.
        QTest::newRow("a day wraps") << 86400 << "00:00:00";
        // 90000 - 86400 = 3600, shown as one hour.
        QTest::newRow("25 hours") << 90000 << "01:00:00";
    }
    void timeOfDayText() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(SecondsToTimeOfDay(seconds), text);
    }

    void invalidTimeMessage() {
        QCOMPARE(InvalidTimeMessage(QStringLiteral("30:00:00")),
                 QStringLiteral("'30:00:00' is not a valid time."));
    }

    void typedCharacter_data() {
        QTest::addColumn<QChar>("typed");
        // The character about to be typed over; empty when the cursor stands behind the last one.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digit over digit") << QChar('7') << "0" << true;
        QTest::newRow("zero") << QChar('0') << "5" << true;
        // Overwriting a colon would break the format for good, since a colon cannot be typed back
        // in.
        QTest::newRow("digit over colon") << QChar('1') << ":" << false;
        QTest::newRow("letter") << QChar('a') << "0" << false;
        QTest::newRow("colon key") << QChar(':') << "0" << false;
        QTest::newRow("blank") << QChar(' ') << "0" << false;
        QTest::newRow("control character") << QChar(0x16) << "0" << false;
        // U+0663 is a digit to QChar::isDigit, so the check has to be for 0 to 9 and not for
        // digits in general.
        QTest::newRow("other script digit") << QChar(0x0663) << "0" << false;
        QTest::newRow("digit at the end") << QChar('3') << "" << true;
    }
    void typedCharacter() {
        QFETCH(QChar, typed);
        QFETCH(QString, selected);
        QFETCH(bool, accepted);
        QCOMPARE(TimeBoxAcceptsCharacter(typed, selected), accepted);
    }

    void backspace_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");  // -1: discarded
        // Nothing lies to the left of place 0. No value is returned instead of 0, so the caller
        // can tell "do nothing" from "move to the start".
        QTest::newRow("first place") << 0 << -1;
        QTest::newRow("second place") << 1 << 0;
        // Place 2 is the colon itself: the step is one place and does not skip separators.
        QTest::newRow("behind a colon") << 3 << 2;
        QTest::newRow("at the end") << 8 << 7;
    }
    void backspace() {
        QFETCH(int, from);
        QFETCH(int, to);
        const auto moved = TimeBoxBackspace(from);
        if (to < 0) {
            QVERIFY2(!moved.has_value(), "the selection must not move at all");
            return;
        }
        QVERIFY(moved.has_value());
        QCOMPARE(*moved, to);
    }

    void oversizedTens_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("fine") << "12:59:59"
                              << "12:59:59";
        // Only the tens digit is replaced, the units stay: 70 becomes 00, and in the next row 95
        // becomes 05.
        QTest::newRow("minutes tens 7") << "00:70:00"
                                        << "00:00:00";
        QTest::newRow("seconds tens 9") << "00:00:95"
                                        << "00:00:05";
        QTest::newRow("both") << "01:62:61"
                              << "01:02:01";
        // Hours pass through even when they are no time of day; 99:00:00 is left for
        // TimeOfDayToSeconds to refuse.
        QTest::newRow("hours untouched") << "99:00:00"
                                         << "99:00:00";
        // The text ends before the tens of seconds, so places must be checked against its length
        // before they are read.
        QTest::newRow("short text") << "00:7"
                                    << "00:0";
    }
    void oversizedTens() {
        QFETCH(QString, text);
        QFETCH(QString, fixed);
        QCOMPARE(ZeroOversizedTens(text), fixed);
    }

    void opening() {
        const TrimBoxes boxes = opened("00:01:00", "00:00:10", "00:00:20");
        QCOMPARE(boxes.text(Box::Start), QStringLiteral("00:00:10"));
        // 10 + 20 = 30: the row stores a length, the box shows the end worked out from it.
        QCOMPARE(boxes.text(Box::End), QStringLiteral("00:00:30"));
        QCOMPARE(boxes.length(), QStringLiteral("00:00:20"));
        QCOMPARE(boxes.maximum(), 60);
        QCOMPARE(boxes.selectionStart(), 10);
        QCOMPARE(boxes.selectionEnd(), 30);
        const auto result = boxes.result();
        QVERIFY(result.has_value());
        QCOMPARE(result->startTime, QStringLiteral("00:00:10"));
        QCOMPARE(result->clipLength, QStringLiteral("00:00:20"));
    }

    // Hours with two digits must survive the trip through the boxes: 10 * 3600 = 36000, for the
    // end as well as for the maximum.
    void tenHourFile() {
        const TrimBoxes boxes = opened("10:00:00", "00:00:00", "10:00:00");
        QCOMPARE(boxes.text(Box::End), QStringLiteral("10:00:00"));
        QCOMPARE(boxes.length(), QStringLiteral("10:00:00"));
        QCOMPARE(boxes.maximum(), 36000);
        QCOMPARE(boxes.selectionEnd(), 36000);
    }

    // The end box of the previous row lies before the new row's start: the
    // start is refused for a moment but stays, and the end that follows
    // brings the length and the selection right.
    void reopeningForALaterStart() {
        TrimBoxes boxes = opened("00:02:00", "00:00:00", "00:00:30");
        boxes.load({QStringLiteral("/v/b.flv"), "00:02:00", "00:00:50", "00:00:20"});
        QVERIFY(boxes.activate().ok());
        QCOMPARE(boxes.text(Box::Start), QStringLiteral("00:00:50"));
        // 50 + 20 = 70 seconds, worked out from the new row and not from the 30 left in the end
        // box.
        QCOMPARE(boxes.text(Box::End), QStringLiteral("00:01:10"));
        QCOMPARE(boxes.length(), QStringLiteral("00:00:20"));
        QCOMPARE(boxes.selectionStart(), 50);
        QCOMPARE(boxes.selectionEnd(), 70);
    }

    void typing_data() {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("length");
        QTest::addColumn<bool>("intoEnd");
        QTest::addColumn<int>("at");
        QTest::addColumn<QChar>("digit");
        QTest::addColumn<QString>("box");        // the typed box afterwards
        QTest::addColumn<QString>("newLength");  // the length box afterwards
        QTest::addColumn<int>("selection");      // the typed box's end of the selection
        QTest::addColumn<bool>("refused");

        // The 7 turns 00:15:30 into 00:75:30; its tens are then zeroed, which gives 00:05:30, or
        // 330 seconds. An oversized digit is corrected, not refused.
        QTest::newRow("7 over the tens of minutes gives 0")
            << "00:20:00"
            << "00:00:00"
            << "00:15:30" << true << 3 << QChar('7') << "00:05:30"
            << "00:05:30" << 330 << false;
        // 00:15:90 becomes 00:15:00, or 900 seconds.
        QTest::newRow("9 over the tens of seconds gives 0")
            << "00:20:00"
            << "00:00:00"
            << "00:15:30" << true << 6 << QChar('9') << "00:15:00"
            << "00:15:00" << 900 << false;
        // The end stays at 60 while the start moves to 34, so the length shrinks to 26.
        QTest::newRow("start moves later") << "00:05:00"
                                           << "00:00:30"
                                           << "00:00:30" << false << 7 << QChar('4') << "00:00:34"
                                           << "00:00:26" << 34 << false;
        // 00:02:30 is 150 seconds and lies past the end at 60, so the box gets its earlier text
        // back.
        QTest::newRow("start past the end is undone")
            << "00:05:00"
            << "00:00:30"
            << "00:00:30" << false << 4 << QChar('2') << "00:00:30"
            << "00:00:30" << 30 << true;
        // 00:06:00 is 360 seconds in a file of 300.
        QTest::newRow("end past the file is undone")
            << "00:05:00"
            << "00:00:00"
            << "00:04:00" << true << 4 << QChar('6') << "00:04:00"
            << "00:04:00" << 240 << true;
        // The file's last second is included: 300 of 300 is accepted.
        QTest::newRow("end at the file's end")
            << "00:05:00"
            << "00:00:00"
            << "00:04:00" << true << 4 << QChar('5') << "00:05:00"
            << "00:05:00" << 300 << false;
        // Equal start and end may be typed and give a length of zero. The point buttons are
        // stricter and refuse the same position.
        QTest::newRow("end equal to the start")
            << "00:05:00"
            << "00:01:00"
            << "00:01:00" << true << 4 << QChar('1') << "00:01:00"
            << "00:00:00" << 60 << false;
        QTest::newRow("start at the file's end")
            << "00:05:00"
            << "00:04:00"
            << "00:01:00" << false << 4 << QChar('5') << "00:05:00"
            << "00:00:00" << 300 << false;
        // The end would be 0 with the start at 60. The box returns to 00:02:00, and the length and
        // selection stay as they were.
        QTest::newRow("end before the start is undone")
            << "00:05:00"
            << "00:01:00"
            << "00:01:00" << true << 4 << QChar('0') << "00:02:00"
            << "00:01:00" << 120 << true;
    }
    void typing() {
        QFETCH(QString, duration);
        QFETCH(QString, start);
        QFETCH(QString, length);
        QFETCH(bool, intoEnd);
        QFETCH(int, at);
        QFETCH(QChar, digit);
        QFETCH(QString, box);
        QFETCH(QString, newLength);
        QFETCH(int, selection);
        QFETCH(bool, refused);

        TrimBoxes boxes = opened(duration, start, length);
        const Box typedBox = intoEnd ? Box::End : Box::Start;
        const Box otherBox = intoEnd ? Box::Start : Box::End;
        const QString other = boxes.text(otherBox);
        // Must be read before the digit is typed: typeDigit gets it as the text to put back when
        // the change is refused.
        const QString before = boxes.text(typedBox);
        const TrimBoxes::Outcome outcome =
            boxes.typeDigit(typedBox, typedOver(boxes, typedBox, at, digit), before);

        // A refused change is still ok; only an unreadable text is not.
        QVERIFY(outcome.ok());
        QCOMPARE(boxes.text(typedBox), box);
        // Whatever is typed, the other box keeps its text; the length is what gives way.
        QCOMPARE(boxes.text(otherBox), other);
        QCOMPARE(boxes.length(), newLength);
        QCOMPARE(intoEnd ? boxes.selectionEnd() : boxes.selectionStart(), selection);
        // The focus is set exactly when the change was undone, and it points back to the box that
        // was typed in.
        QCOMPARE(outcome.focus.has_value(), refused);
        if (refused)
            QCOMPARE(*outcome.focus, typedBox);
    }

    // A text that is not a time of day stops the rule: the box keeps it and
    // nothing else changes.
    void typingAnHourPastTheDay() {
        TrimBoxes boxes = opened("00:05:00", "00:00:30", "00:00:30");
        const TrimBoxes::Outcome outcome =
            boxes.typeDigit(Box::Start, QStringLiteral("30:00:30"), QStringLiteral("00:00:30"));
        // The correction of oversized tens leaves hours alone, so 30 gets as far as the time check
        // and fails there.
        QCOMPARE(outcome.unreadable, std::optional<QString>(QStringLiteral("30:00:30")));
        // Unlike a refused time, an unreadable one is not replaced by the earlier text.
        QCOMPARE(boxes.text(Box::Start), QStringLiteral("30:00:30"));
        QCOMPARE(boxes.length(), QStringLiteral("00:00:30"));
        QCOMPARE(boxes.selectionStart(), 30);
    }

    void brokenTextSetInABox() {
        TrimBoxes boxes = opened("00:05:00", "00:00:30", "00:00:30");
        const TrimBoxes::Outcome outcome = boxes.setText(Box::End, QStringLiteral("00:0:00"));
        QCOMPARE(outcome.unreadable, std::optional<QString>(QStringLiteral("00:0:00")));
        QCOMPARE(boxes.text(Box::End), QStringLiteral("00:0:00"));
        QCOMPARE(boxes.length(), QStringLiteral("00:00:30"));
        // The selection still ends at 30 + 30 = 60, the last end that could be read.
        QCOMPARE(boxes.selectionEnd(), 60);
        // The start box's next change trips over the broken end box too.
        QCOMPARE(boxes.setText(Box::Start, QStringLiteral("00:00:10")).unreadable,
                 std::optional<QString>(QStringLiteral("00:0:00")));
    }

    // A text the dialog sets stays even when the rule refuses it.
    void refusedTextSetByTheDialogStays() {
        TrimBoxes boxes = opened("00:05:00", "00:00:30", "00:00:30");
        // 120 seconds is past the end at 60. setText is not given an earlier text as typeDigit is,
        // so there is nothing to put back and just the focus reports the refusal.
        const TrimBoxes::Outcome outcome = boxes.setText(Box::Start, QStringLiteral("00:02:00"));
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.focus, std::optional<Box>(Box::Start));
        QCOMPARE(boxes.text(Box::Start), QStringLiteral("00:02:00"));
        QCOMPARE(boxes.length(), QStringLiteral("00:00:30"));
        QCOMPARE(boxes.selectionStart(), 30);
    }

    void unreadableRow_data() {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("reported");
        QTest::newRow("unknown duration") << "--:--:--"
                                          << "00:00:00"
                                          << "--:--:--"
                                          << "--:--:--";
        // Well formed, but 25 hours is no time of day; files of a day or more cannot be trimmed
        // through these boxes.
        QTest::newRow("25-hour file") << "25:00:00"
                                      << "00:00:00"
                                      << "25:00:00"
                                      << "25:00:00";
        // The duration reads well here, so the start, one digit short, is the text reported.
        QTest::newRow("broken start") << "00:05:00"
                                      << "0:00:00"
                                      << "00:05:00"
                                      << "0:00:00";
    }
    void unreadableRow() {
        QFETCH(QString, duration);
        QFETCH(QString, start);
        QFETCH(QString, length);
        QFETCH(QString, reported);
        // A good row comes first, so that the boxes hold valid times that could be mistaken for
        // the next row's.
        TrimBoxes boxes = opened("00:01:00", "00:00:10", "00:00:20");
        boxes.load({QStringLiteral("/v/b.flv"), duration, start, length});
        const TrimBoxes::Outcome outcome = boxes.activate();
        QCOMPARE(outcome.unreadable, std::optional<QString>(reported));
        // OK must not store what the previous row left in the boxes.
        QVERIFY(!boxes.result().has_value());
    }

    void pointButtons() {
        TrimBoxes boxes = opened("00:01:00", "00:00:10", "00:00:20");
        // The start must stay before the end, the end after the start.
        for (int at : {30, 45}) {
            // 30 is the end itself and is refused like 45: a button must leave at least one second
            // of clip.
            QVERIFY(!boxes.canSetStartPoint(at));
            // The setter keeps the rule by itself: called in spite of canSetStartPoint, it reports
            // ok and changes nothing.
            QVERIFY(boxes.setStartPoint(at).ok());
            QCOMPARE(boxes.text(Box::Start), QStringLiteral("00:00:10"));
            QCOMPARE(boxes.selectionStart(), 10);
        }
        for (int at : {10, 5}) {
            // 10 is the start itself, 5 lies before it; the end refuses both.
            QVERIFY(!boxes.canSetEndPoint(at));
            QVERIFY(boxes.setEndPoint(at).ok());
            QCOMPARE(boxes.text(Box::End), QStringLiteral("00:00:30"));
            QCOMPARE(boxes.selectionEnd(), 30);
        }

        // The latest start allowed before an end at 30, leaving a length of one second.
        QVERIFY(boxes.setStartPoint(29).ok());
        QCOMPARE(boxes.text(Box::Start), QStringLiteral("00:00:29"));
        QCOMPARE(boxes.selectionStart(), 29);
        QCOMPARE(boxes.length(), QStringLiteral("00:00:01"));

        QVERIFY(boxes.setEndPoint(50).ok());
        QCOMPARE(boxes.text(Box::End), QStringLiteral("00:00:50"));
        QCOMPARE(boxes.selectionEnd(), 50);
        // 50 - 29 = 21, counted from the start that was moved just before.
        QCOMPARE(boxes.length(), QStringLiteral("00:00:21"));
    }

    void reset() {
        TrimBoxes boxes = opened("00:01:00", "00:00:10", "00:00:20");
        // Goes back to the whole file, 0 to 60, and not to the 10 to 30 the row was loaded with.
        QVERIFY(boxes.reset().ok());
        QCOMPARE(boxes.text(Box::Start), QStringLiteral("00:00:00"));
        QCOMPARE(boxes.text(Box::End), QStringLiteral("00:01:00"));
        QCOMPARE(boxes.length(), QStringLiteral("00:01:00"));
        QCOMPARE(boxes.selectionStart(), 0);
        QCOMPARE(boxes.selectionEnd(), 60);
    }

    void playerCommand() {
        const ToolCommand command =
            BuildTrimPlayerCommand(QStringLiteral("/opt/vidlark"), QStringLiteral("zlt"), 42,
                                   QStringLiteral("/v/my clip.flv"));
        QCOMPARE(command.program, QStringLiteral("/opt/vidlark/preview"));
        // The path is one argument of its own, so its blank needs no quotes.
        QCOMPARE(command.arguments,
                 QStringList({"zlt", "-ss", "42", "-x", "320", "-y", "240", "/v/my clip.flv"}));
        // The text is a single line, so here the path is quoted. The comparison is exact, down to
        // the double blanks and the one at the end.
        QCOMPARE(command.text,
                 QStringLiteral("preview zlt  -ss  42 -x 320 -y 240  \"/v/my clip.flv\" "));
    }

    void recordValues() {
        TStartRecord record;
        record.SourceFile = QStringLiteral("/v/clip.flv");
        record.Duration = QStringLiteral("00:01:23.45");
        record.StartTime = QStringLiteral("00:00:05");
        record.ClipLength = QStringLiteral("00:01:00");
        const TrimValues values = TrimValuesOf(record);
        QCOMPARE(values.sourcePath, QStringLiteral("/v/clip.flv"));
        // The hundredths are cut off on reading, because TimeOfDayToSeconds accepts nothing behind
        // the seconds.
        QCOMPARE(values.durationText, QStringLiteral("00:01:23"));
        QCOMPARE(values.startText, QStringLiteral("00:00:05"));
        QCOMPARE(values.lengthText, QStringLiteral("00:01:00"));

        ApplyTrim(record, {QStringLiteral("00:00:07"), QStringLiteral("00:00:09")});
        QCOMPARE(record.StartTime, QStringLiteral("00:00:07"));
        QCOMPARE(record.ClipLength, QStringLiteral("00:00:09"));
        // ApplyTrim writes start and length only; the duration keeps the hundredths that
        // TrimValuesOf left out.
        QCOMPARE(record.Duration, QStringLiteral("00:01:23.45"));
    }
};

QTEST_GUILESS_MAIN(TrimRulesTest)
#include "tst_trimrules.moc"

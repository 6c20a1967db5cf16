// The conversion area of the main window: the queue run as the window
// shows it, real 3GP files, the after-done actions and the power guard.
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "convert/convertscheduler.h"
#include "convertfixture.h"
#include "mainwindow/windowcontroller.h"
#include "testmedia.h"

using namespace vidlark;
using namespace converttest;

class ConvertAreaTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QString m_clipA;  // 3 s, 320x240
    QString m_clipB;  // 4 s, 320x240
    QString m_clipC;  // 3 s, 176x144
    QString m_long;   // five minutes: still converting when the test acts

    // A copy of clip A that the test may delete.
    QString freshCopy(const QString &name)
    {
        const QString path = m_media.filePath(name);
        QFile::remove(path);
        return QFile::copy(m_clipA, path) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        m_clipA = m_media.filePath(QStringLiteral("alpha.flv"));
        m_clipB = m_media.filePath(QStringLiteral("bravo.flv"));
        m_clipC = m_media.filePath(QStringLiteral("charlie.flv"));
        m_long = m_media.filePath(QStringLiteral("long.flv"));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 3;
        QVERIFY(testsupport::makeClip(m_clipA, clipSpec));
        clipSpec.seconds = 4;
        QVERIFY(testsupport::makeClip(m_clipB, clipSpec));
        clipSpec.seconds = 3;
        clipSpec.size = QSize(176, 144);
        QVERIFY(testsupport::makeClip(m_clipC, clipSpec));
        QVERIFY(MakeLongClip(m_long));
    }
    // Three rows with the 3GP profile, one of them trimmed: each is
    // converted in list order into a real 3GP file; the window shows the
    // run while it lasts and gives everything back when it is over.
    void convertsRowsInOrder()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(x.add({m_clipA, m_clipB, m_clipC}));
        x.form->jobs().change(x.row(1), [&](vidlark::TStartRecord &r) {
            r.StartTime = QStringLiteral("00:00:01");
            r.ClipLength = QStringLiteral("00:00:02");
        });

        // The caret stands at the start: the conversion must take it along.
        QPlainTextEdit *memo = LogMemo(form);
        QVERIFY(memo);
        QTextCursor start(memo->document());
        memo->setTextCursor(start);
        const int endsBefore = memo->toPlainText().count(QStringLiteral("global"));

        QMap<int, QStringList> statuses;
        connect(form.listview, &QTreeWidget::itemChanged, this,
                [&](QTreeWidgetItem *item, int column) {
                    if (column != ColStatus)
                        return;
                    const int row = form.jobs().rowOf(item);
                    const QString text = item->text(ColStatus);
                    if (statuses[row].isEmpty() || statuses[row].last() != text)
                        statuses[row] << text;
                });
        // What the window looks like while each row runs.
        QStringList duringRun;
        connect(&x.area().scheduler(), &ConvertScheduler::rowStarted, this, [&](int row, int max) {
            QStringList wrong;
            for (QWidget *button : {form.delBtn, form.mUpBtn, form.mDownBtn, form.clearBtn}) {
                if (button->isEnabled())
                    wrong << button->objectName() + " enabled";
            }
            if (form.startButton->isEnabled())
                wrong << "startButton enabled";
            if (!form.startButton->disabledPicture().endsWith("/skin/start-e.bmp"))
                wrong << "picture " + form.startButton->disabledPicture();
            if (!form.progressEdit->isHidden())
                wrong << "progressEdit shown";
            if (!form.ProgressBar1->isTextVisible())
                wrong << "no caption";
            if (form.ProgressBar1->isHidden() || form.logBtn->isHidden())
                wrong << "bar or log button hidden";
            if (form.ProgressBar1->maximum() != max)
                wrong << QStringLiteral("bar maximum %1, clip %2")
                             .arg(form.ProgressBar1->maximum())
                             .arg(max);
            if (!form.Timer1->isActive())
                wrong << "Timer1 off";
            if (!x.area().isConverting() || x.area().convertingRow() != row)
                wrong << "not converting this row";
            if (!x.power.inhibitorHeld())
                wrong << "no inhibitor";
            duringRun << QStringLiteral("%1:%2").arg(row).arg(wrong.join(", "));
        });
        QSignalSpy started(&x.area().scheduler(), &ConvertScheduler::rowStarted);

        QVERIFY(x.runQueue());

        QCOMPARE(x.startedRows(started), QList<int>({0, 1, 2}));
        QCOMPARE(duringRun, QStringList({"0:", "1:", "2:"}));
        for (int row = 0; row < 3; ++row) {
            const QStringList seen = statuses.value(row);
            QVERIFY2(seen.size() >= 2, qPrintable(seen.join('|')));
            QCOMPARE(seen.first(), QStringLiteral("0%"));
            QCOMPARE(seen.last(), statusDone());
            for (const QString &text : seen)
                QVERIFY2(QRegularExpression("^\\d+%$").match(text).hasMatch(), qPrintable(text));
        }

        // Real 3GP files: H.263 in the profile's 176x144 picture (the 4:3
        // sources padded into it), AAC sound, the trimmed row 2 s long.
        const double lengths[] = {3.0, 2.0, 3.0};
        for (int row = 0; row < 3; ++row) {
            const QString file = x.output(row);
            QVERIFY2(file.endsWith(".3gp") && QFileInfo::exists(file), qPrintable(file));
            QCOMPARE(testsupport::probeStreamField(file, "v", "codec_name"),
                     QStringLiteral("h263"));
            QCOMPARE(testsupport::probeStreamField(file, "v", "width"), QStringLiteral("176"));
            QCOMPARE(testsupport::probeStreamField(file, "v", "height"), QStringLiteral("144"));
            QCOMPARE(testsupport::probeStreamField(file, "a", "codec_name"), QStringLiteral("aac"));
            const double duration = testsupport::probeDuration(file);
            QVERIFY2(qAbs(duration - lengths[row]) < 0.35,
                     qPrintable(QStringLiteral("row %1: %2 s").arg(row).arg(duration)));
        }

        // The encoder's text is in the log, the caret behind its end.
        const QString log = memo->toPlainText();
        QCOMPARE(log.count(QStringLiteral("global")), endsBefore + 3);
        QVERIFY(log.contains(QStringLiteral("time=")));
        QVERIFY(!memo->textCursor().hasSelection());
        QCOMPARE(memo->textCursor().position(), memo->document()->characterCount() - 1);

        // Everything back as before the run.
        for (QWidget *button : {form.delBtn, form.mUpBtn, form.mDownBtn, form.clearBtn})
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(form.startButton->isEnabled());
        QVERIFY(form.startButton->disabledPicture().endsWith("/skin/start-a.bmp"));
        QVERIFY(!form.progressEdit->isHidden());
        QVERIFY(!form.ProgressBar1->isTextVisible());
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(!x.area().isConverting());
        QCOMPARE(x.power.calls, QStringList({"hold", "release"}));
        QVERIFY(!x.power.inhibitorHeld());
    }

    // A source gone since it was added fails its row; the rows after it
    // still convert, and the next press converts only the failed row.
    void failedRowIsTriedAgainOnTheNextPress()
    {
        const QString doomed = freshCopy(QStringLiteral("doomed.flv"));
        QVERIFY(!doomed.isEmpty());
        ConvertFixture x;
        QVERIFY(x.add({m_clipA, doomed, m_clipC}));
        QVERIFY(QFile::remove(doomed));

        QSignalSpy started(&x.area().scheduler(), &ConvertScheduler::rowStarted);
        QVERIFY(x.runQueue());
        QCOMPARE(x.status(0), statusDone());
        QCOMPARE(x.status(1), statusFailed());
        QCOMPARE(x.status(2), statusDone());
        QVERIFY(QFileInfo::exists(x.output(2)));
        QVERIFY(x.form->startButton->isEnabled());

        const QDateTime firstWritten = QFileInfo(x.output(0)).lastModified();
        QVERIFY(QFile::copy(m_clipA, doomed));
        started.clear();
        QVERIFY(!x.row(1)->toolTip(ColStatus).isEmpty());
        QVERIFY(x.runQueue());
        QCOMPARE(x.startedRows(started), QList<int>({1}));
        QCOMPARE(x.status(1), statusDone());
        QVERIFY(x.row(1)->toolTip(ColStatus).isEmpty());
        QVERIFY(x.row(1)->data(ColSource, Qt::AccessibleDescriptionRole).toString().isEmpty());
        QVERIFY(QFileInfo::exists(x.output(1)));
        QCOMPARE(QFileInfo(x.output(0)).lastModified(), firstWritten);

        // All rows done: a press visits none and still ends the run.
        started.clear();
        QVERIFY(x.runQueue());
        QVERIFY(started.isEmpty());
        QCOMPARE(x.power.holds, 3);
        QVERIFY(!x.power.inhibitorHeld());
    }

    // While the run lasts the window says which file of the run is being
    // converted and how long the whole run will take, beside the bar and
    // in its title; afterwards how many files were converted and how many
    // failed, until the list changes.
    void runPositionTimeLeftAndOutcome()
    {
        const QString doomed = freshCopy(QStringLiteral("gone.flv"));
        QVERIFY(!doomed.isEmpty());
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(x.add({m_long, doomed, m_clipA}));
        QVERIFY(QFile::remove(doomed));
        QVERIFY(form.runLabel->isHidden());

        QStringList atStart;
        QStringList atStartRead;  // what a screen reader reads there
        connect(&x.area().scheduler(), &ConvertScheduler::rowStarted, this, [&](int row) {
            atStart << QStringLiteral("%1:%2").arg(row).arg(form.runLabel->text());
            atStartRead << QAccessible::queryAccessibleInterface(form.runLabel)->text(
                QAccessible::Name);
        });
        QSignalSpy done(&x.area(), &ConvertArea::queueDone);
        QVERIFY(x.startRun());
        // Once the encoder has shown its speed, the time left follows.
        static const QRegularExpression timeLeft(
            QStringLiteral("^File 1 of 3, (\\d\\d):(\\d\\d):(\\d\\d) left$"));
        QTRY_VERIFY2_WITH_TIMEOUT(timeLeft.match(form.runLabel->text()).hasMatch(),
                                  qPrintable(form.runLabel->text()), 20000);
        QVERIFY(!form.runLabel->isHidden());
        QCOMPARE(form.windowTitle(), form.runLabel->text() + QStringLiteral(" - Vidlark"));
        const QRegularExpressionMatch first = timeLeft.match(form.runLabel->text());
        const int secondsLeft = first.captured(1).toInt() * 3600 +
                                first.captured(2).toInt() * 60 + first.captured(3).toInt();
        // Five minutes and 3 s of clip: converting them cannot take an hour.
        QVERIFY2(secondsLeft > 0 && secondsLeft < 3600, qPrintable(form.runLabel->text()));

        QVERIFY(done.wait(180000));
        QCOMPARE(atStart.size(), 3);
        QVERIFY2(atStart.at(0).startsWith(QStringLiteral("0:File 1 of 3")), qPrintable(atStart.at(0)));
        QVERIFY2(atStart.at(1).startsWith(QStringLiteral("1:File 2 of 3")), qPrintable(atStart.at(1)));
        QVERIFY2(atStart.at(2).startsWith(QStringLiteral("2:File 3 of 3")), qPrintable(atStart.at(2)));
        QCOMPARE(x.status(1), statusFailed());
        QCOMPARE(form.runLabel->text(), QStringLiteral("2 converted, 1 failed"));
        // A screen reader reads the place, the time left and the outcome.
        QAccessibleInterface *run = QAccessible::queryAccessibleInterface(form.runLabel);
        QVERIFY(run);
        QCOMPARE(run->text(QAccessible::Name), form.runLabel->text());
        QCOMPARE(atStartRead.size(), 3);
        QVERIFY2(atStartRead.at(2).startsWith(QStringLiteral("File 3 of 3")),
                 qPrintable(atStartRead.at(2)));

        // The failed row says why, to the pointer and to a screen reader;
        // the converted ones have nothing to explain.
        const QString reason = x.row(1)->toolTip(ColStatus);
        QVERIFY2(reason.startsWith(QStringLiteral("the encoder ")), qPrintable(reason));
        QCOMPARE(x.row(1)->toolTip(ColSource), reason);
        // A screen reader meets the rows of a list on the screen.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(form.listview);
        QVERIFY(list && list->tableInterface());
        for (int column : {int(ColSource), int(ColStatus)}) {
            QAccessibleInterface *cell = list->tableInterface()->cellAt(1, column);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Description), reason);
            QCOMPARE(list->tableInterface()->cellAt(0, column)->text(QAccessible::Description),
                     QString());
        }
        QVERIFY(x.row(0)->toolTip(ColStatus).isEmpty());
        // The log names each file before its encoder's text.
        const QString log = LogMemo(form)->toPlainText();
        for (int row = 0; row < 3; ++row) {
            const vidlark::TStartRecord &r = x.row(row)->record();
            const QString heading =
                QStringLiteral("Converting \"%1\" to \"%2\"").arg(r.SourceFile, r.DestinationFile);
            QVERIFY2(log.contains(heading), qPrintable(heading));
        }
        QVERIFY(!form.runLabel->isHidden());
        QCOMPARE(form.windowTitle(), QStringLiteral("Vidlark"));

        // A row moved: the outcome belongs to a list that is no more.
        form.listArea().MoveListItem(x.row(2), true, false);
        QVERIFY(form.runLabel->isHidden());
    }

    // A source cut mid-download converts to its readable end: the row says
    // "100%" with a warning mark, the warning is its tooltip and the
    // description of its cells, and the run's summary and the notification
    // count it apart from the files converted whole.
    void sourceThatEndedEarlyIsMarked()
    {
        QFile whole(m_long);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QString cutPath = m_media.filePath(QStringLiteral("cut download.flv"));
        QFile cut(cutPath);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(whole.size() / 20));
        cut.close();
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(x.add({m_clipA, cutPath}));
        QVERIFY(x.runQueue());
        QCOMPARE(x.status(0), statusDone());
        QCOMPARE(x.status(1), statusDone());
        QVERIFY(x.row(0)->icon(ColStatus).isNull());
        QVERIFY(x.row(0)->toolTip(ColStatus).isEmpty());
        QVERIFY(!x.row(1)->icon(ColStatus).isNull());
        const QString warning = x.row(1)->toolTip(ColStatus);
        QVERIFY2(warning.startsWith(QStringLiteral("Warning: the source ended early: ")),
                 qPrintable(warning));
        QCOMPARE(x.row(1)->conversionWarning(), warning);
        for (int column : {int(ColSource), int(ColDestination)}) {
            QCOMPARE(x.row(1)->toolTip(column), warning);
            QCOMPARE(x.row(1)->data(column, Qt::AccessibleDescriptionRole).toString(), warning);
        }
        QCOMPARE(form.runLabel->text(), QStringLiteral("1 converted, 1 with a warning, 0 failed"));
        QCOMPARE(x.desktop.announcements, (QList<QPair<int, int>>{{1, 0}}));
        QCOMPARE(x.desktop.warned, QList<int>{1});
        // A new state of the row is a new story: the mark goes.
        x.form->jobs().setRowStatus(1, {RowState::Ready});
        QVERIFY(x.row(1)->icon(ColStatus).isNull());
        QVERIFY(x.row(1)->toolTip(ColStatus).isEmpty());
        QVERIFY(x.row(1)->conversionWarning().isEmpty());
    }

    // The files at a time the user chose come back at the next start; the
    // first start converts one after another.
    void filesAtATimeIsKept()
    {
        FormFixture f;
        QCOMPARE(f.make().jobsBox->value(), 1);
        QCOMPARE(f.form->jobsBox->text(), QStringLiteral("1 at once"));
        QCOMPARE(f.form->jobsBox->accessibleName(), QStringLiteral("Files at a time"));
        f.form->jobsBox->setValue(0);
        QCOMPARE(f.form->jobsBox->text(), QStringLiteral("Auto"));
        QVERIFY(f.form->convertArea().filesAtATime() >= 1);
        f.form.reset();
        QCOMPARE(f.make().jobsBox->value(), 0);
        f.form->jobsBox->setValue(4);
        f.form.reset();
        QCOMPARE(f.make().jobsBox->value(), 4);
        QCOMPARE(f.form->convertArea().filesAtATime(), 4);
    }

    // A file added while the queue runs waits for the next press.
    void rowAddedDuringRunWaits()
    {
        ConvertFixture x;
        QVERIFY(x.add({m_clipA}));
        QSignalSpy started(&x.area().scheduler(), &ConvertScheduler::rowStarted);
        connect(&x.area().scheduler(), &ConvertScheduler::rowStarted, this, [&](int row) {
            if (row == 0)
                x.form->listArea().addFiles({m_clipB});
        });
        QSignalSpy done(&x.area(), &ConvertArea::queueDone);
        x.form->startButton->click();
        QVERIFY(done.wait(120000));
        QTRY_COMPARE_WITH_TIMEOUT(x.form->jobs().rowCount(), 2, 60000);
        QCOMPARE(x.startedRows(started), QList<int>({0}));
        QCOMPARE(x.status(1), statusReady());
        QVERIFY(!QFileInfo::exists(x.output(1)));

        started.clear();
        QVERIFY(x.runQueue());
        QCOMPARE(x.startedRows(started), QList<int>({1}));
        QCOMPARE(x.status(1), statusDone());
    }

    // A clip length of no seconds gives no percentage to compute; the run
    // goes on and ends as the encoder decides.
    void zeroClipLengthEndsTheRow()
    {
        ConvertFixture x;
        QVERIFY(x.add({m_clipA, m_clipC}));
        x.form->jobs().change(x.row(0), [&](vidlark::TStartRecord &r) {
            r.ClipLength = QStringLiteral("00:00:00");
        });
        int maximumDuringRow0 = -1;
        connect(&x.area().scheduler(), &ConvertScheduler::rowStarted, this, [&](int row) {
            if (row == 0)
                maximumDuringRow0 = x.form->ProgressBar1->maximum();
        });
        QVERIFY(x.runQueue());
        QVERIFY(maximumDuringRow0 >= 1);
        QVERIFY2(x.status(0) == statusDone() || x.status(0) == statusFailed(),
                 qPrintable(x.status(0)));
        QCOMPARE(x.status(1), statusDone());
    }

    void afterDoneAction_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("rowFails");  // else the row shows "100%" already
        QTest::addColumn<bool>("powerAnswer");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("message");

        QTest::newRow("no action") << 0 << false << true << QString() << QString();
        QTest::newRow("browse output") << 1 << false << true << QString() << QString();
        QTest::newRow("browse output, every row failed")
            << 1 << true << true << QString() << QString();
        QTest::newRow("turn off") << 2 << false << true << "powerOff" << QString();
        QTest::newRow("turn off refused") << 2 << false << false << "powerOff" << QString();
        QTest::newRow("turn off, every row failed") << 2 << true << true << "powerOff" << QString();
        QTest::newRow("hibernate") << 3 << false << true << "hibernate" << QString();
        QTest::newRow("hibernate refused")
            << 3 << false << false << "hibernate" << QStringLiteral("Can't  Hiberate !");
        QTest::newRow("stand by") << 4 << false << true << "suspend" << QString();
        QTest::newRow("stand by refused")
            << 4 << false << false << "suspend" << QStringLiteral("Can't  StandBy !");
    }

    // The chosen action runs after every press, also when no row was
    // converted; the power actions close the window before they ask.
    void afterDoneAction()
    {
        QFETCH(int, choice);
        QFETCH(bool, rowFails);
        QFETCH(bool, powerAnswer);
        QFETCH(QString, request);
        QFETCH(QString, message);

        const QString source = freshCopy(QStringLiteral("after.flv"));
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(x.add({source}));
        if (rowFails)
            QVERIFY(QFile::remove(source));
        else
            form.jobs().setRowStatus(0, {RowState::Done});
        form.afterDoneBox->setCurrentIndex(choice);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        x.power.answer = powerAnswer;
        QList<bool> visibleAtRequest;
        x.power.onRequest = [&](const QString &) { visibleAtRequest << form.isVisible(); };

        QVERIFY(x.runQueue());

        QCOMPARE(x.status(0), rowFails ? statusFailed() : statusDone());
        const QStringList powerCalls =
            x.power.calls.filter(QRegularExpression("^(powerOff|hibernate|suspend)$"));
        QCOMPARE(powerCalls, request.isEmpty() ? QStringList() : QStringList{request});
        if (!request.isEmpty()) {
            QCOMPARE(visibleAtRequest, QList<bool>{false});
            QVERIFY(!form.isVisible());
            // Closed through the normal exit: tools ended, history saved.
            QCOMPARE(x.processes.ended, QStringList({"dizAredera", "preview"}));
            QVERIFY(ReadFile(x.f.context.values.DestinationIniPath)
                        .contains(x.f.context.values.DefaultDestination));
        } else {
            QVERIFY(form.isVisible());
            QVERIFY(x.processes.ended.isEmpty());
        }
        const QList<QUrl> expectedUrls =
            choice == 1 ? QList<QUrl>{QUrl::fromLocalFile(x.out.path())} : QList<QUrl>();
        QCOMPARE(x.f.openedUrls, expectedUrls);
        QCOMPARE(x.f.prompter.shown, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A sleep or shut-down announced while nothing converts stops the
    // preview; while converting, the inhibitor keeps it away, and the
    // session may not end.
    void sleepAndSessionEndFollowTheConversion()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(x.add({m_long}));
        auto pretendPlaying = [&] {
            form.previewBtn->hide();
            form.pauseBtn->show();
            form.pauseBtn->setEnabled(true);
            form.stopBtn->setEnabled(true);
            form.TrackBar1->setEnabled(true);
            form.TrackBar1->setValue(40);
        };
        auto previewStopped = [&] {
            return !form.stopBtn->isEnabled() && form.TrackBar1->value() == 0 &&
                   !form.previewBtn->isHidden() && form.pauseBtn->isHidden();
        };

        pretendPlaying();
        x.power.announceSleep();
        QVERIFY(previewStopped());

        QVERIFY(x.startRun());
        pretendPlaying();
        x.power.announceSleep();
        QVERIFY(!previewStopped());
        QVERIFY(x.power.inhibitorHeld());

        QVERIFY(!x.form->controller().allowSessionEnd());
        QCOMPARE(x.f.prompter.shown,
                 QStringList{"Vidlark  2.58.12 is running!\r\n\r\nNO Turning off!"});
        QVERIFY(!x.form->controller().allowSessionEnd(false));
        QCOMPARE(x.f.prompter.shown.size(), 1);
        QVERIFY(!previewStopped());
        QVERIFY(x.area().isConverting());

        QSignalSpy done(&x.area(), &ConvertArea::queueDone);
        x.area().abort();
        QVERIFY(done.wait(30000));
        QVERIFY(!x.power.inhibitorHeld());
        pretendPlaying();
        QVERIFY(ReadFile(x.f.context.values.DestinationIniPath).isEmpty());
        QVERIFY(x.form->controller().allowSessionEnd());
        QVERIFY(previewStopped());
        // The session may end the program without closing its window.
        QVERIFY(ReadFile(x.f.context.values.DestinationIniPath)
                    .contains(x.f.context.values.DefaultDestination));
    }
};

QTEST_MAIN(ConvertAreaTest)
#include "tst_convertarea.moc"

// The list kept on disk by the window: every change is written (a burst of
// them once), the user's close leaves the next start an empty list, an end
// from outside keeps it, and the next start brings it back as it was.
#include <sys/inotify.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "areas/convert/convertarea.h"
#include "convert/convertscheduler.h"
#include "dialogrows.h"
#include "fakepowerservice.h"
#include "fakeprocesstable.h"
#include "model/jobitem.h"
#include "areas/list/listarea.h"
#include "mainwindow/listkeeper.h"
#include "mainwindow/windowcontroller.h"
#include "dialogs/log.h"
#include "record/listcolumns.h"
#include "settings/savedlist.h"
#include "skin/skinbutton.h"

using dialogtest::addRow;
using namespace vidlark;

namespace {

// A window whose list is kept in its profile folder. `reopen()` is the next
// start: the old window goes without its normal exit, as a killed program
// does, and a new one restores the list.
struct KeptListFixture {
    FakePowerService power;
    FakeProcessTable processes;
    FormFixture f;
    TForm1 *form = nullptr;

    KeptListFixture()
    {
        f.context.values.SavedListPath = f.context.values.ProfileDir + "/filelist.json";
        f.context.power = &power;
        f.context.processes = &processes;
        form = &f.make();
    }

    QString path() const { return f.context.values.SavedListPath; }

    TForm1 &reopen()
    {
        f.form.reset();
        form = &f.make();
        form->listKeeper().restore();
        return *form;
    }

    // Waits until the file holds `expectedRows` rows; the rows it holds then.
    QList<SavedRow> writtenRows(int expectedRows) const
    {
        QList<SavedRow> rows;
        const bool written = QTest::qWaitFor(
            [&] {
                const SavedListRead read = ReadSavedList(path());
                rows = read.list.rows;
                return read.status == SavedListRead::Read && rows.size() == expectedRows;
            },
            5000);
        return written ? rows : QList<SavedRow>();
    }

    QString log() const { return form->logWindow().Memo1->toPlainText(); }
};

QStringList columnTexts(TForm1 &form, int column)
{
    QStringList texts;
    for (int i = 0; i < form.jobs().rowCount(); ++i)
        texts << form.jobs().item(i)->text(column);
    return texts;
}

// Three rows as the user leaves them: the first trimmed, the second
// cropped with a louder sound and renamed, the third converted; then the
// third moved to the top.
void editThreeRows(TForm1 &form)
{
    JobItem *a = addRow(form, QStringLiteral("a.flv"), QStringLiteral("00:01:00"));
    JobItem *b = addRow(form, QStringLiteral("b.flv"), QStringLiteral("00:02:00"));
    JobItem *c = addRow(form, QStringLiteral("c.flv"), QStringLiteral("00:03:00"));
    ListJobs &jobs = form.jobs();
    jobs.change(a, [](TStartRecord &r) {
        r.StartTime = QStringLiteral("00:00:10");
        r.ClipLength = QStringLiteral("00:00:20");
    });
    jobs.change(b, [](TStartRecord &r) {
        r.ZoomMode = Zoom4x3;
        r.CropTop = QStringLiteral("16");
        r.CropBottom = QStringLiteral("12");
        r.Volume = 300;
        r.DestinationFile = QStringLiteral("/out/renamed.3gp");
    });
    jobs.setRowStatus(jobs.rowOf(c), {RowState::Done});
    form.listArea().MoveListItem(c, true, false);
    form.listArea().MoveListItem(c, true, false);
}

// Counts the list files put in place in a folder: QSaveFile links or renames
// each whole file into place, never writes into the file itself.
class WriteCounter {
public:
    WriteCounter(const QString &folder, const QString &name) : m_name(name.toUtf8())
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~WriteCounter() { ::close(m_fd); }

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return m_count;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd = -1;
    int m_count = 0;
    QByteArray m_name;
};

}  // namespace

class ListKeeperTest : public QObject {
    Q_OBJECT
private slots:
    // Killed after editing: the next start shows the same rows in the same
    // order with their edits, names and Status, ready to work with as after
    // an ordinary add, and the log says what came back and from when.
    void editsComeBackAfterAnAbnormalEnd()
    {
        KeptListFixture x;
        editThreeRows(*x.form);
        QCOMPARE(x.writtenRows(3).size(), 3);
        const QDateTime savedAt = ReadSavedList(x.path()).list.savedAt;

        TForm1 &form = x.reopen();
        QCOMPARE(columnTexts(form, ColSource), QStringList({"c.flv", "a.flv", "b.flv"}));
        QCOMPARE(columnTexts(form, ColDestination), QStringList({"", "", "renamed.3gp"}));
        QCOMPARE(columnTexts(form, ColStatus),
                 QStringList({statusDone(), statusReady(), statusReady()}));
        QCOMPARE(columnTexts(form, ColDuration), QStringList({"00:03:00", "00:01:00", "00:02:00"}));
        const TStartRecord &a = form.jobs().record(1);
        QCOMPARE(a.StartTime, QStringLiteral("00:00:10"));
        QCOMPARE(a.ClipLength, QStringLiteral("00:00:20"));
        const TStartRecord &b = form.jobs().record(2);
        QCOMPARE(b.ZoomMode, qint32(Zoom4x3));
        QCOMPARE(b.CropTop.str(), QStringLiteral("16"));
        QCOMPARE(b.CropBottom.str(), QStringLiteral("12"));
        QCOMPARE(b.Volume, 300);
        QCOMPARE(b.DestinationFile.str(), QStringLiteral("/out/renamed.3gp"));

        QVERIFY(form.listview->isVisibleTo(&form));
        for (SkinButton *button :
             {form.startButton, form.trimBtn, form.CropBtn, form.effectBtn, form.previewBtn})
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        const QString restoredLine =
            QStringLiteral("Vidlark did not end normally: 3 rows came back from the list saved "
                           "at %1.")
                .arg(savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        QVERIFY2(x.log().contains(restoredLine), qPrintable(x.log()));
        QCOMPARE(x.f.prompter.shown, QStringList());
    }

    // A row whose source ended early comes back with its mark and its
    // warning; its neighbours come back without one.
    void warningMarkComesBack()
    {
        KeptListFixture x;
        JobItem *cut = addRow(*x.form, QStringLiteral("cut.flv"), QStringLiteral("00:00:20"));
        addRow(*x.form, QStringLiteral("whole.flv"), QStringLiteral("00:00:20"));
        const QString warning =
            QStringLiteral("Warning: the source ended early: 0.30 s of 20.00 s were converted.");
        ListJobs &jobs = x.form->jobs();
        jobs.setRowStatus(jobs.rowOf(cut), {RowState::Done});
        jobs.setConversionWarning(jobs.rowOf(cut), warning);
        QTRY_VERIFY_WITH_TIMEOUT(x.writtenRows(2).value(0).warning == warning, 5000);

        TForm1 &form = x.reopen();
        QCOMPARE(columnTexts(form, ColStatus), QStringList({statusDone(), statusReady()}));
        JobItem *back = form.jobs().item(0);
        QCOMPARE(back->conversionWarning(), warning);
        QVERIFY(!back->icon(ColStatus).isNull());
        QCOMPARE(back->toolTip(ColSource), warning);
        QVERIFY(form.jobs().item(1)->icon(ColStatus).isNull());
        QVERIFY(form.jobs().item(1)->toolTip(ColStatus).isEmpty());
    }

    // The user's own close, or the after-done action that ends the
    // program through it: the next start opens with an empty list.
    void normalExitStartsEmpty_data()
    {
        QTest::addColumn<int>("afterDone");
        QTest::addColumn<QString>("powerCall");
        QTest::newRow("close button") << -1 << QString();
        QTest::newRow("after-done Turn Off") << 2 << QStringLiteral("powerOff");
        QTest::newRow("after-done Stand By") << 4 << QStringLiteral("suspend");
    }
    void normalExitStartsEmpty()
    {
        QFETCH(int, afterDone);
        QFETCH(QString, powerCall);
        KeptListFixture x;
        editThreeRows(*x.form);
        QCOMPARE(x.writtenRows(3).size(), 3);
        if (afterDone < 0) {
            x.form->closeBtnClick();
        } else {
            // Every row done: the run converts nothing and goes straight
            // to the action.
            for (int i = 0; i < x.form->jobs().rowCount(); ++i)
                x.form->jobs().setRowStatus(i, {RowState::Done});
            x.form->afterDoneBox->setCurrentIndex(afterDone);
            QSignalSpy done(&x.form->convertArea(), &ConvertArea::queueDone);
            x.form->convertArea().startButtonClick();
            QVERIFY(done.wait(10000));
            QVERIFY(x.power.calls.contains(powerCall));
        }
        QVERIFY(!QFile::exists(x.path()));
        // Nothing is written after the end either.
        QTest::qWait(600);
        QVERIFY(!QFile::exists(x.path()));

        TForm1 &form = x.reopen();
        QCOMPARE(form.jobs().rowCount(), 0);
        QVERIFY(!form.startButton->isEnabled());
        QVERIFY(!x.log().contains(QStringLiteral("came back")));
        QCOMPARE(x.f.prompter.shown, QStringList());
    }

    // Ended from outside (a signal, the lost display, the session's end):
    // what changed a moment ago is written at once and the list stays.
    void endFromOutsideKeepsTheList_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("signal") << QStringLiteral("signal");
        QTest::newRow("display lost") << QStringLiteral("display");
        QTest::newRow("session end, then the window closes") << QStringLiteral("session");
    }
    void endFromOutsideKeepsTheList()
    {
        QFETCH(QString, end);
        KeptListFixture x;
        editThreeRows(*x.form);
        QCOMPARE(x.writtenRows(3).size(), 3);
        // Changed just now: not written yet when the end comes.
        x.form->jobs().change(x.form->jobs().item(0), [](TStartRecord &r) { r.Volume = 42; });
        if (end == QLatin1String("signal")) {
            x.form->closeWithoutQuestion();
        } else if (end == QLatin1String("display")) {
            x.form->saveWithoutDisplay();
        } else {
            QVERIFY(x.form->controller().allowSessionEnd(false));
            x.form->close();
        }
        const SavedListRead read = ReadSavedList(x.path());
        QCOMPARE(read.status, SavedListRead::Read);
        QCOMPARE(read.list.rows.size(), 3);
        QCOMPARE(read.list.rows.at(0).record.Volume, 42);

        TForm1 &form = x.reopen();
        QCOMPARE(form.jobs().rowCount(), 3);
        QCOMPARE(form.jobs().record(0).Volume, 42);
    }

    // A burst of changes is one write; a change is written again; what
    // changes nothing writes nothing.
    void burstIsOneWrite()
    {
        KeptListFixture x;
        WriteCounter writes(x.f.context.values.ProfileDir, QStringLiteral("filelist.json"));
        for (int i = 0; i < 20; ++i) {
            JobItem *row = addRow(*x.form, QStringLiteral("%1.flv").arg(i), "00:00:10");
            x.form->jobs().change(row, [](TStartRecord &r) { r.Volume = 150; });
        }
        QCOMPARE(x.writtenRows(20).size(), 20);
        QTest::qWait(700);
        QCOMPARE(writes.count(), 1);

        x.form->jobs().change(x.form->jobs().item(5), [](TStartRecord &r) { r.Volume = 50; });
        QTRY_COMPARE_WITH_TIMEOUT(writes.count(), 2, 5000);
        x.form->jobs().change(x.form->jobs().item(5), [](TStartRecord &r) { r.Volume = 50; });
        QTest::qWait(700);
        QCOMPARE(writes.count(), 2);

        // Removing every row is a change too: the next start has none.
        x.form->listArea().clearBtnClick();
        QTRY_COMPARE_WITH_TIMEOUT(writes.count(), 3, 5000);
        QCOMPARE(x.reopen().jobs().rowCount(), 0);
    }

    // A list that cannot be read whole is moved aside, the start goes on
    // with an empty list and says so once; the next change starts a new
    // list and leaves the kept one alone.
    void damagedListIsKeptAside()
    {
        KeptListFixture x;
        {
            QFile file(x.path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"format\": \"Vidlark list\", \"version\": 1, \"rows\": [");
        }
        TForm1 &form = x.reopen();
        QCOMPARE(form.jobs().rowCount(), 0);
        QCOMPARE(x.f.prompter.shown.size(), 1);
        const QString kept = x.path() + QStringLiteral(".bad");
        QVERIFY2(x.f.prompter.shown.first().contains(kept), qPrintable(x.f.prompter.shown.first()));
        QVERIFY(QFile::exists(kept));
        QVERIFY(!QFile::exists(x.path()));

        addRow(form, QStringLiteral("new.flv"), QStringLiteral("00:00:05"));
        QCOMPARE(x.writtenRows(1).size(), 1);
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QVERIFY(keptFile.readAll().endsWith("\"rows\": ["));
        QCOMPARE(x.f.prompter.shown.size(), 1);
    }

    // Changes that keep coming, one every 100 ms, are written while they
    // come: a change does not put off the write that an earlier one began.
    void steadyChangesAreWrittenWhileTheyCome()
    {
        KeptListFixture x;
        JobItem *row = addRow(*x.form, QStringLiteral("a.flv"), QStringLiteral("00:00:10"));
        QCOMPARE(x.writtenRows(1).size(), 1);
        QSet<int> written;
        for (int volume = 1; volume <= 30; ++volume) {
            x.form->jobs().change(row, [volume](TStartRecord &r) { r.Volume = volume; });
            QTest::qWait(100);
            const SavedListRead read = ReadSavedList(x.path());
            if (read.status == SavedListRead::Read && read.list.rows.size() == 1)
                written << read.list.rows.first().record.Volume;
        }
        written.remove(100);
        QVERIFY2(written.size() >= 2, qPrintable(QString::number(written.size())));
    }

    // A conversion whose last progress step showed 100% ends with a Status
    // text that does not change: the end is kept all the same, and at once.
    void rowThatEndsAtItsLastStepIsKeptDone()
    {
        KeptListFixture x;
        addRow(*x.form, QStringLiteral("a.flv"), QStringLiteral("00:00:10"));
        addRow(*x.form, QStringLiteral("b.flv"), QStringLiteral("00:00:10"));
        QCOMPARE(x.writtenRows(2).size(), 2);
        ListJobs &jobs = x.form->jobs();
        ConvertScheduler &scheduler = x.form->controller().scheduler();
        // The steps the scheduler takes with a row, without an encoder.
        jobs.holdRow(1);
        jobs.setRowStatus(1, Converting(0));
        emit scheduler.rowStarted(1, 10);
        jobs.setRowStatus(1, Converting(100));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QList<SavedRow> rows = ReadSavedList(x.path()).list.rows;
                return rows.size() == 2 && rows.at(1).converting;
            },
            5000));
        jobs.releaseRow(1);
        jobs.setRowStatus(1, {RowState::Done});
        emit scheduler.rowFinished(1, true, QString(), QString());
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QList<SavedRow> rows = ReadSavedList(x.path()).list.rows;
                return rows.size() == 2 && !rows.at(1).converting &&
                       rows.at(1).status.state == RowState::Done;
            },
            5000));
        QCOMPARE(x.reopen().jobs().rowStatus(1).state, RowState::Done);
    }

    // A damaged list that cannot be moved aside (every name for a kept copy
    // is taken) is left exactly as it is: no change writes over it and the
    // user's close does not remove it.
    void unmovableDamagedListIsLeftAsItIs()
    {
        KeptListFixture x;
        const QByteArray damagedBytes("{\"format\": \"Vidlark list\", \"rows\": [");
        {
            QFile file(x.path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damagedBytes);
        }
        for (int n = 1; n <= 100; ++n) {
            QFile copy(x.path() + (n == 1 ? QStringLiteral(".bad")
                                          : QStringLiteral(".bad-%1").arg(n)));
            QVERIFY(copy.open(QIODevice::WriteOnly));
        }
        const auto fileBytes = [&x] {
            QFile file(x.path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(gone)");
        };
        TForm1 &form = x.reopen();
        QCOMPARE(form.jobs().rowCount(), 0);
        QCOMPARE(x.f.prompter.shown.size(), 1);
        QVERIFY2(x.f.prompter.shown.first().contains(QStringLiteral("is left as it is")),
                 qPrintable(x.f.prompter.shown.first()));

        addRow(form, QStringLiteral("new.flv"), QStringLiteral("00:00:05"));
        QTest::qWait(1000);
        QCOMPARE(fileBytes(), damagedBytes);
        form.closeBtnClick();
        QCOMPARE(fileBytes(), damagedBytes);
    }

    // A window without a place for the list keeps nothing.
    void noPathKeepsNothing()
    {
        FormFixture f;
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("a.flv"), QStringLiteral("00:00:05"));
        QTest::qWait(600);
        form.listKeeper().restore();
        QCOMPARE(form.jobs().rowCount(), 1);
        QVERIFY(!QFile::exists(f.context.values.ProfileDir + "/filelist.json"));
    }
};

QTEST_MAIN(ListKeeperTest)
#include "tst_listkeeper.moc"

// The main window for someone new to it: what is kept for the next start,
// choices that say when they change no row, its keys, the names screen
// readers hear, and a window that grows.
#include <QAccessible>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSizeGrip>
#include <QSpinBox>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>

#include "convertfixture.h"
#include "dialogs/log.h"
#include "areas/list/listarea.h"
#include "profilerows.h"
#include "record/listcolumns.h"
#include "skin/skinbutton.h"
#include "skin/skinpanel.h"
#include "skin/statusline.h"
#include "testmedia.h"

using namespace vidlark;
using namespace converttest;
using profiletest::addRow;
using profiletest::choose;

namespace {

const QString kCloseQuestion = QStringLiteral(
    "The current conversion will fail if you exit Vidlark now.\r\n\r\nDo you want to continue?");

QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// What a screen reader says a control is: a drop-down box by the label it
// is labelled by (its own name is its chosen item there), any other
// control by its name.
QString heardName(QWidget *control)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    if (!face)
        return QString();
    if (face->role() != QAccessible::ComboBox)
        return face->text(QAccessible::Name);
    const auto labels = face->relations(QAccessible::Label);
    if (labels.isEmpty())
        return QString();
    QString name = labels.first().first->text(QAccessible::Name).simplified();
    if (name.endsWith(QLatin1Char(':')))
        name = name.chopped(1).trimmed();
    return name;
}

// The largest difference of one colour channel between two pictures of
// one size: the background's gradient drifts a little over a taller
// window, a torn or unpainted edge differs by far more.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            largest = std::max({largest, qAbs(p.red() - q.red()), qAbs(p.green() - q.green()),
                                qAbs(p.blue() - q.blue())});
        }
    return largest;
}

bool showActive(TForm1 &form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &form; });
}

}  // namespace

class MainWindowHomeTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QString m_long;  // still converting when the test acts

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        m_long = m_media.filePath(QStringLiteral("long.flv"));
        QVERIFY(MakeLongClip(m_long));
    }

    // A restart keeps the files at a time and the window's size and place;
    // the boxes start where they always start.
    void restartKeepsSizePlaceAndFilesAtATime()
    {
        FormFixture first;
        TForm1 &before = first.make();
        QVERIFY(showActive(before));
        before.jobsBox->setValue(3);
        before.VQualityBtn->setCurrentIndex(0);
        before.setGeometry(QRect(QPoint(20, 30), QSize(1000, 700)));
        QTRY_COMPARE(before.size(), QSize(1000, 700));
        const QRect kept = before.geometry();
        before.closeBtn->click();
        QVERIFY(!before.isVisible());

        FormFixture second;
        second.context.values = first.context.values;
        TForm1 &after = second.make();
        QCOMPARE(after.size(), QSize(1000, 700));
        QCOMPARE(after.pos(), kept.topLeft());
        QCOMPARE(after.jobsBox->value(), 3);
        QCOMPARE(after.VQualityBtn->currentIndex(), 1);
        QCOMPARE(after.profileBox->currentIndex(), 0);
        QCOMPARE(after.afterDoneBox->currentIndex(), 0);
    }

    // A window closed maximised opens maximised, and goes back to the size
    // it had before it was maximised.
    void restartKeepsMaximised()
    {
        FormFixture first;
        TForm1 &before = first.make();
        QVERIFY(showActive(before));
        before.resize(900, 640);
        QTRY_COMPARE(before.size(), QSize(900, 640));
        before.maxBtn->click();
        QTRY_VERIFY(before.isMaximized());
        before.closeBtn->click();

        FormFixture second;
        second.context.values = first.context.values;
        TForm1 &after = second.make();
        QVERIFY(showActive(after));
        QTRY_VERIFY(after.isMaximized());
        after.maxBtn->click();
        QTRY_VERIFY(!after.isMaximized());
        QTRY_COMPARE(after.size(), QSize(900, 640));
    }

    void firstStartHasTheFirstSize()
    {
        FormFixture f;
        TForm1 &form = f.make();
        QCOMPARE(form.size(), QSize(795, 562));
        QCOMPARE(form.minimumSize(), QSize(795, 562));
        QCOMPARE(form.jobsBox->value(), 1);
    }

    // The Add dialog opens in the user's videos folder (the home folder
    // where there is none), later in the folder files were last added
    // from, also after a restart, while that folder is there.
    void addDialogFolder()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        const QString videos = home.filePath(QStringLiteral("Videos"));
        const QString last = home.filePath(QStringLiteral("old clips 'to do'"));
        QVERIFY(QDir().mkpath(last));
        FormFixture first;
        TForm1 &form = first.make();

        form.addButton->click();
        QVERIFY(QDir().mkpath(videos));
        form.addButton->click();
        first.nextSourceFiles = {last + QStringLiteral("/a.flv")};
        form.addButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.listArea().isProbing(), 60000);
        form.addButton->click();
        QCOMPARE(first.sourceDialogFolders, QStringList({home.path(), videos, videos, last}));

        FormFixture second;
        second.context.values = first.context.values;
        TForm1 &again = second.make();
        again.addButton->click();
        QVERIFY(QDir(last).removeRecursively());
        again.addButton->click();
        QCOMPARE(second.sourceDialogFolders, QStringList({last, videos}));
    }

    // A name cut short in its cell shows whole as the cell's tooltip; a
    // name that fits has none.
    void cutCellTextShowsAsTooltip()
    {
        profiletest::ProfileWindow w;
        TForm1 &form = *w.form;
        const QString longName = QStringLiteral(
            "Our holiday at the sea, day two, the evening with the whole family \xF0\x9F\x8C\x85.flv");
        addRow(form, QStringLiteral("/src/") + QString::fromUtf8(longName.toLatin1()));
        addRow(form, QStringLiteral("/src/a.flv"));
        form.listview->show();
        QVERIFY(showActive(form));
        const auto tooltipAt = [&](int row) {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("<an earlier tooltip stays>");
            const QRect cell = form.listview->visualItemRect(form.jobs().item(row));
            const QPoint at(cell.left() + 10, cell.center().y());
            QHelpEvent help(QEvent::ToolTip, at, form.listview->viewport()->mapToGlobal(at));
            QApplication::sendEvent(form.listview->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tooltipAt(0), form.jobs().item(0)->text(ColSource));
        QVERIFY(tooltipAt(0).endsWith(QString::fromUtf8("family \xF0\x9F\x8C\x85.flv")));
        QCOMPARE(tooltipAt(1), QString());
    }

    // A choice in a box with rows but none selected changes no row: the
    // status line says what it did, and the message goes after a while.
    void choiceForNoRowIsSaid_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("choice");
        QTest::newRow("profile") << "profileBox" << 1 << "\"3G2 - 3GPP2 Video (*.3g2)\"";
        QTest::newRow("video quality") << "VQualityBtn" << 0 << "\"High\" video quality";
        QTest::newRow("audio quality") << "AQualityBtn" << 2 << "\"Low\" audio quality";
    }
    void choiceForNoRowIsSaid()
    {
        QFETCH(QString, box);
        QFETCH(int, index);
        QFETCH(QString, choice);
        profiletest::ProfileWindow w;
        TForm1 &form = *w.form;
        JobItem *a = addRow(form, QStringLiteral("/src/a.flv"));
        addRow(form, QStringLiteral("/src/b.flv"));
        const TStartRecord before = a->record();
        auto *combo = form.findChild<QComboBox *>(box);
        QVERIFY(combo);

        choose(combo, index);

        const QString said = QStringLiteral("No row is selected: ") + choice +
                             QStringLiteral(
                                 " is used for files added from now on; select rows "
                                 "(Ctrl+A selects all) to change them.");
        QCOMPARE(form.statusLine->text(), said);
        QVERIFY(accessibleName(form.statusLine) == QStringLiteral("Status"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(form.statusLine)->text(QAccessible::Description),
            said);
        QCOMPARE(a->record().ProfileName, before.ProfileName);
        QCOMPARE(a->record().VideoBitRate, before.VideoBitRate);
        QCOMPARE(a->record().AudioBitRate, before.AudioBitRate);

        // Selected rows take the choice, and nothing is said.
        form.statusLine->clearMessage();
        QTest::keyClick(form.listview, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form.jobs().selectedRows().size(), 2);
        choose(combo, index == 0 ? 1 : 0);
        QVERIFY(form.statusLine->text().isEmpty());
    }

    // One row alone is the row a choice applies to: nothing to say.
    void choiceWithOneRowSaysNothing()
    {
        profiletest::ProfileWindow w;
        TForm1 &form = *w.form;
        JobItem *only = addRow(form, QStringLiteral("/src/a.flv"));
        choose(form.profileBox, 1);
        QVERIFY(form.statusLine->text().isEmpty());
        QCOMPARE(only->record().ProfileName.str(), profiletest::Profile3g2);
    }

    void statusLineClearsItself()
    {
        FormFixture f;
        TForm1 &form = f.make();
        form.statusLine->showMessage(QStringLiteral("Saved"), 50);
        QCOMPARE(form.statusLine->text(), QStringLiteral("Saved"));
        QTRY_VERIFY(form.statusLine->text().isEmpty());
        QVERIFY(form.statusLine->toolTip().isEmpty());
    }

    // Each key does what its button does.
    void keysDoWhatTheirButtonsDo()
    {
        FormFixture f;
        int addDialogs = 0;
        f.context.pickSourceFiles = [&](QWidget *, const QString &) {
            ++addDialogs;
            return QStringList();
        };
        TForm1 &form = f.make();
        QVERIFY(showActive(form));
        QCOMPARE(QApplication::focusWidget(), form.addButton);

        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(addDialogs, 1);
        // Enter presses the focused button.
        QTest::keyClick(form.addButton, Qt::Key_Return);
        QTRY_COMPARE(addDialogs, 2);

        QTest::keyClick(&form, Qt::Key_F1);
        QCOMPARE(f.openedUrls.size(), 1);
        QVERIFY(f.openedUrls.first().toLocalFile().endsWith(QStringLiteral(".html")));

        QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(form.logWindow().isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &form.logWindow());
        QTest::keyClick(&form.logWindow(), Qt::Key_Escape);
        QVERIFY(!form.logWindow().isVisible());

        QVERIFY(showActive(form));
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!form.isVisible());
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // Delete removes the selected rows from the list, and only there: in
    // the name editor it edits the name.
    void deleteRemovesSelectedRows()
    {
        profiletest::ProfileWindow w;
        TForm1 &form = *w.form;
        addRow(form, QStringLiteral("/src/a.flv"));
        JobItem *b = addRow(form, QStringLiteral("/src/b.flv"));
        addRow(form, QStringLiteral("/src/c.flv"));
        form.listview->show();
        QVERIFY(showActive(form));
        form.listview->setFocus();
        b->setSelected(true);

        QTest::keyClick(form.listview, Qt::Key_Delete);
        QCOMPARE(form.jobs().rowCount(), 2);
        QCOMPARE(form.jobs().item(0)->record().SourceFile, QStringLiteral("/src/a.flv"));
        QCOMPARE(form.jobs().item(1)->record().SourceFile, QStringLiteral("/src/c.flv"));

        form.jobs().item(0)->setSelected(true);
        form.pathdir->setFocus();
        form.pathdir->setCursorPosition(0);
        QTest::keyClick(form.pathdir, Qt::Key_Delete);
        QCOMPARE(form.jobs().rowCount(), 2);
    }

    // Ctrl+Return starts; Ctrl+Q while converting asks as closing does.
    void startAndQuitKeysWhileConverting()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        QTest::keyClick(&form, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!x.area().isConverting());
        QVERIFY(x.add({m_long}));
        QVERIFY(showActive(form));
        QSignalSpy started(&x.area().scheduler(), &ConvertScheduler::rowStarted);
        QSignalSpy done(&x.area(), &ConvertArea::queueDone);

        QTest::keyClick(&form, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(started.wait(30000));

        x.f.prompter.answers = {false};
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(x.f.prompter.shown, QStringList{kCloseQuestion});
        QVERIFY(form.isVisible());
        QVERIFY(x.area().isConverting());

        x.f.prompter.answers = {true};
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!form.isVisible());
        QVERIFY(done.wait(30000));
    }

    // Screen readers hear each box by its label and the start button by
    // what it does; no two controls share a name unless one is the caption
    // on the other.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("profile") << "profileBox"
                                 << "Profile";
        QTest::newRow("video quality") << "VQualityBtn"
                                       << "Video Quality";
        QTest::newRow("audio quality") << "AQualityBtn"
                                       << "Audio Quality";
        QTest::newRow("after done") << "afterDoneBox"
                                    << "After Done";
        QTest::newRow("destination") << "pathdir"
                                     << "Destination";
        QTest::newRow("start") << "startButton"
                               << "Start converting";
        QTest::newRow("maximise") << "maxBtn"
                                  << "Maximize";
        QTest::newRow("status") << "statusLine"
                                << "Status";
    }
    void accessibleNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        FormFixture f;
        TForm1 &form = f.make();
        auto *widget = form.findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(heardName(widget), name);
    }
    void noTwoControlsShareAName()
    {
        FormFixture f;
        TForm1 &form = f.make();
        QHash<QString, QString> byName;
        QStringList shared;
        for (QWidget *w : form.findChildren<QWidget *>()) {
            // The controls of this window that take the keyboard.
            if (w->window() != &form || w->focusPolicy() == Qt::NoFocus ||
                w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QString name = heardName(w);
            QVERIFY2(!name.isEmpty(), qPrintable(w->objectName()));
            if (byName.contains(name))
                shared << name + QStringLiteral(": ") + byName.value(name) + QStringLiteral(", ") +
                              w->objectName();
            byName.insert(name, w->objectName());
        }
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
    }

    // The window grows: the list and the preview with it, the buttons at
    // its edges with their edges; it never gets smaller than at first.
    void windowGrowsWithItsContent()
    {
        FormFixture f;
        TForm1 &form = f.make();
        QVERIFY(showActive(form));
        const QSize list = form.listview->size();
        const QSize preview = form.playpanel->size();
        const QPoint fromCorner = QPoint(form.width(), form.height()) - form.startButton->pos();
        const QPoint closeFromRight(form.width() - form.closeBtn->x(), form.closeBtn->y());

        form.resize(1195, 862);
        QTRY_COMPARE(form.size(), QSize(1195, 862));
        QCOMPARE(form.listview->size(), list + QSize(200, 300));
        QCOMPARE(form.playpanel->size(), preview + QSize(200, 300));
        QCOMPARE(QPoint(form.width(), form.height()) - form.startButton->pos(), fromCorner);
        QCOMPARE(QPoint(form.width() - form.closeBtn->x(), form.closeBtn->y()), closeFromRight);
        QVERIFY(form.listPanel->geometry().right() < form.playpanel->geometry().left());
        QVERIFY(form.statusLine->geometry().top() > form.listPanel->geometry().bottom());
        QVERIFY(form.mUpBtn->geometry().top() > form.statusLine->geometry().bottom());
        QVERIFY(form.pathdir->geometry().right() < form.browseBtn->geometry().left());
        QVERIFY(form.ProgressBar1->geometry().right() < form.logBtn->geometry().left());
        QVERIFY(form.startButton->geometry().top() > form.playpanel->geometry().bottom());

        form.resize(400, 300);
        QTRY_COMPARE(form.size(), QSize(795, 562));
        QCOMPARE(form.listview->size(), list);
    }

    void maximiseAndBack()
    {
        FormFixture f;
        TForm1 &form = f.make();
        QVERIFY(showActive(form));
        const QSize list = form.listview->size();
        form.maxBtn->click();
        QTRY_VERIFY(form.isMaximized());
        QTRY_VERIFY(form.listview->width() > list.width() || form.size() == QSize(795, 562));
        form.maxBtn->click();
        QTRY_VERIFY(!form.isMaximized());
    }

    // The skin's frame stretches cleanly: its corners look the same at any
    // size, and the plates behind the areas follow them.
    void skinStretchesCleanly()
    {
        FormFixture f;
        TForm1 &form = f.make();
        QVERIFY(showActive(form));
        const QImage small = form.grab().toImage();
        form.resize(1095, 762);
        QTRY_COMPARE(form.size(), QSize(1095, 762));
        const QImage large = form.grab().toImage();
        const QSize corner(60, 40);
        const QSize grow = large.size() - small.size();
        const QList<QPoint> corners{
            {0, 0},
            {small.width() - corner.width(), 0},
            {0, small.height() - corner.height()},
            {small.width() - corner.width(), small.height() - corner.height()}};
        for (const QPoint &at : corners) {
            const QPoint moved(at.x() ? at.x() + grow.width() : 0,
                               at.y() ? at.y() + grow.height() : 0);
            QVERIFY2(largestDifference(small.copy(QRect(at, corner)),
                                       large.copy(QRect(moved, corner))) <= 6,
                     qPrintable(QStringLiteral("corner at %1,%2").arg(at.x()).arg(at.y())));
        }
        const QList<QRectF> plates = form.suiImagePanel1->plates();
        QCOMPARE(plates.size(), 3);
        QCOMPARE(plates.at(0).bottom(), 440.0 + 200);
        QCOMPARE(plates.at(1).right(), 784.0 + 300);
        QCOMPARE(plates.at(2).top(), 442.0 + 200);
    }
};

QTEST_MAIN(MainWindowHomeTest)
#include "tst_mainwindowhome.moc"

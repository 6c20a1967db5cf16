// While a real conversion runs, the user renames, re-targets, re-profiles
// and crops: the row being converted keeps its record and its output, the
// other rows take the change. A dialog left open keeps the next row waiting
// until it closes, and that row then converts with the dialog's edit.
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include "convertfixture.h"
#include "dialogs/crop.h"
#include "areas/editing/dialogarea.h"
#include "dialogs/effect.h"
#include "areas/list/listeditor.h"
#include "modaldriver.h"
#include "profilerows.h"
#include "testmedia.h"

using converttest::ConvertFixture;
using modaltest::whenModal;

namespace {

const QString kRefusal = QStringLiteral("long.flv: being converted now; it stays as it is.");

// Long enough that the first row is still converting after every action.
bool MakeVeryLongClip(const QString &path)
{
    testsupport::ClipSpec clipSpec;
    clipSpec.seconds = 120;
    clipSpec.size = QSize(640, 480);
    return testsupport::makeClip(path, clipSpec);
}

void SelectOnly(TForm1 &form, const QList<int> &rows)
{
    form.listview->clearSelection();
    for (int row : rows)
        form.jobs().item(row)->setSelected(true);
}

}  // namespace

class ConvertingRowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QString m_long;
    QString m_short;

private slots:
    void initTestCase()
    {
        m_long = m_media.filePath(QStringLiteral("long.flv"));
        m_short = m_media.filePath(QStringLiteral("short.flv"));
        QVERIFY(MakeVeryLongClip(m_long));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 3;
        QVERIFY(testsupport::makeClip(m_short, clipSpec));
    }

    void convertingRowHoldsStill()
    {
        ConvertFixture c;
        TForm1 &form = *c.form;
        QVERIFY(c.add({m_long, m_short}));
        const QString name = c.row(0)->text(vidlark::ColDestination);
        QVERIFY(c.startRun());
        QCOMPARE(form.jobs().heldRows(), QList<int>{0});
        const vidlark::TStartRecord before = c.row(0)->record();

        // Enter on the row's own name: no question about the file being
        // written, nothing removed, the name stays.
        SelectOnly(form, {0});
        form.listArea().editor().open(*c.row(0));
        form.listEdit->setText(QStringLiteral("renamed.3gp"));
        QTest::keyClick(form.listEdit, Qt::Key_Return);
        QCOMPARE(c.row(0)->text(vidlark::ColDestination), name);
        form.listArea().editor().open(*c.row(0));
        QTest::keyClick(form.listEdit, Qt::Key_Return);
        QVERIFY(c.f.prompter.shown.isEmpty());
        QCOMPARE(c.row(0)->text(vidlark::ColDestination), name);

        // Several rows aimed at: the waiting row takes the new folder,
        // profile and quality; the converting row keeps its own.
        QTemporaryDir other;
        SelectOnly(form, {0, 1});
        form.pathdir->setText(other.path());
        QTest::keyClick(form.pathdir, Qt::Key_Return);
        profiletest::choose(form.profileBox, 1);
        profiletest::choose(form.VQualityBtn, 0);
        QVERIFY(QDir(other.path()).relativeFilePath(c.output(1)).endsWith(QStringLiteral(".3g2")));
        QVERIFY(!QDir(other.path()).relativeFilePath(c.output(1)).startsWith(QLatin1Char('.')));

        // The converting row alone in a dialog.
        SelectOnly(form, {0});
        whenModal([](QDialog *dialog) {
            auto *crop = qobject_cast<TCropFrm *>(dialog);
            QVERIFY(crop);
            crop->Upedit->setValue(10);
            crop->suiButton2->click();
        });
        form.dialogArea().CropBtnClick();
        whenModal([](QDialog *dialog) {
            auto *effect = qobject_cast<TEffectFrm *>(dialog);
            QVERIFY(effect);
            effect->TrackBar1->setValue(300);
            effect->okBtn->click();
        });
        form.dialogArea().effectBtnClick();

        // Everything above happened while the row was being converted.
        QCOMPARE(form.jobs().heldRows(), QList<int>{0});
        const vidlark::TStartRecord &after = c.row(0)->record();
        QCOMPARE(after.DestinationFile.str(), before.DestinationFile.str());
        QCOMPARE(after.ProfileName.str(), before.ProfileName.str());
        QCOMPARE(after.VideoBitRate.str(), before.VideoBitRate.str());
        QCOMPARE(after.CropTop.str(), before.CropTop.str());
        QCOMPARE(after.Volume, before.Volume);
        QCOMPARE(c.row(0)->text(vidlark::ColDestination), name);
        // Acted on alone (rename twice, crop, effect): each said so; the
        // folder, profile and quality aimed at both rows said nothing.
        form.convertArea().abort();
        QSignalSpy done(&c.area(), &ConvertArea::queueDone);
        QVERIFY(done.wait(60000));
        const QString log = converttest::LogMemo(form)->toPlainText();
        QCOMPARE(log.count(kRefusal), 4);
    }

    void convertingRowIsWrittenUnderItsName()
    {
        ConvertFixture c;
        TForm1 &form = *c.form;
        QVERIFY(c.add({m_long}));
        const QString output = c.output(0);
        QVERIFY(c.startRun());
        form.listArea().editor().open(*c.row(0));
        form.listEdit->setText(QStringLiteral("elsewhere.3gp"));
        QTest::keyClick(form.listEdit, Qt::Key_Return);
        QTemporaryDir other;
        form.pathdir->setText(other.path());
        QTest::keyClick(form.pathdir, Qt::Key_Return);
        profiletest::choose(form.profileBox, 1);
        QCOMPARE(form.jobs().heldRows(), QList<int>{0});

        QSignalSpy done(&c.area(), &ConvertArea::queueDone);
        QVERIFY(done.wait(300000));
        QCOMPARE(c.status(0), QStringLiteral("100%"));
        QCOMPARE(c.output(0), output);
        const double seconds = testsupport::probeDuration(output);
        QVERIFY2(seconds > 115 && seconds < 125, qPrintable(QString::number(seconds)));
        QCOMPARE(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!QFile::exists(QFileInfo(output).dir().filePath(QStringLiteral("elsewhere.3gp"))));
    }

    void openDialogHoldsTheNextRow()
    {
        QTemporaryDir media;
        const QString first = media.filePath(QStringLiteral("first.flv"));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 20;
        QVERIFY(testsupport::makeClip(first, clipSpec));

        ConvertFixture c;
        TForm1 &form = *c.form;
        QVERIFY(c.add({first, m_short}));
        QSignalSpy started(&c.area().scheduler(), &vidlark::ConvertScheduler::rowStarted);
        QSignalSpy finished(&c.area().scheduler(), &vidlark::ConvertScheduler::rowFinished);
        QSignalSpy done(&c.area(), &ConvertArea::queueDone);
        QVERIFY(c.startRun());
        SelectOnly(form, {1});

        bool waitedInDialog = false;
        whenModal(
            [&](QDialog *dialog) {
                auto *effect = qobject_cast<TEffectFrm *>(dialog);
                QVERIFY(effect);
                QVERIFY(!finished.isEmpty() || finished.wait(300000));
                QCOMPARE(finished.first().first().toInt(), 0);
                // The next row would have started within these events.
                QTest::qWait(500);
                QCOMPARE(c.startedRows(started), QList<int>({0}));
                QVERIFY(form.convertArea().isConverting());
                waitedInDialog = true;
                effect->TrackBar1->setValue(0);
                effect->okBtn->click();
            },
            30000);
        form.dialogArea().effectBtnClick();
        QVERIFY(waitedInDialog);
        QVERIFY(done.wait(120000));
        QCOMPARE(c.startedRows(started), QList<int>({0, 1}));
        QCOMPARE(c.status(1), QStringLiteral("100%"));
        // Converted with the volume set in the dialog: silence.
        const double silent = converttest::MeanVolume(c.output(1));
        const double normal = converttest::MeanVolume(c.output(0));
        QVERIFY2(silent < normal - 30,
                 qPrintable(QStringLiteral("%1 / %2").arg(silent).arg(normal)));
    }

    // The user types a new name for the next row and the row starts before
    // Enter: the typed name is never stored nor written, and the cell shows
    // the name the output gets from the moment the row starts.
    void nameTypedWhileTheRowStartsIsRefused()
    {
        QTemporaryDir media;
        const QString other = media.filePath(QStringLiteral("other.flv"));
        QVERIFY(QFile::copy(m_short, other));
        ConvertFixture c;
        TForm1 &form = *c.form;
        QVERIFY(c.add({m_short, other}));
        const QString name = c.row(1)->text(vidlark::ColDestination);
        const QString output = c.output(1);
        QSignalSpy started(&c.area().scheduler(), &vidlark::ConvertScheduler::rowStarted);
        QSignalSpy done(&c.area(), &ConvertArea::queueDone);
        QVERIFY(c.startRun());
        form.listArea().editor().open(*c.row(1));
        form.listEdit->setText(QStringLiteral("typed.3gp"));
        QCOMPARE(c.row(1)->text(vidlark::ColDestination), QStringLiteral("typed.3gp"));
        QTRY_COMPARE_WITH_TIMEOUT(c.startedRows(started), QList<int>({0, 1}), 120000);
        QCOMPARE(c.row(1)->text(vidlark::ColDestination), name);

        QTest::keyClick(form.listEdit, Qt::Key_Return);
        QCOMPARE(c.row(1)->text(vidlark::ColDestination), name);
        QVERIFY(done.wait(120000));
        QCOMPARE(c.status(1), QStringLiteral("100%"));
        QCOMPARE(c.output(1), output);
        QCOMPARE(c.row(1)->text(vidlark::ColDestination), name);
        QVERIFY(QFileInfo(output).size() > 0);
        QVERIFY(!QFileInfo::exists(QFileInfo(output).dir().filePath(QStringLiteral("typed.3gp"))));
        QVERIFY(converttest::LogMemo(form)->toPlainText().contains(
            QStringLiteral("other.flv: being converted now; it stays as it is.")));
    }

    // The user renames the next row to an existing file and takes his time
    // over "File exists,rewrite?": the row waits for the answer, then
    // converts under the name agreed to; a No keeps the user's file.
    void rewriteQuestionHoldsTheNextRow_data()
    {
        QTest::addColumn<bool>("rewrite");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void rewriteQuestionHoldsTheNextRow()
    {
        QFETCH(bool, rewrite);
        QTemporaryDir media;
        const QString first = media.filePath(QStringLiteral("first.flv"));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 6;
        QVERIFY(testsupport::makeClip(first, clipSpec));
        ConvertFixture c;
        TForm1 &form = *c.form;
        QVERIFY(c.add({first, m_short}));
        const QString mine = c.out.filePath(QStringLiteral("mine.3gp"));
        {
            QFile file(mine);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("the user's own file") > 0);
        }
        QSignalSpy started(&c.area().scheduler(), &vidlark::ConvertScheduler::rowStarted);
        QSignalSpy finished(&c.area().scheduler(), &vidlark::ConvertScheduler::rowFinished);
        QSignalSpy done(&c.area(), &ConvertArea::queueDone);
        QVERIFY(c.startRun());
        bool waited = false;
        c.f.prompter.answers = {rewrite};
        c.f.prompter.whileAsked = [&](const QString &) {
            QVERIFY(!finished.isEmpty() || finished.wait(120000));
            // The next row would have started within these events.
            QTest::qWait(500);
            QCOMPARE(c.startedRows(started), QList<int>({0}));
            QVERIFY(QFileInfo::exists(mine));
            waited = true;
        };
        form.listArea().editor().open(*c.row(1));
        form.listEdit->setText(QStringLiteral("mine.3gp"));
        QTest::keyClick(form.listEdit, Qt::Key_Return);
        QVERIFY(waited);
        QCOMPARE(c.f.prompter.shown, QStringList({QStringLiteral("File exists,rewrite?")}));
        const QString expected =
            c.out.filePath(rewrite ? QStringLiteral("mine.3gp") : QStringLiteral("mine(new).3gp"));
        QCOMPARE(c.output(1), expected);
        QCOMPARE(c.row(1)->text(vidlark::ColDestination), QFileInfo(expected).fileName());

        QVERIFY(done.wait(120000));
        QCOMPARE(c.startedRows(started), QList<int>({0, 1}));
        QCOMPARE(c.status(1), QStringLiteral("100%"));
        QCOMPARE(testsupport::probeStreamField(expected, QStringLiteral("v"),
                                               QStringLiteral("codec_name")),
                 QStringLiteral("h263"));
        if (!rewrite) {
            QFile file(mine);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("the user's own file"));
        }
    }
};

QTEST_MAIN(ConvertingRowTest)
#include "tst_convertingrow.moc"

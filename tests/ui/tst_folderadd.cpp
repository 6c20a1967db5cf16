// Folders added to the list, by a drop or as a later start hands them
// over: every video file in them through the probe, in name order, with a
// count while they are probed and one message for what was refused.
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "desktop/folderexpansion.h"
#include "formfixture.h"
#include "listtestsupport.h"
#include "record/listcolumns.h"
#include "skin/statusline.h"
#include "testmedia.h"

using namespace vidlark;

namespace {

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class FolderAddTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QString m_tree;        // 30 video files in 3 levels, 3 of them broken
    QStringList m_good;    // the names of the good ones, in name order
    QStringList m_broken;  // the full paths of the broken ones, in name order

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        const QString clip = m_media.filePath(QStringLiteral("clip.flv"));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 1;
        QVERIFY(testsupport::makeClip(clip, clipSpec));
        m_tree = m_media.filePath(QStringLiteral("Holiday 2024"));
        const QStringList levels{QString(), QStringLiteral("day two/"),
                                 QStringLiteral("day two/evening 'late'/")};
        for (int i = 1; i <= 30; ++i) {
            const QString name = QStringLiteral("clip%1.flv").arg(i);
            const QString path = m_tree + QLatin1Char('/') + levels.at((i - 1) / 10) + name;
            QDir().mkpath(QFileInfo(path).path());
            if (i % 10 == 5) {
                QVERIFY(WriteBytes(path, "not a video at all\r\n"));
                m_broken << path;
            } else {
                QVERIFY(QFile::copy(clip, path));
                m_good << name;
            }
        }
        // Not a video file: never probed, never refused.
        QVERIFY(WriteBytes(m_tree + QStringLiteral("/day two/notes.txt"), "hello"));
    }

    void folderGivesItsVideoFilesInNameOrder_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("handed over") << false;
        QTest::newRow("dropped") << true;
    }
    void folderGivesItsVideoFilesInNameOrder()
    {
        QFETCH(bool, drop);
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        form.pathdir->setText(out.path());
        QSignalSpy status(&form.listArea(), &ListArea::statusText);
        QSignalSpy finished(&form.listArea(), &ListArea::probesFinished);

        if (drop)
            QVERIFY(listtest::DropUrls(form.listPanel, {QUrl::fromLocalFile(m_tree)}));
        else
            form.listArea().addFiles({m_tree});
        QVERIFY(finished.wait(120000));

        QCOMPARE(listtest::column(form, ColSource), m_good);
        // One message for the three broken files.
        QCOMPARE(f.prompter.shown, QStringList{AddRefusalsSummary(m_broken, 30)});
        QStringList said;
        for (const QList<QVariant> &arguments : status)
            said << arguments.at(0).toString();
        QCOMPARE(said.first(), AddingCountText(0, 30));
        QVERIFY(said.contains(AddingCountText(29, 30)));
        QCOMPARE(said.last(), QStringLiteral("Added 27 of 30 files."));
        QCOMPARE(form.statusLine->text(), QStringLiteral("Added 27 of 30 files."));
    }

    // Ctrl+Shift+O asks for a folder and adds its video files; cancelled,
    // it adds nothing.
    void addAFolderFromTheWindow()
    {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        form.pathdir->setText(out.path());
        form.show();
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        f.folderAnswers << m_tree;
        QSignalSpy finished(&form.listArea(), &ListArea::probesFinished);

        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(finished.wait(120000));
        QCOMPARE(listtest::column(form, ColSource), m_good);
        QVERIFY(f.folderAnswers.isEmpty());

        // Cancelled: nothing more.
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form.jobs().rowCount(), m_good.size());
        QVERIFY(!form.listArea().isProbing());
    }

    // A folder without video files says so and asks nothing; single files
    // added afterwards are told one by one again.
    void folderWithoutVideoFiles()
    {
        FormFixture f;
        QTemporaryDir empty;
        QVERIFY(WriteBytes(empty.filePath(QStringLiteral("readme.txt")), "text"));
        TForm1 &form = f.make();
        form.listArea().addFiles({empty.path()});
        QCOMPARE(form.statusLine->text(), QStringLiteral("No video file was found in the folder."));
        QVERIFY(f.prompter.shown.isEmpty());
        QVERIFY(!form.listArea().isProbing());

        QVERIFY(listtest::addAndWait(form, {m_broken.first()}));
        QCOMPARE(f.prompter.shown.size(), 1);
        QVERIFY(f.prompter.shown.first() != AddRefusalsSummary({m_broken.first()}, 1));
    }
};

QTEST_MAIN(FolderAddTest)
#include "tst_folderadd.moc"

// The saved list written on a thread of its own: the newest rows handed
// over are the ones the file ends with, a write on the caller's thread is
// never undone by an older hand-over, and nothing is written after the end.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/savedlist.h"
#include "settings/savedlistwriter.h"

using namespace vidlark;

namespace {

QList<SavedRow> RowsWithVolume(int rowCount, int volume)
{
    QList<SavedRow> rows;
    for (int i = 0; i < rowCount; ++i) {
        SavedRow row;
        row.record.SourceFile = QStringLiteral("/in/%1.flv").arg(i);
        row.record.Duration = QStringLiteral("00:00:10");
        row.record.ClipLength = QStringLiteral("00:00:10");
        row.record.Volume = volume;
        rows << row;
    }
    return rows;
}

// The volume the file's first row holds; -1 without a whole list.
int VolumeInFile(const QString &path)
{
    const SavedListRead read = ReadSavedList(path);
    return read.status == SavedListRead::Read && !read.list.rows.isEmpty()
               ? read.list.rows.first().record.Volume
               : -1;
}

}  // namespace

class SavedListWriterTest : public QObject {
    Q_OBJECT
private slots:
    // Many hand-overs in a row: the file ends with the last of them.
    void newestRowsAreWhatTheFileEndsWith()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        SavedListWriter writer(path);
        QSignalSpy written(&writer, &SavedListWriter::written);
        // Made first, so that they are handed over faster than any write.
        QList<QList<SavedRow>> sets;
        for (int volume = 1; volume <= 50; ++volume)
            sets << RowsWithVolume(2000, volume);
        for (const QList<SavedRow> &rows : std::as_const(sets))
            writer.writeSoon(rows);
        QTRY_COMPARE_WITH_TIMEOUT(VolumeInFile(path), 50, 10000);
        QTRY_VERIFY(!written.isEmpty());
        // Older rows that waited while a newer set came are never written.
        QTest::qWait(200);
        QVERIFY2(written.count() < 50, qPrintable(QString::number(written.count())));
        QCOMPARE(VolumeInFile(path), 50);
        QCOMPARE(ReadSavedList(path).list.rows.size(), 2000);
    }

    // A write on the caller's thread comes after whatever was handed over
    // before it, so the file keeps it.
    void writeNowIsNotUndoneByAnEarlierHandOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        SavedListWriter writer(path);
        for (int round = 0; round < 20; ++round) {
            writer.writeSoon(RowsWithVolume(3000, 7));
            QString error;
            QVERIFY2(writer.writeNow(RowsWithVolume(3000, 8 + round), &error), qPrintable(error));
            QCOMPARE(VolumeInFile(path), 8 + round);
            QTest::qWait(20);
            QCOMPARE(VolumeInFile(path), 8 + round);
        }
    }

    // Rows equal to what the file holds write nothing; no file is no rows.
    void sameRowsWriteNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        SavedListWriter writer(path);
        QVERIFY(writer.writeNow({}));
        QVERIFY(!QFile::exists(path));
        QVERIFY(writer.writeNow(RowsWithVolume(3, 9)));
        const QDateTime first = ReadSavedList(path).list.savedAt;
        QTest::qWait(20);
        QVERIFY(writer.writeNow(RowsWithVolume(3, 9)));
        QCOMPARE(ReadSavedList(path).list.savedAt, first);
    }

    // After stop() nothing is written, not even what waited.
    void nothingIsWrittenAfterStop()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        SavedListWriter writer(path);
        QVERIFY(writer.writeNow(RowsWithVolume(1, 5)));
        writer.writeSoon(RowsWithVolume(5000, 6));
        writer.stop();
        const int after = VolumeInFile(path);
        QVERIFY(QFile::remove(path));
        writer.writeSoon(RowsWithVolume(1, 7));
        QTest::qWait(300);
        QVERIFY(!QFile::exists(path));
        // What ran when stop() came finished first: the file was whole.
        QVERIFY(after == 5 || after == 6);
    }

    // A folder that cannot hold the list: each failed write says why.
    void failedWriteSaysWhy()
    {
        QTemporaryDir dir;
        QFile notAFolder(dir.filePath(QStringLiteral("file")));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        SavedListWriter writer(notAFolder.fileName() + QStringLiteral("/filelist.json"));
        QSignalSpy failed(&writer, &SavedListWriter::writeFailed);
        writer.writeSoon(RowsWithVolume(1, 5));
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QString error;
        QVERIFY(!writer.writeNow(RowsWithVolume(1, 6), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SavedListWriterTest)
#include "tst_savedlistwriter.moc"

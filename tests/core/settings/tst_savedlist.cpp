// The list kept on disk while the program runs: written whole, read whole
// or not at all, and what a later start makes of it.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "record/listcolumns.h"
#include "record/vectorjoblist.h"
#include "settings/damagedfile.h"
#include "settings/savedlist.h"

using namespace vidlark;

namespace {

TStartRecord recordOf(const QString &source)
{
    TStartRecord r;
    r.SourceFile = source;
    r.Duration = QStringLiteral("00:01:00");
    r.ClipLength = QStringLiteral("00:01:00");
    r.ProfileName = QStringLiteral("3GP - 3GPP Video (*.3gp)");
    r.OutputExt = QStringLiteral(".3gp");
    r.SourceWidth = 320;
    r.SourceHeight = 240;
    r.VideoSize = QStringLiteral("176*144");
    r.FrameRate = QStringLiteral("15");
    r.VideoCodec = QStringLiteral("h263");
    r.VideoBitRate = QStringLiteral("120 kbps");
    r.SampleRate = QStringLiteral("8000 Hz");
    r.Channels = QStringLiteral("1 Channel Mono");
    r.AudioCodec = QStringLiteral("libfaac");
    r.AudioBitRate = QStringLiteral("12.2 kbps");
    r.DestinationFile =
        QStringLiteral("/out/") + QFileInfo(source).completeBaseName() + QStringLiteral(".3gp");
    return r;
}

// Three rows as a user leaves them: one trimmed, one cropped with a
// changed volume and an odd name, one converted.
QList<SavedRow> editedRows()
{
    SavedRow trimmed{recordOf(QStringLiteral("/in/a.flv")), {RowState::Ready}, false, {}};
    trimmed.record.StartTime = QStringLiteral("00:00:10");
    trimmed.record.ClipLength = QStringLiteral("00:00:20");
    trimmed.record.MaxSizeBytes = 25'000'000;
    SavedRow cropped{
        recordOf(QStringLiteral("/in/\u00e9t\u00e9 \"b\"\n\\x.flv")), {RowState::Failed}, false, {}};
    cropped.record.ZoomMode = Zoom16x9;
    cropped.record.CropTop = QStringLiteral("8");
    cropped.record.CropLeft = QStringLiteral("4");
    cropped.record.CropRight = QStringLiteral("4");
    cropped.record.CropBottom = QStringLiteral("8");
    cropped.record.Volume = 250;
    SavedRow done{recordOf(QStringLiteral("/in/c.flv")), {RowState::Done}, false, {}};
    return {trimmed, cropped, done};
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A whole list file with one row whose record member `field` holds
// `value` (a JSON text).
QByteArray listWithField(const QString &field, const QByteArray &value)
{
    QByteArray bytes = SavedListBytes({QDateTime::currentDateTimeUtc(), editedRows().mid(0, 1)});
    const QByteArray key = "\"" + field.toUtf8() + "\": ";
    const qsizetype at = bytes.indexOf(key);
    Q_ASSERT(at >= 0);
    const qsizetype start = at + key.size();
    qsizetype end = start;
    while (bytes.at(end) != ',' && bytes.at(end) != '\n')
        ++end;
    return bytes.replace(start, end - start, value);
}

}  // namespace

class SavedListTest : public QObject {
    Q_OBJECT
private slots:
    // Every field of every row, the order of the rows and the time of
    // saving come back as written.
    void writtenListReadsBackWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        const QDateTime when = QDateTime(QDate(2026, 12, 15), QTime(18, 40, 12, 345), Qt::UTC);
        const QList<SavedRow> rows = editedRows();
        QString error;
        QVERIFY2(WriteSavedList(path, {when, rows}, &error), qPrintable(error));
        // Nothing but the list is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("filelist.json")});

        const SavedListRead read = ReadSavedList(path);
        QCOMPARE(read.status, SavedListRead::Read);
        QCOMPARE(read.list.savedAt, when);
        QVERIFY(SameRows(read.list.rows, rows));
        QCOMPARE(read.list.rows.at(0).record.StartTime, QStringLiteral("00:00:10"));
        QCOMPARE(read.list.rows.at(1).record.SourceFile, rows.at(1).record.SourceFile);
        QCOMPARE(read.list.rows.at(1).record.Volume, 250);
        QCOMPARE(read.list.rows.at(1).record.CropBottom.str(), QStringLiteral("8"));
        QCOMPARE(read.list.rows.at(0).record.MaxSizeBytes, 25'000'000);
        QCOMPARE(read.list.rows.at(1).record.MaxSizeBytes, 0);
        QCOMPARE(StatusText(read.list.rows.at(2).status), statusDone());
        QCOMPARE(read.list.rows.at(2).status.state, RowState::Done);
        QCOMPARE(read.list.rows.at(1).status.state, RowState::Failed);

        // An edit is a different list.
        QList<SavedRow> edited = rows;
        edited[2].record.Volume = 99;
        QVERIFY(!SameRows(edited, rows));
        QList<SavedRow> limited = rows;
        limited[1].record.MaxSizeBytes = 300'000;
        QVERIFY(!SameRows(limited, rows));
    }

    // A list written before rows had a size limit has no such field: it
    // reads, its rows have none, and a row without one is written as before.
    void listWithoutSizeLimitsReads()
    {
        const QList<SavedRow> rows = editedRows().mid(1, 1);
        const QByteArray bytes = SavedListBytes({QDateTime::currentDateTimeUtc(), rows});
        QVERIFY(!bytes.contains("MaxSizeBytes"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        writeBytes(path, bytes);
        const SavedListRead read = ReadSavedList(path);
        QCOMPARE(read.status, SavedListRead::Read);
        QCOMPARE(read.list.rows.at(0).record.MaxSizeBytes, 0);
    }

    // A destination the row's field had to cut comes back cut and known to
    // be cut, so that it is refused again rather than written under the
    // cut name.
    void cutDestinationComesBackMarked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        QList<SavedRow> rows = editedRows();
        const QString whole =
            QStringLiteral("/out/") + QString(300, QLatin1Char('d')) + QStringLiteral("/a.3gp");
        rows[0].record.DestinationFile = whole;
        QString error;
        QVERIFY2(WriteSavedList(path, {QDateTime::currentDateTimeUtc(), rows}, &error),
                 qPrintable(error));
        const SavedListRead read = ReadSavedList(path);
        QCOMPARE(read.status, SavedListRead::Read);
        const auto &destination = read.list.rows.at(0).record.DestinationFile;
        QCOMPARE(destination.str(), whole.left(255));
        QVERIFY(destination.wasCut());
        QVERIFY(!read.list.rows.at(1).record.DestinationFile.wasCut());
    }

    // The row being converted is kept as "ready" and marked, whatever its
    // progress showed; a later start converts it again while converted,
    // failed and waiting rows keep their Status.
    void convertingRowComesBackReady_data()
    {
        QTest::addColumn<int>("progress");
        QTest::newRow("starting") << 0;
        QTest::newRow("half way") << 50;
        // Progress may reach 100% before the encoder has finished.
        QTest::newRow("progress at 100%") << 100;
        QTest::newRow("progress past the clip") << 103;
    }
    void convertingRowComesBackReady()
    {
        QFETCH(int, progress);
        VectorJobList list;
        for (const char *name : {"a", "b", "c", "d"})
            list.append(recordOf(QStringLiteral("/in/%1.flv").arg(name)), QString());
        list.setRowStatus(0, {RowState::Done});
        list.setRowStatus(1, {RowState::Failed});
        list.setRowStatus(2, Converting(progress));
        list.holdRow(2);

        const QList<SavedRow> saved = SavedRowsOf(list);
        QCOMPARE(saved.size(), 4);
        QCOMPARE(saved.at(2).converting, true);
        QCOMPARE(StatusText(saved.at(2).status), statusReady());
        QCOMPARE(saved.at(2).status.state, RowState::Ready);
        // Its progress alone does not make another list to write.
        list.setRowStatus(2, Converting(77));
        QVERIFY(SameRows(SavedRowsOf(list), saved));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        QVERIFY(WriteSavedList(path, {QDateTime::currentDateTimeUtc(), saved}));
        const SavedListRead read = ReadSavedList(path);
        QCOMPARE(read.status, SavedListRead::Read);
        QCOMPARE(FoldersOfConvertingRows(read.list.rows), QStringList{QStringLiteral("/out/")});
        const QList<SavedRow> restored = RowsToRestore(read.list.rows);
        QStringList statuses;
        for (const SavedRow &row : restored) {
            statuses << StatusText(row.status);
            QVERIFY(!row.converting);
        }
        QCOMPARE(statuses,
                 QStringList({statusDone(), statusFailed(), statusReady(), statusReady()}));
        QCOMPARE(restored.at(2).record.SourceFile, QStringLiteral("/in/c.flv"));

        // The log says how many came back, from when, and which was cut off.
        const QString line = RestoredListLogLine(read.list.rows, restored,
                                                 QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        QVERIFY2(line.contains(QStringLiteral("4 rows came back from the list saved at "
                                              "2026-03-04 05:06:07.")),
                 qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("c.flv: its conversion was cut off")),
                 qPrintable(line));
        QVERIFY(!line.contains(QStringLiteral("a.flv")));
    }

    // A row converted with a warning (its source ended early) keeps it; a
    // list from before warnings were kept reads as it always did, and a
    // warning that is not text makes the list one this program did not write.
    void warningOfARowThatEndedEarlyIsKept()
    {
        const QString warning =
            QStringLiteral("Warning: the source ended early: 0.30 s of 20.00 s were converted.");
        QList<SavedRow> rows = editedRows();
        rows.append({recordOf(QStringLiteral("/in/cut short.flv")), {RowState::Done}, false, warning});
        const QByteArray bytes = SavedListBytes({QDateTime::currentDateTimeUtc(), rows});
        QCOMPARE(bytes.count("\"warning\""), 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        writeBytes(path, bytes);
        const SavedListRead read = ReadSavedList(path);
        QCOMPARE(read.status, SavedListRead::Read);
        QCOMPARE(read.list.rows.size(), rows.size());
        QCOMPARE(read.list.rows.last().warning, warning);
        QCOMPARE(read.list.rows.last().status.state, RowState::Done);
        for (int i = 0; i < rows.size() - 1; ++i)
            QCOMPARE(read.list.rows.at(i).warning, QString());

        QByteArray notText = bytes;
        notText.replace(QByteArray("\"warning\": \"") + warning.toUtf8() + '"', "\"warning\": 7");
        QVERIFY(notText != bytes);
        writeBytes(path, notText);
        QCOMPARE(ReadSavedList(path).status, SavedListRead::Damaged);
    }

    // The file holds each row's Status text, as it always has; a file
    // with a conversion's percentage in it (a row that was not held, as a
    // list from elsewhere may have it) reads back as a conversion that was
    // cut off, never as a waiting row that shows a percentage.
    void fileHoldsTheStatusTexts()
    {
        QList<SavedRow> rows = editedRows();
        rows.append({recordOf(QStringLiteral("/in/d.flv")), Converting(57), false, {}});
        rows.append({recordOf(QStringLiteral("/in/e.flv")), {RowState::Stopped}, false, {}});
        const SavedList list{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC), rows};
        const QByteArray bytes = SavedListBytes(list);
        QCOMPARE(bytes.count("\"status\": \"ready\""), 2);
        QCOMPARE(bytes.count("\"status\": \" -  -  -  \""), 1);
        QCOMPARE(bytes.count("\"status\": \"100%\""), 1);
        QCOMPARE(bytes.count("\"status\": \"57%\""), 1);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        writeBytes(path, bytes);
        SavedListRead read = ReadSavedList(path);
        QCOMPARE(read.status, SavedListRead::Read);
        QCOMPARE(read.list.rows.at(3).status.state, RowState::Ready);
        QVERIFY(read.list.rows.at(3).converting);
        QCOMPARE(RowsToRestore(read.list.rows).at(3).status.state, RowState::Ready);
        // A stopped row simply waits once read back.
        QCOMPARE(read.list.rows.at(4).status.state, RowState::Ready);
        QVERIFY(!read.list.rows.at(4).converting);
        read.list.rows[3].status = Converting(57);
        read.list.rows[3].converting = false;
        QCOMPARE(SavedListBytes(read.list), bytes);
    }

    // Anything but a whole list is damaged, and gives no rows at all.
    void damagedListGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = SavedListBytes({QDateTime::currentDateTimeUtc(), editedRows()});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut off") << whole.left(whole.size() * 2 / 3);
        QTest::newRow("not JSON") << QByteArray("\xFF\xFE garbage");
        QTest::newRow("another program's JSON") << QByteArray("{\"rows\": []}");
        QTest::newRow("a later version")
            << QByteArray(whole).replace("\"version\": 1", "\"version\": 2");
        QTest::newRow("no time of saving") << QByteArray(whole).replace("\"saved\"", "\"when\"");
        QTest::newRow("a row without its status")
            << QByteArray(whole).replace("\"status\"", "\"state\"");
        QTest::newRow("a field missing")
            << QByteArray(whole).replace("\"CropLeft\"", "\"CropLeftt\"");
        QTest::newRow("a text that is a number") << listWithField("Duration", "60");
        QTest::newRow("volume past 400") << listWithField("Volume", "401");
        QTest::newRow("negative volume") << listWithField("Volume", "-1");
        QTest::newRow("a negative size limit") << listWithField("MaxSizeBytes", "-1");
        QTest::newRow("a size limit with a fraction")
            << listWithField("MaxSizeBytes", "300000.5");
        QTest::newRow("a size limit as text") << listWithField("MaxSizeBytes", "\"300k\"");
        QTest::newRow("no such zoom mode") << listWithField("ZoomMode", "4");
        QTest::newRow("a width with a fraction") << listWithField("SourceWidth", "320.5");
        QTest::newRow("a width past 32 bits") << listWithField("SourceWidth", "4294967296");
        QTest::newRow("a duration that is no time") << listWithField("Duration", "\"-1\"");
        QTest::newRow("a start with a letter") << listWithField("StartTime", "\"00:0a:00\"");
        QTest::newRow("a length of 61 minutes") << listWithField("ClipLength", "\"00:61:00\"");
        QTest::newRow("one digit of hours") << listWithField("Duration", "\"0:00:10\"");
        QTest::newRow("60 seconds") << listWithField("Duration", "\"00:00:60\"");
        QTest::newRow("a length with a fraction")
            << listWithField("ClipLength", "\"00:00:10.5\"");
        QTest::newRow("a status no row has")
            << QByteArray(whole).replace("\"status\": \"ready\"", "\"status\": \"waiting\"");
        QTest::newRow("a row that is no object")
            << QByteArray(whole).replace("\"rows\": [", "\"rows\": [ 7,");
    }
    void damagedListGivesNothing()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        writeBytes(path, bytes);
        const SavedListRead read = ReadSavedList(path);
        QCOMPARE(read.status, SavedListRead::Damaged);
        QVERIFY(read.list.rows.isEmpty());
        QVERIFY(!read.error.isEmpty());
    }

    // Time texts as the probe, the trim and the batch write them are read.
    void keptTimeTextsReadBack_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("no start set") << "StartTime" << "";
        QTest::newRow("hours past 99") << "Duration" << "100:00:00";
        QTest::newRow("the last second of an hour") << "ClipLength" << "00:59:59";
    }
    void keptTimeTextsReadBack()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        writeBytes(path, listWithField(field, '"' + text.toUtf8() + '"'));
        const SavedListRead read = ReadSavedList(path);
        QCOMPARE(read.status, SavedListRead::Read);
        QCOMPARE(read.list.rows.size(), 1);
        const TStartRecord &record = read.list.rows.first().record;
        QCOMPARE(field == "Duration"    ? record.Duration
                 : field == "StartTime" ? record.StartTime
                                        : record.ClipLength,
                 text);
    }

    // A row whose conversion was running when the list was last written
    // comes back done when its output stands whole under its name (the
    // encoder had finished and moved it there), and ready otherwise.
    void finishedConversionComesBackDone_data()
    {
        QTest::addColumn<QString>("output");  // what lies at the row's output name
        QTest::addColumn<bool>("done");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("the whole output") << "file" << true;
        QTest::newRow("an empty file") << "empty" << false;
        QTest::newRow("a folder") << "folder" << false;
    }
    void finishedConversionComesBackDone()
    {
        QFETCH(QString, output);
        QFETCH(bool, done);
        QTemporaryDir dir;
        SavedRow row{recordOf(QStringLiteral("/in/c.flv")), {}, true, {}};
        row.record.DestinationFile = dir.filePath(QStringLiteral("c.3gp"));
        if (output == QLatin1String("file"))
            writeBytes(row.record.DestinationFile, QByteArray(4096, 'v'));
        else if (output == QLatin1String("empty"))
            writeBytes(row.record.DestinationFile, QByteArray());
        else if (output == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(row.record.DestinationFile));
        const SavedRow ready{recordOf(QStringLiteral("/in/a.flv")), {}, false, {}};

        const QList<SavedRow> restored = RowsToRestore({ready, row});
        QCOMPARE(restored.at(0).status.state, RowState::Ready);
        QCOMPARE(restored.at(1).status.state, done ? RowState::Done : RowState::Ready);
        QVERIFY(!restored.at(1).converting);
        const QString line = RestoredListLogLine({ready, row}, restored,
                                                 QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        QCOMPARE(line.contains(QStringLiteral("c.flv: its conversion had finished; it is done.")),
                 done);
        QCOMPARE(line.contains(QStringLiteral("c.flv: its conversion was cut off")), !done);
    }

    // A FIFO is never waited on; nothing at all is a normal end.
    void strangeOrMissingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        QCOMPARE(ReadSavedList(path).status, SavedListRead::Missing);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QCOMPARE(ReadSavedList(path).status, SavedListRead::Damaged);
    }

    // A damaged list goes aside beside the history's damaged copies' rule,
    // and the message names where it went.
    void damagedListKeptAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("filelist.json"));
        writeBytes(path, "{ cut");
        QString why;
        const QString kept = KeepDamagedFile(path, &why);
        QCOMPARE(kept, dir.filePath(QStringLiteral("filelist.json.bad")));
        QCOMPARE(readBytes(kept), QByteArray("{ cut"));
        QCOMPARE(ReadSavedList(path).status, SavedListRead::Missing);
        QVERIFY(DamagedListMessage(path, kept, why).contains(kept));
    }

    // A list that cannot be written says why.
    void failedWriteSaysWhy()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("file"));
        writeBytes(notAFolder, "x");
        QString error;
        QVERIFY(!WriteSavedList(notAFolder + QStringLiteral("/filelist.json"),
                                {QDateTime::currentDateTimeUtc(), editedRows()}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(notAFolder), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(SavedListTest)
#include "tst_savedlist.moc"

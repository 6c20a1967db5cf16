/*
 * Checks the life of a part file on real files in temporary folders: how its name is recognised,
 * how it is created and held, and when a sweep may delete it. CreateHeldPart returns the path with
 * an open descriptor, and that descriptor is what keeps the file from RemoveAbandonedParts. The
 * caller owns it and has to close it before a sweep can take the file. The sweep returns how many
 * files it removed, which the tests compare with what is left in the folder.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "convert/partfiles.h"

using namespace vidlark;

namespace {

bool WriteFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    // A short write counts as failure too; the file is closed on return, so nobody holds it
    // afterwards.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList Entries(const QString &folder)
{
    // Hidden is needed for names with a leading dot, and System for the FIFO, which would
    // otherwise be missing from the list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class PartFilesTest : public QObject {
    Q_OBJECT
private slots:
    void partFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isPart");
        QTest::newRow("made by mkstemp") << ".vidlark-aZ09xY.part" << true;
        QTest::newRow("five characters") << ".vidlark-aZ09x.part" << false;
        QTest::newRow("seven characters") << ".vidlark-aZ09xYz.part" << false;
        QTest::newRow("not hidden") << "vidlark-aZ09xY.part" << false;
        QTest::newRow("other suffix") << ".vidlark-aZ09xY.part.mp4" << false;
        // This has the right six characters in number, so it is the "-" alone that rules it out.
        QTest::newRow("punctuation") << ".vidlark-aZ0-xY.part" << false;
        QTest::newRow("other program") << ".other-aZ09xY.part" << false;
    }
    void partFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, isPart);
        QCOMPARE(IsPartFileName(name), isPart);
    }

    // A made part is empty, named as parts are, and held: a sweep leaves
    // it until its writer lets it go.
    void heldPartOutlivesSweeps()
    {
        QTemporaryDir dir;
        const HeldPart part = CreateHeldPart(dir.path());
        // On failure `error` holds an errno value, which strerror puts into words.
        QVERIFY2(part.fd >= 0, strerror(part.error));
        QCOMPARE(QFileInfo(part.path).path(), dir.path());
        QVERIFY(IsPartFileName(QFileInfo(part.path).fileName()));
        QCOMPARE(QFileInfo(part.path).size(), 0);
        QCOMPARE(RemoveAbandonedParts(dir.path()), 0);
        QVERIFY(QFileInfo::exists(part.path));

        // Closing the descriptor is all it takes to let the part go; the same sweep that returned
        // 0 now returns 1.
        close(part.fd);
        QCOMPARE(RemoveAbandonedParts(dir.path()), 1);
        QVERIFY(!QFileInfo::exists(part.path));
    }

    void createInMissingFolderFails()
    {
        QTemporaryDir dir;
        const HeldPart part = CreateHeldPart(dir.filePath(QStringLiteral("gone")));
        QCOMPARE(part.fd, -1);
        QCOMPARE(part.error, ENOENT);
    }

    // Only parts nobody holds go: the user's files (even those named
    // nearly so), links and anything that is no plain file stay, and a
    // FIFO does not stall the sweep.
    void sweepRemovesOnlyAbandonedParts()
    {
        QTemporaryDir dir;
        const auto path = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
        // These two are the only ones to go: regular files with fitting names and no holder,
        // whatever they contain.
        QVERIFY(WriteFile(path(".vidlark-abcdef.part"), "half a video"));
        QVERIFY(WriteFile(path(".vidlark-ABCDEF.part")));
        QVERIFY(WriteFile(path("vidlark-abcdef.part")));
        QVERIFY(WriteFile(path(".vidlark-abcdef.part.mp4")));
        QVERIFY(WriteFile(path("clip.mp4")));
        // Link, folder and FIFO all carry valid part names, so the sweep has to tell them apart by
        // their type.
        QVERIFY(QFile::link(path("clip.mp4"), path(".vidlark-link00.part")));
        QVERIFY(QDir().mkdir(path(".vidlark-dir000.part")));
        // Opening a FIFO to read normally blocks until a writer comes, and there is none here.
        QCOMPARE(mkfifo(QFile::encodeName(path(".vidlark-fifo00.part")).constData(), 0600), 0);
        const HeldPart held = CreateHeldPart(dir.path());
        QVERIFY(held.fd >= 0);

        QCOMPARE(RemoveAbandonedParts(dir.path()), 2);
        QStringList expected{
            ".vidlark-abcdef.part.mp4", ".vidlark-dir000.part",          ".vidlark-fifo00.part",
            ".vidlark-link00.part",     QFileInfo(held.path).fileName(), "clip.mp4",
            "vidlark-abcdef.part"};
        // The held part has a random name, so its place in the list is known only after sorting.
        expected.sort();
        QCOMPARE(Entries(dir.path()), expected);
        close(held.fd);
    }

    void sweepOfMissingFolderRemovesNothing()
    {
        QTemporaryDir dir;
        QCOMPARE(RemoveAbandonedParts(dir.filePath(QStringLiteral("gone"))), 0);
    }
};

QTEST_GUILESS_MAIN(PartFilesTest)
#include "tst_partfiles.moc"

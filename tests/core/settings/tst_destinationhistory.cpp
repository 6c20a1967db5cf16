/*
 * Checks the list of earlier destinations: how entries are merged, looked up and completed, and
 * how the list travels to and from a file. Text enters through add() or load(), which share one
 * rule for duplicates, and save() writes the entries back in sorted order. The last test covers
 * the way out for a damaged file, which KeepDamagedFile moves to a free name beside the old one.
 * Each test builds its own history and, where it needs files, its own temporary directory, so no
 * state passes between tests.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "record/replaceablefile.h"
#include "settings/damagedfile.h"
#include "settings/destinationhistory.h"

using namespace vidlark;

namespace {

// Opening with WriteOnly empties an existing file first. A failing QVERIFY returns from this
// helper alone: the test is marked as failed, but its remaining lines still run.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Bytes of a literal that may hold NUL bytes.
template <int N>
QByteArray raw(const char (&text)[N]) {
    // N counts the NUL that ends the literal, so N - 1 leaves it out. The explicit length keeps
    // NUL bytes inside the text, where a QByteArray built from the bare pointer would stop at the
    // first one.
    return QByteArray(text, N - 1);
}

QByteArray readBytes(const QString &path) {
    QFile file(path);
    // The marker keeps a failed read apart from an empty file, which createEmptyFileIfMissing
    // compares with an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class DestinationHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void add_data() {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("sorted without case")
            << QStringList{"/b", "/A", "/c"} << QStringList{"/A", "/b", "/c"};
        // "/d/B" equals "/D/b" when case is ignored, so it is dropped and does not replace the
        // spelling held first.
        QTest::newRow("first spelling stays")
            << QStringList{"/D/b", "/d/B", "/C/a"} << QStringList{"/C/a", "/D/b"};
        QTest::newRow("exact duplicate") << QStringList{"/x", "/x"} << QStringList{"/x"};
        // An empty text is a real entry and sorts before all others.
        QTest::newRow("empty entry first") << QStringList{"/a", ""} << QStringList{"", "/a"};
    }
    void add() {
        QFETCH(QStringList, added);
        QFETCH(QStringList, entries);
        DestinationHistory history;
        for (const QString &text : added)
            history.add(text);
        QCOMPARE(history.entries(), entries);
        // The upper-case form has to be found even where another spelling was stored, as with "/b"
        // looked up as "/B".
        for (const QString &text : added)
            QVERIFY(history.contains(text.toUpper()));
        QVERIFY(!history.contains(QStringLiteral("/zzz")));
    }

    void load_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("result");
        // The expected results sit in an int column, so load() casts the enum it gets back before
        // comparing.
        const int loaded = int(DestinationHistory::LoadResult::Loaded);
        const int damaged = int(DestinationHistory::LoadResult::Damaged);
        QTest::newRow("CR LF, duplicates")
            << QByteArray("/D/b\r\n/d/B\r\n/C/a\r\n") << QStringList{"/C/a", "/D/b"} << loaded;
        // All three kinds of line end may be mixed in one file, and "/d" counts although nothing
        // ends its line.
        QTest::newRow("CR, LF, CR LF, no last end")
            << QByteArray("/a\r/b\n/c\r\n/d") << QStringList{"/a", "/b", "/c", "/d"} << loaded;
        // An empty line between others is an entry, but the line end after "/b" does not start one
        // more.
        QTest::newRow("empty line")
            << QByteArray("/a\r\n\r\n/b\r\n") << QStringList{"", "/a", "/b"} << loaded;
        // Only CR followed by LF is a single end. Here LF ends "/a" and CR ends an empty line,
        // which gives the entry "".
        QTest::newRow("LF CR is two ends")
            << QByteArray("/a\n\r/b") << QStringList{"", "/a", "/b"} << loaded;
        QTest::newRow("empty file") << QByteArray() << QStringList() << loaded;
        QTest::newRow("UTF-8") << QByteArray("/home/u/Vid\xC3\xA9os\r\n")
                               << QStringList{QStringLiteral("/home/u/Vid\u00e9os")} << loaded;
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF/a\r\n") << QStringList{"/a"} << loaded;
        // Damage costs only the lines it touches: the second and fourth are left out, "/ok" and
        // "/also" are kept, and the result still reports the damage.
        QTest::newRow("binary lines left out")
            << raw("/ok\r\n\x00\x01\xFF\xFE\r\n/also\n\x89PNG\x1A\n") << QStringList{"/also", "/ok"}
            << damaged;
        QTest::newRow("nothing but binary")
            << raw("\xFF\xD8\xFF\xE0\x00\x10JFIF") << QStringList() << damaged;
    }
    void load() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("destination.ini"));
        writeBytes(path, bytes);
        DestinationHistory history;
        QCOMPARE(int(history.load(path)), result);
        QCOMPARE(history.entries(), entries);
    }

    void loadKeepsEntriesHeldFirst() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("destination.ini"));
        writeBytes(path, "/x/OUT\r\n/a\r\n");
        DestinationHistory history;
        // This entry is added before loading, so load() has to merge into what is held. "/x/OUT"
        // from the file is then a duplicate of "/x/out" and is dropped.
        history.add(QStringLiteral("/x/out"));
        history.load(path);
        QCOMPARE(history.entries(), (QStringList{"/a", "/x/out"}));
    }

    void loadMissingOrUnreadable() {
        QTemporaryDir dir;
        DestinationHistory history;
        history.add(QStringLiteral("/kept"));
        QCOMPARE(history.load(dir.filePath(QStringLiteral("none.ini"))),
                 DestinationHistory::LoadResult::Missing);
        // A folder in the file's place cannot be read as a file, even by root.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("destination.ini")));
        QCOMPARE(history.load(dir.filePath(QStringLiteral("destination.ini"))),
                 DestinationHistory::LoadResult::Unreadable);
        // Neither failed load may clear or change the entries held before it.
        QCOMPARE(history.entries(), QStringList{"/kept"});
    }

    void roundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("destination.ini"));
        writeBytes(path, "/D/b\r\n/d/B\r\n/C/a\r\n");
        DestinationHistory history;
        history.load(path);
        history.add(QStringLiteral("/home/u/ZOLT"));
        QVERIFY(history.save(path));
        // Saving writes the merged list and not the old lines: "/d/B" is gone, the rest is sorted,
        // and every entry ends in CR LF, the last one included.
        QCOMPARE(readBytes(path), QByteArray("/C/a\r\n/D/b\r\n/home/u/ZOLT\r\n"));

        DestinationHistory again;
        QCOMPARE(again.load(path), DestinationHistory::LoadResult::Loaded);
        QCOMPARE(again.entries(), history.entries());
    }

    void saveCreatesOrFails() {
        QTemporaryDir dir;
        DestinationHistory history;
        history.add(QStringLiteral("/a"));
        history.add(QString());
        const QString created = dir.filePath(QStringLiteral("new.ini"));
        QVERIFY(history.save(created));
        // The empty entry sorts first and becomes a bare CR LF, which load() reads back as an
        // empty entry.
        QCOMPARE(readBytes(created), QByteArray("\r\n/a\r\n"));
        // The parent folder is not created on the way, so saving below a missing one reports
        // failure.
        QVERIFY(!history.save(dir.filePath(QStringLiteral("missing/destination.ini"))));
    }

    void createEmptyFileIfMissing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("destination.ini"));
        QVERIFY(CreateEmptyFileIfMissing(path));
        QCOMPARE(readBytes(path), QByteArray());
        // With content in place, the second call has to succeed and leave the bytes alone.
        writeBytes(path, "/a\r\n");
        QVERIFY(CreateEmptyFileIfMissing(path));
        QCOMPARE(readBytes(path), QByteArray("/a\r\n"));
        QVERIFY(!CreateEmptyFileIfMissing(dir.filePath(QStringLiteral("missing/x.ini"))));
    }

    void completion_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("entry");
        // Both "/Music" and "/Movies" begin with "/m" when case is ignored. "/Movies" wins because
        // it sorts first, although it was added later.
        QTest::newRow("first in sorted order") << "/m"
                                               << "/Movies";
        QTest::newRow("other case") << "/MU"
                                    << "/Music";
        QTest::newRow("longer prefix") << "/mus"
                                       << "/Music";
        // Text that already equals an entry has nothing left to complete, so the result is empty.
        QTest::newRow("equal to an entry") << "/music"
                                           << "";
        QTest::newRow("equal, other case") << "/MOVIES"
                                           << "";
        // Every entry begins with the empty prefix, yet none is offered.
        QTest::newRow("empty prefix") << ""
                                      << "";
        QTest::newRow("no entry") << "/x"
                                  << "";
        // Case is ignored for "/m" but not for the accented letter, so the small one does not find
        // the entry stored with the capital.
        QTest::newRow("accent case matters") << QStringLiteral("/\u00e9") << "";
        QTest::newRow("accent as stored")
            << QStringLiteral("/\u00c9") << QStringLiteral("/\u00c9t\u00e9");
    }
    void completion() {
        QFETCH(QString, prefix);
        QFETCH(QString, entry);
        DestinationHistory history;
        history.add(QStringLiteral("/Music"));
        history.add(QStringLiteral("/Movies"));
        history.add(QStringLiteral("/\u00c9t\u00e9"));
        QCOMPARE(history.completion(prefix), entry);
    }

    // A damaged history goes aside under a name of its own, never over an
    // earlier damaged one, and leaves its place free for a fresh history.
    void damagedHistoryKeptAside() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("destination.ini"));
        const QByteArray first("/one\r\n\xFF\r\n");
        // The length is needed because of the NUL: 4 for "/two", 2 for CR LF, 1 for the NUL and 2
        // for CR LF make 9. Without it the array would end after 6 bytes.
        const QByteArray second("/two\r\n\x00\r\n", 9);
        QStringList kept;
        for (const QByteArray &bytes : {first, second}) {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            // Closing flushes the bytes before the file is moved.
            file.close();
            QString why;
            kept << KeepDamagedFile(ini, &why);
            QVERIFY2(!kept.last().isEmpty(), qPrintable(why));
            QVERIFY(!QFileInfo::exists(ini));
        }
        // Both rounds use the same path, so the second finds ".bad" taken and goes on to ".bad-2".
        QCOMPARE(kept, QStringList({dir.filePath(QStringLiteral("destination.ini.bad")),
                                    dir.filePath(QStringLiteral("destination.ini.bad-2"))}));
        QCOMPARE(readBytes(kept.at(0)), first);
        QCOMPARE(readBytes(kept.at(1)), second);
        // The prefix is a bare file name without its folder, and every kept name begins with it.
        QCOMPARE(DamagedFilePrefix(ini), QStringLiteral("destination.ini.bad"));

        // A FIFO is moved aside as it is, never opened.
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        // Opening a FIFO for reading normally waits for a writer, so a function that opened it
        // here could hang the test.
        const QString fifo = KeepDamagedFile(ini);
        QCOMPARE(fifo, dir.filePath(QStringLiteral("destination.ini.bad-3")));
        // The kind shows that the FIFO itself was moved and not replaced by a plain file.
        QCOMPARE(InspectPath(fifo).kind, PathEntry::Special);

        // Nothing to move: nothing is made.
        QVERIFY(KeepDamagedFile(ini).isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("destination.ini.bad-4"))));
    }
};

QTEST_GUILESS_MAIN(DestinationHistoryTest)
#include "tst_destinationhistory.moc"

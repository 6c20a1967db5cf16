/*
 * Covers what happens when an output gets a new name: the typed name is corrected, and a file
 * already lying under it may be removed. InspectPath records what lies at a path, and
 * RemoveIfUnchanged takes that record later and deletes only if the path still matches it.
 * IsSameRegularFile tells whether two paths lead to one file. The file tests work on real entries
 * in a QTemporaryDir of their own, which is deleted with its content when the test ends.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "record/outputrename.h"
#include "record/replaceablefile.h"

using namespace vidlark;

namespace {

bool WriteFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    // A short write counts as failure. The file is closed when it goes out of scope, so the
    // content is on disk before the caller inspects the path.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray ContentOf(const QString &path) {
    QFile file(path);
    // A file that cannot be opened looks like an empty one here, so the tests compare against
    // content that is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ListRenameTest : public QObject {
    Q_OBJECT
private slots:
    void correctedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("name");
        QTest::newRow("other extension") << "movie.avi"
                                         << "clip.flv"
                                         << ".3gp"
                                         << "movie.3gp";
        QTest::newRow("case counted") << "movie.3GP"
                                      << "clip.flv"
                                      << ".3gp"
                                      << "movie.3gp";
        QTest::newRow("kept") << "movie.3gp"
                              << "clip.flv"
                              << ".3gp"
                              << "movie.3gp";
        QTest::newRow("no extension") << "my clip"
                                      << "clip.flv"
                                      << ".3gp"
                                      << "my clip.3gp";
        // Whatever follows the last dot is taken as the extension, blanks included: "v1.2 final"
        // loses ".2 final" and becomes v1 + .3g2.
        QTest::newRow("last dot counts") << "v1.2 final"
                                         << "clip.flv"
                                         << ".3g2"
                                         << "v1.3g2";
        // With nothing typed, the name comes from the source, its extension replaced.
        QTest::newRow("empty") << ""
                               << "clip.flv"
                               << ".3gp"
                               << "clip.3gp";
        // A blank in front discards the whole typed name, not just the blank: the result is built
        // from clip.flv, and "movie" is gone.
        QTest::newRow("leading blank") << " movie.avi"
                                       << "clip.flv"
                                       << ".3gp"
                                       << "clip.3gp";
        // Replacing the last extension alone would give a.flv.b.3gp; the expected name stops
        // before the first .flv.
        QTest::newRow("source ext repeated") << ""
                                             << "a.flv.b.flv"
                                             << ".3gp"
                                             << "a.3gp";
        QTest::newRow("source without ext") << ""
                                            << "clip"
                                            << ".3gp"
                                            << "clip.3gp";
        QTest::newRow("leading dash") << "-x"
                                      << "clip.flv"
                                      << ".3gp"
                                      << "-x.3gp";
    }
    void correctedName() {
        QFETCH(QString, typed);
        QFETCH(QString, source);
        QFETCH(QString, ext);
        QFETCH(QString, name);
        QCOMPARE(CorrectedOutputName(typed, source, ext), name);
    }

    void inspect() {
        QTemporaryDir dir;
        const QString file = dir.filePath("f.3gp");
        QVERIFY(WriteFile(file, "x"));
        QVERIFY(QFile::link(file, dir.filePath("link.3gp")));
        // The target "gone" is never created, so this link leads nowhere.
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling.3gp")));
        QVERIFY(QDir(dir.path()).mkdir("folder.3gp"));
        QCOMPARE(InspectPath(file).kind, PathEntry::RegularFile);
        QCOMPARE(InspectPath(dir.filePath("link.3gp")).kind, PathEntry::SymbolicLink);
        // QFileInfo::exists follows links and would report this one as missing. The kind must
        // describe the entry itself, or a name that is taken would look free.
        QCOMPARE(InspectPath(dir.filePath("dangling.3gp")).kind, PathEntry::SymbolicLink);
        QCOMPARE(InspectPath(dir.filePath("folder.3gp")).kind, PathEntry::Folder);
        QCOMPARE(InspectPath(dir.filePath("none.3gp")).kind, PathEntry::Nothing);
        // An empty path is allowed and counts as nothing there.
        QCOMPARE(InspectPath(QString()).kind, PathEntry::Nothing);
        QVERIFY(!InspectPath(dir.filePath("folder.3gp")).isReplaceable());
    }

    void removesFileAndLinkOnly() {
        QTemporaryDir dir;
        const QString file = dir.filePath("f.3gp");
        const QString target = dir.filePath("target.flv");
        const QString link = dir.filePath("link.3gp");
        QVERIFY(WriteFile(file, "old"));
        QVERIFY(WriteFile(target, "keep"));
        QVERIFY(QFile::link(target, link));

        QCOMPARE(RemoveIfUnchanged(file, InspectPath(file)), RemoveOutcome::Removed);
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(RemoveIfUnchanged(link, InspectPath(link)), RemoveOutcome::Removed);
        // Asks about the link itself. An existence check that follows links would also say "gone"
        // if the target had been deleted instead.
        QCOMPARE(InspectPath(link).kind, PathEntry::Nothing);
        // Removing a link must leave the file it points to untouched.
        QCOMPARE(ContentOf(target), QByteArray("keep"));

        const QString folder = dir.filePath("folder.3gp");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(WriteFile(folder + "/inside", "keep"));
        // The folder is just as it was inspected, so the answer is Refused, not Changed: folders
        // are not deleted even when nothing has happened to them.
        QCOMPARE(RemoveIfUnchanged(folder, InspectPath(folder)), RemoveOutcome::Refused);
        QVERIFY(QFileInfo(folder + "/inside").isFile());
    }

    // What was asked about is not what lies there after the answer.
    void changedMeanwhile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("clip.3gp");
        QVERIFY(WriteFile(path, "asked about"));
        // Stands for the state the question was asked about. It stays as it is while the name is
        // given to other things below.
        const PathEntry seen = InspectPath(path);

        // Another file took the name (made first, so it cannot reuse the inode).
        QVERIFY(WriteFile(dir.filePath("other"), "someone else's"));
        // QFile::rename does not overwrite, so the name has to be freed first.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(dir.filePath("other"), path));
        QCOMPARE(RemoveIfUnchanged(path, seen), RemoveOutcome::Changed);
        QCOMPARE(ContentOf(path), QByteArray("someone else's"));

        // A folder took the name.
        const PathEntry second = InspectPath(path);
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        // A folder inspected as a folder gives Refused. Here a file was seen, so the mismatch is
        // what gets reported.
        QCOMPARE(RemoveIfUnchanged(path, second), RemoveOutcome::Changed);
        QVERIFY(QFileInfo(path).isDir());

        // The name went away.
        QVERIFY(QDir().rmdir(path));
        // A missing entry is a change too; it is not reported as Removed.
        QCOMPARE(RemoveIfUnchanged(path, second), RemoveOutcome::Changed);
    }

    void sameRegularFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath("own.3gp");
        QVERIFY(WriteFile(file, "x"));
        QVERIFY(QFile::link(file, dir.filePath("link.3gp")));
        QVERIFY(WriteFile(dir.filePath("other.3gp"), "x"));
        // The same file spelled differently: comparing the path texts would miss it.
        QVERIFY(IsSameRegularFile(file, dir.path() + "/./own.3gp"));
        // The second path is followed through a link, the first is not, so swapping the arguments
        // changes the answer.
        QVERIFY(IsSameRegularFile(file, dir.filePath("link.3gp")));
        QVERIFY(!IsSameRegularFile(dir.filePath("link.3gp"), file));  // a link is not the file
        // Both files hold "x": equal content does not make them the same file.
        QVERIFY(!IsSameRegularFile(file, dir.filePath("other.3gp")));
        QVERIFY(!IsSameRegularFile(file, dir.filePath("missing")));
    }
};

QTEST_GUILESS_MAIN(ListRenameTest)
#include "tst_listrename.moc"

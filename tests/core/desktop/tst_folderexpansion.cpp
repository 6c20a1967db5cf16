// The files an added folder stands for, and what is said while they are
// added.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/folderexpansion.h"

using namespace vidlark;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

}  // namespace

class FolderExpansionTest : public QObject {
    Q_OBJECT
private slots:
    // Video files of every level, in name order with numbers by value and
    // letter case ignored; other files stay out; a plain path stays as
    // given, in its place.
    void folderStandsForItsVideoFiles()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("my clips"));
        for (const char *name :
             {"clip10.flv", "clip2.flv", "Clip1.FLV", "notes.txt", "b level/x.mp4",
              "b level/c level/deep 'quoted'.mkv", "b level/c level/cover.jpg",
              "a/\xF0\x9F\x8E\xA5.webm", "no extension", ".hidden.flv"})
            touch(root + QLatin1Char('/') + QString::fromUtf8(name));
        const QString single = dir.filePath(QStringLiteral("single.txt"));
        touch(single);

        const QStringList files =
            ExpandFolders({single, root, QStringLiteral("/no/such/file.flv")});

        const QString r = root + QLatin1Char('/');
        QCOMPARE(files,
                 QStringList({single, r + QStringLiteral(".hidden.flv"),
                              r + QString::fromUtf8("a/\xF0\x9F\x8E\xA5.webm"),
                              r + QStringLiteral("b level/c level/deep 'quoted'.mkv"),
                              r + QStringLiteral("b level/x.mp4"), r + QStringLiteral("Clip1.FLV"),
                              r + QStringLiteral("clip2.flv"), r + QStringLiteral("clip10.flv"),
                              QStringLiteral("/no/such/file.flv")}));
        QVERIFY(HasFolder({single, root}));
        QVERIFY(!HasFolder({single, QStringLiteral("/no/such/file.flv")}));
    }

    // A link back to a folder above is not followed: the expansion ends,
    // and each file comes once.
    void linkLoopEnds()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("top"));
        touch(root + QStringLiteral("/sub/a.flv"));
        QVERIFY(QFile::link(root, root + QStringLiteral("/sub/back")));
        QCOMPARE(ExpandFolders({root}), QStringList{root + QStringLiteral("/sub/a.flv")});
        // A link given by itself is a path like any other: the probe decides.
        QCOMPARE(ExpandFolders({root + QStringLiteral("/sub/back")}),
                 QStringList{root + QStringLiteral("/sub/back")});
    }

    void emptyFolderStandsForNothing()
    {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("readme.txt")));
        QCOMPARE(ExpandFolders({dir.path()}), QStringList());
    }

    void countTexts()
    {
        QCOMPARE(AddingCountText(0, 120), QString::fromUtf8("Adding 1 of 120\u2026"));
        QCOMPARE(AddingCountText(36, 120), QString::fromUtf8("Adding 37 of 120\u2026"));
        QCOMPARE(AddingCountText(120, 120), QString::fromUtf8("Adding 120 of 120\u2026"));
        QCOMPARE(AddedCountText(117, 120), QStringLiteral("Added 117 of 120 files."));
        QCOMPARE(AddedCountText(1, 1), QStringLiteral("Added 1 file."));
    }

    void refusalsAreSummedUpOnce()
    {
        QCOMPARE(AddRefusalsSummary({QStringLiteral("/v/bad.flv")}, 30),
                 QStringLiteral("1 of 30 files was not added: it is not a valid video or audio "
                                "file.\n\n/v/bad.flv"));
        QStringList many;
        for (int i = 0; i < 5; ++i)
            many << QStringLiteral("/v/%1.flv").arg(i);
        QCOMPARE(AddRefusalsSummary(many, 9, 3),
                 QString::fromUtf8("5 of 9 files were not added: they are not valid video or "
                                   "audio files.\n\n/v/0.flv\n/v/1.flv\n/v/2.flv\n\u2026and 2 more "
                                   "(the log lists them all)."));
    }
};

QTEST_GUILESS_MAIN(FolderExpansionTest)
#include "tst_folderexpansion.moc"

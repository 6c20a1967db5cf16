// Settings, profile, history and library files are read only when they are
// regular files of a sane size: anything else at their path counts as
// missing, is never waited on or read without end, and is never replaced.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "record/replaceablefile.h"
#include "settings/accesstoken.h"
#include "settings/destinationhistory.h"
#include "settings/inifile.h"
#include "settings/libraryfile.h"
#include "settings/settingsfile.h"

using namespace vidlark;

// The slots share one temporary folder, so they must not reuse each other's names: the strange
// entries get a folder per kind, and the name "none" has to stay unused for the Missing check.
class SettingsFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Puts an entry of `kind` at `path`.
    static void make(const QString &kind, const QString &path) {
        const QByteArray name = QFile::encodeName(path);
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == "link to /dev/zero") {
            // The device yields bytes without end, so a reader that goes on until the end of the
            // file would not return.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == "dangling link") {
            // The target is not created, so the link itself exists but leads nowhere. That counts
            // as NotRegular, not as Missing.
            QVERIFY(QFile::link(path + QStringLiteral(".gone"), path));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "huge") {
            // Sparse: no disk space is used, but the size is past the limit.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file starts with a valid token, so a reader that took just the beginning of an
            // oversized file would return "zlt" and fail the checks for an empty token and the
            // default.
            QVERIFY(file.write("[Tools]\nAccessToken=zlt\n") > 0);
            QVERIFY(file.resize(MaxSettingsFileBytes + 1));
        }
    }

    static PathEntry::Kind kindOf(const QString &path) { return InspectPath(path).kind; }

private slots:
    void strangeEntriesCountAsMissing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("FIFO") << "fifo" << int(SettingsFileRead::NotRegular);
        QTest::newRow("link to /dev/zero")
            << "link to /dev/zero" << int(SettingsFileRead::NotRegular);
        QTest::newRow("dangling link") << "dangling link" << int(SettingsFileRead::NotRegular);
        QTest::newRow("folder") << "folder" << int(SettingsFileRead::NotRegular);
        QTest::newRow("huge file") << "huge" << int(SettingsFileRead::TooLarge);
    }
    // One entry goes through the readers in turn. Opening a FIFO for reading normally waits for a
    // writer, so a reader that skips the check of the kind would hang here instead of failing a
    // comparison.
    void strangeEntriesCountAsMissing() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        const QString folder = m_dir.filePath(kind);
        // The kind "link to /dev/zero" contains slashes and so becomes several nested folders,
        // which mkpath creates in one call.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Config")));
        const QString ini = folder + QStringLiteral("/Config/tools.ini");
        make(kind, ini);
        // Taken before the write attempt below, so that the later comparison shows whether the
        // entry was replaced by a regular file.
        const PathEntry::Kind before = kindOf(ini);

        QCOMPARE(int(ReadSettingsFile(ini).status), status);
        QCOMPARE(ReadAccessToken(folder), QString());
        const IniFile file(ini);
        QCOMPARE(file.readString(QStringLiteral("Tools"), QStringLiteral("AccessToken"),
                                 QStringLiteral("default")),
                 QStringLiteral("default"));
        QVERIFY(file.sectionNames().isEmpty());
        QVERIFY(!file.writeString(QStringLiteral("Tools"), QStringLiteral("AccessToken"),
                                  QStringLiteral("x")));
        QCOMPARE(kindOf(ini), before);
        QVERIFY(!LoadLibraryFile(ini).state);
        QVERIFY(!IsLibraryFile(ini));
        DestinationHistory history;
        QCOMPARE(history.load(ini), DestinationHistory::LoadResult::Unreadable);
        QVERIFY(history.entries().isEmpty());

        // An empty regular file and a path with nothing at it are both ordinary, so of the three
        // paths just the strange one may be reported.
        const QString regular = folder + QStringLiteral("/config.ini");
        QFile plain(regular);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QStringList strange =
            StrangeSettingsFiles({regular, ini, folder + QStringLiteral("/missing.ini")});
        QCOMPARE(strange, QStringList{ini});
        const QString message = StrangeSettingsFilesMessage(strange);
        QVERIFY(message.contains(ini));
        QVERIFY(!message.contains(regular));
    }

    void regularFilesAndLinksToThemAreRead() {
        const QString ini = m_dir.filePath(QStringLiteral("real.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The blanks around the value and the line ends must survive in the raw bytes, while
        // IniFile trims the value to "abc" and finds section and key in another case.
        file.write("[Tools]\r\nAccessToken= abc \r\n");
        file.close();
        const QString link = m_dir.filePath(QStringLiteral("link.ini"));
        QVERIFY(QFile::link(ini, link));
        for (const QString &path : {ini, link}) {
            const SettingsFileRead read = ReadSettingsFile(path);
            QVERIFY(read.isRead());
            QCOMPARE(read.bytes, QByteArray("[Tools]\r\nAccessToken= abc \r\n"));
            QCOMPARE(IniFile(path).readString(QStringLiteral("tools"),
                                              QStringLiteral("accesstoken"), QString()),
                     QStringLiteral("abc"));
        }
        QCOMPARE(int(ReadSettingsFile(m_dir.filePath(QStringLiteral("none"))).status),
                 int(SettingsFileRead::Missing));
        QVERIFY(StrangeSettingsFiles({ini, link}).isEmpty());
        QVERIFY(StrangeSettingsFilesMessage({}).isEmpty());
    }

    // The second argument is the limit in bytes: the five bytes written pass a limit of 5 and are
    // refused at 4.
    void sizeLimitIsInclusive() {
        const QString path = m_dir.filePath(QStringLiteral("sized"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("12345");
        file.close();
        QCOMPARE(int(ReadSettingsFile(path, 5).status), int(SettingsFileRead::Read));
        QCOMPARE(int(ReadSettingsFile(path, 4).status), int(SettingsFileRead::TooLarge));
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"

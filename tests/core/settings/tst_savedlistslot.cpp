// Each running instance's own saved list: a second instance never takes
// the list of one that runs, the list of one that has ended is free again,
// and the lists of others that have ended are handed to the next start.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "settings/savedlistslot.h"

using namespace vidlark;

namespace {

void Touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{}");
}

}  // namespace

class SavedListSlotTest : public QObject {
    Q_OBJECT
private slots:
    void familyNames_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << "/p/filelist.json" << 1 << "/p/filelist.json";
        QTest::newRow("second") << "/p/filelist.json" << 2 << "/p/filelist-2.json";
        QTest::newRow("no extension") << "/p/list" << 3 << "/p/list-3";
        QTest::newRow("blank and dots") << "/a b/my.list.json" << 2 << "/a b/my.list-2.json";
    }
    void familyNames()
    {
        QFETCH(QString, base);
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(SavedListSlot::NameInFamily(base, number), name);
    }

    // Two instances at once get two lists; once the first has ended, its
    // list is the next start's own, and nobody else's.
    void runningInstancesKeepTheirOwn()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("filelist.json"));
        auto first = std::make_unique<SavedListSlot>(base);
        QCOMPARE(first->path(), base);
        SavedListSlot second(base);
        QCOMPARE(second.path(), dir.filePath(QStringLiteral("filelist-2.json")));
        QCOMPARE(second.endedLists(), QStringList());

        Touch(base);
        first.reset();
        SavedListSlot third(base);
        QCOMPARE(third.path(), base);
        QCOMPARE(third.endedLists(), QStringList());
    }

    // The lists of instances that ended while another ran are held for the
    // next start, and let go when it says so.
    void endedListsGoToTheNextStart()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("filelist.json"));
        const QString second = dir.filePath(QStringLiteral("filelist-2.json"));
        const QString third = dir.filePath(QStringLiteral("filelist-3.json"));
        auto a = std::make_unique<SavedListSlot>(base);
        auto b = std::make_unique<SavedListSlot>(base);
        auto c = std::make_unique<SavedListSlot>(base);
        QCOMPARE(c->path(), third);
        Touch(second);
        Touch(third);
        b.reset();  // killed: its list stays
        c.reset();

        SavedListSlot next(base);
        QCOMPARE(next.path(), second);
        QCOMPARE(next.endedLists(), QStringList{third});
        // Held: another start meanwhile neither gets it as its own nor as
        // an ended list.
        {
            SavedListSlot meanwhile(base);
            QCOMPARE(meanwhile.path(), dir.filePath(QStringLiteral("filelist-4.json")));
            QCOMPARE(meanwhile.endedLists(), QStringList());
        }
        next.releaseEnded();
        SavedListSlot later(base);
        QCOMPARE(later.path(), third);
    }

    // A program the instance started (an encoder that outlives a killed
    // window) does not hold its list.
    void startedProgramsDoNotHoldTheList()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("filelist.json"));
        QProcess child;
        {
            SavedListSlot slot(base);
            QCOMPARE(slot.path(), base);
            child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
            QVERIFY(child.waitForStarted());
        }
        SavedListSlot next(base);
        QCOMPARE(next.path(), base);
        child.kill();
        child.waitForFinished();
    }

    // Where no lock can be had (here a folder lies at the lock's name; in
    // life, mostly a folder without write access, where nothing can be
    // written either) the list keeps its plain name, as before locks.
    void noLockKeepsThePlainName()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("filelist.json"));
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral(".filelist.json.lock"))));
        SavedListSlot slot(base);
        QCOMPARE(slot.path(), base);
    }
};

QTEST_GUILESS_MAIN(SavedListSlotTest)
#include "tst_savedlistslot.moc"

// The size limit box under the qualities: off at first, a choice or a
// typed size for the selected rows or, with none selected, the new ones;
// a text that is no size is refused; a clicked row shows its own limit.

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "formfixture.h"
#include "profilerows.h"

using namespace profiletest;

namespace {

struct Window : ProfileWindow {
    QComboBox *box() const { return form->sizeLimitBox; }
    // A size typed into the box and the box left.
    void type(const QString &text) const
    {
        box()->lineEdit()->setText(text);
        emit box()->lineEdit()->editingFinished();
    }
};

}  // namespace

class TestSizeLimitBox : public QObject {
    Q_OBJECT

private slots:
    void offAtFirstAndNamed()
    {
        Window w;
        QCOMPARE(w.box()->currentText(), QStringLiteral("No size limit"));
        QCOMPARE(w.form->sizeLimitLabel->buddy(), w.box());
        QCOMPARE(w.box()->accessibleName(), QStringLiteral("Size limit"));
        JobItem *row = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/a.flv"));
        QCOMPARE(row->record().MaxSizeBytes, 0);
    }

    // An item or a typed size, as users write it, for the selected rows
    // only; the box then shows it as it is kept.
    void choiceWritesTheSelectedRows_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("given");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("MMS item") << false << "300 kB" << qint64(300'000) << "300 kB";
        QTest::newRow("mail item") << false << "25 MB" << qint64(25'000'000) << "25 MB";
        QTest::newRow("typed short") << true << "1.5M" << qint64(1'500'000) << "1.5 MB";
        QTest::newRow("typed like an item") << true << "16mb" << qint64(16'000'000) << "16 MB";
    }
    void choiceWritesTheSelectedRows()
    {
        QFETCH(bool, typed);
        QFETCH(QString, given);
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        Window w;
        JobItem *a = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/a.flv"));
        JobItem *b = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/b.flv"));
        b->setSelected(true);
        if (typed)
            w.type(given);
        else
            choose(w.box(), w.box()->findText(given));
        QCOMPARE(b->record().MaxSizeBytes, bytes);
        QCOMPARE(a->record().MaxSizeBytes, 0);
        QCOMPARE(w.box()->currentText(), shown);

        // Off again.
        choose(w.box(), 0);
        QCOMPARE(b->record().MaxSizeBytes, 0);
    }

    // With rows but none selected the limit goes to the files added next,
    // and the status line says so.
    void noSelectionLimitsNewRows()
    {
        Window w;
        JobItem *a = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/a.flv"));
        JobItem *b = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/b.flv"));
        QSignalSpy said(&w.form->profileArea(), &ProfileArea::choiceForNoRow);
        choose(w.box(), w.box()->findText(QStringLiteral("2 MB")));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.at(0).at(0).toString().contains(QLatin1String("2 MB")),
                 qPrintable(said.at(0).at(0).toString()));
        QCOMPARE(a->record().MaxSizeBytes, 0);
        QCOMPARE(b->record().MaxSizeBytes, 0);
        JobItem *added = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/c.flv"));
        QCOMPARE(added->record().MaxSizeBytes, 2'000'000);
    }

    // A text that is no size changes nothing, says why, and the box shows
    // the limit it had.
    void textThatIsNoSizeIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << "small";
        QTest::newRow("decimal comma") << "1,5 MB";
        QTest::newRow("below a kilobyte") << "500";
        QTest::newRow("binary unit") << "2 MiB";
    }
    void textThatIsNoSizeIsRefused()
    {
        QFETCH(QString, text);
        Window w;
        JobItem *row = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/a.flv"));
        row->setSelected(true);
        choose(w.box(), w.box()->findText(QStringLiteral("10 MB")));
        QSignalSpy said(&w.form->profileArea(), &ProfileArea::choiceForNoRow);
        w.type(text);
        QCOMPARE(row->record().MaxSizeBytes, 10'000'000);
        QCOMPARE(w.box()->currentText(), QStringLiteral("10 MB"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.at(0).at(0).toString().contains(text), qPrintable(text));
    }

    // A clicked row shows its own limit, one of the items or not, and
    // showing it changes no row.
    void rowShowsItsLimit()
    {
        Window w;
        JobItem *a = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/a.flv"));
        vidlark::TStartRecord limited = a->record();
        limited.MaxSizeBytes = 4'321'000;
        w.form->profileArea().showRowProfile(limited);
        QCOMPARE(w.box()->currentText(), QStringLiteral("4.321 MB"));
        QCOMPARE(a->record().MaxSizeBytes, 0);
        // Leaving the box as shown is no choice.
        a->setSelected(true);
        emit w.box()->lineEdit()->editingFinished();
        QCOMPARE(a->record().MaxSizeBytes, 0);
        w.form->profileArea().showRowProfile(a->record());
        QCOMPARE(w.box()->currentText(), QStringLiteral("No size limit"));
    }
};

QTEST_MAIN(TestSizeLimitBox)
#include "tst_sizelimitbox.moc"

// The encoder tool's reasons read the same under every locale: a German
// locale, built in the test's own folder with localedef as a user's system
// has it, translates the C library's error texts, and the tool must neither
// pass those on nor miss ffmpeg's words because of them.

#include <locale.h>
#include <string.h>

#include <QtTest>

#include "dizarederafixture.h"

using namespace testsupport;
using namespace dizarederatest;

namespace {

// One name does three jobs: it is the folder localedef writes under m_locales, the name
// newlocale() looks up through LOCPATH, and the LC_ALL of the German run. Spelling it differently
// in one place would leave the lookup without its locale.
const char *const kGerman = "de_DE.UTF-8";

}  // namespace

class DizArederaLocaleTest : public QObject, public DizArederaFixture {
    Q_OBJECT

    QString m_locales;  // the folder the German locale is built into

    // The tool's lines other than progress, run under `locale`.
    QStringList reasonsUnder(const char *locale, const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOCPATH"), m_locales);
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        // LANGUAGE outranks LC_ALL when gettext picks a translation, so a value inherited from the
        // user's session could replace German with another language. left(2) makes "de" of
        // "de_DE.UTF-8" and leaves "C" as it is.
        env.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(locale).left(2));
        tool.setProcessEnvironment(env);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(toolPath(), QStringList{token()} + arguments);
        if (!tool.waitForFinished(90000))
            return {QStringLiteral("did not end")};
        QStringList reasons;
        // How many progress lines appear depends on the speed of the run, so they are dropped;
        // what is left can be compared line by line between two runs.
        for (const QString &line : QString::fromUtf8(tool.readAll()).split(QLatin1Char('\n'))) {
            if (!line.isEmpty() && !line.startsWith(QLatin1String("time=")))
                reasons << line;
        }
        return reasons;
    }

private slots:
    void initTestCase()
    {
        prepare({"flv1.flv"});
        m_locales = path(QStringLiteral("locales"));
        QVERIFY(QDir().mkpath(m_locales));
        int code = -1;
        const QString made = runProgram(
            QStringLiteral("localedef"),
            {"-i", "de_DE", "-f", "UTF-8", m_locales + QLatin1Char('/') + QLatin1String(kGerman)},
            &code);
        QVERIFY2(code == 0, qPrintable(made));
        // The locale really translates the system's texts, or the test
        // would prove nothing.
        qputenv("LOCPATH", m_locales.toLocal8Bit());
        // newlocale() reads LOCPATH from this process's own environment, which is why it is set
        // just before. The text is copied into a QByteArray before freelocale(), as it may belong
        // to the locale.
        const locale_t german = newlocale(LC_ALL_MASK, kGerman, locale_t(0));
        QVERIFY(german);
        const QByteArray translated = strerror_l(ENOSPC, german);
        freelocale(german);
        QVERIFY2(translated != "No space left on device", translated.constData());
    }

    void reasonsAreTheSameInGerman_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("output folder is a file") << "folder";
        QTest::newRow("source missing") << "missing";
        QTest::newRow("destination disk full") << "full";
    }
    void reasonsAreTheSameInGerman()
    {
        QFETCH(QString, failure);
        QString source = path("flv1.flv");
        QString output = path("notafolder/out.3gp");
        QString expected = QStringLiteral("Not a directory");
        // A plain file stands where the first row's output path needs a folder. The other two rows
        // replace that path and do not depend on it.
        QFile notAFolder(path("notafolder"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        const QString small = path("small");
        if (failure == QLatin1String("missing")) {
            source = path("no such clip.flv");
            output = path("out.3gp");
            expected = QStringLiteral("no such file");
        } else if (failure == QLatin1String("full")) {
            QVERIFY(QDir().mkpath(small));
            int code = -1;
            // Mounting usually needs root, so a refusal skips the row instead of failing it.
            const QString mounted = runProgram(
                QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=48k", "tmpfs", small}, &code);
            if (code != 0)
                QSKIP(qPrintable(QStringLiteral("no small file system can be mounted here: ") +
                                 mounted));
            output = small + QStringLiteral("/out.3gp");
            expected = QStringLiteral(
                "Unable to write the output file: the destination's disk "
                "is full");
        }
        const QStringList arguments =
            QStringList{"-y", "-i", source, "-ss", "0", "-t", "00:00:02"} + threeGpOptions() +
            QStringList{output};
        const QStringList plain = reasonsUnder("C", arguments);
        const QStringList german = reasonsUnder(kGerman, arguments);
        // Unmounting comes before the checks because a failed QVERIFY2 or QCOMPARE returns from
        // the function at once and would leave the file system mounted inside the test's folder.
        if (failure == QLatin1String("full"))
            runProgram(QStringLiteral("umount"), {small});
        // The expected words are looked for in the C run alone; the comparison below then carries
        // them over to the German run.
        QVERIFY2(plain.join('\n').contains(expected), qPrintable(plain.join('\n')));
        QCOMPARE(german, plain);
    }
};

QTEST_GUILESS_MAIN(DizArederaLocaleTest)
#include "tst_dizaredera_locale.moc"

/*
 * Checks how a list of arguments becomes an action, a list of files and an error text. The parse
 * table feeds its rows to ParseAppCommandLine, and the three results are compared with each row's
 * last three columns. The singleDash column stands for two stages: before the toolkit has taken
 * its own options, when they are left to it, and after, when a single-dash option is an error. The
 * fixed output texts are compared whole, closing newline included.
 */
#include <QtTest>

#include "desktop/appcommandline.h"

using namespace vidlark;
using Action = AppCommandLine::Action;

// Both enums travel through the test table as column values, and QTest stores those as metatypes,
// so the declarations must come before the addColumn and QFETCH that use them.
Q_DECLARE_METATYPE(AppCommandLine::Action)
Q_DECLARE_METATYPE(SingleDashOptions)

class AppCommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<SingleDashOptions>("singleDash");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("error");
        const auto leave = SingleDashOptions::LeaveToToolkit;
        const auto refuse = SingleDashOptions::Refuse;
        QTest::newRow("nothing") << QStringList{} << refuse << Action::Open << QStringList{}
                                 << QString();
        QTest::newRow("files in order")
            << QStringList{"b.flv", "/x/a.flv", "-"} << refuse << Action::Open
            << QStringList{"b.flv", "/x/a.flv", "-"} << QString();
        // Help beats even an unknown option standing before it, and the file already read is
        // dropped from the result.
        QTest::newRow("help wins") << QStringList{"a.flv", "--bogus", "--help"} << refuse
                                   << Action::Help << QStringList{} << QString();
        QTest::newRow("-h") << QStringList{"-h"} << leave << Action::Help << QStringList{}
                            << QString();
        QTest::newRow("version") << QStringList{"--version", "--help"} << refuse << Action::Version
                                 << QStringList{} << QString();
        QTest::newRow("after --, options are files")
            << QStringList{"--", "--help", "-x.flv"} << refuse << Action::Open
            << QStringList{"--help", "-x.flv"} << QString();
        // Leaving options to the toolkit covers single dashes only. The first unknown option is
        // the one named, cut at its equals sign, and --bogus goes unmentioned.
        QTest::newRow("unknown long option, value left out")
            << QStringList{"a.flv", "--dest=/tmp", "--bogus"} << leave << Action::Error
            << QStringList{} << "unknown option '--dest'";
        // The parser skips -platform but not its separate value, so "offscreen" lands among the
        // files at this stage.
        QTest::newRow("toolkit's option before the toolkit")
            << QStringList{"-platform", "offscreen", "a.flv"} << leave << Action::Open
            << QStringList{"offscreen", "a.flv"} << QString();
        QTest::newRow("toolkit's option with its value joined")
            << QStringList{"-style=fusion", "a.flv"} << leave << Action::Open
            << QStringList{"a.flv"} << QString();
        // Only options known as the toolkit's are left to it: -x is refused although -platform
        // after it would pass.
        QTest::newRow("unknown single dash before the toolkit")
            << QStringList{"a.flv", "-x", "-platform", "xcb"} << leave << Action::Error
            << QStringList{} << "unknown option '-x'";
        QTest::newRow("single dash after the toolkit")
            << QStringList{"a.flv", "-y"} << refuse << Action::Error << QStringList{}
            << "unknown option '-y'";
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(SingleDashOptions, singleDash);
        const AppCommandLine parsed = ParseAppCommandLine(arguments, singleDash);
        QTEST(parsed.action, "action");
        QTEST(parsed.files, "files");
        QTEST(parsed.error, "error");
    }

    void texts()
    {
        QCOMPARE(AppVersionText(), QStringLiteral("vidlark (Vidlark 2.58.12)\n"));
        QCOMPARE(AppCommandLineErrorLine(QStringLiteral("unknown option '-y'")),
                 QStringLiteral("vidlark: unknown option '-y'; try 'vidlark --help'\n"));
    }
};

QTEST_GUILESS_MAIN(AppCommandLineTest)
#include "tst_appcommandline.moc"

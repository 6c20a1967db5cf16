/*
 * Checks how LogAppendix prepares text for the end of a log: each line gets a "\n" in front, CRLF
 * and a lone CR become LF, and one closing break is dropped.
 */
#include <QtTest>

#include "convert/logtext.h"

using namespace vidlark;

class LogTextTest : public QObject {
    Q_OBJECT
private slots:
    void logAppendix_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("appendix");
        QTest::newRow("empty adds nothing") << ""
                                            << "";
        QTest::newRow("one line") << "abc"
                                  << "\nabc";
        QTest::newRow("closing break absorbed") << "abc\r\n"
                                                << "\nabc";
        QTest::newRow("LF") << "a\nb"
                            << "\na\nb";
        QTest::newRow("lone CR breaks") << "a\rb"
                                        << "\na\nb";
        // Just one closing break goes: "a\n\n" loses its last "\n", and the other still stands for
        // the blank line.
        QTest::newRow("blank line kept") << "a\n\n"
                                         << "\na\n";
        // CRLF counts as one break, here closing an empty line, so only the "\n" in front remains.
        QTest::newRow("only a break") << "\r\n"
                                      << "\n";
    }
    void logAppendix() {
        QFETCH(QString, text);
        QFETCH(QString, appendix);
        QCOMPARE(LogAppendix(text), appendix);
    }
};

QTEST_GUILESS_MAIN(LogTextTest)
#include "tst_logtext.moc"

// The desktop's question with several answers, as the user meets it: each
// button gives its own answer, Esc (or closing the box) gives the one the
// caller named.
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "modaldriver.h"
#include "services/prompter.h"

class PrompterTest : public QObject {
    Q_OBJECT
private slots:
    void chooseAnswersByButtonOrEscape_data()
    {
        QTest::addColumn<QString>("press");  // a button's text, or "Esc"
        QTest::addColumn<int>("answer");
        QTest::newRow("first") << "Stop now" << 0;
        QTest::newRow("second") << "Stop after the running files" << 1;
        QTest::newRow("Esc") << "Esc" << 2;
    }
    void chooseAnswersByButtonOrEscape()
    {
        QFETCH(QString, press);
        QStringList buttons;
        modaltest::whenModal([&](QDialog *dialog) {
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                buttons << button->text();
            if (press == QLatin1String("Esc")) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == press)
                    button->click();
            }
        });
        QMessageBoxPrompter prompter;
        const int answer = prompter.choose(
            nullptr, QStringLiteral("3 files are converting now."),
            {QStringLiteral("Stop now"), QStringLiteral("Stop after the running files"),
             QStringLiteral("Go on")},
            2);
        QTEST(answer, "answer");
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Go on", "Stop after the running files", "Stop now"}));
    }
};

QTEST_MAIN(PrompterTest)
#include "tst_prompter.moc"

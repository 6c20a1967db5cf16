/*
 * Presses the main form's log, about and help buttons and checks what the user then sees or what
 * gets opened. Every test builds its own fixture and form, so nothing carries over from one to the
 * next. Where a manual is wanted, an empty file is put in the fixture's ProgramDir before the form
 * is made. The about box is modal, so its tests hand whenModal a callback before they click, and
 * check the results once the click has returned. The fixture's openedUrls and prompter.shown stand
 * as the record of opened manuals and shown messages.
 */
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QtTest>

#include "dialogs/aboutZOLT.h"
#include "dialogrows.h"
#include "formfixture.h"
#include "skin/linklabel.h"
#include "dialogs/log.h"
#include "modaldriver.h"
#include "skin/skinbutton.h"
#include "testmedia.h"

using modaltest::whenModal;

namespace {

// Leaves an empty file at the path; WriteOnly also empties one already there. A failed QVERIFY
// marks the running test as failed but returns only from this helper.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot it is named after.
class LogAboutTest : public QObject {
    Q_OBJECT
private slots:
    void logWindowLooks()
    {
        FormFixture f;
        TForm1 &form = f.make();
        TlogFrm &log = form.logWindow();
        QCOMPARE(log.windowTitle(), QStringLiteral("LOG"));
        QCOMPARE(log.size(), QSize(397, 366));
        // 235/255 is about 0.922; the tolerance leaves room for rounding when the opacity is
        // stored.
        QVERIFY(qAbs(log.windowOpacity() - 235.0 / 255.0) < 0.01);
        QCOMPARE(log.Memo1->geometry(), QRect(1, 23, 395, 341));
        QVERIFY(log.Memo1->isReadOnly());
        QCOMPARE(log.Memo1->toPlainText(), QStringLiteral("You are welcome!"));
        // Asking the form for its log window must not show it.
        QVERIFY(!log.isVisible());
    }

    void appendedTextStartsOnANewLine()
    {
        FormFixture f;
        TForm1 &form = f.make();
        QPlainTextEdit *memo = form.logWindow().Memo1;
        // The line break at the end of this text must not leave an empty line in the memo. The two
        // progress texts below have no break, yet each must get a line of its own.
        form.appendLog(QStringLiteral("Duration: 00:00:10\r\n"), false);
        QCOMPARE(memo->toPlainText(), QStringLiteral("You are welcome!\nDuration: 00:00:10"));
        form.appendLog(QStringLiteral("time=1.00 bitrate="), true);
        form.appendLog(QStringLiteral("time=2.00 bitrate="), true);
        QCOMPARE(memo->toPlainText(), QStringLiteral("You are welcome!\nDuration: 00:00:10\n"
                                                     "time=1.00 bitrate=\ntime=2.00 bitrate="));
    }

    void followMovesTheCaretOnlyWhenAsked()
    {
        FormFixture f;
        TForm1 &form = f.make();
        QPlainTextEdit *memo = form.logWindow().Memo1;
        // textCursor() hands out a copy, so changes to it reach the memo only through
        // setTextCursor().
        QTextCursor caret = memo->textCursor();
        caret.setPosition(3);
        // KeepAnchor leaves the anchor at 3 while the position goes to 7, which selects four
        // characters. Both ends are checked after the append.
        caret.setPosition(7, QTextCursor::KeepAnchor);
        memo->setTextCursor(caret);
        form.appendLog(QStringLiteral("probe report"), false);
        QCOMPARE(memo->textCursor().anchor(), 3);
        QCOMPARE(memo->textCursor().position(), 7);

        // Even a caret standing at the end stays where it stood.
        caret.movePosition(QTextCursor::End);
        memo->setTextCursor(caret);
        // Kept as a number because a QTextCursor is itself adjusted when the document is edited.
        // Here it is 29: 16 characters of welcome, a line break and 12 of "probe report".
        const int end = caret.position();
        form.appendLog(QStringLiteral("more"), false);
        QCOMPARE(memo->textCursor().position(), end);

        form.appendLog(QStringLiteral("progress"), true);
        // characterCount() includes the final paragraph separator, so the last caret position is
        // one less: 43 of 44 here.
        QCOMPARE(memo->textCursor().position(), memo->document()->characterCount() - 1);
        QVERIFY(!memo->textCursor().hasSelection());
    }

    void logButtonTogglesTheWindow()
    {
        FormFixture f;
        TForm1 &form = f.make();
        form.show();
        TlogFrm &log = form.logWindow();
        form.logBtn->click();
        QVERIFY(log.isVisible());
        QVERIFY(!log.isModal());
        form.logBtn->click();
        QVERIFY(!log.isVisible());

        // Text that arrives while the window is hidden must be there when it is next shown.
        form.appendLog(QStringLiteral("while hidden"), false);
        form.logBtn->click();
        QVERIFY(log.isVisible());
        QVERIFY(log.Memo1->toPlainText().endsWith(QStringLiteral("\nwhile hidden")));

        // Its own close button only hides it; the button shows it again.
        log.close();
        QVERIFY(!log.isVisible());
        form.logBtn->click();
        QVERIFY(log.isVisible());
        // The welcome line still being first shows that closing kept the old text and did not
        // start a new log.
        QVERIFY(log.Memo1->toPlainText().startsWith(QStringLiteral("You are welcome!\n")));
    }

    void aboutBoxSaysWhatRunsAndOpensTheManual_data()
    {
        QTest::addColumn<bool>("manualInstalled");
        QTest::newRow("manual beside the program") << true;
        QTest::newRow("no manual") << false;
    }

    // The box names the version, the Qt and FFmpeg in use and the licence;
    // its one link opens the manual beside the program, and where there is
    // none it says so instead of leading nowhere.
    void aboutBoxSaysWhatRunsAndOpensTheManual()
    {
        QFETCH(bool, manualInstalled);
        dialogtest::DialogFixture f;
        const QString manual = f.context.values.ProgramDir + QStringLiteral("/vidlark.html");
        if (manualInstalled)
            touch(manual);
        TForm1 &form = f.make();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Filled while the box is open and compared after the click returns, so a failed
        // comparison cannot skip the reject() that closes the box.
        QString title, version, qt, ffmpeg, licence, support;
        QSize size;
        QPoint topLeft;
        QList<QColor> inks;
        QRect banner;
        bool bannerDrawn = false;
        bool supportEnabled = false;
        bool ffmpegAnswered = false;
        QStringList links, texts;
        whenModal([&](QDialog *dialog) {
            auto *about = qobject_cast<TaboutFrm *>(dialog);
            title = about->windowTitle();
            size = about->size();
            topLeft = about->pos();
            banner = about->Image1->geometry();
            bannerDrawn = !about->Image1->pixmap().isNull();
            version = about->versionLabel->text();
            qt = about->qtLabel->text();
            licence = about->licenceLabel->text();
            support = about->supportLabel->text();
            supportEnabled = about->supportLabel->isEnabled();
            // The label ends in "..." until the version is known. qWaitFor keeps events running so
            // the answer can arrive, for at most 20 seconds.
            ffmpegAnswered = QTest::qWaitFor(
                [&] { return !about->ffmpegLabel->text().endsWith("..."); }, 20000);
            ffmpeg = about->ffmpegLabel->text();
            for (const LinkLabel *link : about->findChildren<LinkLabel *>())
                links << link->objectName();
            for (const QLabel *label : about->findChildren<QLabel *>())
                texts << label->text();
            auto ink = [](QWidget *w) { return w->palette().color(QPalette::WindowText); };
            inks << ink(about->supportLabel);
            // Enter and leave are sent straight to the label, so the colours do not depend on
            // moving the real pointer. The three samples are at rest, hovered and left again.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(about->supportLabel, &enter);
            inks << ink(about->supportLabel);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(about->supportLabel, &leave);
            inks << ink(about->supportLabel);
            // Clicked in both data rows: without a manual, the click must open nothing.
            QTest::mouseClick(about->supportLabel, Qt::LeftButton);
            about->reject();
        });
        form.aboutBtn->click();

        QCOMPARE(title, QStringLiteral("About - Vidlark"));
        QCOMPARE(size, QSize(444, 345));
        QCOMPARE(topLeft.y(), form.frameGeometry().top() + 94);
        QCOMPARE(banner, QRect(15, 11, 411, 91));
        QVERIFY(bannerDrawn);
        QCOMPARE(version, QStringLiteral("2.58.12"));
        // qVersion() is the Qt loaded at run time, which can differ from the one compiled against.
        QCOMPARE(qt, QString::fromLatin1(qVersion()));
        QVERIFY(ffmpegAnswered);
        // The FFmpeg the encoder runs: the one on the search path.
        const QString ffmpegSays = testsupport::runProgram(QStringLiteral("ffmpeg"),
                                                           {QStringLiteral("-version")});
        // The space after the version makes the label match the whole word: "6.1" would not pass
        // for "ffmpeg version 6.1.1 ".
        QVERIFY2(ffmpegSays.startsWith(QStringLiteral("ffmpeg version ") + ffmpeg + ' '),
                 qPrintable(ffmpeg));
        QVERIFY(!licence.isEmpty());
        QCOMPARE(links, QStringList({QStringLiteral("supportLabel")}));
        for (const QString &text : std::as_const(texts))
            QVERIFY2(!text.contains(QStringLiteral("example")), qPrintable(text));
        if (manualInstalled) {
            QCOMPARE(support, QStringLiteral("Vidlark manual"));
            QVERIFY(supportEnabled);
            QCOMPARE(inks, QList<QColor>({Qt::blue, Qt::red, Qt::blue}));
            QCOMPARE(f.openedUrls, QList<QUrl>({QUrl::fromLocalFile(manual)}));
        } else {
            QCOMPARE(support, QStringLiteral("the manual is not installed"));
            QVERIFY(!supportEnabled);
            QVERIFY(f.openedUrls.isEmpty());
        }
    }

    // The manual's link is reached with Tab and opened with Enter.
    void aboutLinkByKeyboard()
    {
        dialogtest::DialogFixture f;
        const QString manual = f.context.values.ProgramDir + QStringLiteral("/vidlark.html");
        touch(manual);
        TForm1 &form = f.make();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        bool reached = false;
        whenModal([&](QDialog *dialog) {
            auto *about = qobject_cast<TaboutFrm *>(dialog);
            QVERIFY(QTest::qWaitForWindowActive(about));
            // Ten Tabs at most, so a link outside the tab order ends the loop instead of hanging
            // the test.
            for (int tab = 0; tab < 10 && !about->supportLabel->hasFocus(); ++tab)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about,
                                Qt::Key_Tab);
            // Noted before Enter is sent, because that key goes to the label whether or not Tab
            // got there.
            reached = about->supportLabel->hasFocus();
            QTest::keyClick(about->supportLabel, Qt::Key_Return);
            about->reject();
        });
        form.aboutBtn->click();
        QVERIFY(reached);
        QCOMPARE(f.openedUrls, QList<QUrl>({QUrl::fromLocalFile(manual)}));
    }

    // guide.chm is created second but sorts before vidlark.html, so neither creation order nor a
    // fixed name would give the expected result.
    void helpOpensTheFirstManualByName()
    {
        dialogtest::DialogFixture f;
        touch(f.context.values.ProgramDir + QStringLiteral("/vidlark.html"));
        touch(f.context.values.ProgramDir + QStringLiteral("/guide.chm"));
        TForm1 &form = f.make();
        form.helpBtn->click();
        QCOMPARE(f.openedUrls, QList<QUrl>({QUrl::fromLocalFile(f.context.values.ProgramDir +
                                                                QStringLiteral("/guide.chm"))}));
        QVERIFY(f.prompter.shown.isEmpty());
    }

    void helpWithoutAManual()
    {
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        form.helpBtn->click();
        QCOMPARE(f.prompter.shown, QStringList({" Help file is constructing !"}));
        QVERIFY(f.openedUrls.isEmpty());
    }

    void helpThatCannotBeOpenedNamesTheFile()
    {
        dialogtest::DialogFixture f;
        touch(f.context.values.ProgramDir + QStringLiteral("/vidlark.html"));
        // Replaces the fixture's opener with one that reports failure. The message expected is the
        // bare file name, without its folder.
        f.context.openUrl = [](const QUrl &) { return false; };
        TForm1 &form = f.make();
        form.helpBtn->click();
        QCOMPARE(f.prompter.shown, QStringList({"vidlark.html"}));
    }
};

// Supplies main() with a QApplication. The .moc is included below because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(LogAboutTest)
#include "tst_logabout.moc"

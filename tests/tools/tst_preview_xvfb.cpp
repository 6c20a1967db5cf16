// The preview tool under a real X server: its ffplay window titled
// "Preview" appears, answers the synthetic key events the program sends
// ('p' pause/play, 'q' quit) and never outlives the tool.

#include <QtTest>
#include <csignal>

#include "childprocesses.h"
#include "settings/accesstoken.h"
#include "testmedia.h"
#include "testpaths.h"

// Xlib's macros (None, Bool, Status) clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace testsupport;

namespace {

// A window that vanishes between two requests must fail the request, not
// end the test through Xlib's default handler.
int ignoreXError(Display *, XErrorEvent *) {
    // Xlib ignores the value; the failed call reports through its own result, which is why the
    // helpers below check each one.
    return 0;
}

// Tries the UTF-8 title first and the older WM_NAME second; a window with neither, or one already
// gone, gives an empty string.
QString windowTitle(Display *display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char *data = nullptr;
    QString title;
    // The length 1024 counts 32-bit units, so up to 4096 bytes are read. Success is also returned
    // when the property is absent, hence the separate test of data.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &rest, &data) == Success &&
        data) {
        title =
            QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count));
        XFree(data);
    }
    if (title.isEmpty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return title;
}

// The top-level window titled exactly `title` that is on screen, or 0.
Window findShownWindow(Display *display, const QString &title) {
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // Lists only the direct children of the root, so a window that a window manager has put inside
    // a frame would not be found here.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // Filled only when XGetWindowAttributes succeeds, so map_state has to stay the last of the
        // three conditions.
        XWindowAttributes attributes;
        if (windowTitle(display, children[i]) == title &&
            XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// Polls every 50 ms and returns 0 at the deadline. With a timeout of 0 it does not look even once.
Window waitForShownWindow(Display *display, const QString &title, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (const Window window = findShownWindow(display, title))
            return window;
        QThread::msleep(50);
    }
    return 0;
}

// What the program does: a key-down and a key-up sent to the window.
void sendKey(Display *display, Window window, KeySym key) {
    // Zeroed so that no modifier is set in the state field: the key arrives as a plain, unshifted
    // one.
    XKeyEvent event = {};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.time = CurrentTime;
    event.same_screen = True;
    // An event carries a keycode, not a symbol; the receiver translates it back through the
    // keyboard map.
    event.keycode = XKeysymToKeycode(display, key);
    for (int type : {KeyPress, KeyRelease}) {
        event.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent *>(&event));
    }
    // XSendEvent only queues the request. Without the flush the keys could sit in the buffer while
    // grabAfter sleeps, before its first request.
    XFlush(display);
}

// Returns the raw image bytes, good only for comparing two grabs of the same window; empty when
// the window is gone or cannot be read.
QByteArray grabWindow(Display *display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    // Copies the pixels, since XDestroyImage frees them with the image. At 32 bits per pixel a
    // 320x240 window gives 1280 * 240 = 307200 bytes.
    const QByteArray pixels(image->data, image->bytes_per_line * image->height);
    XDestroyImage(image);
    return pixels;
}

QByteArray grabAfter(Display *display, Window window, int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
    return grabWindow(display, window);
}

}  // namespace

// All tests share one X connection and one clip, made in initTestCase, while each starts its own
// preview process. Windows are found by title alone, so a window left by one test would be taken
// for the next one's.
class PreviewTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    Display *m_display = nullptr;
    QString m_clip;

    // A failed QVERIFY returns from this helper only; the caller still goes on to its own checks.
    void startPreview(QProcess &preview, const QStringList &arguments) {
        preview.setProcessChannelMode(QProcess::ForwardedChannels);
        preview.start(programDir() + QStringLiteral("/preview"), arguments);
        QVERIFY(preview.waitForStarted());
    }
    // The token leads the list, in the place where the refusal test puts "abc".
    QStringList previewArguments(const QString &file) const {
        // As the Trim dialog passes them, with the blank after the file.
        return {
            vidlark::ReadAccessToken(programDir()), "-ss", "2", "-x", "320", "-y", "240", file, ""};
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_display = XOpenDisplay(nullptr);
        QVERIFY2(m_display, "needs an X server (run under xvfb-run)");
        XSetErrorHandler(ignoreXError);
        ClipSpec clip;  // the moving test picture: every frame differs
        // Longer than the key test needs: its sleeps add up to 300 + 600 + 500 + 800 + 600 = 2800
        // ms.
        clip.seconds = 20;
        m_clip = m_dir.filePath("clip.flv");
        QVERIFY(makeClip(m_clip, clip));
    }
    void cleanupTestCase() {
        // Runs even when initTestCase failed, so the display may still be null.
        if (m_display)
            XCloseDisplay(m_display);
    }

    void windowAnswersPauseAndQuitKeys_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "clip.flv";
        QTest::newRow("blanks, quotes and a leading dash") << "-a \"quoted\" clip.flv";
    }
    void windowAnswersPauseAndQuitKeys() {
        QFETCH(QString, name);
        const QString file = m_dir.filePath(name);
        // The "plain name" row is m_clip itself and already exists; only the other row needs a
        // copy.
        if (!QFile::exists(file))
            QVERIFY(QFile::copy(m_clip, file));
        QProcess preview;
        startPreview(preview, previewArguments(file));
        const Window window = waitForShownWindow(m_display, "Preview", 10000);
        QVERIFY2(window, "no window titled Preview appeared");

        const QByteArray first = grabAfter(m_display, window, 300);
        // An empty first grab would differ from every real picture and pass for movement.
        QVERIFY(!first.isEmpty());
        QVERIFY2(grabAfter(m_display, window, 600) != first, "the picture does not move");

        sendKey(m_display, window, XK_p);
        // The 500 ms let the pause take effect before the reference picture is taken; 800 ms later
        // it must be the same byte for byte.
        const QByteArray paused = grabAfter(m_display, window, 500);
        QVERIFY2(grabAfter(m_display, window, 800) == paused, "'p' did not pause");

        sendKey(m_display, window, XK_p);
        QVERIFY2(grabAfter(m_display, window, 600) != paused, "'p' did not resume");

        sendKey(m_display, window, XK_q);
        QVERIFY2(preview.waitForFinished(10000), "'q' did not end the player");
        QCOMPARE(preview.exitStatus(), QProcess::NormalExit);
        QCOMPARE(preview.exitCode(), 0);
        // Looked up once, without waiting: the window has to be gone by the time the tool has
        // exited.
        QCOMPARE(findShownWindow(m_display, "Preview"), Window(0));
    }

    // A source of sound alone plays in the same window (ffplay draws its
    // sound there) until it is told to quit. This machine has no sound
    // card: SDL's silent output stands in for the user's.
    void soundOnlySourcePlaysInTheWindow() {
        ClipSpec sound;
        sound.seconds = 20;
        sound.video = false;
        const QString file = m_dir.filePath("sound.flv");
        QVERIFY(makeClip(file, sound));
        QProcess preview;
        // Starts from the system environment because the set given to QProcess replaces the
        // inherited one, and DISPLAY would be lost.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        preview.setProcessEnvironment(env);
        startPreview(preview, previewArguments(file));
        const Window window = waitForShownWindow(m_display, "Preview", 10000);
        QVERIFY2(window, "no window titled Preview appeared");
        // Here running into the timeout is the success: the player is still alive after 1.5
        // seconds.
        QVERIFY2(!preview.waitForFinished(1500), "the player ended by itself");
        sendKey(m_display, window, XK_q);
        QVERIFY2(preview.waitForFinished(10000), "'q' did not end the player");
        QCOMPARE(preview.exitStatus(), QProcess::NormalExit);
        QCOMPARE(preview.exitCode(), 0);
    }

    void endingPreviewEndsFfplay_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        // SIGKILL cannot be caught, so in this row preview gets no chance to stop ffplay itself.
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }
    void endingPreviewEndsFfplay() {
        QFETCH(int, signalNumber);
        QProcess preview;
        startPreview(preview, previewArguments(m_clip));
        QVERIFY(waitForShownWindow(m_display, "Preview", 10000));
        // Must be read while preview lives: once it dies, its children get another parent and can
        // no longer be found through it.
        const QList<qint64> players = ChildProcesses(preview.processId());
        QCOMPARE(players.size(), 1);
        ::kill(static_cast<pid_t>(preview.processId()), signalNumber);
        QVERIFY(preview.waitForFinished(5000));
        QVERIFY2(WaitUntilProcessEnded(players.first(), 5000), "ffplay outlived preview");
        QDeadlineTimer gone(5000);
        // The X server may drop a dead client's window a little after the process ends, so the
        // check is repeated for up to 5 seconds.
        while (findShownWindow(m_display, "Preview") && !gone.hasExpired())
            QThread::msleep(50);
        QCOMPARE(findShownWindow(m_display, "Preview"), Window(0));
    }

    void refusesWithoutTheAccessToken_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("wrong token")
            << QStringList{"abc", "-ss", "0", "-x", "320", "-y", "240", "FILE"};
        QTest::newRow("no token") << QStringList{"-ss", "0", "-x", "320", "-y", "240", "FILE"};
        QTest::newRow("nothing") << QStringList();
    }
    void refusesWithoutTheAccessToken() {
        QFETCH(QStringList, arguments);
        // Anchored, so only an argument that is exactly FILE becomes the clip's path; the
        // "nothing" row stays empty.
        arguments.replaceInStrings(QRegularExpression("^FILE$"), m_clip);
        QProcess preview;
        startPreview(preview, arguments);
        QVERIFY(preview.waitForFinished(5000));
        QVERIFY(preview.exitCode() != 0);
        QCOMPARE(findShownWindow(m_display, "Preview"), Window(0));
    }

    // The token is the right one here, so the missing file is what has to cause the failure.
    void missingFileEndsWithAnError() {
        QProcess preview;
        startPreview(preview, previewArguments(m_dir.filePath("missing.flv")));
        QVERIFY(preview.waitForFinished(10000));
        QVERIFY(preview.exitCode() != 0);
    }
};

// No GUI application is needed: the test reaches the X server through its own Xlib connection.
QTEST_GUILESS_MAIN(PreviewTest)
#include "tst_preview_xvfb.moc"

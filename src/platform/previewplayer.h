#pragma once

#include <QObject>
#include <QProcess>
#include <QRect>
#include <QTimer>

#include "tools/toolcommand.h"

namespace vidlark {

// One embedded preview player: starts the bundled `preview` tool, looks for
// its top-level X11 window titled "Preview" every 50 ms (a bounded number of
// looks, without blocking the UI thread), re-parents it into a host window
// so that it covers the host exactly, and drives it with the 'p'
// (pause/play) and 'q' (quit) keys. A re-parented X11 client window has no
// frame or caption of its own, so the whole picture is in view.
//
// Of several windows titled "Preview" the one of the started process (or of
// a process it started) is taken; a window of another program with that
// title is never taken.
//
// Without an X11 display (offscreen tests) the process still starts but no
// window is ever found, so `lookFinished(false)` follows the last look.
//
// The operations are virtual so that tests of the windows can put a fake
// player in place of the real one.
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    explicit PreviewPlayer(const QString &programDir, QObject *parent = nullptr);
    ~PreviewPlayer() override;

    static int lookIntervalMs() { return 50; }

    // Ends earlier players of ours, starts `command` and begins looking for
    // its window; `maxLooks` looks 50 ms apart. False when the process could
    // not be started (nothing else happens then). Every successful start is
    // answered by exactly one `lookFinished`.
    virtual bool start(const ToolCommand &command, quintptr hostWindow, int maxLooks);

    // The player's X11 window, 0 while none is known.
    virtual quintptr window() const;
    // Forgets the window without sending it anything (a seek restarts the
    // player; the next start ends the old process).
    virtual void forgetWindow();

    // Each returns false when there is no window or the key could not be
    // sent.
    virtual bool sendPauseKey();  // 'p': toggles pause and play
    virtual bool sendQuitKey();   // 'q': the player closes and ends
    // The host window changed size: the embedded player covers it again.
    // False when there is no window.
    virtual bool fitToHost();

    // Ends every `preview` process of ours (same user, executable in the
    // program folder), including this one's, and forgets the window. Looks
    // still under way end with `lookFinished(false)`.
    virtual void endAll();

    // The last started process; nullptr before the first start.
    QProcess *process() const;

signals:
    // After the window was found and embedded (true), or after the last look
    // failed (false).
    void lookFinished(bool found);

private:
    void look();
    void continueWithdrawing();
    void finishLooking(bool found);

    struct Impl;
    Impl *d;
};

}  // namespace vidlark

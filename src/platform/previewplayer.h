#pragma once

#include "toolcommand.h"

#include <QObject>
#include <QProcess>
#include <QTimer>

namespace vidlark {

// One embedded preview player: starts the bundled `preview` tool, looks for
// its top-level X11 window titled "Preview" every 50 ms (a bounded number of
// looks, without blocking the UI thread), re-parents it into a host window
// at -5,-33 with 272 x 232 so its frame lies outside the host, and drives it
// with the 'p' (pause/play) and 'q' (quit) keys.
//
// Without an X11 display (offscreen tests) the process still starts but no
// window is ever found, so `lookFinished(false)` follows the last look.
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    explicit PreviewPlayer(const QString &programDir, QObject *parent = nullptr);
    ~PreviewPlayer() override;

    // Ends earlier players of ours, starts `command` and begins looking for
    // its window; `maxLooks` looks 50 ms apart. False when the process could
    // not be started (nothing else happens then).
    bool start(const ToolCommand &command, quintptr hostWindow, int maxLooks);

    // The player's X11 window, 0 while none is known.
    quintptr window() const;
    // Forgets the window without sending it anything (a seek restarts the
    // player; the next start ends the old process).
    void forgetWindow();

    void sendPauseKey();  // 'p': toggles pause and play
    void sendQuitKey();   // 'q': the player closes and ends

    // Ends every `preview` process of ours (same user, executable in the
    // program folder), including this one's.
    void endAll();

    QProcess *process() const;

signals:
    // After the window was found and embedded (true), or after the last look
    // failed (false).
    void lookFinished(bool found);

private:
    struct Impl;
    Impl *d;
};

}  // namespace vidlark

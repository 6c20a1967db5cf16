#include "previewplayer.h"

#include <memory>

#include "processtable.h"
#include "tools/toolowner.h"
#include "x11windows.h"

namespace vidlark {

namespace {

const QString kWindowTitle = QStringLiteral("Preview");
// A player that ends on request needs far less; this only bounds the wait.
const int kStartTimeoutMs = 5000;
const int kQuitGraceMs = 500;
// The player still sets its window up for a moment after showing it, and
// fails if the window is taken away meanwhile: it is taken only after it
// has been seen on this many looks in a row (or on the last look).
const int kSettleLooks = 4;
// How long a window manager gets to let go of the player window (in looks).
const int kWithdrawLooks = 20;

}  // namespace

struct PreviewPlayer::Impl {
    QString programDir;
    std::unique_ptr<QProcess> process;
    std::unique_ptr<X11Windows> x11;
    QTimer lookTimer;
    quintptr host = 0;
    quintptr window = 0;
    int looksLeft = 0;
    // The player window seen on the last looks, and on how many in a row.
    quint32 candidate = 0;
    int sightings = 0;
    // The player window while it is being withdrawn from a window manager.
    quint32 withdrawing = 0;
    int withdrawLooksLeft = 0;

    // Opened on first use and again after the server went away, so that a
    // program started without a display never asks for one.
    X11Windows *display()
    {
        if (!x11 || !x11->isOpen())
            x11 = std::make_unique<X11Windows>();
        return x11->isOpen() ? x11.get() : nullptr;
    }

    // The player window of our process tree (the topmost, should there be
    // several); a window that names no owner is taken only when none of ours
    // is there. A window that is gone by now belonged to a player that was
    // just ended.
    quint32 findOwnWindow()
    {
        X11Windows *x = display();
        if (!x || !process)
            return 0;
        const qint64 ours = process->processId();
        quint32 unowned = 0;
        const QList<quint32> windows = x->viewableWindowsTitled(kWindowTitle);
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            const qint64 owner = x->processOf(*it);
            if (owner != 0 && IsSameOrDescendant(owner, ours))
                return *it;
            if (owner == 0 && unowned == 0)
                unowned = *it;
        }
        return unowned;
    }

    bool sendKey(quint32 keysym)
    {
        X11Windows *x = display();
        return window != 0 && x && x->sendKey(quint32(window), keysym);
    }
};

PreviewPlayer::PreviewPlayer(const QString &programDir, QObject *parent)
    : QObject(parent), d(new Impl)
{
    d->programDir = programDir;
    d->lookTimer.setInterval(lookIntervalMs());
    connect(&d->lookTimer, &QTimer::timeout, this, &PreviewPlayer::look);
}

PreviewPlayer::~PreviewPlayer()
{
    // Ask the player to end so that it can end its own children; the
    // process object kills whatever is left.
    if (d->process && d->process->state() != QProcess::NotRunning) {
        d->process->terminate();
        d->process->waitForFinished(kQuitGraceMs);
    }
    delete d;
}

bool PreviewPlayer::start(const ToolCommand &command, quintptr hostWindow, int maxLooks)
{
    endAll();
    // The last player has been ended; let its process object see that
    // before it goes (it would kill whatever still runs).
    if (d->process && d->process->state() != QProcess::NotRunning)
        d->process->waitForFinished(kQuitGraceMs);
    d->process = std::make_unique<QProcess>();
    // The player's text is never read: it goes nowhere instead of filling a
    // pipe until the player blocks on it.
    d->process->setStandardInputFile(QProcess::nullDevice());
    d->process->setStandardOutputFile(QProcess::nullDevice());
    d->process->setStandardErrorFile(QProcess::nullDevice());
    // Only an X11 window can be embedded: on a Wayland desktop the player
    // must show its window through XWayland, as the program does.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("x11"));
    d->process->setProcessEnvironment(environment);
    MarkAsToolOfThisInstance(*d->process);
    d->process->start(command.program, command.arguments);
    if (!d->process->waitForStarted(kStartTimeoutMs))
        return false;
    d->host = hostWindow;
    d->looksLeft = maxLooks;
    d->lookTimer.start();
    return true;
}

quintptr PreviewPlayer::window() const
{
    return d->window;
}

void PreviewPlayer::forgetWindow()
{
    d->window = 0;
}

bool PreviewPlayer::sendPauseKey()
{
    return d->sendKey('p');
}

bool PreviewPlayer::sendQuitKey()
{
    return d->sendKey('q');
}

bool PreviewPlayer::fitToHost()
{
    X11Windows *x = d->window ? d->display() : nullptr;
    return x && x->fillHost(d->window, quint32(d->host));
}

void PreviewPlayer::endAll()
{
    KillProcessesByName(d->programDir, PreviewToolName());
    d->window = 0;
    if (d->lookTimer.isActive())
        finishLooking(false);
}

QProcess *PreviewPlayer::process() const
{
    return d->process.get();
}

void PreviewPlayer::look()
{
    if (d->withdrawing != 0) {
        continueWithdrawing();
        return;
    }
    const quint32 found = d->findOwnWindow();
    --d->looksLeft;
    if (found == 0)
        d->sightings = 0;
    else
        d->sightings = found == d->candidate ? d->sightings + 1 : 1;
    d->candidate = found;
    const bool settled = found != 0 && (d->sightings >= kSettleLooks || d->looksLeft <= 0);
    if (settled && d->display()->withdraw(found)) {
        d->withdrawing = found;
        d->withdrawLooksLeft = kWithdrawLooks;
        continueWithdrawing();
        return;
    }
    if (d->looksLeft <= 0)
        finishLooking(false);
}

// Without a window manager the window is free at once; with one it is free
// after the manager has seen it go, usually by the next look. A manager that
// never lets go gets its window taken after the last look.
void PreviewPlayer::continueWithdrawing()
{
    X11Windows *x = d->display();
    const auto management = x ? x->managementOf(d->withdrawing) : X11Windows::Management::Gone;
    if (management == X11Windows::Management::Managed && --d->withdrawLooksLeft > 0)
        return;
    if (management == X11Windows::Management::Gone) {
        // The window went away under our hands; a player that lives on
        // shows a new one, so keep looking while looks are left.
        d->withdrawing = 0;
        d->candidate = 0;
        if (d->looksLeft <= 0)
            finishLooking(false);
        return;
    }
    const bool embedded = x->embedFilling(d->withdrawing, quint32(d->host));
    if (embedded)
        d->window = d->withdrawing;
    finishLooking(embedded);
}

void PreviewPlayer::finishLooking(bool found)
{
    d->lookTimer.stop();
    d->candidate = 0;
    d->sightings = 0;
    d->withdrawing = 0;
    emit lookFinished(found);
}

}  // namespace vidlark

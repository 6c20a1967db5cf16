#pragma once

#include <QObject>

class QSocketNotifier;

namespace vidlark {

// Turns SIGTERM, SIGINT, SIGHUP and SIGQUIT into a Qt signal on the thread
// that made this object, so that a program ended by its session, by `kill`,
// by Ctrl+C or Ctrl+\ in a terminal or by the terminal closing still leaves
// through its normal exit: the tools are ended and the settings are saved.
// Only one may exist at a time; while it lives it owns the handlers of
// these signals, and its end puts the defaults back.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be installed (then the signals keep
    // their default action and end the process at once).
    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPendingSignals();

    QSocketNotifier *m_notifier = nullptr;
};

// Ends the event loop that runs (a message box's or a dialog's as well as
// the main one) and every loop started after it, until the program's main
// loop has returned: an end from outside ends the program whatever window
// is open, even one a handler opens on the way out or before the main loop
// has begun.
void LeaveEveryEventLoop();

}  // namespace vidlark

#pragma once

#include <QObject>

namespace vidlark {

// The machine's power functions as the program uses them: the after-done
// actions and the guard that keeps the machine awake while converting.
// The windows get one through their context; tests hand in a fake.
class PowerService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Each returns false when the request was refused or nobody answered.
    virtual bool powerOff() = 0;
    virtual bool hibernate() = 0;
    virtual bool suspend() = 0;

    // Keeps the system from sleeping or shutting down until released.
    // Holding an inhibitor already held is a no-op that returns true.
    virtual bool holdSleepShutdownInhibitor() = 0;
    virtual void releaseInhibitor() = 0;
    virtual bool inhibitorHeld() const = 0;

signals:
    // The system is about to sleep or to shut down (not sent while our
    // inhibitor blocks it).
    void sleepOrShutdownAnnounced();
};

}  // namespace vidlark

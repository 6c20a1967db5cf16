#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include "powerservice.h"

namespace vidlark {

// systemd-logind's Manager on the given bus (the system bus in the program,
// a private bus in tests). Polkit decides whether a request is allowed;
// nothing here asks interactively.
class LogindPowerService final : public PowerService {
    Q_OBJECT
public:
    explicit LogindPowerService(const QDBusConnection &bus, QObject *parent = nullptr);
    ~LogindPowerService() override;

    bool powerOff() override;
    bool hibernate() override;
    bool suspend() override;

    bool holdSleepShutdownInhibitor() override;
    void releaseInhibitor() override;
    bool inhibitorHeld() const override;

private slots:
    void onPrepareFor(bool starting);

private:
    bool callManager(const QString &method, const QVariantList &arguments);

    QDBusConnection m_bus;
    // logind keeps the lock while this descriptor stays open.
    QDBusUnixFileDescriptor m_inhibitor;
};

}  // namespace vidlark

#pragma once

#include <QStringList>
#include <functional>

#include "powerservice.h"

// Power functions that only record what was asked of them, answer from a
// script and announce a sleep on request.
class FakePowerService : public vidlark::PowerService {
public:
    QStringList calls;   // "powerOff", "hibernate", "suspend", "hold", "release"
    bool answer = true;  // what powerOff, hibernate and suspend return
    int holds = 0;       // inhibitors taken (a hold while held counts once)
    std::function<void(const QString &)> onRequest;  // runs inside each power request

    bool powerOff() override { return request(QStringLiteral("powerOff")); }
    bool hibernate() override { return request(QStringLiteral("hibernate")); }
    bool suspend() override { return request(QStringLiteral("suspend")); }

    bool holdSleepShutdownInhibitor() override
    {
        if (!m_held) {
            ++holds;
            calls << QStringLiteral("hold");
        }
        m_held = true;
        return true;
    }
    void releaseInhibitor() override
    {
        if (m_held)
            calls << QStringLiteral("release");
        m_held = false;
    }
    bool inhibitorHeld() const override { return m_held; }

    void announceSleep() { emit sleepOrShutdownAnnounced(); }

private:
    bool request(const QString &name)
    {
        calls << name;
        if (onRequest)
            onRequest(name);
        return answer;
    }

    bool m_held = false;
};
